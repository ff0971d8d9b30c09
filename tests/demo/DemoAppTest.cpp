// The demo application on the device, offscreen, with the generated scene data: its frame, the F5
// toggle, the edge pass's screen constants after a resize, and the program's command line.
#include "tests/demo/LoadedDemo.h"
#include "tests/demo/RunProgram.h"
#include "tests/framework/RecordingApp.h"
#include "tests/framework/WindowClicks.h"
#include "tests/platform/FailingWrites.h"
#include "tests/renderer/MessageCapture.h"

#include "device/Device.h"
#include "device/DeviceResources.h"
#include "device/StartRefusal.h"
#include "gui/CheckBox.h"
#include "gui/Dialog.h"
#include "gui/DropDownList.h"
#include "gui/PushButton.h"

#include <unistd.h>

#include <cstdlib>

namespace {

constexpr unsigned F5 = 116;

// A widget in front that takes every key, as a key-capture button does while it waits.
class KeyTaker : public Widget {
public:
    KeyTaker() : Widget(0, 0, 10, 10) {}
    bool onKey(unsigned, bool) override { return true; }
    void draw(Renderer *, int, int, int, int) override {}
};

class DemoAppTest : public AppTest {
protected:
    void open(int width, int height) {
        ASSERT_TRUE(loaded.open(width, height)) << loaded.failedStep;
        demo = loaded.demo;
    }
    void TearDown() override {
        loaded.close();
        EXPECT_EQ(messages.errors(), expectedErrors);
        AppTest::TearDown();
    }
    void drawFrame(Image &image) { ASSERT_TRUE(loaded.drawFrame(&image)); }
    // The G-buffer targets' sizes as "WxH".
    std::vector<std::string> gBufferSizes() const {
        std::vector<std::string> sizes;
        for (int target : {demo->baseRT, demo->normalRT, demo->depthRT}) {
            const auto *texture = static_cast<const Texture2D *>(demo->renderer->getTextureResource(target));
            sizes.push_back(std::to_string(texture->getDesc().width) + "x" + std::to_string(texture->getDesc().height));
        }
        return sizes;
    }

