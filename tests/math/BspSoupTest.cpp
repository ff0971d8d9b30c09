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

TEST(BspSoup, PushSphereOutAgreesWithBruteForce) {
    Soup soup(3000);
    BspTree tree;
    for (const BspTriangle &t : soup.triangles) tree.addTriangle(t.v[0], t.v[1], t.v[2]);
    tree.build(3, 1, 0.001f);
    const float radius = 35;

    // The triangles other than `ignored` that the sphere at the centre penetrates; `grazing` when
    // some triangle's verdict is decided by rounding.
    auto contacts = [&](const vec3 &centre, const BspTriangle *ignored, bool &grazing) {
        std::vector<const BspTriangle *> found;
        for (const BspTriangle &t : soup.triangles) {
            if (&t == ignored) continue;
            const float d = std::fabs(t.distance(centre)), margin = insideMargin(t, centre);
            if ((std::fabs(d - radius) < 1e-2f && margin > -1e-2f) || (d < radius + 1e-2f && std::fabs(margin) < 1e-2f))
                grazing = true;
            if (d < radius && t.isInside(centre)) found.push_back(&t);
        }
        return found;
    };

    std::uniform_int_distribution<size_t> anyTriangle(0, soup.triangles.size() - 1);
    std::uniform_real_distribution<float> unit(0, 1), offset(-50, 50);
    int pushes = 0, compared = 0;
    for (int i = 0; i < 2000; i++) {
        // A centre on either side of a triangle, near enough to it for a push most of the time.
        const BspTriangle &near = soup.triangles[anyTriangle(soup.random)];
        float a = unit(soup.random), b = unit(soup.random);
        if (a + b > 1) a = 1 - a, b = 1 - b;
        const vec3 centre = near.v[0] + (near.v[1] - near.v[0]) * a + (near.v[2] - near.v[0]) * b +
                            near.plane.xyz() * offset(soup.random);

        // Where one triangle pushes and nothing touches the sphere after, the result is that push,
        // whatever order the triangles are visited in.
        bool grazing = false;
        const std::vector<const BspTriangle *> before = contacts(centre, nullptr, grazing);
        if (grazing || before.size() > 1) continue;
        vec3 expected = centre;
        if (!before.empty()) {
            expected += before[0]->plane.xyz() * (radius - before[0]->distance(centre));
            if (!contacts(expected, before[0], grazing).empty() || grazing) continue;
        }
        compared++;
        pushes += !before.empty();

        vec3 pushed = centre;
        EXPECT_EQ(tree.pushSphereOut(pushed, radius), !before.empty()) << "centre " << i;
        EXPECT_LT(length(pushed - expected), 1e-2f) << "centre " << i;
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(pushes, 700);
}

TEST(BspSoup, PiecesOfEachTriangleCoverItExactlyOnce) {
    // Built at once, or from half the soup and then again with the other half added.
    for (bool twoBuilds : {false, true}) {
        SCOPED_TRACE(twoBuilds ? "two builds" : "one build");
        Soup soup(2000);
        BspTree tree;
        // Each triangle carries its position in the soup, which its pieces inherit.
        for (size_t k = 0; k < soup.triangles.size(); k++) {
            const BspTriangle &t = soup.triangles[k];
            tree.addTriangle(t.v[0], t.v[1], t.v[2], reinterpret_cast<void *>(k));
            if (twoBuilds && k == soup.triangles.size() / 2) tree.build(3, 1, 0.001f);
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
}
