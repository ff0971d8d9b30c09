// The light-volume sphere: its layout, its first corners, and a closed surface of unit vectors.
#include "demo/LightSphere.h"

#include "math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test builds the sphere anew and reads its vertex stream directly. The cast to vec3 relies
// on three packed floats per position, and taking value i as corner i relies on the identity
// indices; the first test checks both. The later tests walk the corners in threes as triangles,
// and the last one merges equal positions and counts what is left.
const vec3 *positionsOf(const Model &sphere) { return reinterpret_cast<const vec3 *>(sphere.getStream(0).values); }

TEST(LightSphere, IsOneStreamOf1536UnsharedCornersInOneBatch) {
    Model sphere;
    buildLightSphere(sphere);
    ASSERT_EQ(sphere.getStreamCount(), 1u);
    const VertexStream &stream = sphere.getStream(0);
    EXPECT_EQ(stream.type, AttributePosition);
    EXPECT_EQ(stream.componentCount, 3u);
    ASSERT_EQ(stream.valueCount, 1536u);
    ASSERT_EQ(sphere.getIndexCount(), 1536u);
    for (uint32_t i = 0; i < 1536; i++) ASSERT_EQ(stream.indices[i], i);
    ASSERT_EQ(sphere.getBatchCount(), 1u);
    const DrawBatch &batch = sphere.getBatch(0);
    EXPECT_EQ(batch.firstIndex, 0u);
    EXPECT_EQ(batch.indexCount, 1536u);
    EXPECT_EQ(batch.firstVertex, 0u);
    EXPECT_EQ(batch.vertexCount, 0u);
}

TEST(LightSphere, StartsWithTheCornerTriangleOfTheFirstFaceAtTheBottom) {
    Model sphere;
    buildLightSphere(sphere);
    const vec3 *p = positionsOf(sphere);
    // Three halvings of a quarter circle: the sine and cosine of pi / 16.
    const vec3 expected[3] = {{0, -1, 0}, {-0.19509032f, -0.98078525f, 0}, {0, -0.98078525f, -0.19509032f}};
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(p[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(p[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(p[i].z, expected[i].z) << i;
    }
}

TEST(LightSphere, EveryCornerIsAUnitVectorAndEveryTriangleFacesOutward) {
    Model sphere;
    buildLightSphere(sphere);
    const vec3 *p = positionsOf(sphere);
    const unsigned corners = sphere.getIndexCount();
    for (unsigned i = 0; i < corners; i++) ASSERT_NEAR(length(p[i]), 1.0f, 1e-6f) << i;
    // The sum of the corners points out from the origin, so a positive dot product means the
    // winding faces outward. The first triangle's normal is about (-0.004, -0.038, -0.004),
    // downward like its corners.
    for (unsigned t = 0; t + 2 < corners; t += 3) {
        const vec3 normal = cross(p[t + 1] - p[t], p[t + 2] - p[t]);
        ASSERT_GT(dot(normal, p[t] + p[t + 1] + p[t + 2]), 0.0f) << "triangle " << t / 3;
    }
}

TEST(LightSphere, NeighboursShareCornersBitForBitLeaving258DistinctPositions) {
    Model sphere;
    buildLightSphere(sphere);
    // F is 1536 / 3 = 512, so V is 2 + 256 = 258; a shared corner left unmerged would raise the
    // count.
    ASSERT_TRUE(sphere.dedupStream(0));
    // 8 * 4^3 triangles on a closed surface: V = 2 + F / 2.
    EXPECT_EQ(sphere.getStream(0).valueCount, 258u);
}

}  // namespace
