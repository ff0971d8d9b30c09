// A button that, once clicked, writes the next joystick axis moved past half its range into its
// setting (an axis index, -1 for unbound), with the direction it was moved in; Delete unbinds.
#pragma once

#include "gui/WaiterButton.h"

class AxisWaiterButton : public WaiterButton {
public:
    // 35 pixels high; the target and invert stay the caller's.
    AxisWaiterButton(int *target, const char *text, float x, float y, float width, bool *invert);

    bool onKey(unsigned key, bool pressed) override;
    bool onJoystickAxis(int axis, float value) override;

    int *target;
    bool *invert;  // the axis is used reversed
};
