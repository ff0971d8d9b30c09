// Polygon faces: convex ones are fanned around their first corner, concave ones clipped into ears
// that cover the polygon exactly once, in whatever plane the polygon lies.
#include "ObjTestFiles.h"

#include "math/Vector.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

struct Point {
    double u, v;
};

// Twice the signed area, positive for a counterclockwise polygon.
double doubleArea(const std::vector<Point> &outline) {
    double sum = 0;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        sum += outline[j].u * outline[i].v - outline[i].u * outline[j].v;
    }
    return sum;
}

std::vector<Point> star(unsigned points, double outer, double inner) {
    std::vector<Point> outline;
    for (unsigned k = 0; k < 2 * points; k++) {
        const double angle = 3.14159265358979 * k / points, radius = k % 2 ? inner : outer;
        outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return outline;
}

// Places the outline's points in a plane of the model's space.
using Placement = std::function<std::string(const Point &)>;

std::string formatPoint(double x, double y, double z) {
    char text[96];
    std::snprintf(text, sizeof(text), "v %.17g %.17g %.17g\n", x, y, z);
    return text;
}

const Placement inXy = [](const Point &p) { return formatPoint(p.u, p.v, 0); };
// Seen from +y the outline turns the other way.
const Placement inXz = [](const Point &p) { return formatPoint(p.u, 3, p.v); };
// A slanted plane whose normal is largest along x.
const Placement slanted = [](const Point &p) { return formatPoint(0.3 * p.u - 0.4 * p.v + 7, p.u, p.v); };

// Reads the outline as one face whose corners name the texture coordinate of their own number.
void readFace(Model &model, const std::vector<Point> &outline, const Placement &place) {
    std::string text, face = "f";
    for (size_t i = 0; i < outline.size(); i++) {
        text += place(outline[i]);
        text += "vt 0 0\n";
        face += " " + std::to_string(i + 1) + "/" + std::to_string(i + 1);
    }
    std::string message;
    EXPECT_TRUE(readObjText(model, text + face + "\n", &message)) << message;
}

// Areas in the outline's own plane, where the placements' affine maps keep every sign. Triangles
// of no area are allowed only where corners on a line or touching corners make them.
void expectCoveredOnceWoundLikeIt(const std::vector<Point> &outline, const std::vector<uint32_t> &positions,
                                  bool flatTrianglesAllowed) {
    const double polygon = doubleArea(outline);
    double covered = 0;
    for (size_t t = 0; t < positions.size(); t += 3) {
        const double triangle =
            doubleArea({outline[positions[t]], outline[positions[t + 1]], outline[positions[t + 2]]});
        if (flatTrianglesAllowed) {
            EXPECT_GE(triangle * polygon, 0) << "triangle " << t / 3 << " is wound like the polygon";
        } else {
            EXPECT_GT(triangle * polygon, 1e-9) << "triangle " << t / 3 << " is wound like the polygon";
        }
        covered += std::fabs(triangle);
    }
    EXPECT_NEAR(covered, std::fabs(polygon), 1e-9) << "the triangles cover the polygon once";
}

}  // namespace

