/*
 * Checks the joystick query and poll, first with no joystick and then with a virtual one attached
 * through SDL. Both tests skip themselves on a machine with a real joystick, which would change
 * the results.
 */
#include "platform/Joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(Joystick, WithoutAJoystickTheQueryAndThePollFail) {
    JoystickCaps caps;
    JoystickPosition position;
    position.flags = JoystickReturnX | JoystickReturnButtons;
    bool present = getJoystickCaps(0, caps);
    if (present) GTEST_SKIP() << "this machine has a joystick";
    EXPECT_FALSE(getJoystickPosition(0, position));
    // A failed query leaves a button count of zero.
    EXPECT_EQ(caps.buttonCount, 0u);
    EXPECT_FALSE(getJoystickCaps(1, caps)) << "only joystick 0 is offered";
}

TEST(Joystick, CapabilitiesAndPollOfAVirtualJoystick) {
    JoystickCaps caps;
    if (getJoystickCaps(0, caps)) GTEST_SKIP() << "this machine has a joystick";
    // Five axes, twelve buttons and no hats.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 5, 12, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick *stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);

    ASSERT_TRUE(getJoystickCaps(0, caps));
    EXPECT_EQ(caps.optionalAxes, JoystickHasZ | JoystickHasR | JoystickHasU) << "five axes: no V";
    EXPECT_EQ(caps.buttonCount, 12u);
    for (unsigned axis = 0; axis < JoystickAxisCount; axis++) {
        EXPECT_EQ(caps.axisMin[axis], 0u);
        EXPECT_EQ(caps.axisMax[axis], 65535u);
    }

    // SDL's signed axis values are moved up by 32768 to start at zero: -32768 becomes 0, 0 becomes
    // 32768 and 1000 becomes 33768.
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);
    SDL_JoystickSetVirtualAxis(stick, 2, 0);
    SDL_JoystickSetVirtualAxis(stick, 3, 1000);
    SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, 11, SDL_PRESSED);
    JoystickPosition position;
    position.flags = JoystickReturnX | JoystickReturnY | JoystickReturnZ | JoystickReturnR | JoystickReturnButtons;
    position.axes[4] = 12345;  // U is not asked for and stays as it was
    ASSERT_TRUE(getJoystickPosition(0, position));
    EXPECT_EQ(position.axes[0], 0u);
    EXPECT_EQ(position.axes[1], 65535u);
    EXPECT_EQ(position.axes[2], 32768u);
    EXPECT_EQ(position.axes[3], 33768u);
    EXPECT_EQ(position.axes[4], 12345u);
    // Button n is bit n, so buttons 0 and 11 set the lowest bit and bit 11.
    EXPECT_EQ(position.buttons, (1u << 0) | (1u << 11));

    SDL_JoystickClose(stick);
    // The same poll succeeded above, so its failure below comes from the detaching.
    SDL_JoystickDetachVirtual(device);
    EXPECT_FALSE(getJoystickPosition(0, position)) << "a joystick unplugged is not polled";
}
