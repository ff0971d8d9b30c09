/*
 * Turns window messages into calls on the global app and leaves the rest to the default procedure.
 * What must last from one message to the next is kept in app->input: the last cursor position, the
 * wheel's remainder and whether the last paint had any area. The app has to exist before the
 * window does, as even WM_CREATE goes through it.
 */
#include "framework/WindowProcedure.h"

#include "framework/BaseApp.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowClass.h"
#include "platform/WindowGeometry.h"

namespace {

void mouseButton(LParam lParam, int button, bool pressed) {
    app->onMouseButton(int(lowWord(uintptr_t(lParam))), signedHighWord(uintptr_t(lParam)), button, pressed);
}

}  // namespace

LResult windowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    WindowInputState &input = app->input;
    switch (message) {
    case WM_CREATE:
        showWindow(window, true);
        break;
    case WM_DESTROY:
        postQuitMessage(0);
        break;
    case WM_SIZE:
        app->onSize(int(lowWord(uintptr_t(lParam))), int(highWord(uintptr_t(lParam))));
        break;
    case WM_WINDOWPOSCHANGED: {
        const WindowPos *position = reinterpret_cast<const WindowPos *>(lParam);
        if (position->flags & WindowPosNoSize) break;
        WindowRect client;
        // An empty client area isn't passed on, so a size reported from here is above zero both
        // ways.
        if (getClientRect(window, client) && client.right > 0 && client.bottom > 0) app->onSize(client.right, client.bottom);
        break;
    }
    case WM_PAINT: {
        WindowRect paint;
        beginPaint(window, paint);
        input.active = !isRectEmpty(paint);
        endPaint(window);
        break;
    }
    case WM_CLOSE:
        app->closeWindow(true);
        break;
    case WM_KEYDOWN:
        app->onKey(unsigned(wParam), true);
        break;
    case WM_SYSKEYDOWN:
        // Only the press with Alt held is taken for the switch; the key's release still reaches
        // onKey.
        if ((uint32_t(lParam) & KeyDataAltDown) && wParam == 0x0D)
            app->toggleFullscreen();
        else
            app->onKey(unsigned(wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        app->onKey(unsigned(wParam), false);
        break;
    case WM_MOUSEMOVE: {
        int x = int(lowWord(uintptr_t(lParam))), y = signedHighWord(uintptr_t(lParam));
        // The movement is measured from the previous WM_MOUSEMOVE, so the position is stored after
        // the call: from 100, 50 to 103, 48 gives 3, -2.
        app->onMouseMove(x, y, x - input.lastMouseX, y - input.lastMouseY);
        input.lastMouseX = x;
        input.lastMouseY = y;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        mouseButton(lParam, 0, message == WM_LBUTTONDOWN);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        mouseButton(lParam, 2, message == WM_RBUTTONDOWN);
        break;
    case WM_MOUSEWHEEL: {
        // Wheels finer than one notch send parts of it; they add up to whole steps.
        int total = signedHighWord(wParam) + input.wheelRemainder;
        // If WheelDelta is 120, two turns of 80 give no step with 80 left, then 160: one step with
        // 40 left. The remainder keeps its sign, so turning back works alike.
        input.wheelRemainder = total % WheelDelta;
        int steps = total / WheelDelta;
        WindowPoint point{int(lowWord(uintptr_t(lParam))), signedHighWord(uintptr_t(lParam))};
        // Wheel messages carry screen coordinates, unlike the other mouse messages here.
        screenToClient(window, point);
        if (steps != 0) app->onMouseWheel(point.x, point.y, steps);
        break;
    }
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
    return 0;
}