    LoadedDemo loaded;
    App *demo = nullptr;
    MessageCapture messages;
    std::vector<std::string> expectedErrors;  // the error boxes the test makes, in order
};

TEST_F(DemoAppTest, TheStartPoseIsLitAndTheEdgePassChangesOnlySomePixels) {
    const int width = 320, height = 240;
    open(width, height);
    Image edgesOff, edgesOn;
    demo->edgeCheckBox->checked = false;
    drawFrame(edgesOff);
    demo->edgeCheckBox->checked = true;
    drawFrame(edgesOn);
    ASSERT_EQ(edgesOff.getFormat(), PixelFormat::RGB8);
    ASSERT_EQ(edgesOn.byteSize(), edgesOff.byteSize());

    const int pixels = width * height;
    int dark = 0, changed = 0;
    long brightness = 0;
    for (int i = 0; i < pixels; i++) {
        const uint8_t *off = edgesOff.getPixels() + 3 * i, *on = edgesOn.getPixels() + 3 * i;
        const int sum = off[0] + off[1] + off[2];
        brightness += sum;
        if (sum < 30) dark++;
        if (off[0] != on[0] || off[1] != on[1] || off[2] != on[2]) changed++;
    }
    // Light seams or a missing light pass show as black pixels; the corridor is lit everywhere.
    EXPECT_LT(dark, pixels / 100);
    EXPECT_GT(brightness / (3 * pixels), 60);
    EXPECT_GT(changed, 100) << "the edge pass drew nothing";
    EXPECT_LT(changed, pixels / 3) << "the edge pass changed more than the pixels along edges";
}

// Seen from here along the wall, llvmpipe's anisotropic sampling never finished the frame. The
// alarm ends a frame that hangs, and with it the test program, instead of holding up the suite.
TEST_F(DemoAppTest, TheFrameAlongTheWallFinishes) {
    open(640, 480);
    demo->camPos = vec3(1958.07715f, 30, -605);
    demo->wx = 0.078f;
    demo->wy = 0.161667079f;
    demo->edgeCheckBox->checked = false;
    alarm(120);
    Image frame;
    drawFrame(frame);
    alarm(0);
    EXPECT_EQ(frame.getWidth(), 640);
}

TEST_F(DemoAppTest, F5FlipsTheCheckBoxUnlessAWidgetTakesTheKey) {
    open(160, 120);
    ASSERT_FALSE(demo->optionsDialog->visible);
    ASSERT_TRUE(demo->edgeCheckBox->checked);
    EXPECT_FALSE(demo->onKey(F5, true));
    EXPECT_FALSE(demo->edgeCheckBox->checked);
    demo->onKey(F5, false);
    EXPECT_FALSE(demo->edgeCheckBox->checked) << "a release doesn't flip it";
    demo->onKey(F5, true);
    EXPECT_TRUE(demo->edgeCheckBox->checked);

    demo->widgets.addFirst(new KeyTaker());
    EXPECT_TRUE(demo->onKey(F5, true));
    EXPECT_TRUE(demo->edgeCheckBox->checked);
}

// The demo draws with one sample whatever the settings hold, so its options dialog shows the
// anti-aliasing list greyed at "None": a click doesn't open it, and "Apply" keeps the stored count.
TEST_F(DemoAppTest, TheAntiAliasingListIsGreyedAtNoneTakesNoClickAndApplyKeepsTheStoredCount) {
    writeStore("\"AntiAliasSamples\"=dword:00000004\n");
    open(640, 480);
    const DropDownList &list = *demo->antiAliasList;
    EXPECT_EQ(demo->sampleCount, 1);
    EXPECT_FALSE(list.enabled);
    EXPECT_STREQ(list.getItem(list.selected), "None");

    pressKey(demo->window, 112);  // F1
    ASSERT_TRUE(demo->optionsDialog->visible);
    clickOn(demo->window, list);  // would open it
    clickAt(demo->window, list.x + list.width - list.height * 0.5f, list.y + list.height * 0.75f);  // would step on
    EXPECT_FALSE(list.isOpen);
    EXPECT_STREQ(list.getItem(list.selected), "None");

    // Disabled, the box is filled with half its yellow, opaque: nothing of the blue-green dialog
    // or the scene shows through, as it does through the enabled colour.
    demo->beginFrame();
    demo->drawFrame();
    demo->drawGUI();
    demo->renderer->finish();
    Image frame;
    ASSERT_TRUE(demo->readBackBuffer(frame));
    demo->endFrame();
    const int x = int(list.x + list.width - list.height) - 8, y = int(list.y + list.height * 0.5f);
    const uint8_t *fill = frame.getPixels() + (size_t(y) * 640 + size_t(x)) * 3;
    EXPECT_GT(fill[0], 60);
    EXPECT_EQ(fill[1], fill[0]);
    EXPECT_EQ(fill[2], 0);

    clickOn(demo->window, *demo->applyButton);
    EXPECT_EQ(demo->window, nullptr) << "the device cycle ended";
    EXPECT_EQ(demo->config.getInteger("AntiAliasSamples", -1), 4);
    loaded.close();
    EXPECT_NE(store().find("\"AntiAliasSamples\"=dword:00000004"), std::string::npos) << store();
}

// The east wing's corridor has its side wall at z = 288, facing -z; yaw 0 looks along +z. The
// camera's sphere has a radius of 35.
TEST_F(DemoAppTest, FlyingIntoAWallStopsTheCameraItsCollisionRadiusInFrontOfIt) {
    open(160, 120);
    const float startZ = 150, wallZ = 288, stop = wallZ - 35;
    int exitCode;
    // The first frame is slow; the flight's steps are short frames.
    ASSERT_TRUE(runLoopIteration(exitCode));
    demo->tickClock();
    demo->camPos = vec3(1296, 30, startZ);
    demo->wx = demo->wy = 0;
    postMessage(demo->window, WM_KEYDOWN, demo->forwardKey, 0);
    // Held for as long as a free flight would take to pass the wall by 200 units.
    const float freeFlight = wallZ + 200 - startZ;
    float flight = 0;
    for (int frame = 0; frame < 1000 && flight < freeFlight; frame++) {
        ASSERT_TRUE(runLoopIteration(exitCode));
        flight += demo->frameTime * demo->speed;
        ASSERT_LE(demo->camPos.z, stop + 1e-3f) << "frame " << frame;
    }
    postMessage(demo->window, WM_KEYUP, demo->forwardKey, 0);
    ASSERT_TRUE(runLoopIteration(exitCode));
    EXPECT_GE(flight, freeFlight);
    EXPECT_NEAR(demo->camPos.z, stop, 1e-2f);
    EXPECT_NEAR(demo->camPos.x, 1296, 1e-2f);
    EXPECT_NEAR(demo->camPos.y, 30, 1e-2f);
}

TEST_F(DemoAppTest, AResizeKeepsTheGBufferAndTheEdgeConstantsAtTheWindowSize) {
    open(160, 120);
    demo->onSize(200, 100);
    for (int target : {demo->baseRT, demo->normalRT, demo->depthRT}) {
        const auto *texture = static_cast<const Texture2D *>(demo->renderer->getTextureResource(target));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getDesc().width, 200u);
        EXPECT_EQ(texture->getDesc().height, 100u);
    }
    const vec4 scaleBias = demo->edgeScaleBias();
    EXPECT_EQ(scaleBias.x, 100);
    EXPECT_EQ(scaleBias.y, -50);
    EXPECT_EQ(scaleBias.z, 100);
    EXPECT_EQ(scaleBias.w, 50);
    float pixelSize[2];
    demo->edgePixelSize(pixelSize);
    EXPECT_FLOAT_EQ(pixelSize[0], 1.0f / 200);
    EXPECT_FLOAT_EQ(pixelSize[1], 1.0f / 100);
    Image frame;
    drawFrame(frame);
    EXPECT_EQ(frame.getWidth(), 200);
    EXPECT_EQ(frame.getHeight(), 100);
}

