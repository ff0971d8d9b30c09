// Window geometry: client rectangles, the outer rectangle a style needs around a client area,
// the work area of a monitor, and conversion between screen and client coordinates.
#pragma once

#include "platform/PlatformWindow.h"

#include <cstdint>

// (0, 0, width, height) of the client area; empty while the window is minimised.
bool getClientRect(WindowHandle window, WindowRect &rect);

// Grows a client rectangle into the outer rectangle of a window of that style. Popups have no
// frame; the frame of other windows is the window manager's, as last seen on a shown window
// (none is known before that, nor with no display).
bool adjustWindowRect(WindowRect &rect, uint32_t style);
// The frame widths of a style, in the fields of a rectangle (left width, top height, ...).
WindowRect frameBordersOf(uint32_t style);
// Called when a framed window is shown, so that later frames are sized as the window manager
// draws them.
void learnFrameBorders(WindowHandle window);

// The usable part of a display (without panels and docks), in screen coordinates.
bool getMonitorWorkArea(int displayIndex, WindowRect &rect);
// The display that holds most of the window; 0 when that cannot be told.
int displayOfWindow(WindowHandle window);

bool clientToScreen(WindowHandle window, WindowPoint &point);
bool screenToClient(WindowHandle window, WindowPoint &point);
