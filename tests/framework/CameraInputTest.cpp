/*
 * Checks how keyboard, mouse and joystick input reaches the camera, the options dialog and the
 * window. Most tests open the application, call its input handlers directly with chosen codes and
 * positions, then read the fields these change. The joystick tests instead attach a virtual SDL
 * device and run the main loop, so polling is covered as well. Handler return values are checked
 * too, since they tell whether the input was taken.
 */
#include "RecordingApp.h"

#include "gui/Dialog.h"
#include "gui/Widget.h"
#include "platform/Joystick.h"

#include <SDL.h>

#include <cmath>

namespace {

using CameraInputTest = OpenAppTest;

// Half a second moves the camera 500 units, so the speed is 1000 units per second. Two keys at
// right angles must not add up to a faster move: each axis gets 500 / sqrt(2), about 353.6, and
// the length stays 500. Opposite keys 37 and 39 cancel, and the result has to be exactly no
// motion, not a division by a zero length.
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
        // Held keys stay set until cleared, so without this the keys of one case would also move
        // the camera in the next.
        std::memset(application->keys, 0, sizeof(application->keys));
        for (unsigned key : c.held) application->keys[key] = 1;
        application->updateControls();
        EXPECT_NEAR(application->camPos.x, c.expected.x, 1e-3f) << c.held.size();
        EXPECT_NEAR(application->camPos.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(application->camPos.z, c.expected.z, 1e-3f);
    }
}

// Every move that turns the camera is followed by one that is ignored, standing for the cursor
// being put back in the centre. The ignored move here repeats the same off-centre position, which
// shows that it is skipped by its turn in the sequence and not by its coordinates.
TEST_F(CameraInputTest, MouseLookPitchSignFollowsInvertMouseAndSkipsTheRecentringMove) {
    open();
    for (bool invert : {false, true}) {
        application->wx = 0;
        application->invertMouse = invert;
        application->captureMouse(true);
        ASSERT_TRUE(application->mouseCaptured);
        // The cursor 10 pixels below the centre of the 640 x 480 client area.
        EXPECT_TRUE(application->onMouseMove(320, 250, 0, 0));
        // Ten pixels down pitch by +10 times the sensibility, or by -10 times when inverted.
        float expected = (invert ? -10 : 10) * application->mouseSensibility;
        EXPECT_FLOAT_EQ(application->wx, expected) << "invert " << invert;
        EXPECT_TRUE(application->onMouseMove(320, 250, 0, 0));
        EXPECT_FLOAT_EQ(application->wx, expected) << "the move back to the centre";
        EXPECT_TRUE(application->onMouseMove(320, 250, 0, 0));
        EXPECT_FLOAT_EQ(application->wx, 2 * expected);
        // Supplies the recentring move that follows the third move, before the mouse is released
        // for the next round.
        application->onMouseMove(320, 240, 0, 0);
        application->captureMouse(false);
    }
}

TEST_F(CameraInputTest, MouseLookYawFollowsTheCursorAcrossTheCentreWhateverInvertMouse) {
    open();
    for (bool invert : {false, true}) {
        application->wx = application->wy = 0;
        application->invertMouse = invert;
        application->captureMouse(true);
        // 10 pixels right of the centre turns right: forward (-sin wy, 0, cos wy) leans toward +x.
        EXPECT_TRUE(application->onMouseMove(330, 240, 0, 0));
        // Yaw falls as the cursor goes right, in both invert settings.
        EXPECT_FLOAT_EQ(application->wy, -10 * application->mouseSensibility) << "invert " << invert;
        application->onMouseMove(320, 240, 0, 0);
        EXPECT_TRUE(application->onMouseMove(305, 240, 0, 0));
        // Yaw accumulates: 305 is 15 pixels left of the centre and adds 15 to the earlier -10,
        // leaving 5 times the sensibility.
        EXPECT_FLOAT_EQ(application->wy, 5 * application->mouseSensibility) << "invert " << invert;
        EXPECT_EQ(application->wx, 0) << "a move along the centre row does not pitch";
        application->onMouseMove(320, 240, 0, 0);
        application->captureMouse(false);
    }
}

// Values up to 0.2 from rest are stored as 0, and the remainder is stretched to reach the full
// range: 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and 1 stays 1. The sign is kept.
TEST_F(CameraInputTest, AxisDeadZone) {
    open();
    const struct {
        float value, stored;
    } cases[] = {{0.19f, 0}, {-0.19f, 0}, {0.2f, 0}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {1, 1}, {-1, -1}};
    for (const auto &c : cases) {
        application->onJoystickAxis(2, c.value);
        EXPECT_FLOAT_EQ(application->joystickAxes[2], c.stored) << c.value;
    }
    // An axis index of 8 is refused.
    EXPECT_FALSE(application->onJoystickAxis(8, 1));
}

// The first Escape only ends mouse look; the second, with the mouse already free, closes the
// window and requests the end of the program.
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
    // Only the flag is set, without a real mode switch, as the Escape handling is what is being
    // tested.
    application->fullscreen = true;
    application->captureMouse(true);
    application->onKey(27, true);
    EXPECT_EQ(application->window, nullptr);
    EXPECT_TRUE(application->quitRequested);
}

// Key 112 opens the dialog. Escape then closes the dialog and must not go on to close the window.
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
    // Returning true marks the button as taken, for presses and releases alike.
    bool onJoystickButton(int, bool) override { return true; }
    void draw(Renderer *, int, int, int, int) override {}
};

