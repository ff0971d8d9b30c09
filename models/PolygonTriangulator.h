// Splits an OBJ polygon face into triangles that cover it once: a fan around the first corner when
// the polygon is convex, ear clipping when it is concave, both judged in the axis plane that the
// polygon's Newell normal faces most. Where that view of the outline crosses itself, or an ear faces
// against the normal (a polygon well off its plane), the fan stays: its areas add up to the polygon's.
#pragma once

#include "math/Array.h"
#include "math/Vector.h"

class PolygonTriangulator {
public:
    // The count - 2 triangles of the polygon through points[0], ..., points[count - 1] (count >= 3),
    // as three corner numbers each, wound like the polygon; valid until the next call. A concave
    // polygon that has no ear left to clip has its remaining corners fanned around the lowest-numbered
    // of them.
    const Array<unsigned> &triangulate(const vec3 *points, unsigned count);

private:
    struct Point2 {
        double u, v;
    };

    void project(const vec3 *points, unsigned count);
    bool isConvex() const;
    bool crossesItself() const;
    void clipEars();
    bool isEar(unsigned before, unsigned tip, unsigned after) const;
    bool facesAlongNormal(const vec3 *points) const;
    void addTriangle(unsigned a, unsigned b, unsigned c);

    double normal[3] = {0, 0, 0};  // Newell's, twice the polygon's area long
    Array<Point2> projected;       // counterclockwise in the plane
    // The corners not yet clipped, as a ring: the next and the previous corner of each.
    Array<unsigned> next;
    Array<unsigned> previous;
    Array<unsigned> triangles;
};
