// The generated level as the demo sees it: written to a temporary folder, read with readObj, mirrored
// along z and fed to a collision tree as the demo does; plus the places the level is made for (the
// demo's light table and the camera start) and exact geometry for checking against the triangles.
#pragma once

#include "math/BspTree.h"
#include "models/Model.h"
#include "models/ObjReader.h"
#include "tests/platform/TemporaryFolder.h"
#include "tools/SceneGenerator.h"

#include <algorithm>
#include <string>
#include <vector>

struct SceneLight {
    vec3 position;
    float radius;
};

// World coordinates, after the demo's mirroring.
const SceneLight SceneLights[19] = {
    {{576, 96, 0}, 640},     {{0, 96, 576}, 640},     {{-576, 96, 0}, 640},    {{0, 96, -576}, 640},
    {{1792, 96, 320}, 550},  {{1792, 96, -320}, 550}, {{-192, 96, 1792}, 550}, {{-832, 96, 1792}, 550},
    {{1280, 32, 192}, 450},  {{1280, 32, -192}, 450}, {{-320, 32, 1280}, 450}, {{-704, 32, 1280}, 450},
    {{960, 32, 640}, 450},   {{960, 32, -640}, 450},  {{640, 32, -960}, 450},  {{-640, 32, -960}, 450},
    {{-960, 32, 640}, 450},  {{-960, 32, -640}, 450}, {{640, 32, 960}, 450}};
const vec3 SceneCameraStart(1992, 30, -432);

inline std::string sceneFile(const TemporaryFolder &folder) {
    return folder.root() + "/Models/Corridor2/MapFixed.obj";
}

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

// The point of the triangle nearest to p (by regions of the triangle's plane, as in Ericson's
// Real-Time Collision Detection, 5.1.5), computed in double.
inline double pointTriangleDistance(const vec3 &point, const SceneTriangleCorners &t) {
    struct d3 {
        double x, y, z;
    };
    auto sub = [](d3 a, d3 b) { return d3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto dotd = [](d3 a, d3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto at = [](d3 a, d3 ab, double s, d3 ac, double u) {
        return d3{a.x + ab.x * s + ac.x * u, a.y + ab.y * s + ac.y * u, a.z + ab.z * s + ac.z * u};
    };
    const d3 p{point.x, point.y, point.z}, a{t.v[0].x, t.v[0].y, t.v[0].z}, b{t.v[1].x, t.v[1].y, t.v[1].z},
        c{t.v[2].x, t.v[2].y, t.v[2].z};
    const d3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    d3 q;
    const double d1 = dotd(ab, ap), d2 = dotd(ac, ap);
    const d3 bp = sub(p, b);
    const double d3_ = dotd(ab, bp), d4 = dotd(ac, bp);
    const d3 cp = sub(p, c);
    const double d5 = dotd(ab, cp), d6 = dotd(ac, cp);
    const double vc = d1 * d4 - d3_ * d2, vb = d5 * d2 - d1 * d6, va = d3_ * d6 - d5 * d4;
    if (d1 <= 0 && d2 <= 0) {
        q = a;
    } else if (d3_ >= 0 && d4 <= d3_) {
        q = b;
    } else if (vc <= 0 && d1 >= 0 && d3_ <= 0) {
        q = at(a, ab, d1 / (d1 - d3_), ac, 0);
    } else if (d6 >= 0 && d5 <= d6) {
        q = c;
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        q = at(a, ab, 0, ac, d2 / (d2 - d6));
    } else if (va <= 0 && d4 - d3_ >= 0 && d5 - d6 >= 0) {
        const double w = (d4 - d3_) / ((d4 - d3_) + (d5 - d6));
        q = d3{b.x + (c.x - b.x) * w, b.y + (c.y - b.y) * w, b.z + (c.z - b.z) * w};
    } else {
        const double denom = 1 / (va + vb + vc);
        q = at(a, ab, vb * denom, ac, vc * denom);
    }
    const d3 pq = sub(p, q);
    return std::sqrt(dotd(pq, pq));
}

// Whether the segment p0 -> p1 passes through the triangle (ends and edges included), in double.
inline bool segmentCrossesTriangle(const vec3 &p0, const vec3 &p1, const SceneTriangleCorners &t) {
    const double ox = p0.x, oy = p0.y, oz = p0.z, dx = p1.x - p0.x, dy = p1.y - p0.y, dz = p1.z - p0.z;
    const double e1x = t.v[1].x - t.v[0].x, e1y = t.v[1].y - t.v[0].y, e1z = t.v[1].z - t.v[0].z;
    const double e2x = t.v[2].x - t.v[0].x, e2y = t.v[2].y - t.v[0].y, e2z = t.v[2].z - t.v[0].z;
    const double px = dy * e2z - dz * e2y, py = dz * e2x - dx * e2z, pz = dx * e2y - dy * e2x;
    const double det = e1x * px + e1y * py + e1z * pz;
    if (std::fabs(det) < 1e-12) return false;
    const double sx = ox - t.v[0].x, sy = oy - t.v[0].y, sz = oz - t.v[0].z;
    const double u = (sx * px + sy * py + sz * pz) / det;
    if (u < 0 || u > 1) return false;
    const double qx = sy * e1z - sz * e1y, qy = sz * e1x - sx * e1z, qz = sx * e1y - sy * e1x;
    const double v = (dx * qx + dy * qy + dz * qz) / det;
    if (v < 0 || u + v > 1) return false;
    const double s = (e2x * qx + e2y * qy + e2z * qz) / det;
    return s >= 0 && s <= 1;
}
