/*
 * Runs the application through its life and checks the order of its callbacks, what reaches the
 * settings file and how window messages turn into events. Tests on LifecycleTest hand a
 * RecordingApp to runApplication and act from inside the loop through the journal's script, which
 * gets the application and the frame number. Tests on OpenAppTest open the application and drive
 * it step by step with iterate, runFrame or sendMessage. In both, the journal collects what the
 * application was called with, and the checks compare it with the expected record.
 */
#include "RecordingApp.h"

#include "framework/EntrySequence.h"
#include "platform/Joystick.h"

#include <sys/stat.h>

#include <SDL.h>

namespace {

// The journal belongs to the fixture and not to the application, so it can still be read after the
// application has been deleted. A script has to post WM_CLOSE at some frame, or a successful run
// does not end.
class LifecycleTest : public AppTest {
protected:
    // Runs the whole program with a recording application; it is deleted at the end.
    int run(bool initResult = true, bool loadResult = true) {
        // Ownership passes to the entry sequence through the global app: the sequence deletes the
        // object and leaves app null, which is checked below. The pointer must not be used after
        // runApplication returns.
        RecordingApp *application = new RecordingApp(journal);
        application->initResult = initResult;
        application->loadResult = loadResult;
        app = application;
        int exitCode = runApplication();
        EXPECT_EQ(app, nullptr);
        return exitCode;
    }
    Journal journal;
};

TEST_F(LifecycleTest, EntrySequenceRunsInitCameraDeviceCycleAndExitInOrder) {
    journal.script = [](RecordingApp &self, int frame) {
        // Posting only queues the message, so frame 3 is still completed and counted before the
        // loop ends.
        if (frame == 3) postMessage(self.window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(journal.calls, "init resetCamera prepareDevice openDevice load unload closeDevice exit deleted");
    EXPECT_EQ(journal.frames, 3);
}

TEST_F(LifecycleTest, FailuresEndTheProgram) {
    // Init succeeds and load fails here. The device was opened, so it is closed again, but unload
    // is left out because nothing was loaded.
    EXPECT_EQ(run(true, false), 1);
    EXPECT_EQ(journal.calls, "init resetCamera prepareDevice openDevice load closeDevice exit deleted")
        << "one device attempt, exit once, no unload";
    EXPECT_EQ(journal.frames, 0);

    // Calls pile up in the journal, so a second run in the same test needs a fresh one. This also
    // drops the script, which is not needed when init fails and no frame is made.
    journal = Journal();
    EXPECT_EQ(run(false), 1);
    EXPECT_EQ(journal.calls, "init deleted");
}

TEST_F(LifecycleTest, AltEnterRestartsTheDeviceCycleKeepingTheCamera) {
    journal.script = [](RecordingApp &self, int frame) {
        // The frame number goes on counting over the restart. If it began at 1 again, the script
        // would ask for another restart in each cycle and would not reach the close at frame 2.
        if (frame == 1) {
            self.camPos = vec3(1, 2, 3);
            // 0x0D is the Enter key. The Alt state travels in the message's key data, so no real
            // key has to be held.
            postMessage(self.window, WM_SYSKEYDOWN, 0x0D, LParam(KeyDataAltDown));
        }
        if (frame == 2) postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    EXPECT_EQ(journal.calls,
              "init resetCamera prepareDevice openDevice load unload closeDevice prepareDevice "
              "openDevice(fullscreen) load unload closeDevice exit deleted");
    // The position set in frame 1 is still there when the second cycle opens the device, as
    // resetCamera runs once, before the first cycle.
    EXPECT_EQ(journal.camPosAtOpen, vec3(1, 2, 3));
    EXPECT_NE(store().find("\"Fullscreen\"=dword:00000001"), std::string::npos) << store();
}

TEST_F(LifecycleTest, ClosingSavesEverySettingAndAnUnchangedRunWritesNothing) {
    // The lower-case spelling checks that names are matched without regard to case. The values are
    // hexadecimal: 0x41 is 65 and 0x42 is 66, the numbers the script compares with.
    writeStore("\"keyleft\"=dword:00000041\n\"KeyBenchmark\"=dword:00000042\n");
    bool leftIsA = false, benchmarkIsB = false;
    journal.script = [&](RecordingApp &self, int frame) {
        leftIsA = self.leftKey == 65;
        benchmarkIsB = self.benchmarkKey == 66;
        if (frame == 1) postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    EXPECT_TRUE(leftIsA);
    EXPECT_TRUE(benchmarkIsB);
    EXPECT_EQ(journal.frames, 1);
    std::string saved = store();
    // KeyLeft and KeyBenchmark are left out of this list because the file already held them; they
    // are checked separately below.
    const char *names[] = {"ShowFPS", "InvertMouse", "MouseSensibility", "FullscreenWidth", "FullscreenHeight",
                           "Fullscreen", "WindowedWidth", "WindowedHeight", "AntiAliasSamples", "VSync", "KeyRight",
                           "KeyUp", "KeyDown", "KeyForward", "KeyBackward", "KeyReset", "KeyFPS", "KeyOptions",
                           "KeyScreenshot", "StrafeXAxis", "StrafeYAxis", "StrafeZAxis", "TurnXAxis", "TurnYAxis",
                           "StrafeXAxisInvert", "StrafeYAxisInvert", "StrafeZAxisInvert", "TurnXAxisInvert",
                           "TurnYAxisInvert", "OptionsButton"};
    for (const char *name : names) EXPECT_NE(saved.find("\"" + std::string(name) + "\"=dword:"), std::string::npos) << name;
    EXPECT_NE(saved.find("\"keyleft\"=dword:00000041"), std::string::npos) << "kept as spelled";
    EXPECT_NE(saved.find("\"KeyBenchmark\"=dword:00000042"), std::string::npos);
    EXPECT_NE(saved.find("\"WindowedWidth\"=dword:00000280"), std::string::npos) << "640";

    TemporaryFolder::write(storeFile, saved);
    // The inode number identifies the file itself, not its content. A save that puts a new file in
    // place of the old one would change the number even if the text stayed the same.
    struct stat before;
    stat(storeFile.c_str(), &before);
    journal = Journal();
    journal.script = [](RecordingApp &self, int) { postMessage(self.window, WM_CLOSE, 0, 0); };
    run();
    EXPECT_EQ(store(), saved);
    struct stat after;
    stat(storeFile.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was not rewritten";
}

// Each setting is compared with the value this run read at the start. KeyLeft was read as 0x41 and
// not touched, so the other program's 0x42 stays; VSync went from 0 to 1 in this run, so 1 is
// written; ShowFPS was read as 1 and not touched, so the 0 in the file stays.
TEST_F(LifecycleTest, ASettingChangedInTheFileByAnotherProgramSurvivesTheExitUnlessThisRunChangedIt) {
    writeStore("\"KeyLeft\"=dword:00000041\n\"VSync\"=dword:00000000\n\"ShowFPS\"=dword:00000001\n");
    journal.script = [&](RecordingApp &self, int frame) {
        if (frame != 1) return;
        // Meanwhile another program stores other keys and turns the frame-rate display off.
        writeStore("\"KeyLeft\"=dword:00000042\n\"VSync\"=dword:00000000\n\"ShowFPS\"=dword:00000000\n");
        self.vSync = true;
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    const std::string saved = store();
    EXPECT_NE(saved.find("\"KeyLeft\"=dword:00000042"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"VSync\"=dword:00000001"), std::string::npos) << "this run's change";
    EXPECT_NE(saved.find("\"ShowFPS\"=dword:00000000"), std::string::npos);
    EXPECT_NE(saved.find("\"KeyRight\"=dword:00000027"), std::string::npos) << "a setting new to the file";
}

TEST_F(LifecycleTest, TheStoredBenchmarkKeyTogglesTheLog) {
    writeStore("\"KeyBenchmark\"=dword:00000042\n");
    bool open = false, closed = false;
    journal.script = [&](RecordingApp &self, int frame) {
        // sendMessage handles the key before it returns, while postMessage waits for the loop.
        // That is why the state of the log can be read right after the sends in frame 2.
        if (frame == 1) sendMessage(self.window, WM_KEYDOWN, 0x42, 0);
        if (frame == 2) {
            open = self.benchmarkFile.isOpen();
            EXPECT_FALSE(self.keys[0x42]) << "the key's state is not recorded";
            // This key must do nothing now. If it still toggled, it would close the log and the
            // next key would open it again, so closed would end up false.
            sendMessage(self.window, WM_KEYDOWN, 121, 0);  // the default key, rebound
            sendMessage(self.window, WM_KEYDOWN, 0x42, 0);
            closed = !self.benchmarkFile.isOpen();
            postMessage(self.window, WM_CLOSE, 0, 0);
        }
    };
    run();
    EXPECT_TRUE(open);
    EXPECT_TRUE(closed);
    // The log lies in the program's folder, where the entry sequence went.
    EXPECT_EQ(TemporaryFolder::read("Benchmark.xls").rfind("Frames/s\n", 0), 0u);
    std::remove("Benchmark.xls");
}

// Here the file has no KeyBenchmark entry to begin with, and a changed field does not create one.
// An entry that is already in the file is read and kept, as the tests above show.
TEST_F(LifecycleTest, BenchmarkKeyIsNeverWrittenEvenWhenSetInMemory) {
    journal.script = [](RecordingApp &self, int) {
        self.benchmarkKey = 77;
        postMessage(self.window, WM_CLOSE, 0, 0);
    };
    run();
    EXPECT_EQ(store().find("KeyBenchmark"), std::string::npos) << store();
}

TEST_F(OpenAppTest, MinimisedWindowMakesNoFramesAndDoesNotPollTheJoystick) {
    JoystickCaps caps;
    // The event counts below hold only if the virtual stick is the one being polled, so a machine
    // with a joystick of its own skips the test.
    if (getJoystickCaps(0, caps)) GTEST_SKIP() << "this machine has a joystick";
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 5, 12, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Virtual buttons and axes are set through an open joystick, so the test keeps its own handle
    // until the end.
    SDL_Joystick *stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    open();
    iterate(2);
    EXPECT_EQ(journal.frames, 2);

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // One pass lets the loop take in the minimise event before the frame count is noted.
    iterate(1);
    // The button goes down while the window is minimised and stays down. No event may come until
    // the window is restored; then the first poll sees the change and the second poll sees none.
    SDL_JoystickSetVirtualButton(stick, 3, SDL_PRESSED);
    int framesBefore = journal.frames;
    iterate(2);
    EXPECT_EQ(journal.frames, framesBefore);
    EXPECT_EQ(journal.joystickEvents, 0);

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    iterate(2);
    EXPECT_EQ(journal.frames, framesBefore + 2);
    EXPECT_EQ(journal.joystickEvents, 1) << "one event for the press, none while it is held";
    EXPECT_TRUE(application->joystickButtons[3]);

    SDL_JoystickSetVirtualButton(stick, 3, SDL_RELEASED);
    iterate(1);
    EXPECT_EQ(journal.joystickEvents, 2);
    EXPECT_FALSE(application->joystickButtons[3]);

    // Only axes that changed since the last poll are reported, mapped onto -1 ... 1.
    journal.axisEvents.clear();
    SDL_JoystickSetVirtualAxis(stick, 2, 32767);
    // Two passes with the axis held at its end must give one event, since the second poll finds
    // the same value. The largest raw value, 32767, maps to exactly 1.
    iterate(1);
    iterate(1);
    ASSERT_EQ(journal.axisEvents.size(), 1u);
    EXPECT_EQ(journal.axisEvents[0].first, 2);
    EXPECT_FLOAT_EQ(journal.axisEvents[0].second, 1.0f);
    EXPECT_FLOAT_EQ(application->joystickAxes[2], 1.0f);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
}

// A whole step is 120 units. 60 + 60 makes one step; 100 + 200 is 300, which gives two steps in
// one event and leaves 60; 119 - 119 is 0 and gives none.
TEST_F(OpenAppTest, WheelRemaindersAddUpToWholeSteps) {
    open();
    const struct {
        int first, second;
        std::vector<int> steps;
    } cases[] = {{60, 60, {1}}, {-60, -60, {-1}}, {100, 200, {2}}, {119, -119, {}}};
    for (const auto &c : cases) {
        journal.wheelSteps.clear();
        // Without this the 60 left over from the third case would join the 119 of the fourth and
        // make a step of its own.
        application->input.wheelRemainder = 0;
        // The turn sits in the upper 16 bits of the parameter. For -60 the shift gives 0xFFC40000,
        // which reads back as -60 when the upper half is taken as signed.
        sendMessage(application->window, WM_MOUSEWHEEL, WParam(uint32_t(c.first) << 16), 0);
        sendMessage(application->window, WM_MOUSEWHEEL, WParam(uint32_t(c.second) << 16), 0);
        EXPECT_EQ(journal.wheelSteps, c.steps) << c.first << " then " << c.second;
    }
}

TEST_F(OpenAppTest, MouseMessagesBecomeMovesWithDeltasAndNumberedButtons) {
    open();
    WindowHandle window = application->window;
    sendMessage(window, WM_MOUSEMOVE, 0, makeLParam(100, 40));
    // The delta is taken from the previous position: 90 - 100 = -10 and -3 - 40 = -43. The
    // negative y also checks that coordinates are read as signed.
    sendMessage(window, WM_MOUSEMOVE, 0, makeLParam(90, -3));
    sendMessage(window, WM_RBUTTONDOWN, MouseKeyRight, makeLParam(90, 7));
    sendMessage(window, WM_RBUTTONUP, 0, makeLParam(90, 7));
    // The middle press leaves no entry in the expected list below, and neither it nor the right
    // button starts mouse look.
    sendMessage(window, WM_MBUTTONDOWN, MouseKeyMiddle, makeLParam(90, 7));
    EXPECT_FALSE(application->mouseCaptured);
    sendMessage(window, WM_LBUTTONDOWN, MouseKeyLeft, makeLParam(12, 34));
    EXPECT_TRUE(application->mouseCaptured) << "a left press that no widget takes starts mouse look";
    EXPECT_EQ(journal.mouseEvents, (std::vector<std::string>{"move 100,40 100,40", "move 90,-3 -10,-43",
                                                             "button 2 90,7 down", "button 2 90,7 up",
                                                             "button 0 12,34 down"}));
    application->captureMouse(false);
}

TEST_F(OpenAppTest, SizeMessageStoresTheSizeAndSetsTheCaption) {
    open();
    sendMessage(application->window, WM_SIZE, SizeRestored, makeLParam(800, 600));
    EXPECT_EQ(application->width, 800);
    EXPECT_EQ(application->height, 600);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindowOf(application->window)), "Quillvane (800x600)");
}

// Two frames of 0.05 s make a tenth of a second, so five frames give two lines and leave one frame
// counted towards the next. The rate is 1 / 0.05 = 20.
TEST_F(OpenAppTest, BenchmarkLogGetsTheFrameRateEveryTenthOfASecond) {
    open();
    std::string path = folder.path("Benchmark.xls");
    ASSERT_TRUE(application->benchmarkFile.open(path.c_str()));
    application->frameTime = 0.05f;
    application->tickClock();
    for (int i = 0; i < 5; i++) {
        // Set by hand before each frame, so that the logged rate does not depend on the speed of
        // the machine.
        application->frameTime = 0.05f;
        application->runFrame();
    }
    EXPECT_EQ(TemporaryFolder::read(path), "20.000000\n20.000000\n") << "each line is on disk as it comes";
    ASSERT_TRUE(application->benchmarkFile.finish());
    EXPECT_EQ(application->benchmarkFrames, 1);
    application->runFrame();
    EXPECT_EQ(application->benchmarkFrames, 0) << "cleared on every frame while no log is open";
}

TEST_F(OpenAppTest, CameraStandsStillWhileTheOptionsDialogIsShown) {
    open();
    // The key's state is set directly and stays down throughout, so the dialog is the only thing
    // that changes between the two halves of the test.
    application->keys[38] = 1;
    application->toggleOptions();
    iterate(2);
    EXPECT_EQ(application->camPos, vec3());
    application->toggleOptions();
    iterate(2);
    EXPECT_GT(application->camPos.z, 0);
}

TEST_F(OpenAppTest, WindowPosChangedCallsOnSizeOnlyForANewNonEmptyClientArea) {
    open();
    journal.sizes.clear();
    WindowPos moved;
    moved.flags = WindowPosNoSize;
    sendMessage(application->window, WM_WINDOWPOSCHANGED, 0, LParam(&moved));
    EXPECT_TRUE(journal.sizes.empty());

    WindowPos resized;
    // No size is filled in here; the reported 640x480 is that of the window's client area.
    sendMessage(application->window, WM_WINDOWPOSCHANGED, 0, LParam(&resized));
    EXPECT_EQ(journal.sizes, std::vector<std::string>{"640x480"});

    journal.sizes.clear();
    application->window->minimized = true;  // the client rectangle of a minimised window is empty
    sendMessage(application->window, WM_WINDOWPOSCHANGED, 0, LParam(&resized));
    // Put back at once, so that the window is not left marked as minimised when the fixture takes
    // it down.
    application->window->minimized = false;
    EXPECT_TRUE(journal.sizes.empty());
}

}  // namespace
