// The mouse cursor: its position on the screen, moving it, and hiding it during mouse look.
#pragma once

#include "platform/WindowMessages.h"

// Screen coordinates.
bool getCursorPos(WindowPoint &point);
// Moves the cursor to a screen point; the move arrives as WM_MOUSEMOVE like any other.
bool setCursorPos(int x, int y);
void showCursor(bool show);
