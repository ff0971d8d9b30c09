// The edge lines of small meshes: which edges stay, in what order, and with which endpoints.
#include "demo/EdgeExtraction.h"
#include "models/ArrayMemory.h"
#include "tests/renderer/MessageCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// A triangle list over the positions, deduplicated like every model the demo extracts from.
void buildMesh(Model &model, const std::vector<vec3> &positions, const std::vector<uint32_t> &indices) {
    vec3 *values = allocateArray<vec3>(positions.size());
    std::memcpy(values, positions.data(), positions.size() * sizeof(vec3));
    uint32_t *corners = allocateArray<uint32_t>(indices.size());
    std::memcpy(corners, indices.data(), indices.size() * sizeof(uint32_t));
    model.appendStream(reinterpret_cast<float *>(values), corners, unsigned(positions.size()), 3, AttributePosition);
    model.setIndexCount(unsigned(indices.size()));
    ASSERT_TRUE(model.dedupStream(0));
}

// Each line vertex as "position>other", with positions named by their letter in the mesh.
std::vector<std::string> namedLines(const Array<EdgeLineVertex> &lines, const std::vector<vec3> &positions) {
    auto name = [&](const vec3 &p) {
        for (size_t i = 0; i < positions.size(); i++)
            if (positions[i] == p) return std::string(1, char('A' + i));
        return std::string("?");
    };
    std::vector<std::string> names;
    for (const EdgeLineVertex &v : lines) names.push_back(name(v.position) + ">" + name(v.other));
    return names;
}

// The shared edge runs from O to X; T lies in the plane z = 0, the face O X T facing +z.
const vec3 O(0, 0, 0), X(1, 0, 0), T(0, 1, 0);
const float Degree = 3.14159265f / 180;
// The far corner of a second face X O (corner) that shares the edge with the same winding and is
// turned about the edge by the angle; 0 makes it coplanar with O X T.
vec3 turnedBy(float angle) { return vec3(0.5f, -std::cos(angle), std::sin(angle)); }

// The far corner of a second face X O (corner) whose unit normal has a z of exactly 0.99 in floats:
// its dot product with the normal (0, 0, 1) of O X T.
const vec3 DotExactly099(0.5f, -1.005f, 0.143204048f);

TEST(EdgeExtraction, ATriangleGivesItsThreeEdgesInCornerOrderEachFromLowerIndexToHigherAndBack) {
    const std::vector<vec3> positions = {O, X, T};
    Model model;
    buildMesh(model, positions, {2, 0, 1});
    Array<EdgeLineVertex> lines;
    ASSERT_TRUE(extractEdgeLines(model, lines));
    // Edges (1, 2), (2, 0), (0, 1), in that order.
    EXPECT_THAT(namedLines(lines, positions), ElementsAre("B>C", "C>B", "A>C", "C>A", "A>B", "B>A"));
}

TEST(EdgeExtraction, AFlatQuadKeepsItsOutlineInOrderOfFirstAppearance) {
    const std::vector<vec3> positions = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)};
    Model model;
    buildMesh(model, positions, {2, 3, 0, 2, 0, 1});
    Array<EdgeLineVertex> lines;
    ASSERT_TRUE(extractEdgeLines(model, lines));
    // The diagonal (0, 2) comes first and is dropped; the rest keep the order they were met in.
    EXPECT_THAT(namedLines(lines, positions),
                ElementsAre("C>D", "D>C", "A>D", "D>A", "B>C", "C>B", "A>B", "B>A"));
}

struct EdgeCountCase {
    const char *mesh;
    std::vector<vec3> positions;
    std::vector<uint32_t> indices;
    unsigned keptEdges;
};
void PrintTo(const EdgeCountCase &c, std::ostream *os) { *os << c.mesh; }

class EdgeCount : public testing::TestWithParam<EdgeCountCase> {};

