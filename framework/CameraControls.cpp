// The free-flying camera: its start pose, flight along its own axes by the held keys and the
// joystick, and mouse look, which hides the cursor and turns the camera by how far the mouse moves it
// from the window's centre.
#include "framework/BaseApp.h"

#include "math/CameraMatrices.h"
#include "platform/Cursor.h"
#include "platform/WindowGeometry.h"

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

void BaseApp::turnWithMouse(int x, int y) {
    // Every other move is the one that putting the cursor back in the centre causes.
    if (recentringMoveNext) {
        recentringMoveNext = false;
        return;
    }
    recentringMoveNext = true;
    int cx = width / 2, cy = height / 2;
    wx += (invertMouse ? 1 : -1) * (cy - y) * mouseSensibility;
    wy += (cx - x) * mouseSensibility;
    WindowPoint centre{cx, cy};
    clientToScreen(window, centre);
    setCursorPos(centre.x, centre.y);
}
