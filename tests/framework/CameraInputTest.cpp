#include "RecordingApp.h"

#include "gui/Dialog.h"
#include "gui/Widget.h"

#include <cmath>

namespace {

using CameraInputTest = OpenAppTest;

TEST_F(CameraInputTest, KeyboardMotionIsAtSpeedInEveryDirection) {
    open();
    application->frameTime = 0.5f;
    const struct {
        std::vector<unsigned> held;
        vec3 expected;
    } cases[] = {
        {{38}, vec3(0, 0, 500)},
        {{37}, vec3(-500, 0, 0)},
        {{38, 39}, vec3(500 / std::sqrt(2.0f), 0, 500 / std::sqrt(2.0f))},
        {{37, 39}, vec3()},
        {{17, 40}, vec3(0, 500 / std::sqrt(2.0f), -500 / std::sqrt(2.0f))},
    };
    for (const auto &c : cases) {
        application->resetCamera();
        std::memset(application->keys, 0, sizeof(application->keys));
        for (unsigned key : c.held) application->keys[key] = 1;
        application->updateControls();
        EXPECT_NEAR(application->camPos.x, c.expected.x, 1e-3f) << c.held.size();
        EXPECT_NEAR(application->camPos.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(application->camPos.z, c.expected.z, 1e-3f);
    }
}

TEST_F(CameraInputTest, MouseLookPitchSignFollowsInvertMouseAndSkipsTheRecentringMove) {
    open();
    for (bool invert : {false, true}) {
        application->wx = 0;
        application->invertMouse = invert;
        application->captureMouse(true);
        ASSERT_TRUE(application->mouseCaptured);
        // The cursor 10 pixels below the centre of the 640 x 480 client area.
        EXPECT_TRUE(application->onMouseMove(320, 250, 0, 0));
        float expected = (invert ? -10 : 10) * application->mouseSensibility;
        EXPECT_FLOAT_EQ(application->wx, expected) << "invert " << invert;
        EXPECT_TRUE(application->onMouseMove(320, 250, 0, 0));
        EXPECT_FLOAT_EQ(application->wx, expected) << "the move back to the centre";
        EXPECT_TRUE(application->onMouseMove(320, 250, 0, 0));
        EXPECT_FLOAT_EQ(application->wx, 2 * expected);
        application->onMouseMove(320, 240, 0, 0);
        application->captureMouse(false);
    }
}

TEST_F(CameraInputTest, AxisDeadZone) {
    open();
    const struct {
        float value, stored;
    } cases[] = {{0.19f, 0}, {-0.19f, 0}, {0.2f, 0}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {1, 1}, {-1, -1}};
    for (const auto &c : cases) {
        application->onJoystickAxis(2, c.value);
        EXPECT_FLOAT_EQ(application->joystickAxes[2], c.stored) << c.value;
    }
    EXPECT_FALSE(application->onJoystickAxis(8, 1));
}

TEST_F(CameraInputTest, EscapeDuringMouseLookReleasesTheMouseInAWindowOnly) {
    open();
    application->captureMouse(true);
    EXPECT_TRUE(application->onKey(27, true));
    EXPECT_FALSE(application->mouseCaptured);
    EXPECT_NE(application->window, nullptr) << "the program goes on";
    EXPECT_TRUE(application->onKey(27, true));
    EXPECT_EQ(application->window, nullptr);
    EXPECT_TRUE(application->quitRequested);
}

TEST_F(CameraInputTest, EscapeInFullScreenQuitsEvenDuringMouseLook) {
    open();
    application->fullscreen = true;
    application->captureMouse(true);
    application->onKey(27, true);
    EXPECT_EQ(application->window, nullptr);
    EXPECT_TRUE(application->quitRequested);
}

TEST_F(CameraInputTest, EscapeGoesToTheVisibleOptionsDialogFirst) {
    open();
    application->onKey(112, true);
    ASSERT_TRUE(application->optionsDialog->visible);
    application->onKey(27, true);
    EXPECT_FALSE(application->optionsDialog->visible);
    EXPECT_NE(application->window, nullptr);
}

// Takes every joystick button.
struct ButtonTaker : Widget {
    ButtonTaker() : Widget(0, 0, 10, 10) {}
    bool onJoystickButton(int, bool) override { return true; }
    void draw(Renderer *, int, int, int, int) override {}
};

TEST_F(CameraInputTest, AJoystickButtonThatAWidgetTakesNeverTogglesTheOptions) {
    open();
    EXPECT_TRUE(application->onJoystickButton(7, true));
    EXPECT_TRUE(application->optionsDialog->visible);
    application->onJoystickButton(7, false);
    application->toggleOptions();
    ASSERT_FALSE(application->optionsDialog->visible);

    application->widgets.addFirst(new ButtonTaker);
    EXPECT_TRUE(application->onJoystickButton(7, true));
    EXPECT_FALSE(application->optionsDialog->visible);
    EXPECT_TRUE(application->joystickButtons[7]);
}

TEST_F(CameraInputTest, KeysReachTheCameraOnlyWhenNoWidgetTakesThem) {
    open();
    EXPECT_FALSE(application->onKey('W', true)) << "unbound key";
    EXPECT_TRUE(application->keys['W']);
    application->camPos = vec3(5, 5, 5);
    EXPECT_TRUE(application->onKey(13, true));
    EXPECT_EQ(application->camPos, vec3());
    EXPECT_TRUE(application->onKey(application->benchmarkKey, true));
    EXPECT_FALSE(application->keys[application->benchmarkKey]) << "the benchmark key's state is not recorded";
    bool shown = application->showFPS;
    application->onKey(32, true);
    EXPECT_NE(application->showFPS, shown);
}

TEST_F(CameraInputTest, LeftClickThatNoWidgetTakesStartsMouseLook) {
    open();
    EXPECT_FALSE(application->onMouseButton(10, 10, 2, true));
    EXPECT_FALSE(application->mouseCaptured);
    EXPECT_TRUE(application->onMouseButton(10, 10, 0, true));
    EXPECT_TRUE(application->mouseCaptured);
    EXPECT_FALSE(application->onMouseButton(10, 10, 0, true)) << "clicks do nothing during mouse look";
    application->closeWindow(true);
    EXPECT_FALSE(application->mouseCaptured) << "closing releases the mouse";
}

}  // namespace