TEST(ObjPolygon, TrianglesCoverThePolygonExactlyWoundLikeIt) {
    const struct {
        const char *name;
        std::vector<Point> outline;
        std::vector<uint32_t> fan;  // the expected corners when the polygon is fanned
    } cases[] = {
        {"L-shape", {{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}, {}},
        {"clockwise L-shape", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, {}},
        {"arrow", {{0, 1}, {2, 1}, {2, 0}, {4, 2}, {2, 4}, {2, 3}, {0, 3}}, {}},
        {"dart", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, {}},
        {"star", star(5, 2, 0.8), {}},
        {"star from an inner corner", [] {
             std::vector<Point> s = star(6, 3, 1);
             std::rotate(s.begin(), s.begin() + 1, s.end());
             return s;
         }(), {}},
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {}},
        {"L-shape with corners on its edges, from one of them",
         {{1, 0}, {2, 0}, {2, 1}, {1.5, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}, {}},
        {"convex hexagon",
         {{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}},
        {"convex quad", {{0, 0}, {3, 0}, {3, 1}, {0, 2}}, {0, 1, 2, 0, 2, 3}},
        {"rectangle with corners on its edges", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    };
    for (const auto &c : cases) {
        for (const Placement *place : {&inXy, &inXz, &slanted}) {
            SCOPED_TRACE(c.name);
            Model model;
            readFace(model, c.outline, *place);
            const unsigned corners = unsigned(c.outline.size());
            ASSERT_EQ(model.getIndexCount(), 3 * (corners - 2));
            const std::vector<uint32_t> positions = streamIndices(model, 0);
            EXPECT_EQ(streamIndices(model, 1), positions) << "texture coordinates go with their corners";
            if (!c.fan.empty()) {
                EXPECT_THAT(positions, ElementsAreArray(c.fan));
            }
            expectCoveredOnceWoundLikeIt(c.outline, positions, !c.fan.empty());
        }
    }
}

TEST(ObjPolygon, PolygonsTouchingThemselvesAreCoveredOnce) {
    // Corners at the same point: neither a crossing nor, at the point, a fold.
    const struct {
        const char *name;
        std::vector<Point> outline;
    } cases[] = {
        {"square with a slit from its top edge", {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 1}, {2, 4}, {0, 4}}},
        {"square with a tab at its corner", {{0, 0}, {3, 0}, {3, 3}, {6, 3}, {6, 4}, {3, 4}, {3, 3}, {0, 3}}},
        {"the same from the touching corner", {{3, 3}, {6, 3}, {6, 4}, {3, 4}, {3, 3}, {0, 3}, {0, 0}, {3, 0}}},
        {"two triangles tip to tip", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}},
    };
    for (const auto &c : cases) {
        for (const Placement *place : {&inXy, &inXz, &slanted}) {
            SCOPED_TRACE(c.name);
            Model model;
            readFace(model, c.outline, *place);
            ASSERT_EQ(model.getIndexCount(), 3 * (c.outline.size() - 2));
            expectCoveredOnceWoundLikeIt(c.outline, streamIndices(model, 0), true);
        }
    }
}

TEST(ObjPolygon, PolygonsOffTheirPlaneAreFannedWhereEarsWouldFoldOver) {
    // The fan's triangles all face the way the polygon does (along its Newell normal). Clipping ears
    // in the axis plane the normal faces most would cut the bent quad along its other diagonal, and
    // the L-shape with an ear that faces away.
    for (const char *name : {"quad-bent-along-a-diagonal.obj", "l-shape-with-a-bent-arm.obj"}) {
        SCOPED_TRACE(name);
        Model model;
        ASSERT_TRUE(readObj(model, (std::string(QV_MODELS_TEST_DATA) + "/" + name).c_str()));
        const std::vector<float> values = streamValues(model, 0);
        std::vector<vec3> corners;
        for (size_t i = 0; i < values.size(); i += 3) corners.push_back(vec3(values[i], values[i + 1], values[i + 2]));
        vec3 normal(0, 0, 0);
        for (size_t i = 0; i < corners.size(); i++) normal += cross(corners[i], corners[(i + 1) % corners.size()]);

        std::vector<uint32_t> fan;
        for (uint32_t k = 2; k < corners.size(); k++) fan.insert(fan.end(), {0, k - 1, k});
        const std::vector<uint32_t> positions = streamIndices(model, 0);
        EXPECT_THAT(positions, ElementsAreArray(fan));
        for (size_t t = 0; t < positions.size(); t += 3) {
            const vec3 &a = corners[positions[t]], &b = corners[positions[t + 1]], &c = corners[positions[t + 2]];
            EXPECT_GT(dot(cross(b - a, c - a), normal), 0) << "triangle " << t / 3 << " faces like the polygon";
        }
    }
}

TEST(ObjPolygon, SelfIntersectingPolygonsAreFannedIntoTrianglesOfTheirArea) {
    // No triangulation covers such a polygon; the fan gives triangles over its corners whose signed
    // areas add up to the polygon's.
    const std::vector<Point> outlines[] = {
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}},                  // bow tie
        {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, -1}, {1, -1}, {1, 1}, {0, 1}},  // a loop crossing its edge
        {{2, 0}, {-1.6, 1.2}, {0.6, -1.9}, {0.6, 1.9}, {-1.6, -1.2}},       // pentagram
        {{0, 4}, {0, 3}, {4, 0}, {1, 2}, {1, 0}, {1, 1}},                   // would run out of ears
    };
    for (const std::vector<Point> &outline : outlines) {
        Model model;
        readFace(model, outline, inXy);
        ASSERT_EQ(model.getIndexCount(), 3 * (outline.size() - 2));
        const std::vector<uint32_t> positions = streamIndices(model, 0);
        for (uint32_t t = 0; t < positions.size() / 3; t++) {
            EXPECT_THAT(std::vector<uint32_t>(positions.begin() + 3 * t, positions.begin() + 3 * t + 3),
                        ElementsAre(0, t + 1, t + 2));
        }
        double sum = 0;
        for (size_t t = 0; t < positions.size(); t += 3) {
            for (size_t k = 0; k < 3; k++) ASSERT_LT(positions[t + k], outline.size());
            sum += doubleArea({outline[positions[t]], outline[positions[t + 1]], outline[positions[t + 2]]});
        }
        EXPECT_NEAR(sum, doubleArea(outline), 1e-9) << positions.size() / 3 << " triangles";
    }
}
