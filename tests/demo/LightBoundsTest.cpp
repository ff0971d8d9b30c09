// Which lights the frame draws and the depth range each one covers, with the reversed depth.
#include "demo/App.h"
#include "math/CameraMatrices.h"

#include <gtest/gtest.h>

namespace {

TEST(LightBoundsTest, SpheresWhollyNearerThanTheNearPlaneAreSkipped) {
    const mat4 projection = cameraMatrices(640, 480, 0, 0, vec3(0, 0, 0)).projection;
    const float p22 = projection.at(2, 2), p23 = projection.at(2, 3);
    struct Case {
        float viewDepth, radius;
        bool drawn;
        float farDepth, nearDepth;
    };
    const Case cases[] = {
        {-30, 40, false, 0, 0},                        // reaches 10 units ahead: skipped
        {-30, 50, false, 0, 0},                        // exactly at the near plane: skipped
        {-30, 60, true, p22 + p23 / 30, 1},            // crosses it: near bound is the near plane
        {1000, 200, true, p22 + p23 / 1200, p22 + p23 / 800},
        {4000, 500, true, 0, p22 + p23 / 3500},        // beyond the far plane: clamped to 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewDepth << " radius " << c.radius);
        const LightBounds bounds = lightDepthBounds(projection, c.viewDepth, c.radius);
        EXPECT_EQ(bounds.drawn, c.drawn);
        if (!c.drawn) continue;
        EXPECT_NEAR(bounds.farDepth, c.farDepth, 1e-5f);
        EXPECT_NEAR(bounds.nearDepth, c.nearDepth, 1e-5f);
        EXPECT_LE(bounds.farDepth, bounds.nearDepth);
    }
}

}  // namespace
