// The system clipboard for text. As on Windows it is opened, emptied, given its text and closed;
// only one user holds it open at a time.
#pragma once

#include "platform/WindowMessages.h"

// False when the clipboard is already open or there is no video system to reach it through.
bool openClipboard(WindowHandle owner);
bool emptyClipboard();
// Replaces the clipboard's contents with a copy of the text; the clipboard must be open.
bool setClipboardText(const char *text);
bool closeClipboard();
