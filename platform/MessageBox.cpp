#include "platform/MessageBox.h"

#include "platform/VideoSystem.h"

#include <SDL.h>

#include <cstdio>

namespace {

MessageBoxSink &currentSink() {
    static MessageBoxSink sink = nullptr;
    return sink;
}

bool canShowBoxes() { return SDL_WasInit(SDL_INIT_VIDEO) ? !isHeadless() : displayAvailable(); }

Uint32 sdlKindOf(unsigned flags) {
    return (flags & MessageBoxIconError) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

MessageBoxSink setMessageBoxSink(MessageBoxSink sink) {
    MessageBoxSink previous = currentSink();
    currentSink() = sink;
    return previous;
}

int showMessageBox(const char *text, const char *caption, unsigned flags) {
    if (!text) text = "";
    if (!caption) caption = "";
    if (MessageBoxSink sink = currentSink()) {
        sink(text, caption, flags);
        return MessageBoxOk;
    }
    if (canShowBoxes() && SDL_ShowSimpleMessageBox(sdlKindOf(flags), caption, text, nullptr) == 0) return MessageBoxOk;
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return MessageBoxOk;
}
