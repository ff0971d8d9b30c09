#include "SceneTestLevel.h"

#include "math/CameraCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The directions of `count` points spread evenly over the unit sphere (a Fibonacci spiral).
std::vector<vec3> sphereDirections(int count) {
    std::vector<vec3> directions;
    const double golden = 3.14159265358979 * (3 - std::sqrt(5.0));
    for (int i = 0; i < count; i++) {
        const double y = 1 - 2 * (i + 0.5) / count, r = std::sqrt(1 - y * y), a = golden * i;
        directions.push_back(vec3(float(r * std::cos(a)), float(y), float(r * std::sin(a))));
    }
    return directions;
}

std::vector<vec3> placesOfTheLevel() {
    std::vector<vec3> places;
    for (const Light &light : LightTable) places.push_back(light.position);
    places.push_back(SceneCameraStart);
    return places;
}

struct RayCount {
    int escaped = 0, backFaces = 0;
    float nearestHit = 1e30f;
};

// Casts rays from the point through the collision tree: how many leave the level, how many end on a
// surface seen from behind, and how far the nearest surface is.
RayCount castRays(const BspTree &tree, const vec3 &from, const std::vector<vec3> &directions) {
    RayCount count;
    for (const vec3 &d : directions) {
        const vec3 end = from + d * 20000.0f;
        vec3 hit;
        const BspTriangle *surface = nullptr;
        if (!tree.segmentHits(from, end, end - from, &hit, &surface)) {
            count.escaped++;
            continue;
        }
        if (surface->distance(from) <= 0) count.backFaces++;
        count.nearestHit = std::min(count.nearestHit, length(hit - from));
    }
    return count;
}

}  // namespace

// Twice in this process, and once in the build's own run of the generator program.
TEST(SceneGenerator, WritesTheSameBytesEveryTime) {
    TemporaryFolder first, second;
    ASSERT_TRUE(writeScene(first.root().c_str()));
    ASSERT_TRUE(writeScene(second.root().c_str()));
    const std::string a = TemporaryFolder::read(sceneFile(first)), b = TemporaryFolder::read(sceneFile(second));
    EXPECT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == TemporaryFolder::read(QV_BUILT_SCENE));
}

TEST(SceneGenerator, FailsWhenTheFolderCannotBeMade) {
    TemporaryFolder folder;
    TemporaryFolder::write(folder.path("Models"), "a file where the folder should be");
    EXPECT_FALSE(writeScene(folder.root().c_str()));
}

TEST(SceneGenerator, ReadsAsFiveTexturedBatchesOfSolidTriangles) {
    SceneTestLevel level;
    ASSERT_TRUE(level.loaded);
    const Model &model = level.model;
    ASSERT_EQ(model.getBatchCount(), 5u);
    for (unsigned b = 0; b < 5; b++) EXPECT_GT(model.getBatch(b).indexCount, 0u) << "batch " << b;
    const unsigned triangleCount = model.getIndexCount() / 3;
    EXPECT_GE(triangleCount, 3000u);
    EXPECT_LE(triangleCount, 8000u);

    // Positions and texture coordinates at every corner, nothing else; no triangle without area in
    // space or in texture space (which would leave its tangent frame undefined).
    ASSERT_EQ(model.getStreamCount(), 2u);
    const VertexStream &uv = model.getStream(1);
    EXPECT_EQ(uv.type, 2);
    EXPECT_EQ(uv.componentCount, 2u);
    double smallestArea = 1e30, smallestTexArea = 1e30;
    for (unsigned t = 0; t < triangleCount; t++) {
        const SceneTriangleCorners &c = level.triangles[t];
        smallestArea = std::min(smallestArea, 0.5 * double(length(cross(c.v[1] - c.v[0], c.v[2] - c.v[0]))));
        const float *s0 = uv.values + 2 * uv.indices[3 * t], *s1 = uv.values + 2 * uv.indices[3 * t + 1],
                    *s2 = uv.values + 2 * uv.indices[3 * t + 2];
        const double texArea = (s1[0] - s0[0]) * (s2[1] - s0[1]) - (s2[0] - s0[0]) * (s1[1] - s0[1]);
        smallestTexArea = std::min(smallestTexArea, std::fabs(texArea) / 2);
    }
    EXPECT_GT(smallestArea, 1.0);
    // About one repeat per 128 units: a unit of area covers 1/128^2 of texture.
    EXPECT_GT(smallestTexArea, 1.0 / (128 * 128));

    // The demo's tangent frames for normal mapping come out finite everywhere.
    ASSERT_TRUE(level.model.addFaceFrames());
    int nonFinite = 0;
    for (unsigned s = 2; s < model.getStreamCount(); s++) {
        const VertexStream &frames = model.getStream(s);
        for (unsigned i = 0; i < frames.valueCount * frames.componentCount; i++)
            nonFinite += !std::isfinite(frames.values[i]);
    }
    EXPECT_EQ(model.getStreamCount(), 5u);
    EXPECT_EQ(nonFinite, 0);
}

