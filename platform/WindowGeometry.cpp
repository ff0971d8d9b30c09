/*
 * Answers questions about window and monitor rectangles from SDL, and converts between client and
 * outer sizes. All framed windows share one remembered frame, which is zero until
 * learnFrameBorders stores a measured one, so the same request can give a larger outer rectangle
 * later.
 */
#include "platform/WindowGeometry.h"

#include "platform/Window.h"

#include <SDL.h>

namespace {

WindowRect &knownFrame() {
    static WindowRect frame;
    return frame;
}

}  // namespace

bool getClientRect(WindowHandle window, WindowRect &rect) {
    // Cleared first, so a dead handle or a minimised window leaves an empty rectangle.
    rect = WindowRect();
    if (!isWindow(window)) return false;
    if (window->minimized) return true;
    SDL_GetWindowSize(window->sdl, &rect.right, &rect.bottom);
    return true;
}

WindowRect frameBordersOf(uint32_t style) {
    if (style & WindowStylePopup) return WindowRect();
    return knownFrame();
}

bool adjustWindowRect(WindowRect &rect, uint32_t style) {
    // With a frame of 4 left, 30 top, 4 right and 4 bottom, (0, 0, 640, 480) becomes (-4, -30,
    // 644, 484).
    WindowRect frame = frameBordersOf(style);
    rect.left -= frame.left;
    rect.top -= frame.top;
    rect.right += frame.right;
    rect.bottom += frame.bottom;
    return true;
}

void learnFrameBorders(WindowHandle window) {
    if (!isWindow(window) || (window->style & WindowStylePopup)) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // SDL reports top before left, unlike WindowRect. On failure the last known frame stays.
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0) return;
    knownFrame() = WindowRect{left, top, right, bottom};
}

bool getMonitorWorkArea(int displayIndex, WindowRect &rect) {
    rect = WindowRect();
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(displayIndex, &bounds) != 0) return false;
    rect = WindowRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    return true;
}

int displayOfWindow(WindowHandle window) {
    if (!isWindow(window)) return 0;
    int index = SDL_GetWindowDisplayIndex(window->sdl);
    return index < 0 ? 0 : index;
}

bool clientToScreen(WindowHandle window, WindowPoint &point) {
    if (!isWindow(window)) return false;
    int x = 0, y = 0;
    // SDL's window position is the corner of the client area, so no frame is added.
    SDL_GetWindowPosition(window->sdl, &x, &y);
    point.x += x;
    point.y += y;
    return true;
}

bool screenToClient(WindowHandle window, WindowPoint &point) {
    if (!isWindow(window)) return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    point.x -= x;
    point.y -= y;
    return true;
}
