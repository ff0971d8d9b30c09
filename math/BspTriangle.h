// A collision triangle of the BSP tree: its corners, its plane and the three planes through its
// edges that bound the prism over it.
#pragma once

#include "Vector.h"

struct BspTriangle {
    vec4 plane;          // unit normal and offset: front is the side the normal points to
    vec4 edgePlanes[3];  // edges V2->V0, V0->V1, V1->V2; normals point into the triangle, unnormalised
    vec3 v[3];
    void *data;          // the caller's datum, copied into split pieces

    // Computes the plane and the edge planes from the corners.
    void finalize();

    float distance(const vec3 &p) const { return planeDistance(plane, p); }

    // True when p lies within the prism over the triangle; a non-finite value counts as outside.
    bool isInside(const vec3 &p) const;
};

BspTriangle makeBspTriangle(const vec3 &v0, const vec3 &v1, const vec3 &v2, void *data = nullptr);
