// The application's windowed path on a real X server (run under xvfb-run): a framed window on the
// display, frames presented to it, the back buffer read back and the window closed by WM_CLOSE.
#include "tests/framework/RectangleApp.h"

#include "framework/EntrySequence.h"
#include "images/Image.h"
#include "platform/MessageQueue.h"
#include "platform/VideoSystem.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/renderer/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowedRun, OpensDrawsReadsBackAndClosesOnARealDisplay) {
    ASSERT_TRUE(displayAvailable()) << "run under xvfb-run";
    TemporaryFolder folder;
    std::string store = folder.path("registry.reg");
    setenv("QV_REGISTRY_FILE", store.c_str(), 1);
    MessageCapture messages;
    RectangleJournal journal;
    Image image;
    bool headless = true, readBack = false;
    journal.script = [&](RectangleApp &self, int frame) {
        if (frame != 5) return;
        headless = isHeadless();
        self.renderer->finish();
        readBack = self.readBackBuffer(image);
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    app = new RectangleApp(journal);
    EXPECT_EQ(runApplication(), 0);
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
    EXPECT_NE(TemporaryFolder::read(store).find("\"WindowedWidth\"=dword:00000280"), std::string::npos);
    unsetenv("QV_REGISTRY_FILE");
}

}  // namespace
