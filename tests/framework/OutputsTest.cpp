/*
 * Sends key presses, resizes and frames straight to an opened recording application and checks
 * what comes out: screenshot files, the window caption, the benchmark log, clipboard text and the
 * frame rate figure. The fixture opens the window before a test body runs, and its desktop path is
 * the one place the file helpers look, so moving the desktop has to change both that path and the
 * configuration. Failures are provoked with real file system faults, then looked for in the
 * message box, the output streams and the notice. The benchmark tests change the working directory
 * of the whole process and put it back at their end.
 */
#include "RecordingApp.h"
#include "TemporaryHome.h"

#include "platform/Clipboard.h"
#include "tests/platform/FailingWrites.h"
#include "tests/renderer/MessageCapture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// An opened application whose desktop folder lies in the test's temporary folder.
class OutputsTest : public OpenAppTest {
protected:
    void SetUp() override {
        OpenAppTest::SetUp();
        open();
    }
    // The desktop given by the user-dirs file instead of ~/Desktop.
    void moveDesktop(const std::string &path) {
        // Works on an application that is already open, since the tests expect the next screenshot
        // to follow the new setting. The folder itself is not created here; some failure cases
        // depend on it being absent.
        TemporaryFolder::write(folder.path("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + path + "\"\n");
        desktop = path;
    }
    std::string file(const std::string &name) const { return desktop + "/" + name; }
    // Every file on the desktop, sorted.
    std::vector<std::string> desktopFiles() const {
        // A desktop that can't be opened gives an empty list, so the cases with a missing desktop
        // compare empty with empty.
        std::vector<std::string> names;
        if (DIR *folder = opendir(desktop.c_str())) {
            // Only regular files count: a symbolic link planted on the desktop is left out and has
            // to be removed by name.
            while (dirent *entry = readdir(folder))
                if (entry->d_type == DT_REG) names.push_back(entry->d_name);
            closedir(folder);
        }
        // readdir gives names in no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Key 120 is 0x78, the default screenshot key. The binding is checked first, so that a changed
    // default shows up as such and not as a missing file.
    void pressScreenshotKey() {
        ASSERT_EQ(application->screenshotKey, 120u);
        EXPECT_TRUE(application->onKey(120, true));
        EXPECT_FALSE(application->keys[120]) << "the key's state is not recorded";
    }

    // Members are constructed before SetUp runs, so the temporary home is in place when open()
    // loads the configuration.
    TemporaryHome home{folder};
    std::string desktop = folder.path("Desktop");
    MessageCapture messages;
};

// The first case leaves a gap at 02, which is used before 05; the second has no gap, so the pair
// goes after the last number.
TEST_F(OutputsTest, ScreenshotTakesTheFirstNumberFreeForBothNames) {
    const struct {
        const char *present;  // the two-digit numbers of the files on the desktop
        const char *extension;
        const char *expected;
    } cases[] = {
        {"00 01 03 04", ".dds", "02"},
        {"00 01 02 03 04", ".png", "05"},  // a PNG alone keeps its number taken
        {"", "", "00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.present);
        // The pair saved by the case before would otherwise take a number in this one.
        for (const std::string &name : desktopFiles()) std::remove(file(name).c_str());
        std::vector<std::string> before;
        // Steps over two digits and a space, or over two digits alone at the end: in "00 01" the
        // offsets are 0, 3 and then 5, the terminator. An empty string gives no files.
        for (const char *n = c.present; *n; n += n[2] ? 3 : 2) {
            std::string name = "Screenshot" + std::string(n, 2) + c.extension;
            TemporaryFolder::write(file(name), "taken");
            before.push_back(name);
        }
        testing::internal::CaptureStdout();
        pressScreenshotKey();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(messages.shown().empty());
        std::vector<std::string> after = desktopFiles();
        std::string dds = std::string("Screenshot") + c.expected + ".dds", png = std::string("Screenshot") + c.expected + ".png";
        EXPECT_EQ(printed, "Saved " + file(dds) + " and " + file(png) + "\n");
        ASSERT_NE(application->notice.getText(), nullptr);
        // The notice has the bare names, while standard output has the full paths.
        EXPECT_EQ(application->notice.getText(), "Saved " + dds + " and .png on the desktop");
        before.push_back(dds);
        before.push_back(png);
        std::sort(before.begin(), before.end());
        EXPECT_EQ(after, before);
        Image written;
        ASSERT_TRUE(written.readDds(file(dds).c_str()));
        // 3 is the width of the picture that RecordingApp::readBackBuffer supplies.
        EXPECT_EQ(written.getWidth(), 3);
        for (const std::string &name : before) {
            if (name == dds || name == png) continue;
            EXPECT_EQ(TemporaryFolder::read(file(name)), "taken") << name;
        }
    }
}

// The message box, the line on standard error and the notice over the frame all name the folder or
// the file and the reason.
TEST_F(OutputsTest, FailedScreenshotSaysWhyAndWritesNothing) {
    const std::string failed = "Couldn't save screenshot";
    // The details are built with the table, before any case moves the desktop, so file() in them
    // still names the first desktop. The arrange functions run later, one per case.
    const struct {
        const char *why;
        std::function<void()> arrange;
        std::string detail;
        rlim_t sizeLimit;
    } cases[] = {
        {"all 100 numbers taken",
         [&] {
             // Odd numbers get a DDS file and even ones a PNG, so no number has both, yet a single
             // file is enough to take it.
             for (int i = 0; i < 100; i++) {
                 char name[32];
                 std::snprintf(name, sizeof(name), "Screenshot%02d.%s", i, i % 2 ? "dds" : "png");
                 TemporaryFolder::write(file(name), "taken");
             }
         },
         desktop + ": Screenshot00 to Screenshot99 are all taken", RLIM_INFINITY},
        {"the capture fails", [&] { application->backBufferReadable = false; }, "The frame couldn't be read back",
         RLIM_INFINITY},
        {"the disk fills", [] {}, "Couldn't write \"" + file("Screenshot00.dds") + "\": File too large", 64},
        // The DDS file is written, then the PNG can't be made: the DDS file goes too.
        {"the PNG can't be made",
         [&] {
             // The link's target lies in a folder that doesn't exist, so creating the PNG through
             // it fails. The expected message still names 00: the dangling link doesn't make the
             // number taken.
             ASSERT_EQ(symlink(folder.path("nowhere/Screenshot.png").c_str(), file("Screenshot00.png").c_str()), 0);
         },
         "Couldn't write \"" + file("Screenshot00.png") + "\": No such file or directory", RLIM_INFINITY},
        // Last, as the desktop stays moved.
        {"the desktop is missing", [&] { moveDesktop(folder.path("nowhere")); },
         folder.path("nowhere") + ": No such file or directory", RLIM_INFINITY},
        {"the desktop is a file", [&] { moveDesktop(folder.path("file")); }, folder.path("file") + ": Not a directory",
         RLIM_INFINITY},
        {"the desktop lies under a file", [&] { moveDesktop(folder.path("file/Desktop")); },
         folder.path("file/Desktop") + ": Not a directory", RLIM_INFINITY},
    };
    TemporaryFolder::write(folder.path("file"), "not a folder");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        MessageCapture capture;
        c.arrange();
        // Listed after the fault is arranged, so the comparison below shows both a file left
        // behind and one wrongly removed.
        std::vector<std::string> before = desktopFiles();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            // The 64 bytes are fewer than the 128 that a DDS file's header takes, so the first
            // file already fails. The inner block lifts the limit before the results are read.
            FileSizeLimit limit(c.sizeLimit);
            pressScreenshotKey();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const std::string printed = testing::internal::GetCapturedStderr();
        // The captured output is a file too, cut short by the same limit.
        if (c.sizeLimit == RLIM_INFINITY) {
            EXPECT_EQ(printed, "Error: " + failed + "\n" + c.detail + "\n");
        }
        EXPECT_EQ(capture.errors(), std::vector<std::string>{failed + "\n" + c.detail});
        ASSERT_NE(application->notice.getText(), nullptr);
        EXPECT_EQ(application->notice.getText(), failed + ": " + c.detail);
        EXPECT_EQ(desktopFiles(), before);
        for (const std::string &name : before) EXPECT_EQ(TemporaryFolder::read(file(name)), "taken") << name;
        for (const std::string &name : before) std::remove(file(name).c_str());
        // desktopFiles() leaves out the symbolic link, so the loop above doesn't remove it.
        std::remove(file("Screenshot00.png").c_str());
        application->backBufferReadable = true;
    }
}

// A path has at most 259 characters: a desktop folder of 242 takes the 17 of "/Screenshot00.dds" and no more.
TEST_F(OutputsTest, ScreenshotPathLongerThanTheLimitFailsCleanly) {
    for (size_t length : {242u, 243u, 300u}) {
        SCOPED_TRACE(length);
        std::string path = folder.root();
        while (path.size() < length) {
            // Adds a slash and at most 100 letters a turn, as a single name may not exceed 255.
            // From a root of 20 characters, 242 is reached by way of 121 and 222, the last name
            // having 19 letters.
            path += "/" + std::string(std::min<size_t>(length - path.size() - 1, 100), 'd');
            // The result is ignored: a longer path shares its first folders with the one before,
            // and those exist already.
            mkdir(path.c_str(), 0700);
        }
        ASSERT_EQ(path.size(), length);
        moveDesktop(path);
        MessageCapture capture;
        pressScreenshotKey();
        if (length == 242) {
            EXPECT_TRUE(capture.shown().empty());
            EXPECT_EQ(desktopFiles(), (std::vector<std::string>{"Screenshot00.dds", "Screenshot00.png"}));
        } else {
            EXPECT_EQ(capture.errors(), std::vector<std::string>{"Couldn't save screenshot\n" + path +
                                                                 ": a screenshot's path would be longer than 259 characters"});
            EXPECT_TRUE(desktopFiles().empty());
        }
    }
}

TEST_F(OutputsTest, CaptionIsCutToItsBufferForALongTitle) {
    application->title = std::string(300, 't');
    // The resize is what brings the new title into the caption; of its 300 letters 255 remain, and
    // the new size is still taken over.
    application->onSize(800, 600);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(sdlWindowOf(application->window))), std::string(255, 't'));
    EXPECT_EQ(application->width, 800);
}

