// The application's windowed path on a real X server (run under xvfb-run, whose 1280x1024 screen
// has that one mode and no window manager): a framed window on the display, frames presented to it,
// the back buffer read back and the window closed by WM_CLOSE; a window too large for the screen;
// full screen that takes and full screen that doesn't.
#include "tests/framework/RectangleApp.h"
#include "tests/framework/TemporaryStore.h"
#include "tests/framework/WindowClicks.h"

#include "framework/EntrySequence.h"
#include "gui/CheckBox.h"
#include "gui/Dialog.h"
#include "gui/PushButton.h"
#include "images/Image.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/VideoSystem.h"
#include "tests/renderer/MessageCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WindowedRun : public TemporaryStoreTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(displayAvailable()) << "run under xvfb-run";
        TemporaryStoreTest::SetUp();
    }
    int run() {
        app = new RectangleApp(journal);
        return runApplication();
    }
    RectangleJournal journal;
    MessageCapture messages;
};

// What the user sees of the window: its caption, its client size and whether it has a frame.
struct WindowLook {
    std::string caption;
    int width = 0, height = 0;
    bool framed = false, fullscreen = false;
};

WindowLook lookAt(WindowHandle window) {
    WindowLook look;
    SDL_Window *sdl = sdlWindowOf(window);
    look.caption = SDL_GetWindowTitle(sdl);
    SDL_GetWindowSize(sdl, &look.width, &look.height);
    look.framed = !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    look.fullscreen = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    return look;
}

// How many device cycles the journal has seen begin.
int openings(const std::string &calls) {
    int count = 0;
    for (size_t at = calls.find("openDevice"); at != std::string::npos; at = calls.find("openDevice", at + 1)) count++;
    return count;
}

TEST_F(WindowedRun, OpensDrawsReadsBackAndClosesOnARealDisplay) {
    Image image;
    bool headless = true, readBack = false;
    journal.script = [&](RectangleApp &self, int frame) {
        if (frame != 5) return;
        headless = isHeadless();
        self.renderer->finish();
        readBack = self.readBackBuffer(image);
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0];
    EXPECT_FALSE(headless) << "the window went to the X server";
    EXPECT_EQ(journal.calls, "init resetCamera openDevice load unload closeDevice exit deleted");
    EXPECT_EQ(journal.frames, 5);
    ASSERT_TRUE(readBack);
    ASSERT_EQ(image.getWidth(), 640);
    ASSERT_EQ(image.getHeight(), 480);
    const uint8_t *inside = image.getPixels() + (size_t(RectangleApp::Top + 2) * 640 + RectangleApp::Left + 2) * 3;
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    const uint8_t *outside = image.getPixels() + (size_t(470) * 640 + 600) * 3;
    EXPECT_EQ(outside[2], 153);
    EXPECT_NE(store().find("\"WindowedWidth\"=dword:00000280"), std::string::npos);
}

// The frame, the caption and the read-back all have the size the window got, and standard error
// says why it isn't the one asked for.
TEST_F(WindowedRun, AWindowLargerThanTheScreenIsShrunkToItAndSaysSo) {
    writeStore("\"WindowedWidth\"=dword:000007d0\n\"WindowedHeight\"=dword:000005dc\n");  // 2000x1500
    WindowLook look;
    Image image;
    int frameWidth = 0, frameHeight = 0;
    journal.script = [&](RectangleApp &self, int frame) {
        if (frame != 3) return;
        look = lookAt(self.window);
        frameWidth = self.width;
        frameHeight = self.height;
        self.renderer->finish();
        self.readBackBuffer(image);
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0];
    EXPECT_NE(errors.find("Note: a window of 2000x1500 doesn't fit on the screen; it is 1280x1024\n"),
              std::string::npos)
        << errors;
    EXPECT_EQ(look.caption, "Quillvane (1280x1024)");
    EXPECT_EQ(look.width, 1280);
    EXPECT_EQ(look.height, 1024);
    EXPECT_EQ(frameWidth, 1280);
    EXPECT_EQ(frameHeight, 1024);
    EXPECT_EQ(image.getWidth(), 1280);
    EXPECT_EQ(image.getHeight(), 1024);
}

