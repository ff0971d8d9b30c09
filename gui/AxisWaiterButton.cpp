/*
 * Stores a joystick axis and its direction through the caller's pointers while waiting; outside a
 * wait, keys go to WaiterButton.
 */
#include "gui/AxisWaiterButton.h"

#include "platform/VirtualKeys.h"

#include <cmath>

AxisWaiterButton::AxisWaiterButton(int *target, const char *text, float x, float y, float width, bool *invert)
    : WaiterButton(text, "<Push stick>", x, y, width, 35), target(target), invert(invert) {
    if (*target < 0) showUnbound();
}

bool AxisWaiterButton::onKey(unsigned key, bool pressed) {
    if (!waiting) return WaiterButton::onKey(key, pressed);
    // Only Delete ends the wait from the keyboard; Escape is an ordinary key here.
    if (key != VkDelete || !pressed) return false;
    *target = -1;
    *invert = false;
    endWaitWithBinding(false);
    return true;
}

bool AxisWaiterButton::onJoystickAxis(int axis, float value) {
    // Written as a negation so that NaN is refused too. A value of -0.8 on axis 2 stores 2 with
    // invert set; 0.5 exactly isn't enough.
    if (!waiting || !(std::fabs(value) > 0.5f)) return false;
    *target = axis;
    *invert = value < 0;
    endWaitWithBinding(true);
    return true;
}
