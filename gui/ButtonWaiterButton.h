// A button that, once clicked, writes the next joystick button into its setting (a button index, -1
// for unbound); Delete unbinds.
#pragma once

#include "gui/WaiterButton.h"

class ButtonWaiterButton : public WaiterButton {
public:
    // Starts in the push-button colour whatever the target holds; the target stays the caller's.
    ButtonWaiterButton(int *target, const char *text, float x, float y, float width, float height);

    bool onKey(unsigned key, bool pressed) override;
    bool onJoystickButton(int button, bool pressed) override;

    int *target;
};