TEST_F(WindowedRun, FullScreenAtTheScreensModeTakes) {
    writeStore("\"Fullscreen\"=dword:00000001\n\"FullscreenWidth\"=dword:00000500\n"
               "\"FullscreenHeight\"=dword:00000400\n");  // 1280x1024
    WindowLook look;
    bool fullscreen = false;
    journal.script = [&](RectangleApp &self, int frame) {
        if (frame != 3) return;
        look = lookAt(self.window);
        fullscreen = self.fullscreen;
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0];
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(look.fullscreen);
    EXPECT_EQ(look.width, 1280);
    EXPECT_EQ(look.height, 1024);
    EXPECT_NE(store().find("\"Fullscreen\"=dword:00000001"), std::string::npos) << store();
}

// 640x480 is no mode of the screen: the window would show the corner of a frame of the screen's
// size. Chosen in the options dialog and then with Alt+Enter, each time the program returns to
// its window and the settings file keeps the window mode.
TEST_F(WindowedRun, FullScreenThatDoesntTakeIsUndoneAndNotStored) {
    writeStore("\"WindowedWidth\"=dword:00000320\n\"WindowedHeight\"=dword:00000258\n");  // 800x600
    struct AfterSwitch {
        WindowLook look;
        bool fullscreen = true, boxChecked = true;
        std::string storedThen;
    } afterApply, afterAltEnter;
    int cycle = 0, cycleStart = 0;
    journal.script = [&](RectangleApp &self, int frame) {
        const int opened = openings(journal.calls);
        if (opened != cycle) cycle = opened, cycleStart = frame;
        if (frame != cycleStart + 2) return;
        auto note = [&](AfterSwitch &state) {
            state.look = lookAt(self.window);
            state.fullscreen = self.fullscreen;
            state.boxChecked = self.fullscreenBox->checked;
            state.storedThen = store();
        };
        if (cycle == 1) {
            pressKey(self.window, self.optionsKey);
            clickOn(self.window, *self.fullscreenBox);
            clickOn(self.window, *self.applyButton, Delivery::Post);
        } else if (cycle == 2) {
            note(afterApply);
            postMessage(self.window, WM_SYSKEYDOWN, 0x0D, LParam(KeyDataAltDown));
        } else {
            note(afterAltEnter);
            postMessage(self.window, WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(journal.calls, "init resetCamera openDevice load unload closeDevice openDevice(fullscreen) load unload "
                             "closeDevice openDevice(fullscreen) load unload closeDevice exit deleted");
    EXPECT_EQ(messages.errors(),
              (std::vector<std::string>{"Couldn't switch to full screen", "Couldn't switch to full screen"}));
    for (const AfterSwitch *state : {&afterApply, &afterAltEnter}) {
        SCOPED_TRACE(state == &afterApply ? "after Apply" : "after Alt+Enter");
        EXPECT_FALSE(state->fullscreen);
        EXPECT_FALSE(state->boxChecked);
        EXPECT_FALSE(state->look.fullscreen);
        EXPECT_TRUE(state->look.framed);
        EXPECT_EQ(state->look.caption, "Quillvane (800x600)");
        EXPECT_EQ(state->look.width, 800);
        EXPECT_EQ(state->look.height, 600);
        EXPECT_NE(state->storedThen.find("\"Fullscreen\"=dword:00000000"), std::string::npos) << state->storedThen;
    }
    EXPECT_NE(store().find("\"Fullscreen\"=dword:00000000"), std::string::npos) << store();
    EXPECT_NE(store().find("\"WindowedWidth\"=dword:00000320"), std::string::npos) << store();
}

}  // namespace