TEST_F(OutputsTest, UnwritableBenchmarkLogLeavesBenchmarkingOffSilently) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    // The log is opened by a relative name, so the working directory decides where it goes.
    ASSERT_EQ(chdir(folder.root().c_str()), 0);
    mkdir("Benchmark.xls", 0700);  // a folder where the log would go
    application->toggleBenchmark();
    EXPECT_FALSE(application->benchmarkFile.isOpen());
    EXPECT_TRUE(messages.shown().empty());
    // With benchmarking on, this frame would be counted; the zero below shows that it stayed off.
    application->frameTime = 0.5f;
    application->runFrame();
    EXPECT_EQ(application->benchmarkFrames, 0);
    // Later tests share this process and must not be left in the temporary folder.
    ASSERT_EQ(chdir(previous), 0);
}

// A log that can't be written any more is reported once, taken away, and benchmarking ends.
TEST_F(OutputsTest, BenchmarkLogThatFailsEndsWithOneMessage) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder.root().c_str()), 0);
    const struct {
        const char *why;
        bool device;
        const char *reason;
    } cases[] = {
        {"on a full device", true, "No space left on device"},
        // "Frames/s" and one line fit; the second line doesn't.
        {"when the disk fills", false, "File too large"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        if (c.device) {
            // Opening the device succeeds and only writing to it fails, so the error comes after
            // benchmarking has begun.
            ASSERT_TRUE(makeFullDevice("Benchmark.xls")) << "no device node can be made here";
        }
        MessageCapture capture;
        {
            FileSizeLimit limit(c.device ? RLIM_INFINITY : 20);
            application->toggleBenchmark();
            EXPECT_TRUE(application->benchmarkFile.isOpen());
            application->frameTime = 0.5f;
            // More frames than the failure needs: a message repeated at a later frame would make
            // the list below longer than one.
            for (int i = 0; i < 5; i++) application->runFrame();
        }
        EXPECT_EQ(capture.errors(),
                  std::vector<std::string>{std::string("Couldn't write \"Benchmark.xls\": ") + c.reason});
        EXPECT_FALSE(application->benchmarkFile.isOpen());
        EXPECT_EQ(application->benchmarkFrames, 0);
        if (c.device) {
            EXPECT_TRUE(isCharacterDevice("Benchmark.xls")) << "the device stays";
        } else {
            EXPECT_FALSE(TemporaryFolder::exists("Benchmark.xls")) << "the log cut short is gone";
        }
        // The device node outlives its case and would stand in the way of the regular file that
        // the next one needs.
        std::remove("Benchmark.xls");
    }
    ASSERT_EQ(chdir(previous), 0);
}

