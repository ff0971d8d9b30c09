/*
 * Stores a key code in the caller's variable: a click starts the wait in the base class and the
 * next key event ends it. The variable must outlive the button.
 */
#include "gui/KeyWaiterButton.h"

#include "platform/VirtualKeys.h"

KeyWaiterButton::KeyWaiterButton(unsigned *target, const char *text, float x, float y, float width, float height)
    : WaiterButton(text, "<Press key>", x, y, width, height), target(target) {
    if (*target == 0) showUnbound();
}

bool KeyWaiterButton::onKey(unsigned key, bool pressed) {
    if (!waiting) return WaiterButton::onKey(key, pressed);
    // Any key event ends the wait, press or release.
    if (key == VkEscape) {
        endWait();
    } else if (key == VkDelete && *target != 0) {
        *target = 0;
        endWaitWithBinding(false);
    } else {
        *target = key;
        // Delete comes here too when the target is already 0, and is then bound like another key.
        endWaitWithBinding(true);
    }
    return true;
}
