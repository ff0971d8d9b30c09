// A window of the platform layer: an SDL window that can carry an OpenGL 4.5 core context. Window
// handles are pointers to it; the message and window-procedure machinery builds on this record.
#pragma once

#include "platform/WindowMessages.h"

#include <cstdint>

struct SDL_Window;

struct PlatformWindow {
    SDL_Window *sdl = nullptr;
    // What the message machinery keeps for windows made through a window class (createWindow);
    // a window from createPlatformWindow alone has no procedure and gets no messages.
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    int clientWidth = 0;  // the size last reported to the procedure
    int clientHeight = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool needsPaint = false;
    bool destroying = false;
};

// Creates a hidden window whose client area is width x height at (x, y) of the screen; popup
// windows have no frame. Null on failure.
WindowHandle createPlatformWindow(const char *caption, int x, int y, int width, int height, bool popup);
void destroyPlatformWindow(WindowHandle window);

inline SDL_Window *sdlWindowOf(WindowHandle window) { return window ? window->sdl : nullptr; }
