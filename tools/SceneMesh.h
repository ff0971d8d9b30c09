// The level being generated: a list of textured triangles, each with its material, wound so that the
// renderer's back-face culling keeps the side that faces into the level.
#pragma once

#include "math/Array.h"
#include "math/Vector.h"

// In the order of first use in the file, so material i is drawn with the demo's texture pair i.
enum SceneMaterial { MaterialWood, MaterialWall, MaterialFloor, MaterialLight, MaterialCeiling, SceneMaterialCount };

// Texture coordinates repeat once per this many units, on every surface.
constexpr float TextureRepeat = 128.0f;

struct SceneTriangle {
    vec3 corners[3];
    float texCoords[3][2];
    int material;
};

class SceneMesh {
public:
    // The corners may come in either order: they are stored so that cross(c1 - c0, c2 - c0) points to
    // the side `facing` points to, which in the demo's left-handed world is the side that sees them
    // clockwise, the front. Texture coordinates are the corners projected on the plane across
    // `facing`, so neighbouring faces with the same facing continue each other's texture.
    void addTriangle(const vec3 &a, const vec3 &b, const vec3 &c, const vec3 &facing, int material);
    // A convex quad given by its corners in order around its outline.
    void addQuad(const vec3 &a, const vec3 &b, const vec3 &c, const vec3 &d, const vec3 &facing, int material);

    const Array<SceneTriangle> &getTriangles() const { return triangles; }

private:
    Array<SceneTriangle> triangles;
};
