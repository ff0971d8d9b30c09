#include "math/BspSplitter.h"
#include "math/BspTree.h"
#include "math/CameraCollision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float area(const BspTriangle &t) { return 0.5f * length(cross(t.v[1] - t.v[0], t.v[2] - t.v[0])); }

// A triangle in the plane z = height facing +z, covering [x0, x1] x [y0, y1] in its lower-left half.
BspTriangle facingUp(float x0, float y0, float x1, float y1, float height) {
    return makeBspTriangle(vec3(x0, y0, height), vec3(x1, y0, height), vec3(x0, y1, height));
}

int countNodes(const BspNode *node) { return node ? 1 + countNodes(node->back) + countNodes(node->front) : 0; }

// The six faces of a cube, each a grid of n x n squares of two triangles, facing into the cube (the
// walls of a room) or out of it (a pillar).
void addCube(BspTree &tree, const vec3 &centre, float half, int n, bool facingIn) {
    const vec3 axes[3] = {vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)};
    for (int a = 0; a < 3; a++) {
        for (float side : {-1.0f, 1.0f}) {
            const vec3 u = axes[(a + 1) % 3] * (2 * half / float(n)), w = axes[(a + 2) % 3] * (2 * half / float(n));
            const vec3 origin = centre + axes[a] * (side * half) - (u + w) * (float(n) / 2);
            // (u, w) winds towards +axes[a].
            const bool windBack = (side > 0) == facingIn;
            for (int i = 0; i < n; i++) {
                for (int j = 0; j < n; j++) {
                    const vec3 p = origin + u * float(i) + w * float(j);
                    if (windBack) {
                        tree.addTriangle(p, p + u + w, p + u);
                        tree.addTriangle(p, p + w, p + u + w);
                    } else {
                        tree.addTriangle(p, p + u, p + u + w);
                        tree.addTriangle(p, p + u + w, p + w);
                    }
                }
            }
        }
    }
}

}  // namespace

TEST(BspTriangle, PlaneAndEdgePlanesFollowTheWinding) {
    BspTriangle t = facingUp(0, 0, 10, 10, 5);
    EXPECT_EQ(t.plane, vec4(0, 0, 1, -5));
    EXPECT_FLOAT_EQ(t.distance(vec3(3, 3, 8)), 3.0f);
    EXPECT_TRUE(t.isInside(vec3(2, 2, 100)));
    EXPECT_TRUE(t.isInside(vec3(0, 0, 0)));  // corners and edges count as inside
    EXPECT_FALSE(t.isInside(vec3(8, 8, 5)));
    EXPECT_FALSE(t.isInside(vec3(-1, 2, 5)));
    EXPECT_FALSE(t.isInside(vec3(NAN, 2, 5)));
    EXPECT_FALSE(t.isInside(vec3(INFINITY, 0, 5)));
}

