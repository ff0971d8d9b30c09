// A headless window of class "Talvo" whose procedure records every message it gets, for the
// window and message tests. WM_PAINT is answered with beginPaint, whose rectangle is recorded;
// WM_DESTROY posts the quit message, as the program's own procedure does.
#pragma once

#include "math/Array.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowClass.h"

#include <SDL.h>
#include <gtest/gtest.h>

struct RecordedMessage {
    unsigned message;
    WParam wParam;
    LParam lParam;
    WindowPos position;  // WM_WINDOWPOSCHANGED
    WindowRect paint;    // WM_PAINT
};

inline Array<RecordedMessage> &recordedMessages() {
    static Array<RecordedMessage> messages;
    return messages;
}

inline LResult recordingProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    RecordedMessage record{message, wParam, lParam, WindowPos(), WindowRect()};
    if (message == WM_WINDOWPOSCHANGED) record.position = *reinterpret_cast<const WindowPos *>(lParam);
    if (message == WM_PAINT) {
        beginPaint(window, record.paint);
        endPaint(window);
    }
    if (message == WM_DESTROY) postQuitMessage(0);
    recordedMessages().add(record);
    return defaultWindowProcedure(window, message, wParam, lParam);
}

class RecordingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowClass windowClass;
        windowClass.name = "Talvo";
        windowClass.procedure = recordingProcedure;
        ASSERT_TRUE(registerWindowClass(windowClass));
        window = createWindow("Talvo", "Quillvane", WindowStyleOverlapped, 40, 30, 320, 240);
        ASSERT_NE(window, nullptr);
        showWindow(window, true);
        pump();
        recordedMessages().release();
    }
    void TearDown() override {
        destroyWindow(window);
        pump();
        unregisterWindowClass("Talvo");
        recordedMessages().release();
    }

    // Takes and dispatches every waiting message; true when the quit message was among them.
    bool pump() {
        bool quit = false;
        Message message;
        while (peekMessage(message)) {
            if (message.message == WM_QUIT) quit = true;
            dispatchMessage(message);
        }
        return quit;
    }

    uint32_t sdlId() const { return SDL_GetWindowID(sdlWindowOf(window)); }

    void pushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdlId();
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }

    // The recorded messages of one kind, in order.
    Array<RecordedMessage> recordedOf(unsigned message) const {
        Array<RecordedMessage> found;
        for (const RecordedMessage &record : recordedMessages())
            if (record.message == message) found.add(record);
        return found;
    }

    WindowHandle window = nullptr;
};
