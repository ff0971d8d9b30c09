// The free-flying camera and the input events: every event is offered to the top-level widgets
// first, and only what no widget takes moves the camera or triggers a global key.
#include "framework/BaseApp.h"

#include "gui/Dialog.h"
#include "math/CameraMatrices.h"
#include "platform/Cursor.h"
#include "platform/WindowGeometry.h"

#include <cmath>
#include <initializer_list>

void BaseApp::resetCamera() {
    camPos = vec3(0, 0, 0);
    wx = wy = 0;
}

void BaseApp::moveCamera(const vec3 &direction) { camPos += direction * (frameTime * speed); }

void BaseApp::updateControls() {
    const CameraBasis basis = cameraBasis(wx, wy);

    vec3 d;
    if (keyHeld(leftKey)) d -= basis.right;
    if (keyHeld(rightKey)) d += basis.right;
    if (keyHeld(downKey)) d -= basis.up;
    if (keyHeld(upKey)) d += basis.up;
    if (keyHeld(backwardKey)) d -= basis.forward;
    if (keyHeld(forwardKey)) d += basis.forward;
    float keyLength = length(d);
    if (keyLength > 0) moveCamera(d * (1.0f / keyLength));

    // The stick's deflection sets the speed, so joystick motion is not normalised.
    vec3 stick;
    const struct {
        int axis;
        bool invert;
        vec3 direction;
    } strafes[] = {{strafeXAxis, invertStrafeX, basis.right},
                   {strafeYAxis, invertStrafeY, basis.up},
                   {strafeZAxis, invertStrafeZ, basis.forward}};
    for (const auto &strafe : strafes)
        if (unsigned(strafe.axis) < JoystickAxisSlots)
            stick += strafe.direction * (strafe.invert ? -joystickAxes[strafe.axis] : joystickAxes[strafe.axis]);
    if (length(stick) > 0) moveCamera(stick);

    if (unsigned(turnXAxis) < JoystickAxisSlots) wx += joystickAxes[turnXAxis] * frameTime * (invertTurnX ? -2.0f : 2.0f);
    if (unsigned(turnYAxis) < JoystickAxisSlots) wy += joystickAxes[turnYAxis] * frameTime * (invertTurnY ? -2.0f : 2.0f);
}

void BaseApp::captureMouse(bool on) {
    if (on == mouseCaptured) return;
    if (on) {
        getCursorPos(cursorBeforeCapture);
        WindowPoint centre{width / 2, height / 2};
        clientToScreen(window, centre);
        setCursorPos(centre.x, centre.y);
        showCursor(false);
    } else {
        setCursorPos(cursorBeforeCapture.x, cursorBeforeCapture.y);
        showCursor(true);
    }
    mouseCaptured = on;
}

void BaseApp::releaseMouse() {
    if (mouseCaptured) captureMouse(false);
}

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
        // Every other move is the one that putting the cursor back in the centre causes.
        if (recentringMoveNext) {
            recentringMoveNext = false;
            return true;
        }
        recentringMoveNext = true;
        int cx = width / 2, cy = height / 2;
        wx += (invertMouse ? 1 : -1) * (cy - y) * mouseSensibility;
        wy += (cx - x) * mouseSensibility;
        WindowPoint centre{cx, cy};
        clientToScreen(window, centre);
        setCursorPos(centre.x, centre.y);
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
