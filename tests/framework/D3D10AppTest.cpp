/*
 * Runs RectangleApp, which draws a red rectangle on a fixed clear colour, through whole device
 * cycles and checks call order, frame pixels, saved settings and error messages. Most tests put a
 * script in the journal, which gets the living app and the frame number, acts on them and ends the
 * run by posting WM_CLOSE. The app is deleted by the time run() returns, so a script copies what
 * is checked later into locals. OpenRectangleAppTest opens the device by hand instead and steps
 * through the main loop, so a test can look between iterations. Device failures are brought about
 * with refuseStartStep, which is set just before the call under test and taken back right after
 * it.
 */
#include "RecordingApp.h"
#include "RectangleApp.h"
#include "WindowClicks.h"
#include "TemporaryHome.h"

#include "device/Device.h"
#include "device/StartRefusal.h"
#include "gui/PushButton.h"
#include "framework/DisplaySetup.h"
#include "framework/EntrySequence.h"
#include "gui/DropDownList.h"
#include "images/Image.h"
#include "platform/PlatformWindow.h"
#include "renderer/Direct3D10Renderer.h"
#include "tests/gui/PngFile.h"
#include "tests/renderer/MessageCapture.h"

#include <cmath>
#include <cstring>

namespace {

class D3D10AppTest : public AppTest {
protected:
    // The run deletes the app and leaves the pointer null, so afterwards only the journal, the
    // messages and the store can be asked.
    int run() {
        app = new RectangleApp(journal);
        return runApplication();
    }
    // Belongs to the fixture and so outlives the app, whose deletion is itself one of the recorded
    // calls.
    RectangleJournal journal;
    MessageCapture messages;
};

// Rounds to the nearest of the 256 steps, for values from 0 to 1: the clear colour's 0.2, 0.4 and
// 0.6 give 51, 102 and 153.
uint8_t unorm(float value) { return uint8_t(std::lround(value * 255)); }

TEST_F(D3D10AppTest, LifecycleDrawsReadsBackRestartsOnAltEnterAndSavesOnClose) {
    Image image;
    bool readBack = false;
    int restartFrame = 0;
    journal.script = [&](RectangleApp &self, int frame) {
        if (frame == 2) {
            self.renderer->finish();
            readBack = self.readBackBuffer(image);
            // A value set before the restart; the journal's position at the second openDevice
            // shows that the same app object goes on with its state.
            self.camPos = vec3(4, 5, 6);
            // Alt+Enter comes as a system key: 0x0D is Enter, and the flag in the last argument
            // says that Alt is down. It is posted, so the restart happens in the main loop and not
            // in the middle of this script.
            postMessage(self.window, WM_SYSKEYDOWN, 0x0D, LParam(KeyDataAltDown));
            restartFrame = frame;
        }
        // The frame count goes on across the restart, so this is frame 4, which belongs to the
        // second device.
        if (restartFrame && frame == restartFrame + 2) postMessage(self.window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(app, nullptr);
    // The streamed part is evaluated only when the expectation fails, and then there is a first
    // message to index.
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0];
    EXPECT_EQ(journal.calls,
              "init resetCamera openDevice load unload closeDevice openDevice(fullscreen) load unload closeDevice "
              "exit deleted");
    EXPECT_EQ(journal.camPosAtOpen, vec3(4, 5, 6));

    ASSERT_TRUE(readBack);
    ASSERT_EQ(image.getFormat(), PixelFormat::RGB8);
    ASSERT_EQ(image.getWidth(), 640);
    ASSERT_EQ(image.getHeight(), 480);
    EXPECT_EQ(image.byteSize(), size_t(640 * 480 * 3));
    auto pixel = [&](int x, int y) {
        // Three bytes a pixel and no padding between rows, as the byte size above confirms.
        const uint8_t *p = image.getPixels() + (size_t(y) * 640 + size_t(x)) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> red{255, 0, 0};
    const std::vector<int> clear{unorm(0.2f), unorm(0.4f), unorm(0.6f)};
    EXPECT_EQ(pixel(RectangleApp::Left + 2, RectangleApp::Top + 2), red) << "row 0 is the top";
    // The same spot mirrored top to bottom: a picture read back upside down would have the
    // rectangle here.
    EXPECT_EQ(pixel(RectangleApp::Left + 2, 479 - RectangleApp::Top - 2), clear);
    EXPECT_EQ(pixel(639, 0), clear);

    std::string saved = store();
    EXPECT_NE(saved.find("\"Fullscreen\"=dword:00000001"), std::string::npos) << saved;
    // 0x70 is 112, the key that opens the options in the dialog test further down.
    EXPECT_NE(saved.find("\"KeyOptions\"=dword:00000070"), std::string::npos);
}

TEST_F(D3D10AppTest, AFailingLoadEndsAfterOneDeviceAttempt) {
    app = new RectangleApp(journal);
    static_cast<RectangleApp *>(app)->loadResult = false;
    runApplication();
    // A load that failed isn't unloaded, but the device is still closed, and there is no second
    // openDevice.
    EXPECT_EQ(journal.calls, "init resetCamera openDevice load closeDevice exit deleted");
    EXPECT_EQ(journal.frames, 0);
}

TEST_F(D3D10AppTest, ResizingRecreatesTheFrameTargetsUnderANewHandle) {
    journal.script = [&](RectangleApp &self, int frame) {
        if (frame != 1) return;
        // Handles count from 0; -1 stands for no texture.
        int before = self.backBufferTexture;
        ASSERT_GE(before, 0);
        EXPECT_NE(self.renderer->getTextureResource(before), nullptr);
        // Called directly from the script, so old and new handle can be compared within one frame.
        self.onSize(320, 200);
        EXPECT_NE(self.backBufferTexture, before);
        EXPECT_EQ(self.renderer->getTextureResource(before), nullptr) << "the old record is empty";
        Image image;
        // The new targets hold no picture yet, so a frame is drawn into them before the read-back.
        self.drawFrame();
        ASSERT_TRUE(self.readBackBuffer(image));
        EXPECT_EQ(image.getWidth(), 320);
        EXPECT_EQ(image.getHeight(), 200);
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    // 0x140 is 320: the new width reaches the settings when the run ends.
    EXPECT_NE(store().find("\"WindowedWidth\"=dword:00000140"), std::string::npos) << store();
}

// A device cycle opened by hand, whose main-loop iterations the test runs one by one.
class OpenRectangleAppTest : public D3D10AppTest {
protected:
    // Does the steps before the main loop in their order: the window class must exist before
    // openDevice makes a window of it, and the settings and the dialog come before the device.
    // Both pointers name one object; application has the derived type the tests need.
    void SetUp() override {
        D3D10AppTest::SetUp();
        registerAppWindowClass();
        app = application = new RectangleApp(journal);
        application->loadConfig();
        application->buildOptionsDialog();
        ASSERT_TRUE(application->openDevice());
    }
    // The app is ended before the base fixture is torn down. This also runs when the assertion in
    // SetUp failed, so the device may not have been opened.
    void TearDown() override {
        endOpenedApp(application);
        D3D10AppTest::TearDown();
    }
    // The frames that many main-loop iterations drew.
    int framesOf(int iterations) {
        const int before = journal.frames;
        int exitCode;
        for (int i = 0; i < iterations; i++) EXPECT_TRUE(runLoopIteration(exitCode));
        return journal.frames - before;
    }
    // The last frame read back holds the rectangle on the clear colour at the given size.
    void expectFrameOfSize(int width, int height) {
        application->renderer->finish();
        Image image;
        ASSERT_TRUE(application->readBackBuffer(image));
        ASSERT_EQ(image.getWidth(), width);
        ASSERT_EQ(image.getHeight(), height);
        auto pixel = [&](int x, int y) {
            const uint8_t *p = image.getPixels() + (size_t(y) * size_t(width) + size_t(x)) * 3;
            return std::vector<int>{p[0], p[1], p[2]};
        };
        EXPECT_EQ(pixel(RectangleApp::Left + 2, RectangleApp::Top + 2), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(pixel(width - 1, height - 1), (std::vector<int>{unorm(0.2f), unorm(0.4f), unorm(0.6f)}));
    }
    std::string caption() const { return SDL_GetWindowTitle(sdlWindowOf(application->window)); }
    RectangleApp *application = nullptr;
};

// A size the device can't make is refused before the targets are released: the frame goes on at
// the size it had, under the same back-buffer handle.
TEST_F(OpenRectangleAppTest, ASizeTheDeviceCantMakeIsRefusedAndTheFrameGoesOnAtItsSize) {
    const int largest = int(Device::MaxTextureSize);
    // The handle and the pointer are noted before any resize; finding both unchanged shows that
    // the targets weren't released and made anew.
    const int handle = application->backBufferTexture;
    const Texture2D *backBuffer = application->backBuffer;
    const struct {
        int width, height;
        const char *message;
    } refused[] = {
        {largest + 1, 16, "Couldn't resize the frame to 16385x16: the device makes 1 to 16384 pixels a side"},
        {16, largest + 1, "Couldn't resize the frame to 16x16385: the device makes 1 to 16384 pixels a side"},
        {0, 480, "Couldn't resize the frame to 0x480: the device makes 1 to 16384 pixels a side"},
    };
    for (const auto &r : refused) {
        MessageCapture captured;
        application->onSize(r.width, r.height);
        // Two iterations, so a message repeated with each frame would be caught as well as a frame
        // that isn't drawn.
        EXPECT_EQ(framesOf(2), 2);
        EXPECT_EQ(captured.errors(), std::vector<std::string>{r.message}) << "once, not at every frame";
        EXPECT_EQ(application->width, 640);
        EXPECT_EQ(application->height, 480);
        EXPECT_EQ(caption(), "Quillvane (640x480)");
        EXPECT_EQ(application->backBufferTexture, handle) << "nothing released";
        EXPECT_EQ(application->backBuffer, backBuffer);
        expectFrameOfSize(640, 480);
    }
    MessageCapture captured;
    // The limit itself, 16384, must still be accepted; one more was refused above. The new capture
    // keeps the refusals' messages out of this check.
    application->onSize(largest, 16);
    EXPECT_EQ(framesOf(1), 1);
    EXPECT_TRUE(captured.shown().empty()) << "the device's largest size is made";
    expectFrameOfSize(largest, 16);
}

// The targets released, their making fails (for want of memory): nothing is left to the renderer,
// the failure is shown once, no frame is drawn, and the next resize that makes them draws again.
TEST_F(OpenRectangleAppTest, AResizeWhoseTargetsCantBeMadeDrawsNothingUntilALaterResizeMakesThem) {
    const struct {
        StartStep refused;
        const char *message;
    } cases[] = {
        {StartStep::ResizeBuffers, "Couldn't resize swapchain"},
        {StartStep::CreateRenderTargetView, "CreateRenderTargetView failed"},
    };
    // The screenshot key below saves to the desktop, so the home folder is moved into the test's
    // own folder first.
    TemporaryHome home(folder);
    for (const auto &c : cases) {
        MessageCapture captured;
        refuseStartStep(c.refused);
        // The step is refused for this one resize. Left in force, it would also defeat the later
        // resize that has to bring the frame back.
        application->onSize(320, 200);
        refuseStartStep(StartStep::None);
        EXPECT_FALSE(application->canDrawFrame()) << c.message;
        EXPECT_EQ(application->backBuffer, nullptr);
        EXPECT_EQ(application->backBufferView, nullptr);
        EXPECT_EQ(application->backBufferTexture, -1);
        // Drawing past the main loop finds no view of the released targets.
        application->renderer->bindScreenTargets();
        application->renderer->clear(true, false, false, RectangleApp::ClearColor, 0, 0);
        Image image;
        // The call replaces this with its reason; the empty text keeps the comparison meaningful
        // if it doesn't.
        const char *failure = "";
        EXPECT_FALSE(application->readBackBuffer(image, failure));
        EXPECT_STREQ(failure, "there is no frame: the frame's targets are missing");
        EXPECT_EQ(framesOf(3), 0);
        // sendMessage returns after the key has been handled, so its error is already there for
        // the next line.
        sendMessage(application->window, WM_KEYDOWN, 120, 0);  // F9: a screenshot has no frame to take
        EXPECT_EQ(captured.errors(),
                  (std::vector<std::string>{c.message, "Couldn't save screenshot\nThe frame couldn't be read back"}))
            << "once, not at every frame";

        application->onSize(400, 300);
        EXPECT_EQ(framesOf(1), 1);
        expectFrameOfSize(400, 300);
        EXPECT_EQ(caption(), "Quillvane (400x300)");
        // The resize that works adds no message to the two.
        EXPECT_EQ(captured.errors().size(), 2u);
    }
}

// The screenshot key's notice, of the files saved or of why there are none, is drawn in the window's
// lower left corner with the GUI's font, white on a dark backdrop, until its time is up; a frame that
// takes longer, as one held up by a message box, counts as a quarter of a second.
TEST_F(OpenRectangleAppTest, TheScreenshotKeysNoticeIsDrawnOverTheFrameUntilItsTimeIsUp) {
    TemporaryHome home(folder);
    const std::string desktop = folder.path("Desktop");
    // The notice's rows, the backdrop's margin included; the frame rate is drawn at the top.
    const int top = 480 - 2 * int(Notice::Margin) - int(Notice::TextHeight), bottom = 480 - int(Notice::Margin) / 2;
    // Goes round the main loop so that the frame time can be fixed at 1 second instead of being
    // measured. The GUI is drawn last, and so lies over the picture.
    auto drawFrame = [&](Image &image) {
        application->frameTime = 1;
        application->beginFrame();
        application->drawFrame();
        application->drawGUI();
        application->renderer->finish();
        ASSERT_TRUE(application->readBackBuffer(image));
    };
    // The text's pixels: near white, where the clear colour and the rectangle have none.
    auto whitePixels = [&](const Image &image, int fromRow, int toRow) {
        // All three channels must be above 200. The clear colour reaches 153 at most and the
        // rectangle is pure red, so neither is counted.
        int count = 0;
        for (int y = fromRow; y < toRow; y++)
            for (int x = 0; x < 640; x++) {
                const uint8_t *p = image.getPixels() + (size_t(y) * 640 + size_t(x)) * 3;
                count += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return count;
    };
    // The order matters: the first case runs without a user-dirs file, and the one written for the
    // second stays there.
    const struct {
        const char *why;
        const char *desktopFolder;  // in the user-dirs file; empty: ~/Desktop
        std::string notice, printed;
    } cases[] = {
        {"saved", "", "Saved Screenshot00.dds and .png on the desktop",
         "Saved " + desktop + "/Screenshot00.dds and " + desktop + "/Screenshot00.png\n"},
        {"the desktop lies under a file", "file/Desktop",
         "Couldn't save screenshot: " + folder.path("file/Desktop") + ": Not a directory", ""},
    };
    // A plain file where the path needs a folder: nothing can be made below it, whoever runs the
    // test.
    TemporaryFolder::write(folder.path("file"), "not a folder");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        if (*c.desktopFolder)
            TemporaryFolder::write(folder.path("config/user-dirs.dirs"),
                                   std::string("XDG_DESKTOP_DIR=\"$HOME/") + c.desktopFolder + "\"\n");
        Image frame;
        drawFrame(frame);
        // In the second case this also shows that nothing of the first notice is left.
        ASSERT_EQ(whitePixels(frame, top, bottom), 0) << "no notice yet";

        testing::internal::CaptureStdout();
        sendMessage(application->window, WM_KEYDOWN, 120, 0);  // F9
        sendMessage(application->window, WM_KEYUP, 120, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        // Without this check a missing text would reach the string comparison below as a null
        // pointer.
        ASSERT_NE(application->notice.getText(), nullptr);
        EXPECT_EQ(application->notice.getText(), c.notice);

        int framesShown = 0;
        // The limit of 20 ends the loop if the notice doesn't go away; the count below then fails
        // instead of the test hanging.
        for (; framesShown < 20 && application->notice.getText(); framesShown++) {
            drawFrame(frame);
            EXPECT_GT(whitePixels(frame, top, bottom), 100) << "frame " << framesShown;
            EXPECT_EQ(whitePixels(frame, top - 40, top), 0) << "frame " << framesShown;
            // A pixel just inside the margin at the lower left, where the backdrop is. Of the
            // clear colour's channels blue is the brightest, 153, so darkening shows best there.
            const size_t corner = size_t(480 - Notice::Margin - 1) * 640 + size_t(Notice::Margin + 1);
            const uint8_t *backdrop = frame.getPixels() + corner * 3;
            EXPECT_LT(backdrop[2], unorm(0.6f)) << "darker than the clear colour";
        }
        // Each frame claims a whole second but counts for a quarter, so 12 frames make the 3
        // seconds; counted in full they would make 3.
        EXPECT_EQ(framesShown, 12) << "3 s in quarters of a second";
        drawFrame(frame);
        EXPECT_EQ(whitePixels(frame, top, bottom), 0) << "gone";
    }
    EXPECT_EQ(messages.errors(),
              std::vector<std::string>{"Couldn't save screenshot\n" + folder.path("file/Desktop") + ": Not a directory"});
}

// Handles are given out from 0 for each kind of state, so these numbers fix the order of creation:
// a state added in front of another of its kind shifts those behind it.
TEST_F(D3D10AppTest, OpenDeviceMakesTheStandardStatesInOrder) {
    journal.script = [&](RectangleApp &self, int) {
        EXPECT_EQ(self.clampLinearSampler, 0);
        EXPECT_EQ(self.mainFont, 0) << "the generated data's font, found from the program's folder";
        EXPECT_EQ(self.alphaBlendState, 0);
        EXPECT_EQ(self.depthOffState, 0);
        EXPECT_EQ(self.depthReadOnlyState, 1);
        EXPECT_EQ(self.cullNoneState, 0);
        EXPECT_EQ(self.cullBackState, 1);
        EXPECT_EQ(self.cullFrontState, 2);
        EXPECT_EQ(self.antiAliasList->selected, 0);
        EXPECT_FALSE(self.mouseCaptured);
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(D3D10AppTest, EveryFramePresentsWithTheSyncIntervalOfTheVSyncSetting) {
    for (uint32_t vSync : {1u, 0u}) {
        // Seven zeros and one digit make up the eight digits of a dword.
        writeStore("\"VSync\"=dword:0000000" + std::to_string(vSync) + "\n");
        // Without a fresh journal the second run would go on with the first one's frame numbers
        // and calls, and the script's frames 1 and 4 wouldn't come again.
        journal = RectangleJournal();
        std::vector<RecordedCall> presents;
        int swapInterval = -1;
        journal.script = [&](RectangleApp &self, int frame) {
            // The script runs before its frame is presented: recording from frame 1 and reading at
            // frame 4 covers the presents of frames 1, 2 and 3.
            if (frame == 1) self.device->counters().setRecording(true);
            if (frame == 4) {
                presents = self.device->counters().callsOf(DeviceCall::Present);
                // Must be asked while the window still exists, hence inside the script. The
                // starting value -1 matches neither setting.
                swapInterval = SDL_GL_GetSwapInterval();
                postMessage(self.window, WM_CLOSE, 0, 0);
            }
        };
        run();
        ASSERT_EQ(presents.size(), 3u) << "frames 1 to 3";
        for (const RecordedCall &present : presents) EXPECT_EQ(present.first, vSync) << "the sync interval";
        EXPECT_EQ(swapInterval, int(vSync)) << "the window's";
    }
}

TEST_F(D3D10AppTest, FullScreenStartCapturesTheMouse) {
    // The sizes are hexadecimal: 0x320 is 800 and 0x258 is 600.
    writeStore("\"Fullscreen\"=dword:00000001\n\"FullscreenWidth\"=dword:00000320\n\"FullscreenHeight\"=dword:00000258\n");
    bool captured = false;
    int width = 0;
    journal.script = [&](RectangleApp &self, int) {
        captured = self.mouseCaptured;
        width = self.width;
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    EXPECT_TRUE(captured);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(store().find("WindowedWidth"), std::string::npos) << "not saved in full screen";
}

TEST_F(D3D10AppTest, EightSamplesFallBackToFourAndTheSettingFollows) {
    // Made by hand instead of through run(), because the sample count, flags and depth format must
    // be set before the device is opened.
    app = new RectangleApp(journal);
    RectangleApp *application = static_cast<RectangleApp *>(app);
    application->samples = 8;
    application->flags = 0;
    application->depthFormat = FormatD24UnormS8Uint;
    Image image;
    journal.script = [&](RectangleApp &self, int) {
        EXPECT_EQ(self.sampleCount, 4);
        EXPECT_EQ(self.antiAliasSamples, 4);
        // The list's entries go by twos: entry 2 is four samples, entry 3 six.
        EXPECT_EQ(self.antiAliasList->selected, 2);
        // With flags at 0 the back buffer isn't registered as a texture, so there is no handle for
        // it.
        EXPECT_EQ(self.backBufferTexture, -1);
        EXPECT_NE(self.depthBufferView, nullptr);
        self.renderer->finish();
        EXPECT_TRUE(self.readBackBuffer(image)) << "resolved first";
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    runApplication();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0];
    ASSERT_EQ(image.getWidth(), 640);
    const uint8_t *inside = image.getPixels() + (size_t(RectangleApp::Top + 2) * 640 + RectangleApp::Left + 2) * 3;
    EXPECT_EQ(inside[0], 255);
    EXPECT_NE(store().find("\"AntiAliasSamples\"=dword:00000004"), std::string::npos);
}

TEST_F(D3D10AppTest, ScreenshotKeyWritesTheFrameAsDdsAndPngOnTheDesktop) {
    TemporaryHome home(folder);
    Image frame;
    journal.script = [&](RectangleApp &self, int frameNumber) {
        if (frameNumber != 2) return;
        self.renderer->finish();
        // Read before the key is sent, in the same frame, so the files can be compared with it
        // byte for byte.
        ASSERT_TRUE(self.readBackBuffer(frame));
        sendMessage(self.window, WM_KEYDOWN, 120, 0);  // F9
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0];

    ASSERT_EQ(frame.getFormat(), PixelFormat::RGB8);
    const uint8_t *red = frame.getPixels() + (size_t(RectangleApp::Top + 2) * 640 + RectangleApp::Left + 2) * 3;
    // Checked first, since three equally blank pictures would pass the comparisons below.
    ASSERT_EQ(std::vector<int>(red, red + 3), (std::vector<int>{255, 0, 0})) << "the frame has the rectangle";
    Image dds;
    ASSERT_TRUE(dds.readDds(folder.path("Desktop/Screenshot00.dds").c_str()));
    // Format and size must agree before the bytes are compared, because the length comes from the
    // other picture; the PNG below is treated the same way.
    ASSERT_EQ(dds.getFormat(), PixelFormat::RGB8);
    ASSERT_EQ(dds.getWidth(), 640);
    ASSERT_EQ(dds.getHeight(), 480);
    EXPECT_EQ(std::memcmp(dds.getPixels(), frame.getPixels(), frame.byteSize()), 0);
    RgbPicture png;
    ASSERT_TRUE(readPng(folder.path("Desktop/Screenshot00.png"), png));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    EXPECT_EQ(std::memcmp(png.rgb.data(), frame.getPixels(), frame.byteSize()), 0);
}

// openDevice as the entry sequence calls it, on machines that lack one part after another.
TEST_F(D3D10AppTest, EachFailureToOpenTheDeviceIsNamedAndOpenDeviceReturnsFalse) {
    // openDevice is called here without the run around it, so the test registers the window class
    // it needs and removes it at the end.
    WindowClass windowClass;
    windowClass.name = "Talvo";
    windowClass.procedure = windowProcedure;
    ASSERT_TRUE(registerWindowClass(windowClass));
    // Each case stops openDevice at a later point than the one before. The last two refuse no
    // step: a setting that can't be met does it, no samples at all or a colour format for the
    // depth buffer.
    const struct {
        StartStep refused;
        int samples;
        DxgiFormat depthFormat;
        const char *message;
    } cases[] = {
        {StartStep::CreateFactory, 1, FormatUnknown, "Couldn't create DXGIFactory"},
        {StartStep::EnumAdapters, 1, FormatUnknown, "No adapters found"},
        {StartStep::EnumOutputs, 1, FormatUnknown, "No outputs found"},
        {StartStep::CreateDevice, 1, FormatUnknown, "Couldn't create D3D10 device"},
        {StartStep::None, 0, FormatUnknown, "Couldn't create swapchain"},  // no sample count left to use
        {StartStep::None, 1, FormatR8G8B8A8Unorm, "Couldn't create main depth buffer"},  // not a depth format
    };
    for (const auto &c : cases) {
        // A new app for each case, so nothing half opened is carried into the next.
        RectangleApp *application = new RectangleApp(journal);
        app = application;
        application->samples = c.samples;
        application->depthFormat = c.depthFormat;
        application->loadConfig();
        application->buildOptionsDialog();
        MessageCapture captured;
        refuseStartStep(c.refused);
        EXPECT_FALSE(application->openDevice()) << c.message;
        // The refusal isn't tied to the app, so it has to be lifted here or it would reach what
        // runs next.
        refuseStartStep(StartStep::None);
        EXPECT_EQ(captured.errors(), std::vector<std::string>{c.message});
        // No run deletes this app, so the test does, and clears the pointer so that the fixture
        // isn't left with a deleted object.
        delete application;
        app = nullptr;
    }
    unregisterWindowClass("Talvo");
}

TEST_F(D3D10AppTest, SampleSearchStepsDownByTwo) {
    Device *device = nullptr;
    ASSERT_EQ(createDevice(nullptr, CreateDeviceSingleThreaded, &device), Result::Ok);
    uint32_t levels = 0;
    device->checkMultisampleQualityLevels(FormatR8G8B8A8UnormSrgb, 8, &levels);
    // The search can only be seen stepping down from 8 if 8 itself isn't to be had.
    ASSERT_EQ(levels, 0u) << "this test expects a device without 8 samples";
    EXPECT_EQ(findSampleCount(device, FormatR8G8B8A8UnormSrgb, 8), 4);
    // From 3 the next try is 1, so 2 is passed over. 0 has nothing below it and comes back as 0,
    // which is how openDevice ends up without a swapchain in the test above.
    EXPECT_EQ(findSampleCount(device, FormatR8G8B8A8UnormSrgb, 3), 1);
    EXPECT_EQ(findSampleCount(device, FormatR8G8B8A8UnormSrgb, 0), 0);
    releaseObject(device);
}

TEST_F(D3D10AppTest, SixSamplesChosenInTheOptionsDialogAreStoredByApplyAndShownAfterTheRestart) {
    std::string shownAfter;
    int storedAfter = 0;
    journal.script = [&](RectangleApp &self, int frame) {
        if (frame == 1) {
            // The key, the choice and the click are posted, so they wait in the queue in this
            // order and the main loop handles them after the script returns; the restart then
            // doesn't pull the device from under a running script.
            pressKey(self.window, 112, Delivery::Post);
            pickItem(self.window, *self.antiAliasList, 3, Delivery::Post);
            clickOn(self.window, *self.applyButton, Delivery::Post);
        }
        // The next frame already belongs to the restarted device, so the list and the setting are
        // looked at after the whole cycle.
        if (frame == 2) {
            const char *shown = self.antiAliasList->getItem(self.antiAliasList->selected);
            // A list without a selected item may give null, which a string can't be made from.
            shownAfter = shown ? shown : "";
            storedAfter = self.config.getInteger("AntiAliasSamples", -1);
            postMessage(self.window, WM_CLOSE, 0, 0);
        }
    };
    run();
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0];
    // One restart and no more, and the second device is opened in the window again.
    EXPECT_EQ(journal.calls,
              "init resetCamera openDevice load unload closeDevice openDevice load unload closeDevice exit deleted");
    EXPECT_EQ(shownAfter, "6x");
    EXPECT_EQ(storedAfter, 6);
    EXPECT_NE(store().find("\"AntiAliasSamples\"=dword:00000006"), std::string::npos) << store();
}

}  // namespace