TEST_P(EdgeCount, KeepsEveryEdgeExceptThoseBetweenNearlyCoplanarFaces) {
    const EdgeCountCase &c = GetParam();
    Model model;
    buildMesh(model, c.positions, c.indices);
    Array<EdgeLineVertex> lines;
    ASSERT_TRUE(extractEdgeLines(model, lines));
    EXPECT_EQ(lines.getCount(), 2 * c.keptEdges) << c.mesh;
}

const vec3 Collinear(2, 0, 0);

INSTANTIATE_TEST_SUITE_P(Meshes, EdgeCount, testing::Values(
    EdgeCountCase{"coplanar, same winding", {O, X, T, turnedBy(0)}, {0, 1, 2, 1, 0, 3}, 4},
    EdgeCountCase{"turned by 10 degrees", {O, X, T, turnedBy(10 * Degree)}, {0, 1, 2, 1, 0, 3}, 5},
    EdgeCountCase{"turned by 8 degrees, dot above 0.99", {O, X, T, turnedBy(8 * Degree)}, {0, 1, 2, 1, 0, 3}, 4},
    EdgeCountCase{"dot exactly 0.99", {O, X, T, DotExactly099}, {0, 1, 2, 1, 0, 3}, 5},
    EdgeCountCase{"coplanar, opposite windings", {O, X, T, turnedBy(0)}, {0, 1, 2, 0, 1, 3}, 5},
    EdgeCountCase{"a shared corner listed twice", {O, X, T, X, O, turnedBy(0)}, {0, 1, 2, 3, 4, 5}, 4},
    EdgeCountCase{"shared corners one bit apart", {O, X, T, vec3(std::nextafter(1.0f, 2.0f), 0, 0), O, turnedBy(0)},
                  {0, 1, 2, 3, 4, 5}, 6},
    EdgeCountCase{"the same face twice: every edge removed", {O, X, T}, {0, 1, 2, 0, 1, 2}, 0},
    // A third face on the edge is compared with the first face's normal, never with a later one's.
    EdgeCountCase{"third face coplanar with the first", {O, X, T, turnedBy(30 * Degree), turnedBy(0)},
                  {0, 1, 2, 1, 0, 3, 1, 0, 4}, 6},
    EdgeCountCase{"third face coplanar with the second only",
                  {O, X, T, turnedBy(30 * Degree), turnedBy(31 * Degree)}, {0, 1, 2, 1, 0, 3, 1, 0, 4}, 7},
    EdgeCountCase{"removed, then a face at an angle", {O, X, T, turnedBy(0), turnedBy(30 * Degree)},
                  {0, 1, 2, 1, 0, 3, 1, 0, 4}, 6},
    // A zero-area face has no normal: it neither removes an edge nor lets one it started be removed.
    EdgeCountCase{"degenerate face after", {O, X, T, Collinear}, {0, 1, 2, 1, 0, 3}, 5},
    EdgeCountCase{"degenerate face first", {O, X, T, Collinear, turnedBy(0)}, {1, 0, 3, 0, 1, 2, 1, 0, 4}, 7}));

TEST(EdgeExtraction, TheExactlyPointNineNineCaseReallyHasThatDotProduct) {
    const vec3 first = normalize(cross(X - O, T - O));
    const vec3 second = normalize(cross(O - X, DotExactly099 - X));
    EXPECT_EQ(dot(first, second), 0.99f);
}

TEST(EdgeExtraction, AModelTooLargeToIndexItsEdgesIsRefusedWithAMessage) {
    Model model;
    buildMesh(model, {O, X, T}, {0, 1, 2});
    // The corners are never read: the refusal comes from their number alone.
    model.setIndexCount(900000000);
    Array<EdgeLineVertex> lines;
    lines.add(EdgeLineVertex{O, X});
    MessageCapture messages;
    EXPECT_FALSE(extractEdgeLines(model, lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_THAT(messages.errors(), ElementsAre("The model is too large to extract its edges"));
}

}  // namespace
