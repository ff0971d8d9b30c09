// Window classes: a registered name that windows are created from, carrying the procedure that
// receives their messages and the icon they show; and the default procedure for messages a
// window procedure leaves alone.
#pragma once

#include "platform/WindowMessages.h"

#include <cstdint>

// Pixels as 0xAARRGGBB, rows top to bottom. The pixels are borrowed and must outlive the class.
struct WindowIcon {
    int width = 0;
    int height = 0;
    const uint32_t *pixels = nullptr;
};

struct WindowClass {
    const char *name = nullptr;
    WindowProcedure procedure = nullptr;
    const WindowIcon *icon = nullptr;  // none: the system's default icon
};

// False when the name is empty, too long, already registered, or the procedure is missing.
bool registerWindowClass(const WindowClass &windowClass);
bool unregisterWindowClass(const char *name);
// Null when no class of that name is registered. Names compare exactly.
const WindowClass *findWindowClass(const char *name);

// What a window does with a message its procedure passes on: WM_CLOSE destroys the window and
// WM_WINDOWPOSCHANGED with a new size sends WM_SIZE; everything else is ignored with result 0.
LResult defaultWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
