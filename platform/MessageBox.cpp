/*
 * Sends each text to the first outlet that works: the sink if one is set, then an SDL box, then
 * standard error. The public functions differ in whether the printed line is a fallback, an
 * addition or the only output.
 */
#include "platform/MessageBox.h"

#include "platform/VideoSystem.h"

#include <SDL.h>

#include <cstdio>

namespace {

MessageBoxSink &currentSink() {
    static MessageBoxSink sink = nullptr;
    return sink;
}

// Before the video system runs, isHeadless() is not consulted and the display itself is checked.
bool canShowBoxes() { return SDL_WasInit(SDL_INIT_VIDEO) ? !isHeadless() : displayAvailable(); }

Uint32 sdlKindOf(unsigned flags) {
    return (flags & MessageBoxIconError) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
}

// False when there is nowhere to show it.
bool showInBox(const char *text, const char *caption, unsigned flags) {
    if (MessageBoxSink sink = currentSink()) {
        sink(text, caption, flags);
        return true;
    }
    return canShowBoxes() && SDL_ShowSimpleMessageBox(sdlKindOf(flags), caption, text, nullptr) == 0;
}

void print(const char *text, const char *caption) { std::fprintf(stderr, "%s: %s\n", caption, text ? text : ""); }

}  // namespace

MessageBoxSink setMessageBoxSink(MessageBoxSink sink) {
    MessageBoxSink previous = currentSink();
    currentSink() = sink;
    return previous;
}

int showMessageBox(const char *text, const char *caption, unsigned flags) {
    if (!text) text = "";
    if (!caption) caption = "";
    if (!showInBox(text, caption, flags)) print(text, caption);
    return MessageBoxOk;
}

void showAndPrintError(const char *text) {
    // The result is ignored because the line is printed either way, which keeps it to one copy.
    showInBox(text ? text : "", "Error", MessageBoxIconError);
    print(text, "Error");
}

void printError(const char *text) { print(text, "Error"); }
