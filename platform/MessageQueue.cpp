/*
 * Merges four sources into one stream for the program's loop: posted messages, SDL events, the
 * quit request and paint requests. Posted messages sit in an array read from the front by an
 * index, while quit and paint are mere flags that turn into messages when nothing else waits. Sent
 * messages bypass all this and call the window's procedure directly.
 */
#include "platform/MessageQueue.h"

#include "math/Array.h"
#include "platform/EventTranslator.h"
#include "platform/Window.h"
#include "platform/WindowGeometry.h"

#include <SDL.h>

namespace {

struct QueueState {
    Array<Message> posted;
    unsigned next = 0;  // posted[next..] are waiting
    bool quitPosted = false;
    int quitCode = 0;
};

QueueState &queue() {
    static QueueState state;
    return state;
}

bool takePosted(Message &message) {
    QueueState &state = queue();
    while (state.next < state.posted.getCount()) {
        // Copied and stepped past before it is returned, so its handler may post more messages or
        // discard waiting ones.
        Message candidate = state.posted[state.next++];
        if (candidate.message == 0) continue;  // discarded
        message = candidate;
        return true;
    }
    // The array is emptied only once everything in it has been taken; until then the taken entries
    // stay in front of next.
    if (state.next > 0) {
        state.posted.release();
        state.next = 0;
    }
    return false;
}

bool hasPosted() { return queue().next < queue().posted.getCount(); }

// Translates SDL events one at a time, stopping at the first that posts a message, so that the
// messages sent on the way keep their order with the posted ones.
void translatePendingEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (!hasPosted() && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        translateEvent(event);
}

bool takePaint(Message &message) {
    for (unsigned i = 0; i < windowCount(); i++) {
        WindowHandle window = windowAt(i);
        if (!window->needsPaint) continue;
        // Cleared on taking, so a procedure that never calls beginPaint does not get the same
        // request again and again.
        window->needsPaint = false;
        message = Message{window, WM_PAINT, 0, 0};
        return true;
    }
    return false;
}

}  // namespace

// SDL events are fetched only when no posted message is left, which keeps older messages ahead of
// newer input.
bool peekMessage(Message &message) {
    if (takePosted(message)) return true;
    translatePendingEvents();
    if (takePosted(message)) return true;
    QueueState &state = queue();
    if (state.quitPosted) {
        // The quit message is delivered once for each request.
        state.quitPosted = false;
        message = Message{nullptr, WM_QUIT, static_cast<WParam>(state.quitCode), 0};
        return true;
    }
    return takePaint(message);
}

LResult dispatchMessage(const Message &message) {
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

bool postMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    // Message 0 is refused because it marks a discarded entry.
    if (!isWindow(window) || message == 0) return false;
    queue().posted.add(Message{window, message, wParam, lParam});
    return true;
}

LResult sendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (!isWindow(window) || !window->procedure) return 0;
    return window->procedure(window, message, wParam, lParam);
}

void postQuitMessage(int exitCode) {
    queue().quitPosted = true;
    queue().quitCode = exitCode;
}

bool invalidateWindow(WindowHandle window) {
    if (!isWindow(window)) return false;
    window->needsPaint = true;
    return true;
}

bool beginPaint(WindowHandle window, WindowRect &paintRect) {
    paintRect = WindowRect();
    if (!isWindow(window)) return false;
    // Also drops a request made since the paint message was taken, as this paint covers it.
    window->needsPaint = false;
    if (window->visible && !window->minimized) getClientRect(window, paintRect);
    return true;
}

void endPaint(WindowHandle) {}

void discardMessagesFor(WindowHandle window) {
    QueueState &state = queue();
    // Entries are blanked and not removed, so next and the order of the others stay valid;
    // takePosted skips the blanks.
    for (unsigned i = state.next; i < state.posted.getCount(); i++)
        if (state.posted[i].window == window) state.posted[i] = Message();
}