TEST(BspSplit, PiecesPerCornerSignsKeepWindingAreaAndData) {
    const vec4 plane(1, 0, 0, 0);  // x = 0
    struct Case {
        const char *name;
        vec3 v0, v1, v2;
        unsigned front, back;
    } cases[] = {
        {"+ + -", vec3(1, 0, 0), vec3(2, 3, 0), vec3(-4, 1, 0), 2, 1},
        {"- - +", vec3(-1, 0, 0), vec3(-2, 3, 0), vec3(4, 1, 0), 1, 2},
        {"+ - -", vec3(5, 0, 0), vec3(-1, 3, 0), vec3(-4, -1, 0), 1, 2},
        {"+ 0 -", vec3(2, 0, 0), vec3(0, 3, 0), vec3(-2, 0, 0), 1, 1},
        {"0 - +", vec3(0, 3, 0), vec3(-2, 0, 0), vec3(2, 0, 0), 1, 1},
        {"- + 0 within tolerance", vec3(-2, 0, 0), vec3(2, 0, 0), vec3(0.0005f, 3, 0), 1, 1},
        // Both ends of the last edge near the plane, one just beyond the tolerance: the pieces must
        // still stay within the triangle.
        {"+ - 0 nearly parallel edge", vec3(3, 1, 0), vec3(-0.0011f, 5, 0), vec3(-0.0009f, 0, 0), 1, 1},
    };
    int datum = 0;
    for (const Case &c : cases) {
        BspTriangle t = makeBspTriangle(c.v0, c.v1, c.v2, &datum);
        Array<BspTriangle> front, back;
        splitTriangle(t, plane, 0.001f, front, back);
        EXPECT_EQ(front.getCount(), c.front) << c.name;
        EXPECT_EQ(back.getCount(), c.back) << c.name;
        float pieces = 0;
        for (const Array<BspTriangle> *side : {&front, &back}) {
            for (const BspTriangle &piece : *side) {
                EXPECT_EQ(piece.data, &datum) << c.name;
                EXPECT_GT(dot(piece.plane.xyz(), t.plane.xyz()), 0.999f) << c.name;
                for (const vec3 &v : piece.v) {
                    float d = planeDistance(plane, v);
                    EXPECT_TRUE(side == &front ? d > -0.001f : d < 0.001f) << c.name;
                    for (const vec4 &edge : t.edgePlanes) EXPECT_GE(planeDistance(edge, v), -1e-4f) << c.name;
                }
                pieces += area(piece);
            }
        }
        EXPECT_NEAR(pieces, area(t), 1e-5f * area(t)) << c.name;
    }
}

TEST(BspSplitter, ScoresCountSplitsAndBalance) {
    Array<BspTriangle> list;
    list.add(facingUp(0, 0, 10, 10, 0));
    list.add(facingUp(0, 0, 10, 10, 5));   // in front of the first
    list.add(facingUp(20, 0, 30, 10, 0));  // in the first one's plane: counts as front
    list.add(makeBspTriangle(vec3(0, 0, -5), vec3(0, 10, 5), vec3(0, 0, 5)));  // straddles z = 0
    BspCorners corners(list);
    const SplitterCosts costs{3, 1, 0.001f};
    // z = 0: three in front (itself, the one above, the coplanar one), one split.
    EXPECT_EQ(scoreSplitter(list[0].plane, corners, costs), 3 + 3);
    // z = 5: the two at z = 0 behind, itself in front, the vertical one has a corner on it: behind.
    EXPECT_EQ(scoreSplitter(list[1].plane, corners, costs), 2);
    // Gives up once the splits alone reach the limit.
    EXPECT_EQ(scoreSplitter(list[0].plane, corners, costs, 3), 3);
    EXPECT_EQ(scoreSplitter(list[0].plane, corners, costs, 4), 6);
}

TEST(BspSplitter, FirstOfEqualScoresWins) {
    Array<BspTriangle> list;
    list.add(facingUp(0, 0, 1, 1, 0));
    list.add(facingUp(0, 0, 1, 1, 10));
    list.add(facingUp(0, 0, 1, 1, 20));
    list.add(facingUp(0, 0, 1, 1, 30));
    // Scores: 4, 2, 0, 2: the third wins. With a twin of it at the end, the earlier one still does.
    const SplitterCosts costs{3, 1, 0.001f};
    EXPECT_EQ(chooseSplitter(list, costs), 2u);
    Array<BspTriangle> tied;
    tied.add(facingUp(0, 0, 1, 1, 10));
    tied.add(facingUp(0, 0, 1, 1, 20));
    tied.add(facingUp(5, 5, 6, 6, 10));
    tied.add(facingUp(5, 5, 6, 6, 20));
    EXPECT_EQ(chooseSplitter(tied, costs), 1u);  // 1 and 3 both score 0
}

TEST(BspTree, EmptyTreeReportsNothing) {
    BspTree tree;
    tree.build(3, 1, 0.001f);
    EXPECT_EQ(tree.getRoot(), nullptr);
    vec3 centre(0, 0, 0);
    EXPECT_FALSE(tree.segmentHits(vec3(0, 0, -1), vec3(0, 0, 1), vec3(0, 0, 2), nullptr, nullptr));
    EXPECT_FALSE(tree.pushSphereOut(centre, 35));
    EXPECT_EQ(centre, vec3(0, 0, 0));
}