// The G-buffer goes with the frame's targets: a size the device can't make leaves both as they were
// and frames go on; while the targets can't be made again no frame is drawn, until a later resize
// makes them and the G-buffer at their size.
TEST_F(DemoAppTest, AFailedResizeLeavesTheGBufferWithTheFrameAndNoFrameIsDrawnWithoutTargets) {
    open(160, 120);
    int exitCode;
    auto framesOf = [&](int iterations) {
        const int before = demo->driver.framesDrawn();
        for (int i = 0; i < iterations; i++) EXPECT_TRUE(runLoopIteration(exitCode));
        return demo->driver.framesDrawn() - before;
    };
    const std::vector<std::string> small(3, "160x120"), large(3, "200x100");
    expectedErrors = {"Couldn't resize the frame to 16385x100: the device makes 1 to 16384 pixels a side"};
    demo->onSize(int(Device::MaxTextureSize) + 1, 100);
    EXPECT_EQ(messages.errors(), expectedErrors);
    EXPECT_EQ(gBufferSizes(), small);
    EXPECT_EQ(framesOf(2), 2);
    Image frame;
    drawFrame(frame);
    EXPECT_EQ(frame.getWidth(), 160);

    expectedErrors.push_back("Couldn't resize swapchain");
    refuseStartStep(StartStep::ResizeBuffers);
    demo->onSize(200, 100);
    refuseStartStep(StartStep::None);
    EXPECT_FALSE(demo->canDrawFrame());
    EXPECT_EQ(gBufferSizes(), small) << "not resized without the frame's targets";
    EXPECT_EQ(framesOf(3), 0);
    EXPECT_EQ(messages.errors(), expectedErrors) << "once, not at every frame";

    demo->onSize(200, 100);
    EXPECT_EQ(gBufferSizes(), large);
    EXPECT_EQ(framesOf(1), 1);
    drawFrame(frame);
    ASSERT_EQ(frame.getWidth(), 200);
    ASSERT_EQ(frame.getHeight(), 100);
    long brightness = 0;
    for (size_t i = 0; i < frame.byteSize(); i++) brightness += frame.getPixels()[i];
    EXPECT_GT(brightness, long(frame.byteSize()) * 10) << "lit";
}

TEST_F(DemoAppTest, TheCommandLinesSizeAndHeadlessModeAreNotStored) {
    writeStore("\"Fullscreen\"=dword:00000001\n\"WindowedWidth\"=dword:00000320\n"
               "\"WindowedHeight\"=dword:00000258\n");
    open(160, 120);
    EXPECT_EQ(demo->width, 160);
    EXPECT_FALSE(demo->fullscreen);
    demo->closeWindow(true);  // as the window's close message ends a run
    loaded.close();
    const std::string stored = store();
    EXPECT_NE(stored.find("\"Fullscreen\"=dword:00000001"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"WindowedWidth\"=dword:00000320"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"WindowedHeight\"=dword:00000258"), std::string::npos) << stored;
}

