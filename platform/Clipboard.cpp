/*
 * Guards SDL's clipboard calls with one flag for the whole program: opening sets it once the video
 * system has started, emptying and setting text need it set, and closing clears it.
 */
#include "platform/Clipboard.h"

#include "platform/VideoSystem.h"

#include <SDL.h>

namespace {

bool &clipboardOpen() {
    static bool open = false;
    return open;
}

}  // namespace

bool openClipboard(WindowHandle) {
    if (clipboardOpen() || !startVideoSystem()) return false;
    clipboardOpen() = true;
    return true;
}

bool emptyClipboard() { return clipboardOpen() && SDL_SetClipboardText("") == 0; }

bool setClipboardText(const char *text) { return clipboardOpen() && text && SDL_SetClipboardText(text) == 0; }

bool closeClipboard() {
    if (!clipboardOpen()) return false;
    clipboardOpen() = false;
    return true;
}