TEST(BspTree, BuildPutsEveryTriangleInOneNodeAndEmptiesTheList) {
    BspTree tree;
    tree.addTriangle(vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0));
    tree.addTriangle(vec3(0, 0, 5), vec3(10, 0, 5), vec3(0, 10, 5));
    tree.addTriangle(vec3(20, 0, 0), vec3(30, 0, 0), vec3(20, 10, 0));  // coplanar with the first
    tree.addTriangle(vec3(5, 0, -5), vec3(5, 10, 5), vec3(5, 0, 5));    // straddles z = 0 and z = 5
    tree.build(3, 1, 0.001f);
    EXPECT_TRUE(tree.getTriangles().isEmpty());
    EXPECT_EQ(tree.getTriangles().getCapacity(), 0u);
    EXPECT_GE(countNodes(tree.getRoot()), 5);
}

TEST(BspTree, SegmentQueries) {
    BspTree tree;
    tree.addTriangle(vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0));          // small, z = 0: the root
    tree.addTriangle(vec3(-100, -100, -10), vec3(300, -100, -10), vec3(-100, 300, -10));  // large, behind
    tree.build(3, 1, 0.001f);
    ASSERT_NE(tree.getRoot(), nullptr);
    ASSERT_NE(tree.getRoot()->back, nullptr);

    struct Case {
        const char *name;
        vec3 p0, p1;
        bool hits;
        vec3 point;
    } cases[] = {
        {"through the small one", vec3(2, 2, 5), vec3(2, 2, -20), true, vec3(2, 2, 0)},
        {"from behind, first crossing is the large one", vec3(2, 2, -20), vec3(2, 2, 5), true, vec3(2, 2, -10)},
        {"beside the small one, on to the far subtree", vec3(-50, -50, 5), vec3(-50, -50, -20), true, vec3(-50, -50, -10)},
        {"ends exactly on the plane", vec3(2, 2, 5), vec3(2, 2, 0), false, vec3()},
        {"starts exactly on the plane, which counts as behind", vec3(2, 2, 0), vec3(2, 2, 5), true, vec3(2, 2, 0)},
        {"stays in front", vec3(2, 2, 5), vec3(3, 3, 1), false, vec3()},
        {"misses everything", vec3(500, 0, 5), vec3(500, 0, -20), false, vec3()},
    };
    for (const Case &c : cases) {
        vec3 hit(-1, -1, -1);
        const BspTriangle *tri = nullptr;
        EXPECT_EQ(tree.segmentHits(c.p0, c.p1, c.p1 - c.p0, &hit, &tri), c.hits) << c.name;
        if (c.hits) {
            EXPECT_NEAR(length(hit - c.point), 0, 1e-4f) << c.name;
            ASSERT_NE(tri, nullptr) << c.name;
            EXPECT_NEAR(tri->distance(hit), 0, 1e-4f) << c.name;
        } else {
            EXPECT_EQ(hit, vec3(-1, -1, -1)) << c.name;
            EXPECT_EQ(tri, nullptr) << c.name;
        }
        EXPECT_EQ(tree.segmentHits(c.p0, c.p1, c.p1 - c.p0, nullptr, nullptr), c.hits) << c.name;
    }
}

TEST(BspTree, PushSphereOut) {
    BspTree tree;
    tree.addTriangle(vec3(-100, -100, 0), vec3(100, -100, 0), vec3(-100, 100, 0));  // wall facing +z
    tree.build(3, 1, 0.001f);
    struct Case {
        float startZ, endZ;
        bool pushed;
    } cases[] = {{-10, 35, true}, {10, 35, true}, {0, 35, true}, {35, 35, false}, {-35, -35, false}, {50, 50, false}};
    for (const Case &c : cases) {
        vec3 centre(-50, -50, c.startZ);
        EXPECT_EQ(tree.pushSphereOut(centre, 35), c.pushed) << "start " << c.startZ;
        EXPECT_FLOAT_EQ(centre.z, c.endZ) << "start " << c.startZ;
        EXPECT_EQ(centre.x, -50.0f);
    }
    vec3 outside(150, 150, 5);  // beside the triangle: not pushed
    EXPECT_FALSE(tree.pushSphereOut(outside, 35));
}

