// The application's windowed path on a real X server (run under xvfb-run, whose 1280x1024 screen
// has no window manager): a framed window on the display, frames presented to it,
// the back buffer read back and the window closed by WM_CLOSE; a window too large for the screen.
#include "tests/framework/RectangleApp.h"
#include "tests/framework/TemporaryStore.h"

#include "framework/EntrySequence.h"
#include "images/Image.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/VideoSystem.h"
#include "tests/renderer/MessageCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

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

// What the user sees of the window: its caption and its client size.
struct WindowLook {
    std::string caption;
    int width = 0, height = 0;
};

WindowLook lookAt(WindowHandle window) {
    WindowLook look;
    SDL_Window *sdl = sdlWindowOf(window);
    look.caption = SDL_GetWindowTitle(sdl);
    SDL_GetWindowSize(sdl, &look.width, &look.height);
    return look;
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

}  // namespace
