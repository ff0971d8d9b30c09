// The BSP tree against brute force on a random soup of triangles.
#include "RandomTriangles.h"
#include "math/BspTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Soup {
    std::vector<BspTriangle> triangles;
    std::mt19937 random{20261221};

    vec3 point(float extent) { return randomPoint(random, extent); }
    explicit Soup(int count) : triangles(randomTriangles(count, 20261221)) {}
};

float area(const BspTriangle &t) { return 0.5f * length(cross(t.v[1] - t.v[0], t.v[2] - t.v[0])); }

// The nearest crossing parameter along the segment, over every triangle, or -1.
float bruteForceHit(const std::vector<BspTriangle> &triangles, const vec3 &p0, const vec3 &p1) {
    float nearest = -1;
    for (const BspTriangle &t : triangles) {
        float s = t.distance(p0), e = t.distance(p1);
        if (!((s > 0 && e < 0) || (s < 0 && e > 0))) continue;
        float along = s / (s - e);
        if (t.isInside(p0 + (p1 - p0) * along) && (nearest < 0 || along < nearest)) nearest = along;
    }
    return nearest;
}

// Distance of p from the triangle's edges, negative outside: a point this close to an edge may fall
// on either side of it in float arithmetic.
float insideMargin(const BspTriangle &t, const vec3 &p) {
    float margin = INFINITY;
    for (const vec4 &edge : t.edgePlanes) margin = std::fmin(margin, planeDistance(edge, p) / length(edge.xyz()));
    return margin;
}

void collectPieces(const BspNode *node, std::vector<BspTriangle> &pieces) {
    if (!node) return;
    pieces.push_back(node->tri);
    collectPieces(node->back, pieces);
    collectPieces(node->front, pieces);
}

}  // namespace

TEST(BspSoup, SegmentHitsAgreesWithBruteForce) {
    Soup soup(3000);
    BspTree tree;
    for (const BspTriangle &t : soup.triangles) tree.addTriangle(t.v[0], t.v[1], t.v[2]);
    tree.build(3, 1, 0.001f);

    int hits = 0, compared = 0;
    for (int i = 0; i < 3000; i++) {
        vec3 p0 = soup.point(1200), p1 = p0 + soup.point(400);
        float expected = bruteForceHit(soup.triangles, p0, p1);
        vec3 hit;
        const BspTriangle *tri = nullptr;
        bool found = tree.segmentHits(p0, p1, p1 - p0, &hit, &tri);

        // Segments that graze an edge of the nearest triangle are decided by rounding: skip them.
        bool grazing = false;
        for (const BspTriangle &t : soup.triangles) {
            float s = t.distance(p0), e = t.distance(p1);
            if ((s > 0) != (e > 0) && std::fabs(insideMargin(t, p0 + (p1 - p0) * (s / (s - e)))) < 1e-2f) grazing = true;
        }
        if (grazing) continue;
        compared++;

        ASSERT_EQ(found, expected >= 0) << "segment " << i;
        if (!found) continue;
        hits++;
        vec3 nearest = p0 + (p1 - p0) * expected;
        EXPECT_LT(length(hit - nearest), 1e-2f) << "segment " << i;
        EXPECT_LT(std::fabs(tri->distance(hit)), 1e-2f) << "segment " << i;
        EXPECT_GT(insideMargin(*tri, hit), -1e-2f) << "segment " << i;
    }
    EXPECT_GT(compared, 2900);
    EXPECT_GT(hits, 300);  // the soup is dense enough for the comparison to mean something
}

TEST(BspSoup, PiecesOfEachTriangleCoverItExactlyOnce) {
    Soup soup(2000);
    BspTree tree;
    // Each triangle carries its position in the soup, which its pieces inherit.
    for (size_t k = 0; k < soup.triangles.size(); k++) {
        const BspTriangle &t = soup.triangles[k];
        tree.addTriangle(t.v[0], t.v[1], t.v[2], reinterpret_cast<void *>(k));
    }
    tree.build(3, 1, 0.001f);
    EXPECT_TRUE(tree.getTriangles().isEmpty());

    std::vector<BspTriangle> pieces;
    collectPieces(tree.getRoot(), pieces);
    ASSERT_GT(pieces.size(), soup.triangles.size() + 500);  // plenty were split

    std::vector<double> covered(soup.triangles.size(), 0);
    for (const BspTriangle &piece : pieces) {
        size_t k = reinterpret_cast<size_t>(piece.data);
        ASSERT_LT(k, soup.triangles.size());
        const BspTriangle &t = soup.triangles[k];
        for (const vec3 &v : piece.v) {
            EXPECT_LT(std::fabs(t.distance(v)), 1e-2f) << "triangle " << k;
            EXPECT_GT(insideMargin(t, v), -1e-2f) << "triangle " << k;
        }
        covered[k] += area(piece);
    }
    for (size_t k = 0; k < soup.triangles.size(); k++) {
        EXPECT_NEAR(covered[k], area(soup.triangles[k]), 1e-4 * area(soup.triangles[k])) << "triangle " << k;
    }
}
