/*
 * Derives a triangle's plane and inward edge planes once, so that the inside test afterwards needs
 * only three signed distances.
 */
#include "BspTriangle.h"

#include <cfloat>

void BspTriangle::finalize() {
    vec3 n = normalize(cross(v[1] - v[0], v[2] - v[0]));
    plane = vec4(n, -dot(n, v[0]));
    vec3 e0 = cross(n, v[0] - v[2]);
    vec3 e1 = cross(n, v[1] - v[0]);
    vec3 e2 = cross(n, v[2] - v[1]);
    edgePlanes[0] = vec4(e0, -dot(e0, v[0]));
    edgePlanes[1] = vec4(e1, -dot(e1, v[1]));
    edgePlanes[2] = vec4(e2, -dot(e2, v[2]));
}

bool BspTriangle::isInside(const vec3 &p) const {
    for (const vec4 &edge : edgePlanes) {
        float d = planeDistance(edge, p);
        // The negated form also rejects NaN, which fails every comparison, and FLT_MAX keeps
        // infinity out. A point exactly on an edge counts as inside.
        if (!(d >= 0.0f && d <= FLT_MAX)) return false;
    }
    return true;
}

BspTriangle makeBspTriangle(const vec3 &v0, const vec3 &v1, const vec3 &v2, void *data) {
    BspTriangle t;
    t.v[0] = v0;
    t.v[1] = v1;
    t.v[2] = v2;
    t.data = data;
    t.finalize();
    return t;
}
