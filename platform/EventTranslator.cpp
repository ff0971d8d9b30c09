/*
 * Sorts SDL events by type and hands each to a translator that finds the target window and builds
 * the message. Keys, mouse input and close requests are posted to the queue, while changes of
 * position and size go straight to the window's procedure. Held buttons and the unsent part of a
 * wheel turn are kept between events and shared by all windows. Window events also update the
 * window's own record, which the rest of the platform code reads.
 */
#include "platform/EventTranslator.h"

#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/WindowGeometry.h"

#include <SDL.h>

#include <cmath>

namespace {

struct InputState {
    unsigned buttonsHeld = 0;  // MouseKeyLeft, ... as the mouse messages carry them
    float wheelCarry = 0.0f;   // the part of a fine wheel turn not yet sent
};

InputState &input() {
    static InputState state;
    return state;
}

// Input goes to the window SDL names; with none named, to our first window.
WindowHandle targetOf(uint32_t sdlWindowId) {
    if (WindowHandle window = windowFromSdlId(sdlWindowId)) return window;
    // An id that is set but matches none of our windows gives null, and the callers then drop the
    // event.
    return sdlWindowId == 0 ? windowAt(0) : nullptr;
}

// Joins the tracked buttons with the Shift and Ctrl state at the time of the call, so buttonsHeld
// has to be up to date first.
unsigned mouseKeys() {
    unsigned keys = input().buttonsHeld;
    SDL_Keymod modifiers = SDL_GetModState();
    if (modifiers & KMOD_SHIFT) keys |= MouseKeyShift;
    if (modifiers & KMOD_CTRL) keys |= MouseKeyControl;
    return keys;
}

void translateKey(const SDL_KeyboardEvent &key) {
    WindowHandle window = targetOf(key.windowID);
    int virtualKey = virtualKeyOf(key.keysym);
    if (!window || virtualKey == VkNone) return;
    bool pressed = key.type == SDL_KEYDOWN;
    // The Alt key itself is tested too, so that its own release stays a system key even when the
    // modifier bits no longer show Alt.
    bool altDown = (key.keysym.mod & KMOD_ALT) || virtualKey == VkAlt;
    // Keys pressed with Alt held, and F10, are system keys, as Windows has them.
    bool system = altDown || virtualKey == VkF10;
    unsigned message = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // A repeat count of one. Auto-repeat shows in KeyDataWasDown instead, which a release carries
    // as well.
    uint32_t keyData = 1;
    if (altDown) keyData |= KeyDataAltDown;
    if (!pressed)
        keyData |= KeyDataWasDown | KeyDataReleased;
    else if (key.repeat)
        keyData |= KeyDataWasDown;
    postMessage(window, message, static_cast<WParam>(virtualKey), static_cast<LParam>(keyData));
}

void translateMotion(const SDL_MouseMotionEvent &motion) {
    WindowHandle window = targetOf(motion.windowID);
    if (!window) return;
    postMessage(window, WM_MOUSEMOVE, mouseKeys(), makeLParam(motion.x, motion.y));
}

void translateButton(const SDL_MouseButtonEvent &button) {
    WindowHandle window = targetOf(button.windowID);
    if (!window) return;
    bool pressed = button.type == SDL_MOUSEBUTTONDOWN;
    unsigned mask, message;
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        mask = MouseKeyLeft;
        message = pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        mask = MouseKeyRight;
        message = pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        mask = MouseKeyMiddle;
        message = pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        // Other buttons, such as the side ones, send nothing and leave the held buttons as they
        // are.
        return;
    }
    // Updated before mouseKeys() is called, so a press message includes its own button and a
    // release message does not.
    if (pressed)
        input().buttonsHeld |= mask;
    else
        input().buttonsHeld &= ~mask;
    postMessage(window, message, mouseKeys(), makeLParam(button.x, button.y));
}

