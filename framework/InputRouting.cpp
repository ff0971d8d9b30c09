// The input events: every event is offered to the top-level widgets first, and only what no widget
// takes reaches the camera (CameraControls.cpp) or triggers a global key.
#include "framework/BaseApp.h"

#include "gui/Dialog.h"

#include <cmath>
#include <initializer_list>

void BaseApp::toggleOptions() {
    bool show = !optionsDialog->visible;
    if (show) releaseMouse();
    for (Dialog *dialog : {optionsDialog, keysDialog, joystickDialog})
        if (dialog) dialog->visible = show;
}

// Only the binding dialogs' buttons change bindings, and only on key and joystick input; writing
// the file then happens only for what changed.
void BaseApp::storeBindingsWhileBinding() {
    if (keysDialog || joystickDialog) saveBindings();
}

// Mouse events go to the first enabled, visible widget under the cursor or capturing the mouse.
template <typename Event>
bool BaseApp::routeMouseEvent(int x, int y, bool bringToFront, Event event) {
    for (WidgetNode *node = widgets.goToFirst(); node; node = widgets.goToNext()) {
        Widget *widget = node->widget;
        if (!widget->enabled || !widget->visible || !(widget->containsPoint(x, y) || widget->capturing)) continue;
        if (bringToFront) widgets.moveCursorToFront();
        return event(widget);
    }
    return false;
}

// Key and joystick events go to the first widget that is visible or holding the input.
template <typename Event>
bool BaseApp::routeInputEvent(Event event) {
    for (WidgetNode *node = widgets.goToFirst(); node; node = widgets.goToNext()) {
        Widget *widget = node->widget;
        if (!widget->visible && !widget->capturing) continue;
        widgets.moveCursorToFront();
        return event(widget);
    }
    return false;
}

bool BaseApp::onMouseMove(int x, int y, int, int) {
    if (mouseCaptured) {
        turnWithMouse(x, y);
        return true;
    }
    return routeMouseEvent(x, y, false, [&](Widget *widget) { return widget->onMouseMove(x, y); });
}

bool BaseApp::onMouseButton(int x, int y, int button, bool pressed) {
    if (mouseCaptured) return false;
    if (routeMouseEvent(x, y, true, [&](Widget *widget) { return widget->onMouseButton(x, y, button, pressed); }))
        return true;
    if (button == 0 && pressed) {
        captureMouse(true);
        return true;
    }
    return false;
}

bool BaseApp::onMouseWheel(int x, int y, int steps) {
    if (mouseCaptured) return false;
    return routeMouseEvent(x, y, true, [&](Widget *widget) { return widget->onMouseWheel(x, y, steps); });
}

bool BaseApp::onKey(unsigned key, bool pressed) {
    if (pressed) {
        if (key == 123) copyCameraToClipboard();  // F12
        if (key == screenshotKey) {
            saveScreenshot();
            return true;
        }
        if (key == benchmarkKey) {
            toggleBenchmark();
            return true;
        }
    }
    bool result = false;
    if (!mouseCaptured && routeInputEvent([&](Widget *widget) { return widget->onKey(key, pressed); })) {
        result = true;
        storeBindingsWhileBinding();
    } else if (pressed) {
        result = true;
        if (key == 27) {
            if (mouseCaptured && !fullscreen)
                releaseMouse();
            else
                closeWindow(true);
        } else if (key == fpsKey) {
            showFPS = !showFPS;
        } else if (key == resetKey) {
            resetCamera();
        } else if (key == optionsKey) {
            toggleOptions();
        } else {
            result = false;
        }
    }
    if (key < KeyCount) keys[key] = pressed;
    return result;
}

bool BaseApp::onJoystickAxis(int axis, float value) {
    if (unsigned(axis) >= JoystickAxisSlots) return false;
    bool result = routeInputEvent([&](Widget *widget) { return widget->onJoystickAxis(axis, value); });
    if (result) storeBindingsWhileBinding();
    // Deflections below 0.2 are noise; the rest of the range is stretched back to 0 ... 1.
    if (std::fabs(value) < 0.2f)
        joystickAxes[axis] = 0;
    else
        joystickAxes[axis] = (value > 0 ? value - 0.2f : value + 0.2f) * 1.25f;
    return result;
}

bool BaseApp::onJoystickButton(int button, bool pressed) {
    if (unsigned(button) >= JoystickButtonSlots) return false;
    bool result = routeInputEvent([&](Widget *widget) { return widget->onJoystickButton(button, pressed); });
    if (result) storeBindingsWhileBinding();
    if (!result && pressed && button == optionsButton) {
        toggleOptions();
        result = true;
    }
    joystickButtons[button] = pressed;
    return result;
}
