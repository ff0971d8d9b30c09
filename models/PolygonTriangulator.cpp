#include "PolygonTriangulator.h"

#include <cmath>

namespace {

// Twice the signed area of the triangle a, b, c: positive when it turns counterclockwise.
template <typename Point>
double turn(const Point &a, const Point &b, const Point &c) {
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

template <typename Point>
bool samePoint(const Point &a, const Point &b) {
    return a.u == b.u && a.v == b.v;
}

}  // namespace

const Array<unsigned> &PolygonTriangulator::triangulate(const vec3 *points, unsigned count) {
    triangles.clear();
    if (count > 3) project(points, count);
    if (count > 3 && !isConvex() && !crossesItself()) {
        clipEars();
        if (!facesAlongNormal(points)) triangles.clear();
    }
    if (triangles.isEmpty()) {
        for (unsigned k = 2; k < count; k++) addTriangle(0, k - 1, k);
    }
    return triangles;
}

void PolygonTriangulator::project(const vec3 *points, unsigned count) {
    // Newell's normal, which sums the polygon's area over the three axis planes, holds for polygons
    // that are a little off their plane and for corners that lie on a line.
    double nx = 0, ny = 0, nz = 0;
    for (unsigned i = 0, j = count - 1; i < count; j = i++) {
        const vec3 &from = points[j], &to = points[i];
        nx += (double(from.y) - to.y) * (double(from.z) + to.z);
        ny += (double(from.z) - to.z) * (double(from.x) + to.x);
        nz += (double(from.x) - to.x) * (double(from.y) + to.y);
    }
    normal[0] = nx;
    normal[1] = ny;
    normal[2] = nz;
    // Dropping the normal's largest component keeps the most area; flipping the second coordinate
    // where that component is negative turns the polygon counterclockwise.
    const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    projected.clear();
    for (unsigned i = 0; i < count; i++) {
        const vec3 &p = points[i];
        if (az >= ax && az >= ay) {
            projected.add(Point2{p.x, nz < 0 ? -double(p.y) : p.y});
        } else if (ax >= ay) {
            projected.add(Point2{p.y, nx < 0 ? -double(p.z) : p.z});
        } else {
            projected.add(Point2{p.z, ny < 0 ? -double(p.x) : p.x});
        }
    }
}

bool PolygonTriangulator::isConvex() const {
    // A corner whose edges bend the other way by more than rounding could is a reflex corner; corners
    // on a line between their neighbours leave the polygon convex, but not a corner where the outline
    // turns straight back (the tip of a slit whose sides touch): a fan would fold across the slit.
    const unsigned count = projected.getCount();
    for (unsigned i = 0; i < count; i++) {
        const Point2 &a = projected[(i + count - 1) % count], &b = projected[i], &c = projected[(i + 1) % count];
        const double bend = turn(a, b, c);
        const double inU = b.u - a.u, inV = b.v - a.v, outU = c.u - b.u, outV = c.v - b.v;
        const bool straight = bend * bend <= 1e-14 * (inU * inU + inV * inV) * (outU * outU + outV * outV);
        if (straight ? inU * outU + inV * outV < 0 : bend < 0) return false;
    }
    return true;
}

bool PolygonTriangulator::crossesItself() const {
    // Only edges that pass through each other count: corners of the outline that touch, or a corner
    // on another edge, leave it one piece that ear clipping covers.
    auto strictlyApart = [](double side1, double side2) {
        return (side1 > 0 && side2 < 0) || (side1 < 0 && side2 > 0);
    };
    const unsigned count = projected.getCount();
    for (unsigned i = 0; i < count; i++) {
        const Point2 &a = projected[i], &b = projected[(i + 1) % count];
        // Edge i's neighbours share a corner with it; the last edge is the first one's neighbour.
        for (unsigned j = i + 2; j < count && !(i == 0 && j == count - 1); j++) {
            const Point2 &c = projected[j], &d = projected[(j + 1) % count];
            if (strictlyApart(turn(a, b, c), turn(a, b, d)) && strictlyApart(turn(c, d, a), turn(c, d, b))) return true;
        }
    }
    return false;
}

void PolygonTriangulator::clipEars() {
    const unsigned count = projected.getCount();
    next.clear();
    previous.clear();
    for (unsigned i = 0; i < count; i++) {
        next.add((i + 1) % count);
        previous.add((i + count - 1) % count);
    }
    // Walks the ring clipping every ear met; a whole round without one leaves the rest to the fan.
    unsigned tip = 0, left = count, misses = 0;
    while (left > 3 && misses < left) {
        const unsigned before = previous[tip], after = next[tip];
        if (isEar(before, tip, after)) {
            addTriangle(before, tip, after);
            next[before] = after;
            previous[after] = before;
            left--;
            misses = 0;
            tip = before;  // its neighbours' angles changed: they come next
        } else {
            misses++;
            tip = after;
        }
    }
    // The last three corners, or all that are left when no ear was found: a fan around the first.
    unsigned first = tip;
    for (unsigned c = next[tip]; c != tip; c = next[c]) {
        if (c < first) first = c;
    }
    for (unsigned c = next[first]; next[c] != first; c = next[c]) addTriangle(first, c, next[c]);
}

bool PolygonTriangulator::isEar(unsigned before, unsigned tip, unsigned after) const {
    const Point2 &a = projected[before], &b = projected[tip], &c = projected[after];
    // A corner on a line between its neighbours is no ear: its triangle would have no area.
    if (turn(a, b, c) <= 0) return false;
    // No other corner may lie in the triangle or on its edges, or the cut from a to c would leave the
    // polygon; a corner at one of the triangle's own points (a polygon touching itself) is no obstacle.
    for (unsigned k = next[after]; k != before; k = next[k]) {
        const Point2 &p = projected[k];
        if (samePoint(p, a) || samePoint(p, b) || samePoint(p, c)) continue;
        if (turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0) return false;
    }
    return true;
}

bool PolygonTriangulator::facesAlongNormal(const vec3 *points) const {
    // A triangle over touching corners, or over corners on a line, has next to no area, and the file's
    // rounding of the corners may tip it either way: only area against the normal beyond a
    // hundred-thousandth of the polygon's counts.
    const double normalSquared = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
    for (unsigned t = 0; t < triangles.getCount(); t += 3) {
        const vec3 &a = points[triangles[t]], &b = points[triangles[t + 1]], &c = points[triangles[t + 2]];
        const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double along = (e1[1] * e2[2] - e1[2] * e2[1]) * normal[0] + (e1[2] * e2[0] - e1[0] * e2[2]) * normal[1] +
                             (e1[0] * e2[1] - e1[1] * e2[0]) * normal[2];
        if (along < -1e-5 * normalSquared) return false;
    }
    return true;
}

void PolygonTriangulator::addTriangle(unsigned a, unsigned b, unsigned c) {
    triangles.add(a);
    triangles.add(b);
    triangles.add(c);
}
