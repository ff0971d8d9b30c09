/*
 * Checks the matrix type and the camera's view and projection matrices against fixed values and
 * against identities such as a matrix times its inverse. The conventions come first, storage order
 * and the order of products, and the later tests rely on them when they chain transforms. View
 * space looks along +z, and clip depth falls from 1 at the near distance to 0 at the far one. The
 * tests share no state, and rounded results are compared with absolute tolerances.
 */
#include "math/CameraMatrices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(const mat4 &a, const mat4 &b, float tolerance) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(a.at(r, c), b.at(r, c), tolerance) << "at " << r << "," << c;
}

mat4 rotationX(float a) {
    float c = std::cos(a), s = std::sin(a);
    return mat4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

// A positive angle turns +x towards +z: the first column is (c, 0, s). That is the opposite sense
// to the usual right-handed rotation about y, so the signs of s must not be swapped.
mat4 rotationY(float b) {
    float c = std::cos(b), s = std::sin(b);
    return mat4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

}  // namespace

TEST(Matrix, StorageIsRowByRowAndProductAppliesRightFactorFirst) {
    mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // Index 6 holds the seventh argument; storage column by column would hold 10 there.
    EXPECT_EQ(m.data()[1 * 4 + 2], 7.0f);
    EXPECT_EQ(m.at(1, 2), 7.0f);
    // A translation followed by a scale: the point is translated first.
    vec4 p = scaleMatrix(vec3(2, 2, 2)) * translationMatrix(vec3(1, 0, 0)) * vec4(1, 1, 1, 1);
    // (1 + 1) * 2 = 4. Scaling first would give 1 * 2 + 1 = 3.
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.w, 1.0f);
}

TEST(Matrix, TranslateMultipliesByTranslationOnTheRight) {
    mat4 m = identity4();
    m.translate(vec3(3, -4, 5));
    EXPECT_EQ(m, translationMatrix(vec3(3, -4, 5)));

    // The rotation and uneven scale make the two multiplication orders differ, which starting from
    // the identity cannot show.
    mat4 a = pitchYawMatrix(0.3f, -1.1f) * scaleMatrix(vec3(2, 3, 4));
    mat4 b = a;
    b.translate(vec3(7, 8, -9));
    expectNear(b, a * translationMatrix(vec3(7, 8, -9)), 1e-5f);
}

TEST(Matrix, PitchYawIsRxTimesRy) {
    EXPECT_EQ(pitchYawMatrix(0, 0), identity4());
    const float angles[][2] = {{0.5f, 0}, {0, 0.5f}, {-0.7f, 2.1f}, {1.4f, -3.0f}};
    for (const auto &a : angles) expectNear(pitchYawMatrix(a[0], a[1]), rotationX(a[0]) * rotationY(a[1]), 1e-6f);
}

TEST(Matrix, ProjectionMapsNearToOneAndFarToZero) {
    mat4 p = perspectiveMatrix(800, 600);
    // With near 20 and far 4000 these are -(4000 + 20) / 3980 and 2 * 4000 * 20 / 3980.
    EXPECT_NEAR(p.at(2, 2), -1.0100503f, 1e-6f);
    EXPECT_NEAR(p.at(2, 3), 40.201004f, 1e-4f);
    EXPECT_NEAR(p.at(1, 1), std::cos(0.6f) / std::sin(0.6f), 1e-6f);
    EXPECT_NEAR(p.at(0, 0), p.at(1, 1) * 600.0f / 800.0f, 1e-6f);

    mat4 proj = remapDepthRange(p);
    EXPECT_EQ(proj.rows[0], p.rows[0]);
    EXPECT_EQ(proj.rows[3], p.rows[3]);
    // The remap is (z + w) / 2, here (-1.0100503 + 1) / 2. The expected value includes the float
    // rounding of that sum: the exact -20 / 3980 is about 2.3e-8 away, outside the tolerance.
    EXPECT_NEAR(proj.at(2, 2), -0.0050251484f, 1e-8f);
    EXPECT_NEAR(proj.at(2, 3), 20.100502f, 1e-4f);

    // Before the remap near and far sit at clip depth +1 and -1; after it at 1 and 0.
    EXPECT_NEAR((p * vec4(0, 0, 20, 1)).z / 20.0f, 1.0f, 1e-5f);
    EXPECT_NEAR((p * vec4(0, 0, 4000, 1)).z / 4000.0f, -1.0f, 1e-5f);
    // Depth is about 20.1005 / z - 0.005025, so it is far from linear: at view z 40 it has already
    // dropped to 0.4975.
    const float depthOfViewZ[][2] = {{20, 1}, {4000, 0}, {40, 0.4975f}, {2010, 0.005f}};
    for (const auto &c : depthOfViewZ) {
        vec4 clip = proj * vec4(0, 0, c[0], 1);
        EXPECT_NEAR(clip.z / clip.w, c[1], 1e-4f) << "view z " << c[0];
    }
}

