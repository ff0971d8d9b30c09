#include "platform/Cursor.h"

#include "platform/VideoSystem.h"
#include "platform/Window.h"

#include <SDL.h>

namespace {

// Where positions are measured from: the window under the mouse, else the one with the keyboard,
// else any window of ours.
SDL_Window *referenceWindow() {
    if (SDL_Window *focus = SDL_GetMouseFocus()) return focus;
    if (SDL_Window *focus = SDL_GetKeyboardFocus()) return focus;
    WindowHandle first = windowAt(0);
    return first ? first->sdl : nullptr;
}

}  // namespace

bool getCursorPos(WindowPoint &point) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // The offscreen driver has no screen-wide mouse; its mouse lives in our windows' coordinates.
    SDL_Window *window = isHeadless() ? referenceWindow() : SDL_GetMouseFocus();
    if (window) {
        int windowX = 0, windowY = 0;
        SDL_GetWindowPosition(window, &windowX, &windowY);
        SDL_GetMouseState(&point.x, &point.y);
        point.x += windowX;
        point.y += windowY;
        return true;
    }
    SDL_GetGlobalMouseState(&point.x, &point.y);
    return true;
}

bool setCursorPos(int x, int y) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    if (SDL_Window *window = referenceWindow()) {
        int windowX = 0, windowY = 0;
        SDL_GetWindowPosition(window, &windowX, &windowY);
        SDL_WarpMouseInWindow(window, x - windowX, y - windowY);
        return true;
    }
    return SDL_WarpMouseGlobal(x, y) == 0;
}

void showCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
