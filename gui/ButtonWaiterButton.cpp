/*
 * Stores a joystick button's index through the caller's pointer while waiting; outside a wait,
 * keys go to WaiterButton and joystick buttons are refused.
 */
#include "gui/ButtonWaiterButton.h"

#include "platform/VirtualKeys.h"

ButtonWaiterButton::ButtonWaiterButton(int *target, const char *text, float x, float y, float width, float height)
    : WaiterButton(text, "<Press button>", x, y, width, height), target(target) {}

bool ButtonWaiterButton::onKey(unsigned key, bool pressed) {
    if (!waiting) return WaiterButton::onKey(key, pressed);
    // Other keys, and Delete's release, are refused and the wait goes on.
    if (key != VkDelete || !pressed) return false;
    *target = -1;
    endWaitWithBinding(false);
    return true;
}

bool ButtonWaiterButton::onJoystickButton(int button, bool) {
    if (!waiting) return false;
    // A press or a release alike.
    *target = button;
    endWaitWithBinding(true);
    return true;
}
