// The generated level as the demo sees it: written to a temporary folder, read with readObj, mirrored
// along z and fed to a collision tree as the demo does; the places the level is made for (the demo's
// light table and the camera start); and the exact distance of a point to a triangle.
#pragma once

#include "demo/LightTable.h"
#include "math/BspTree.h"
#include "models/Model.h"
#include "models/ObjReader.h"
#include "tests/platform/TemporaryFolder.h"
#include "tools/SceneGenerator.h"

#include <cmath>
#include <string>
#include <vector>

const vec3 SceneCameraStart(1992, 30, -432);

inline std::string sceneFile(const TemporaryFolder &folder) { return folder.root() + "/Models/Corridor2/MapFixed.obj"; }

struct SceneTriangleCorners {
    vec3 v[3];
};

class SceneTestLevel {
public:
    // Generates, reads and mirrors the level and builds its collision tree; `loaded` tells whether it all worked.
    SceneTestLevel() {
        if (!writeScene(folder.root().c_str()) || !readObj(model, sceneFile(folder).c_str())) return;
        const float mirror[3] = {1, 1, -1};
        model.scaleFirstStream(mirror);
        const VertexStream &positions = model.getStream(0);
        for (unsigned i = 0; i + 2 < model.getIndexCount(); i += 3) {
            SceneTriangleCorners t;
            for (int c = 0; c < 3; c++) {
                const float *p = positions.values + 3 * positions.indices[i + c];
                t.v[c] = vec3(p[0], p[1], p[2]);
            }
            triangles.push_back(t);
            tree.addTriangle(t.v[0], t.v[1], t.v[2]);
        }
        tree.build(3, 1, 0.001f);
        loaded = true;
    }

    TemporaryFolder folder;
    Model model;
    std::vector<SceneTriangleCorners> triangles;
    BspTree tree;
    bool loaded = false;
};

// The distance from the point to the nearest point of the triangle, found by the region of the
// triangle's plane the point projects into (vertex, edge or face), in double.
inline double pointTriangleDistance(const vec3 &point, const SceneTriangleCorners &t) {
    struct Vec {
        double x, y, z;
        Vec(const vec3 &v) : x(v.x), y(v.y), z(v.z) {}
        Vec(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
        Vec operator-(const Vec &o) const { return Vec(x - o.x, y - o.y, z - o.z); }
        Vec operator+(const Vec &o) const { return Vec(x + o.x, y + o.y, z + o.z); }
        Vec operator*(double s) const { return Vec(x * s, y * s, z * s); }
        double dot(const Vec &o) const { return x * o.x + y * o.y + z * o.z; }
    };
    const Vec p(point), a(t.v[0]), b(t.v[1]), c(t.v[2]);
    const Vec ab = b - a, ac = c - a, ap = p - a, bp = p - b, cp = p - c;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap), d3 = ab.dot(bp), d4 = ac.dot(bp), d5 = ab.dot(cp),
                 d6 = ac.dot(cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    Vec nearest = a;
    if (d1 <= 0 && d2 <= 0) {
        nearest = a;
    } else if (d3 >= 0 && d4 <= d3) {
        nearest = b;
    } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        nearest = a + ab * (d1 / (d1 - d3));
    } else if (d6 >= 0 && d5 <= d6) {
        nearest = c;
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        nearest = a + ac * (d2 / (d2 - d6));
    } else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        nearest = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    } else {
        const double scale = 1 / (va + vb + vc);
        nearest = a + ab * (vb * scale) + ac * (vc * scale);
    }
    const Vec away = p - nearest;
    return std::sqrt(away.dot(away));
}
