// Windows made from a registered window class: creation (which sends WM_CREATE and WM_SIZE to the
// class's procedure), destruction (which sends WM_DESTROY), showing and the caption. Every call
// checks that its handle names a live window.
#pragma once

#include "platform/PlatformWindow.h"

#include <cstdint>

// Window styles: a popup has no frame (full screen); an overlapped window has a caption bar and a
// sizing frame.
constexpr uint32_t WindowStylePopup = 0x80000000u;
constexpr uint32_t WindowStyleOverlapped = 0x00CF0000u;

// (x, y, width, height) is the outer rectangle, frame included, as adjustWindowRect gives it.
// The window starts hidden; null when the class is unknown, the SDL window cannot be made or the
// procedure answers WM_CREATE with -1.
WindowHandle createWindow(const char *className, const char *caption, uint32_t style, int x, int y, int width,
                          int height);
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);

bool showWindow(WindowHandle window, bool show);
bool setWindowCaption(WindowHandle window, const char *caption);
// Gives the window another style and outer rectangle (as createWindow takes them), as if it had
// been made with them: how a window that was meant to fill the screen becomes a framed one.
bool setWindowStyle(WindowHandle window, uint32_t style, int x, int y, int width, int height);
// Asks for a new client size; the procedure hears of it (WM_WINDOWPOSCHANGED, WM_SIZE) at the next
// message poll.
bool setClientSize(WindowHandle window, int width, int height);

// The live windows, for the message queue and the event translation.
unsigned windowCount();
WindowHandle windowAt(unsigned index);
// The window an SDL event names; null when it is none of ours.
WindowHandle windowFromSdlId(uint32_t sdlWindowId);