// The last frame of a run that can't be read back is named with the reason and fails the run.
TEST_F(DemoAppTest, ARunWhoseFrameCantBeReadBackFailsNamingTheFile) {
    TemporaryFolder folder;
    const std::string path = folder.path("shot.png");
    open(160, 120);
    demo->driver.plan.frames = 2;
    demo->driver.plan.screenshot = path;
    expectedErrors = {"Couldn't write \"" + path + "\": the device couldn't make a texture to copy the frame into"};
    refuseStartStep(StartStep::CreateStagingTexture);
    int exitCode = 0, iterations = 0;
    while (runLoopIteration(exitCode) && iterations++ < 100) {
    }
    refuseStartStep(StartStep::None);
    // This loop took the run's quit message; the tear-down waits for one of its own.
    postQuitMessage(0);
    EXPECT_EQ(demo->driver.framesDrawn(), 2);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(messages.errors(), expectedErrors);
    EXPECT_FALSE(TemporaryFolder::exists(path));
}

// The program itself: a bad option is named and ends the program with status 2 before anything opens.
TEST(DemoProgramTest, BadOptionsExitWithStatus2) {
    const char *const badOptions[] = {"--size 640", "--size 0x480", "--frames -3", "--frames", "--camera 1,2,3",
                                      "--edge-aa maybe", "--screenshot", "--fly", "--out"};
    for (const char *options : badOptions) {
        SCOPED_TRACE(options);
        std::string text;
        EXPECT_EQ(runProgram(options, text), 2);
        EXPECT_NE(text.find("quillvane: "), std::string::npos) << text;
        EXPECT_NE(text.find("Usage:"), std::string::npos) << text;
    }
}

// An evaluation that can't write its files says so and ends with status 1, not as a success.
TEST(DemoProgramTest, AFailedEvaluationExitsWithStatus1) {
    std::string text;
    EXPECT_EQ(runProgram("--evaluate --size 64x48 --out /dev/null/evaluation", text), 1);
    EXPECT_NE(text.find("Couldn't make the folder \"/dev/null/evaluation\""), std::string::npos) << text;
}

// A frame that can't be saved is named with the reason and fails the run; nothing claims it was saved.
// The full device is a node of its own in the test's folder, so the machine's /dev/full is never at stake.
TEST(DemoProgramTest, AScreenshotThatCantBeWrittenFailsTheRun) {
    for (const char *name : {"full.png", "full.dds"}) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        const std::string full = folder.path(name);
        ASSERT_TRUE(makeFullDevice(full)) << "no device node can be made here";
        std::string output;
        EXPECT_EQ(runProgram("--headless --frames 2 --size 160x120 --screenshot " + full, output), 1);
        EXPECT_NE(output.find("Couldn't write \"" + full + "\": No space left on device"), std::string::npos)
            << output;
        EXPECT_EQ(output.find("wrote"), std::string::npos) << output;
        EXPECT_TRUE(isCharacterDevice(full));
    }
}

// Offscreen and without options the program flies through and saves two pictures; when the second
// can't be written the run fails.
TEST(DemoProgramTest, AFlyThroughWhosePictureCantBeWrittenFailsTheRun) {
    TemporaryFolder folder;
    const std::string edgesOff = folder.path("quillvane-edges-off.png");
    const std::string edgesOn = folder.path("quillvane-edges-on.png");
    // A link into a folder that doesn't exist: the name is free, but no file can be made there.
    ASSERT_EQ(symlink(folder.path("missing/picture.png").c_str(), edgesOn.c_str()), 0);
    std::string output;
    EXPECT_EQ(runProgram("", output, folder.root()), 1);
    EXPECT_NE(output.find("Couldn't write \"" + edgesOn + "\": No such file or directory"), std::string::npos)
        << output;
    EXPECT_NE(output.find("; wrote " + edgesOff + "; couldn't write " + edgesOn + "\n"), std::string::npos) << output;
}

}  // namespace