TEST(CameraCollision, StopsInFrontOfTheWallAndKeepsTheRadius) {
    BspTree tree;
    tree.addTriangle(vec3(-1000, -1000, 0), vec3(1000, -1000, 0), vec3(-1000, 1000, 0));
    tree.build(3, 1, 0.001f);
    vec3 moved = moveWithCollision(tree, vec3(0, 0, 100), vec3(0, 0, -50));
    EXPECT_FLOAT_EQ(moved.z, CameraCollisionRadius);
    vec3 free = moveWithCollision(tree, vec3(0, 0, 300), vec3(10, 20, 200));
    EXPECT_EQ(free, vec3(10, 20, 200));
    vec3 grazing = moveWithCollision(tree, vec3(0, 0, 300), vec3(0, 0, 20));
    EXPECT_FLOAT_EQ(grazing.z, CameraCollisionRadius);
}

TEST(CameraCollision, StepsIntoTheWallsOfARoomEndInFrontOfThem) {
    // A room 1000 units wide around a pillar 200 wide, each face 5 x 5 squares: a tree of many
    // nodes, with walls in front of and behind the pillar's planes. Built at once, or built with the
    // room and then again after the pillar was added.
    struct Case {
        const char *name;
        vec3 from, to, end;
    } cases[] = {
        {"through a wall", vec3(400, 7, 13), vec3(600, 7, 13), vec3(465, 7, 13)},
        {"through the opposite wall", vec3(-300, 7, 13), vec3(-520, 7, 13), vec3(-465, 7, 13)},
        {"through the ceiling", vec3(7, 13, 300), vec3(7, 13, 900), vec3(7, 13, 465)},
        {"into a corner", vec3(400, 400, 13), vec3(700, 650, 13), vec3(465, 465, 13)},
        // Within the radius of a plane of the pillar, pushed by a wall behind that plane.
        {"through a wall, level with the pillar's top", vec3(-400, 7, 90), vec3(-520, 7, 90), vec3(-465, 7, 90)},
        {"through the ceiling, beside the pillar", vec3(7, 90, 400), vec3(7, 90, 520), vec3(7, 90, 465)},
        {"short of a wall, within the radius", vec3(300, 7, 13), vec3(480, 7, 13), vec3(465, 7, 13)},
        {"along a wall, within the radius", vec3(480, -250, 13), vec3(480, 250, 13), vec3(465, 250, 13)},
        {"into the pillar", vec3(300, 7, 13), vec3(50, 7, 13), vec3(135, 7, 13)},
        {"through the pillar and beyond", vec3(300, 7, 13), vec3(-300, 7, 13), vec3(135, 7, 13)},
        {"free", vec3(300, 300, 300), vec3(350, 320, 310), vec3(350, 320, 310)},
    };
    for (bool twoBuilds : {false, true}) {
        SCOPED_TRACE(twoBuilds ? "two builds" : "one build");
        BspTree tree;
        addCube(tree, vec3(0, 0, 0), 500, 5, true);
        if (twoBuilds) tree.build(3, 1, 0.001f);
        addCube(tree, vec3(0, 0, 0), 100, 5, false);
        tree.build(3, 1, 0.001f);
        ASSERT_TRUE(tree.getTriangles().isEmpty());
        ASSERT_GE(countNodes(tree.getRoot()), 2 * 6 * 25 * 2);
        for (const Case &c : cases) {
            const vec3 end = moveWithCollision(tree, c.from, c.to);
            EXPECT_NEAR(end.x, c.end.x, 1e-3f) << c.name;
            EXPECT_NEAR(end.y, c.end.y, 1e-3f) << c.name;
            EXPECT_NEAR(end.z, c.end.z, 1e-3f) << c.name;
        }
    }
}