TEST_F(CameraInputTest, AJoystickButtonThatAWidgetTakesNeverTogglesTheOptions) {
    open();
    EXPECT_TRUE(application->onJoystickButton(7, true));
    EXPECT_TRUE(application->optionsDialog->visible);
    application->onJoystickButton(7, false);
    // Closes the dialog again, so that the second half starts from a hidden one and a toggle would
    // show.
    application->toggleOptions();
    ASSERT_FALSE(application->optionsDialog->visible);

    // Placed ahead of the other widgets, so it is offered the button before they are.
    application->widgets.addFirst(new ButtonTaker);
    EXPECT_TRUE(application->onJoystickButton(7, true));
    EXPECT_FALSE(application->optionsDialog->visible);
    // The button's state is recorded even though a widget took the press.
    EXPECT_TRUE(application->joystickButtons[7]);
}

// The return value and the recorded state are separate: an unbound key returns false yet is stored
// in keys, while the benchmark key returns true and is not stored. Key 13 puts the camera back at
// the origin and key 32 toggles the FPS display.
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

// Button 0 starts mouse look and button 2 does not.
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

// A virtual joystick with the six axes X, Y, Z, R, U, V, which the main loop polls as it would a
// real one.
class JoystickControlsTest : public OpenAppTest {
protected:
    void SetUp() override {
        OpenAppTest::SetUp();
        JoystickCaps caps;
        // With a real joystick present, the main loop might poll that one instead of the virtual
        // device. The skip leaves SetUp early, but TearDown still runs, hence its checks of stick
        // and device.
        if (getJoystickCaps(0, caps)) GTEST_SKIP() << "this machine has a joystick";
        // Six axes, twelve buttons and no hats.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr);
    }
    void TearDown() override {
        // The handle is closed before its device is detached, and the application goes down after
        // both.
        if (stick) SDL_JoystickClose(stick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        OpenAppTest::TearDown();
    }
    // -1 ... 1 as the stick's signed 16-bit reading.
    void deflect(int axis, float deflection) {
        // The signed 16-bit range is uneven, so each side has its own scale: -1 gives -32768 and 1
        // gives 32767. Scaling 1 by 32768 would not fit.
        SDL_JoystickSetVirtualAxis(stick, axis, Sint16(std::lround(deflection * (deflection < 0 ? 32768 : 32767))));
    }
    int device = -1;
    SDL_Joystick *stick = nullptr;
};

TEST_F(JoystickControlsTest, AxesMoveAndTurnTheCameraAsTheyAreBoundAndInverted) {
    open();
    // With pitch and yaw 0 the camera's right, up and forward are +x, +y and +z.
    const struct {
        const char *what;
        int axis;
        float deflection;
        // Changes the bindings for one case; null keeps the loaded ones.
        void (*adjust)(BaseApp &);
        vec3 move;         // per frameTime x speed: the deflection, past the dead zone, sets the speed
        float pitch, yaw;  // radians per second
    } cases[] = {
        {"sideways", 0, 1, nullptr, vec3(1, 0, 0), 0, 0},
        {"sideways inverted", 0, 1, [](BaseApp &a) { a.invertStrafeX = true; }, vec3(-1, 0, 0), 0, 0},
        {"sideways unbound", 0, 1, [](BaseApp &a) { a.strafeXAxis = -1; }, vec3(), 0, 0},
        {"vertical, inverted by default", 1, 1, nullptr, vec3(0, -1, 0), 0, 0},
        {"vertical not inverted", 1, 1, [](BaseApp &a) { a.invertStrafeY = false; }, vec3(0, 1, 0), 0, 0},
        {"forward, inverted by default", 2, 1, nullptr, vec3(0, 0, -1), 0, 0},
        {"forward part way", 2, -0.6f, nullptr, vec3(0, 0, 0.5f), 0, 0},
        {"forward not inverted", 2, 1, [](BaseApp &a) { a.invertStrafeZ = false; }, vec3(0, 0, 1), 0, 0},
        {"forward bound to V", 5, 1, [](BaseApp &a) { a.strafeZAxis = 5; }, vec3(0, 0, -1), 0, 0},
        {"pitch", 3, 1, nullptr, vec3(), 2, 0},
        {"pitch part way", 3, -0.6f, nullptr, vec3(), -1, 0},
        {"pitch inverted", 3, 1, [](BaseApp &a) { a.invertTurnX = true; }, vec3(), -2, 0},
        {"yaw, inverted by default", 4, 1, nullptr, vec3(), 0, -2},
        {"yaw not inverted", 4, 1, [](BaseApp &a) { a.invertTurnY = false; }, vec3(), 0, 2},
        {"V, unbound by default", 5, 1, nullptr, vec3(), 0, 0},
    };
    for (const auto &c : cases) {
        for (int axis = 0; axis < 6; axis++) deflect(axis, 0);
        // Lets the application read the centred axes, so the previous case's deflection is gone
        // before the camera is zeroed below.
        iterate(1);
        application->loadConfig();  // the stored bindings and invert flags
        // Has to follow loadConfig, which would otherwise overwrite the change.
        if (c.adjust) c.adjust(*application);
        application->camPos = vec3();
        application->wx = application->wy = 0;
        deflect(c.axis, c.deflection);
        iterate(1);
        const float seconds = application->frameTime, distance = seconds * application->speed;
        // A zero frame time would make the divisions below meaningless.
        ASSERT_GT(seconds, 0);
        EXPECT_NEAR(application->camPos.x / distance, c.move.x, 1e-3f) << c.what;
        EXPECT_NEAR(application->camPos.y / distance, c.move.y, 1e-3f) << c.what;
        EXPECT_NEAR(application->camPos.z / distance, c.move.z, 1e-3f) << c.what;
        EXPECT_NEAR(application->wx / seconds, c.pitch, 1e-3f) << c.what;
        EXPECT_NEAR(application->wy / seconds, c.yaw, 1e-3f) << c.what;
    }
}

}  // namespace
