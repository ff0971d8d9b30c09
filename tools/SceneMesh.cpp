#include "tools/SceneMesh.h"

void SceneMesh::addTriangle(const vec3 &a, const vec3 &b, const vec3 &c, const vec3 &facing, int material) {
    SceneTriangle t;
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    if (dot(cross(b - a, c - a), facing) < 0) {
        t.corners[1] = c;
        t.corners[2] = b;
    }
    // Walls get a horizontal s and a t that runs down the surface (images are stored top row first);
    // floors and ceilings take x and z.
    const vec3 n = normalize(facing);
    vec3 sAxis(1, 0, 0), upAxis(0, 0, -1);
    if (std::fabs(n.y) < 0.999f) {
        sAxis = normalize(cross(vec3(0, 1, 0), n));
        upAxis = cross(n, sAxis);
    }
    for (int i = 0; i < 3; i++) {
        t.texCoords[i][0] = dot(t.corners[i], sAxis) / TextureRepeat;
        t.texCoords[i][1] = -dot(t.corners[i], upAxis) / TextureRepeat;
    }
    t.material = material;
    triangles.add(t);
}

void SceneMesh::addQuad(const vec3 &a, const vec3 &b, const vec3 &c, const vec3 &d, const vec3 &facing, int material) {
    addTriangle(a, b, c, facing, material);
    addTriangle(a, c, d, facing, material);
}