// The demo samples the OBJ file's texture coordinates as they stand (its reader does not turn OBJ's
// upward v into Direct3D's downward t), and a texture's first row is its top. So a wall's texture
// stands upright only when t grows going down the wall: one repeat per 128 units, t + y / 128 the
// same at every corner of a wall triangle, its top corner with the smallest t.
TEST(SceneGenerator, WallTexturesStandUpright) {
    SceneTestLevel level;
    ASSERT_TRUE(level.loaded);
    const VertexStream &uv = level.model.getStream(1);
    int walls = 0, upsideDown = 0;
    for (size_t t = 0; t < level.triangles.size(); t++) {
        const SceneTriangleCorners &c = level.triangles[t];
        const vec3 normal = normalize(cross(c.v[1] - c.v[0], c.v[2] - c.v[0]));
        if (std::fabs(normal.y) > 0.001f) continue;
        walls++;
        float lowest = 1e30f, highest = -1e30f;
        for (int corner = 0; corner < 3; corner++) {
            const float texT = uv.values[2 * uv.indices[3 * t + unsigned(corner)] + 1];
            const float offset = texT + c.v[corner].y / 128;
            lowest = std::min(lowest, offset);
            highest = std::max(highest, offset);
        }
        // The file keeps texture coordinates to a ten-thousandth.
        if (highest - lowest > 0.0002f && ++upsideDown <= 5)
            ADD_FAILURE() << "wall triangle " << t << " at " << c.v[0].x << ", " << c.v[0].y << ", " << c.v[0].z
                          << ": t + y / 128 runs from " << lowest << " to " << highest;
    }
    EXPECT_GT(walls, 1000);
    EXPECT_EQ(upsideDown, 0);
}

TEST(SceneGenerator, LightsAndCameraStartHaveRoomAroundThem) {
    SceneTestLevel level;
    ASSERT_TRUE(level.loaded);
    for (const vec3 &place : placesOfTheLevel()) {
        double nearest = 1e30;
        for (const SceneTriangleCorners &t : level.triangles)
            nearest = std::min(nearest, pointTriangleDistance(place, t));
        EXPECT_GE(nearest, 40.0) << "at " << place.x << ", " << place.y << ", " << place.z;
    }
}

// Rays from each light and from the camera start in all directions: every one ends on a surface (the
// level is closed round them) that turns its front to the viewer (the winding that back-face
// culling keeps), and each light reaches some surface within its radius.
TEST(SceneGenerator, EveryRayFromInsideEndsOnAFrontFace) {
    SceneTestLevel level;
    ASSERT_TRUE(level.loaded);
    const std::vector<vec3> directions = sphereDirections(2000);
    const std::vector<vec3> places = placesOfTheLevel();
    for (size_t p = 0; p < places.size(); p++) {
        const RayCount rays = castRays(level.tree, places[p], directions);
        EXPECT_EQ(rays.escaped, 0) << "place " << p;
        EXPECT_EQ(rays.backFaces, 0) << "place " << p;
        if (p < LightCount) {
            EXPECT_LT(rays.nearestHit, LightTable[p].radius) << "light " << p;
        }
    }
}

// The camera flies from each of those places along random moves with the demo's collision. Wherever
// a move ends, the camera must still be inside: rays from there in every axis and diagonal direction
// all end on front faces, which no point outside the level or inside a solid part of it can see.
TEST(SceneGenerator, TheCameraCannotLeaveTheLevel) {
    SceneTestLevel level;
    ASSERT_TRUE(level.loaded);
    std::vector<vec3> probes;
    for (int x = -1; x <= 1; x++)
        for (int y = -1; y <= 1; y++)
            for (int z = -1; z <= 1; z++)
                if (x || y || z) probes.push_back(normalize(vec3(float(x), float(y), float(z))));
    std::mt19937 random(16);
    std::uniform_real_distribution<float> unit(-1, 1), reach(0, 600);
    int moves = 0, outside = 0;
    for (const vec3 &start : placesOfTheLevel()) {
        vec3 camera = start;
        for (int step = 0; step < 200; step++, moves++) {
            const vec3 d(unit(random), unit(random) * 0.5f, unit(random));
            const vec3 next = moveWithCollision(level.tree, camera, camera + normalize(d) * reach(random));
            const RayCount rays = castRays(level.tree, next, probes);
            if (rays.escaped || rays.backFaces) {
                ADD_FAILURE() << "a move from " << camera.x << ", " << camera.y << ", " << camera.z
                              << " ends outside at " << next.x << ", " << next.y << ", " << next.z;
                ASSERT_LE(++outside, 5);
            }
            camera = next;
        }
    }
    EXPECT_EQ(moves, 20 * 200);
}