TEST(Matrix, InverseReproducesIdentity) {
    const mat4 matrices[] = {
        identity4(),
        translationMatrix(vec3(10, -20, 30)) * pitchYawMatrix(0.4f, 1.3f),
        mat4(4, 7, 2, 3, 0, 5, 1, 9, 8, 1, 6, 2, 3, 3, 4, 7),
        cameraMatrices(1024, 768, 0.2f, -2.5f, vec3(100, 50, -300)).viewProj,
    };
    for (const mat4 &m : matrices) {
        expectNear(inverse(m) * m, identity4(), 1e-4f);
        expectNear(m * inverse(m), identity4(), 1e-4f);
    }
}

TEST(CameraMatrices, TextureToClipFlipsYAndScales) {
    mat4 t = textureToClipMatrix();
    vec4 topLeft = t * vec4(0, 0, 0.5f, 1), bottomRight = t * vec4(1, 1, 0.5f, 1);
    EXPECT_EQ(topLeft.x, -1.0f);
    EXPECT_EQ(topLeft.y, 1.0f);
    EXPECT_EQ(bottomRight.x, 1.0f);
    EXPECT_EQ(bottomRight.y, -1.0f);
    EXPECT_EQ(bottomRight.z, 0.5f);
}

TEST(CameraMatrices, PixelToWorldUndoesViewProjection) {
    const int width = 640, height = 480;
    const vec3 camera(120, 40, -700);
    CameraMatrices m = cameraMatrices(width, height, 0.25f, 0.8f, camera);
    EXPECT_NEAR(m.projection.at(2, 2), -0.0050251484f, 1e-8f);

    // A point straight ahead of the camera lands in the middle of the screen.
    vec3 forward = (inverse(m.view) * vec4(0, 0, 300, 1)).xyz();
    vec4 centre = m.viewProj * vec4(forward, 1);
    EXPECT_NEAR(centre.x / centre.w, 0, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0, 1e-5f);
    EXPECT_NEAR(centre.w, 300, 1e-3f);

    const vec3 points[] = {forward, camera + vec3(50, 60, 400), camera + vec3(-200, -30, 900)};
    for (const vec3 &world : points) {
        vec4 clip = m.viewProj * vec4(world, 1);
        // Clip x and y in -1..1 become pixels counted from the top left, so clip y = 1 gives py =
        // 0. Depth is passed on unchanged, and the result needs its own division by w.
        float px = (clip.x / clip.w + 1) * 0.5f * width;
        float py = (1 - clip.y / clip.w) * 0.5f * height;
        vec4 back = m.pixelToWorld * vec4(px, py, clip.z / clip.w, 1);
        EXPECT_NEAR(back.x / back.w, world.x, 0.05f);
        EXPECT_NEAR(back.y / back.w, world.y, 0.05f);
        EXPECT_NEAR(back.z / back.w, world.z, 0.05f);
    }
}

TEST(CameraMatrices, BasisLooksWhereThePoseSays) {
    const float quarter = 1.5707964f;
    const struct {
        const char *what;
        float pitch, yaw;
        vec3 right, up, forward;
    } cases[] = {
        {"level, yaw 0", 0, 0, vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)},
        {"a quarter turn", 0, quarter, vec3(0, 0, 1), vec3(0, 1, 0), vec3(-1, 0, 0)},
        {"looking straight down", quarter, 0, vec3(1, 0, 0), vec3(0, 0, 1), vec3(0, -1, 0)},
        {"looking up", -0.5f, 0, vec3(1, 0, 0), vec3(0, std::cos(0.5f), -std::sin(0.5f)),
         vec3(0, std::sin(0.5f), std::cos(0.5f))},
    };
    for (const auto &c : cases) {
        const CameraBasis basis = cameraBasis(c.pitch, c.yaw);
        const vec3 got[] = {basis.right, basis.up, basis.forward}, expected[] = {c.right, c.up, c.forward};
        for (int axis = 0; axis < 3; axis++) {
            EXPECT_NEAR(got[axis].x, expected[axis].x, 1e-6f) << c.what << ", axis " << axis;
            EXPECT_NEAR(got[axis].y, expected[axis].y, 1e-6f) << c.what << ", axis " << axis;
            EXPECT_NEAR(got[axis].z, expected[axis].z, 1e-6f) << c.what << ", axis " << axis;
        }
    }
}

TEST(CameraMatrices, BasisIsWhatTheViewTurnsOntoItsAxes) {
    const float poses[][2] = {{0.25f, 0.8f}, {-1.2f, 2.9f}, {0.078f, 0.62f}, {1.5f, -4.0f}};
    for (const auto &pose : poses) {
        const CameraBasis basis = cameraBasis(pose[0], pose[1]);
        const mat4 view = cameraMatrices(640, 480, pose[0], pose[1], vec3(10, 20, 30)).view;
        const vec3 directions[] = {basis.right, basis.up, basis.forward};
        for (int axis = 0; axis < 3; axis++) {
            // With w = 0 the camera's position drops out and only the rotation acts. Each basis
            // vector must then land on its own view axis, with 0 on the other two.
            const vec4 seen = view * vec4(directions[axis], 0);
            const float onAxis[] = {seen.x, seen.y, seen.z};
            for (int other = 0; other < 3; other++)
                EXPECT_NEAR(onAxis[other], other == axis ? 1 : 0, 1e-5f) << pose[0] << ", " << pose[1] << ": " << axis;
        }
    }
}