std::string clipboardText() {
    // SDL hands over a string that the caller must release with SDL_free, so it is copied first;
    // null becomes an empty string.
    char *text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

TEST_F(OutputsTest, F12CopiesTheCameraPoseAsSourceText) {
    application->camPos = vec3(1992, 30, -432);
    application->wx = 0.1f;
    application->wy = -3.25f;
    application->onKey(123, true);
    // Fifteen decimals show the float as stored: 0.1f appears as 0.100000001490116, while -3.25 is
    // exact in binary.
    EXPECT_EQ(clipboardText(),
              "camPos = vec3(1992.000000000000000f, 30.000000000000000f, -432.000000000000000f);\r\n"
              "wx = 0.100000001490116f;\r\n"
              "wy = -3.250000000000000f;\r\n");
    EXPECT_TRUE(application->keys[123]) << "key handling goes on";

    // The largest float needs the whole of every number.
    application->camPos = vec3(-3.40282347e38f, 0, 0);
    application->onKey(123, true);
    // The 71 characters are 14 up to the bracket, the sign, 39 digits, the point, 15 decimals and
    // the f.
    EXPECT_EQ(clipboardText().substr(0, 71),
              "camPos = vec3(-340282346638528859811704183484516925440.000000000000000f");

    // The clipboard held elsewhere: the pose is not copied.
    ASSERT_TRUE(openClipboard(nullptr));
    // A value not copied before, so finding it in the clipboard would mean that the pose got
    // through. The failure also shows no message.
    application->wy = 1;
    application->onKey(123, true);
    closeClipboard();
    EXPECT_EQ(clipboardText().find("wy = 1.0"), std::string::npos);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(OutputsTest, F12AlsoBoundToScreenshotsDoesBoth) {
    application->screenshotKey = 123;
    application->camPos = vec3(1, 2, 3);
    EXPECT_TRUE(application->onKey(123, true));
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(clipboardText().rfind("camPos = vec3(1.000000000000000f, 2.000000000000000f, 3.000000000000000f);", 0), 0u);
    EXPECT_EQ(desktopFiles(), (std::vector<std::string>{"Screenshot00.dds", "Screenshot00.png"}));
}

TEST_F(OutputsTest, FrameRateDisplayStartsAtZeroThenCountsFromATenth) {
    application->showFPS = true;
    application->frameTime = 0.02f;
    application->drawGUI();
    EXPECT_EQ(application->frameRate.shown, 0);
    application->frameTime = 0.01f;
    application->drawGUI();
    EXPECT_EQ(application->frameRate.shown, 8) << "1 / (0.1 + 0.02) to the nearest whole number";

    // Switched off, the display counts nothing.
    application->showFPS = false;
    // A copy of the counters, to be compared after twenty draws that must leave them alone.
    FrameRateDisplay before = application->frameRate;
    for (int i = 0; i < 20; i++) application->drawGUI();
    EXPECT_EQ(application->frameRate.frames, before.frames);
    EXPECT_EQ(application->frameRate.time, before.time);

    // From then on: the frames of at least a tenth of a second, rounded.
    FrameRateDisplay display;
    // The frames of the second to fifth steps add up to 0.12 s, but the figure for them appears
    // only at the sixth: a step first shows what was gathered before it, then counts its own
    // frame.
    const float times[] = {0.05f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f};
    const int shown[] = {0, 7, 7, 7, 7, 33};  // 1 / 0.15 = 6.7; then 4 frames / 0.12 s = 33.3
    for (int i = 0; i < 6; i++) EXPECT_EQ(display.step(times[i]), shown[i]) << i;
}

}  // namespace