void translateWheel(const SDL_MouseWheelEvent &wheel) {
    WindowHandle window = targetOf(wheel.windowID);
    if (!window) return;
    // Without a precise value the whole notches in y are used.
    float notches = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    // Fine wheels turn by fractions of a notch; what does not make a whole unit is kept for the
    // next turn rather than lost.
    float units = notches * WheelDelta + input().wheelCarry;
    // Clamping comes before the carry is worked out, so the excess of a huge turn is dropped and
    // not sent later.
    float limit = 32767.0f;  // the delta travels in 16 bits
    if (units > limit) units = limit;
    if (units < -limit) units = -limit;
    // With 120 units to a notch, a turn of 0.3125 gives 37.5 units: 38 are sent and -0.5 is
    // carried. The same turn again gives 37.5 - 0.5 = 37, so the two add up to the exact 75.
    int delta = static_cast<int>(std::lround(units));
    input().wheelCarry = units - static_cast<float>(delta);
    // The carry is already stored, so turns too small to send still add up.
    if (delta == 0) return;
    // The wheel message carries screen coordinates, unlike the motion and button messages.
    WindowPoint position{wheel.mouseX, wheel.mouseY};
    clientToScreen(window, position);
    // The mask keeps the low 16 bits of a negative delta, so -120 becomes 0xFF88 in the upper half
    // and the keys stay intact in the lower.
    WParam wParam = (static_cast<WParam>(delta & 0xFFFF) << 16) | mouseKeys();
    postMessage(window, WM_MOUSEWHEEL, wParam, makeLParam(position.x, position.y));
}

// Moves the client rectangle to its place on the screen, then has adjustWindowRect turn it into
// the outer one. The message points at a local variable, so it must be sent and not posted, and
// the procedure may use the pointer only during the call.
void sendPositionChanged(WindowHandle window, unsigned flags) {
    WindowRect outer;
    getClientRect(window, outer);
    WindowPoint origin;
    clientToScreen(window, origin);
    outer.left += origin.x;
    outer.right += origin.x;
    outer.top += origin.y;
    outer.bottom += origin.y;
    adjustWindowRect(outer, window->style);
    WindowPos position{window, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, flags};
    sendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&position));
}

void translateWindowEvent(const SDL_WindowEvent &event) {
    WindowHandle window = windowFromSdlId(event.windowID);
    if (!window) return;
    // Read before the switch changes it: a repeated minimise event is then reported once, and a
    // real return from the minimised state can be told from other restores.
    bool wasMinimized = window->minimized;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
        window->visible = true;
        window->needsPaint = true;
        learnFrameBorders(window);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        window->visible = false;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        window->needsPaint = true;
        break;
    case SDL_WINDOWEVENT_MOVED:
        sendPositionChanged(window, WindowPosNoSize);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A size already on record is no change and sends nothing.
        if (event.data1 == window->clientWidth && event.data2 == window->clientHeight) break;
        window->clientWidth = event.data1;
        window->clientHeight = event.data2;
        // While minimised the new size is only recorded; the message follows when the window is
        // restored or maximised.
        if (!window->minimized) sendPositionChanged(window, WindowPosNoMove);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window->minimized = true;
        if (!wasMinimized) sendPositionChanged(window, WindowPosNoMove);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        window->minimized = false;
        window->maximized = event.event == SDL_WINDOWEVENT_MAXIMIZED;
        // Leaving the minimised state gives the client area its size back.
        if (wasMinimized) sendPositionChanged(window, WindowPosNoMove);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Posted, so the procedure handles it when the message is taken from the queue and not in
        // the middle of translating events.
        postMessage(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

}  // namespace

void translateEvent(const SDL_Event &event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        translateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        translateWheel(event.wheel);
        break;
    case SDL_QUIT:
        // An interrupt or the session ending: ask every window to close, as its close button would.
        for (unsigned i = 0; i < windowCount(); i++) postMessage(windowAt(i), WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}
