// Joystick 0 as a Windows program polls it: its capabilities (which optional axes exist, each
// axis's range, the button count) and its position (raw axes, one bit per button). Axes are
// numbered 0 to 5 for X, Y, Z, R, U, V; raw values run from 0 to 65535, centre 32768.
#pragma once

#include <cstdint>

constexpr unsigned JoystickAxisCount = 6;

// JoystickCaps::optionalAxes bits.
enum : unsigned { JoystickHasZ = 0x1, JoystickHasR = 0x2, JoystickHasU = 0x4, JoystickHasV = 0x8 };

// JoystickPosition::flags bits: which parts of the position to fill.
enum : unsigned {
    JoystickReturnX = 0x01,
    JoystickReturnY = 0x02,
    JoystickReturnZ = 0x04,
    JoystickReturnR = 0x08,
    JoystickReturnU = 0x10,
    JoystickReturnV = 0x20,
    JoystickReturnButtons = 0x80,
};

struct JoystickCaps {
    unsigned optionalAxes = 0;
    unsigned axisMin[JoystickAxisCount] = {};
    unsigned axisMax[JoystickAxisCount] = {};
    unsigned buttonCount = 0;  // at most 32
};

struct JoystickPosition {
    unsigned flags = 0;
    uint32_t axes[JoystickAxisCount] = {};
    uint32_t buttons = 0;  // bit i: button i is down
};

// False when there is no such joystick (only joystick 0 is offered).
bool getJoystickCaps(unsigned joystick, JoystickCaps &caps);
// Fills what position.flags asks for; false when the joystick is not connected.
bool getJoystickPosition(unsigned joystick, JoystickPosition &position);
