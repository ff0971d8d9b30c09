// The edge pass against the scene's depth, on the device with the generated scene: the lines of edges
// that a nearer surface hides leave the picture alone, and the lines of edges in sight change it
// along their length. Which points of an edge are in sight is worked out apart from the device, with
// the collision tree: a point is hidden when the segment from the camera to just short of it crosses
// a triangle.
#include "tests/demo/LoadedDemo.h"
#include "tests/framework/TemporaryStore.h"
#include "tests/renderer/MessageCapture.h"

#include "demo/EdgeExtraction.h"
#include "gui/CheckBox.h"
#include "math/CameraMatrices.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

constexpr int Width = 320, Height = 240;

// Per pixel: whether a point of an edge in sight, or of a hidden edge, projects into it.
struct EdgeSightings {
    std::vector<uint8_t> visible = std::vector<uint8_t>(Width * Height, 0);
    std::vector<uint8_t> hidden = std::vector<uint8_t>(Width * Height, 0);
};

// Points every 2 units along each of the scene's edge lines, between the near and far planes and on
// the screen.
EdgeSightings sightEdges(const App &demo) {
    EdgeSightings seen;
    Array<EdgeLineVertex> lines;
    EXPECT_TRUE(extractEdgeLines(*demo.sceneModel, lines));
    const CameraMatrices m = cameraMatrices(Width, Height, demo.wx, demo.wy, demo.camPos);
    for (unsigned i = 0; i + 1 < lines.getCount(); i += 2) {
        const vec3 a = lines[i].position, b = lines[i + 1].position;
        const int steps = 2 + int(length(b - a) / 2);
        for (int s = 0; s <= steps; s++) {
            const vec3 p = a + (b - a) * (float(s) / float(steps));
            const float depth = dot(m.view.rows[2], vec4(p, 1));
            if (depth < 25 || depth > 3900) continue;
            const vec4 clip = m.viewProj * vec4(p, 1);
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * Width, y = (0.5f - clip.y / clip.w * 0.5f) * Height;
            if (x < 0 || y < 0 || x >= Width || y >= Height) continue;
            const vec3 toPoint = p - demo.camPos;
            const vec3 shortOf = p - toPoint * (1.5f / length(toPoint));
            const bool hidden = demo.bsp->segmentHits(demo.camPos, shortOf, shortOf - demo.camPos, nullptr, nullptr);
            (hidden ? seen.hidden : seen.visible)[size_t(int(y) * Width + int(x))] = 1;
        }
    }
    return seen;
}

bool markedNear(const std::vector<uint8_t> &mask, int x, int y, int radius) {
    for (int py = std::max(y - radius, 0); py <= std::min(y + radius, Height - 1); py++)
        for (int px = std::max(x - radius, 0); px <= std::min(x + radius, Width - 1); px++)
            if (mask[size_t(py * Width + px)]) return true;
    return false;
}

class EdgePassDepthTest : public TemporaryStoreTest {
protected:
    void TearDown() override {
        loaded.close();
        EXPECT_EQ(messages.shown(), std::vector<std::string>{});
        TemporaryStoreTest::TearDown();
    }
    LoadedDemo loaded;
    MessageCapture messages;
};

// Without its depth test the pass draws hidden edges over the surfaces in front of them; without the
// fill pass's depth bias, lines in sight lose the depth test along much of their length, wherever
// the surface beside them is nearer than the line by a rounding.
TEST_F(EdgePassDepthTest, HiddenEdgesLeaveThePictureAloneAndEdgesInSightChangeIt) {
    ASSERT_TRUE(loaded.open(Width, Height)) << loaded.failedStep;
    App &demo = *loaded.demo;
    const struct {
        const char *name;
        vec3 position;
        float pitch, yaw;
    } poses[] = {
        {"start", vec3(1992, 30, -432), 0.078f, 0.62f},
        {"pillar under beams", vec3(1900, 30, 600), 0, 3.1416f},
        {"north corridor", vec3(950, 30, -880), 0, 1.5708f},
        {"down at the floor", vec3(-600, 30, 0), 0.7f, 1.5708f},
    };
    // Pixels of hidden edge points with no point in sight within 3 pixels, and how many of them the
    // pass changed; pixels of points in sight, and how many the pass changed within a pixel of.
    int hidden = 0, hiddenChanged = 0, visible = 0, visibleChanged = 0;
    std::ostringstream figures;
    for (const auto &pose : poses) {
        demo.camPos = pose.position;
        demo.wx = pose.pitch;
        demo.wy = pose.yaw;
        Image off, on;
        demo.edgeCheckBox->checked = false;
        ASSERT_TRUE(loaded.drawFrame(&off));
        demo.edgeCheckBox->checked = true;
        ASSERT_TRUE(loaded.drawFrame(&on));
        ASSERT_EQ(on.byteSize(), size_t(Width * Height * 3));
        std::vector<uint8_t> changed(Width * Height, 0);
        for (int i = 0; i < Width * Height; i++)
            changed[size_t(i)] = std::memcmp(off.getPixels() + 3 * i, on.getPixels() + 3 * i, 3) != 0;

        const EdgeSightings seen = sightEdges(demo);
        int poseHidden = 0, poseHiddenChanged = 0, poseVisible = 0, poseVisibleChanged = 0;
        for (int y = 0; y < Height; y++) {
            for (int x = 0; x < Width; x++) {
                const size_t i = size_t(y * Width + x);
                if (seen.hidden[i] && !markedNear(seen.visible, x, y, 3)) {
                    poseHidden++;
                    poseHiddenChanged += changed[i];
                }
                if (seen.visible[i]) {
                    poseVisible++;
                    poseVisibleChanged += markedNear(changed, x, y, 1);
                }
            }
        }
        figures << pose.name << ": hidden " << poseHiddenChanged << " of " << poseHidden << " changed, in sight "
                << poseVisibleChanged << " of " << poseVisible << "\n";
        hidden += poseHidden;
        hiddenChanged += poseHiddenChanged;
        visible += poseVisible;
        visibleChanged += poseVisibleChanged;
    }
    ASSERT_GT(hidden, 1000) << figures.str();
    ASSERT_GT(visible, 1000) << figures.str();
    EXPECT_LE(hiddenChanged, hidden / 100) << figures.str();
    EXPECT_GE(visibleChanged, visible * 9 / 10) << figures.str();
}

}  // namespace
