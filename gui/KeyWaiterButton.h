// A button that, once clicked, writes the next key into its setting (a virtual-key code, 0 for
// unbound): Escape cancels, Delete unbinds.
#pragma once

#include "gui/WaiterButton.h"

class KeyWaiterButton : public WaiterButton {
public:
    // The target stays the caller's.
    KeyWaiterButton(unsigned *target, const char *text, float x, float y, float width, float height);

    bool onKey(unsigned key, bool pressed) override;

    unsigned *target;
};
