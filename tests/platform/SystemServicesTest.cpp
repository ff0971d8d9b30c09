/*
 * Checks the small services the platform layer offers beside windows: the program's path, timing
 * and processor pinning, the desktop folder, message boxes, the clipboard and the choice of video
 * driver. The tests call the real system and compare with what it reports directly, through
 * getcwd, sched_getaffinity or SDL. Where the result depends on the environment, a test first sets
 * or clears the variables concerned. Message boxes are caught by a sink function that stores them
 * in variables of this file.
 */
#include "TemporaryFolder.h"

#include "platform/Clipboard.h"
#include "platform/DesktopFolder.h"
#include "platform/MessageBox.h"
#include "platform/SystemServices.h"
#include "platform/VideoSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>

TEST(SystemServices, ProgramFolderBecomesTheCurrentDirectory) {
    char path[4096];
    unsigned length = getModuleFileName(path, sizeof(path));
    ASSERT_GT(length, 0u);
    // The length leaves out the terminating zero, and 0 stands for failure.
    EXPECT_EQ(length, std::strlen(path));
    EXPECT_NE(std::strstr(path, "/tests_platform"), nullptr) << path;
    char tooSmall[8];
    EXPECT_EQ(getModuleFileName(tooSmall, sizeof(tooSmall)), 0u) << "a cut path names another folder";

    *std::strrchr(path, '/') = '\0';
    ASSERT_TRUE(setCurrentDirectory(path));
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
    // getcwd gives the path with symbolic links resolved, so the expected path has to be resolved
    // as well before the two are compared.
    char resolved[4096];
    ASSERT_NE(realpath(path, resolved), nullptr);
    EXPECT_STREQ(current, resolved);
    EXPECT_FALSE(setCurrentDirectory("/no/such/folder"));
}

TEST(SystemServices, CounterSleepAndProcessorPinning) {
    // One count is a nanosecond, so the 20 milliseconds below are 20 * 1000000 counts.
    EXPECT_EQ(getPerformanceFrequency(), 1000000000);
    int64_t before = getPerformanceCounter();
    sleepMilliseconds(20);
    EXPECT_GE(getPerformanceCounter() - before, 20 * 1000000) << "sleeps at least as long as asked";

    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    // Finds the lowest processor this thread may use, which needn't be number 0 when the test
    // itself runs under a restricted set.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) first++;
    ASSERT_TRUE(pinThreadToFirstProcessor());
    cpu_set_t pinned;
    ASSERT_EQ(sched_getaffinity(0, sizeof(pinned), &pinned), 0);
    EXPECT_EQ(CPU_COUNT(&pinned), 1);
    EXPECT_TRUE(CPU_ISSET(first, &pinned));

    // Threads started meanwhile (the GL driver's workers) may use every processor the thread had;
    // afterwards the thread is pinned again.
    {
        // Lifts the pinning for as long as the object lives. The braces matter, as its destructor
        // pins the thread again before the next check.
        ThreadStartUnpinned starting;
        cpu_set_t during;
        ASSERT_EQ(sched_getaffinity(0, sizeof(during), &during), 0);
        EXPECT_TRUE(CPU_EQUAL(&during, &allowed));
    }
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof(after), &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&after, &pinned));
}

TEST(DesktopFolder, UserDirsEntryElseDesktopInHome) {
    TemporaryFolder folder;
    setenv("HOME", folder.root().c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.path("config").c_str(), 1);
    mkdir(folder.path("config").c_str(), 0700);
    struct Case {
        const char *userDirs;  // null: no user-dirs file
        std::string expected;
    };
    // The case without a file has to come first, since each later one leaves its file behind for
    // the next to overwrite. Entries that are relative or lack the closing quote fall back to
    // Desktop in the home folder, and "$HOME/" gives the home folder without the slash.
    const Case cases[] = {
        {nullptr, folder.path("Desktop")},
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         folder.path("Schreibtisch")},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", folder.root()},
        {"XDG_DESKTOP_DIR=\"relative/desk\"\n", folder.path("Desktop")},
        {"XDG_DESKTOP_DIR=\"$HOME/unterminated\n", folder.path("Desktop")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.userDirs ? test.userDirs : "(no file)");
        if (test.userDirs) TemporaryFolder::write(folder.path("config/user-dirs.dirs"), test.userDirs);
        char desktop[4096];
        ASSERT_TRUE(getDesktopFolder(desktop, sizeof(desktop)));
        EXPECT_EQ(std::string(desktop), test.expected);
    }
    char tiny[4];
    EXPECT_FALSE(getDesktopFolder(tiny, sizeof(tiny)));
    // A chosen desktop too long for the buffer is refused, not exchanged for ~/Desktop, which fits.
    TemporaryFolder::write(folder.path("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/" + std::string(300, 'd') + "\"\n");
    // Too small for the 300 letters of the name, but ample for the fallback path, so a wrong
    // fallback would show as success.
    char desktop[260];
    EXPECT_FALSE(getDesktopFolder(desktop, sizeof(desktop)));
    EXPECT_FALSE(TemporaryFolder::exists(folder.path("Desktop"))) << "the folder is not created";
}

namespace {

// File-level variables, because the sink is a plain function pointer and can't carry any state.
std::string sunkText, sunkCaption;
unsigned sunkFlags = 0;

void recordMessageBox(const char *text, const char *caption, unsigned flags) {
    sunkText = text;
    sunkCaption = caption;
    sunkFlags = flags;
}

}  // namespace

TEST(MessageBox, SinkReceivesTheBoxAndWithoutADisplayTheTextGoesToStandardError) {
    setMessageBoxSink(recordMessageBox);
    EXPECT_EQ(showMessageBox("Couldn't create texture", "Error", MessageBoxIconError), MessageBoxOk);
    EXPECT_EQ(sunkText, "Couldn't create texture");
    EXPECT_EQ(sunkCaption, "Error");
    EXPECT_EQ(sunkFlags, static_cast<unsigned>(MessageBoxIconError));
    // Setting a sink returns the one before it. Null takes the sink out, which the standard error
    // check below needs.
    EXPECT_EQ(setMessageBoxSink(nullptr), recordMessageBox);

    ASSERT_TRUE(startVideoSystem());
    ASSERT_TRUE(isHeadless());
    // Captured only after the video system has started, so the text compared is that of the box
    // alone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(showMessageBox("Couldn't open \"MapFixed.obj\"", "Error", MessageBoxIconError), MessageBoxOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Couldn't open \"MapFixed.obj\"\n");
}

TEST(Clipboard, TextIsHandedOverWhileOpen) {
    // The calls have an order: open, empty, set, close. Setting text before opening fails, and so
    // does a second close at the end.
    EXPECT_FALSE(setClipboardText("not open"));
    ASSERT_TRUE(openClipboard(nullptr));
    EXPECT_FALSE(openClipboard(nullptr)) << "one holder at a time";
    ASSERT_TRUE(emptyClipboard());
    ASSERT_TRUE(setClipboardText("camPos = vec3(1992.000000000000000f, 30.000000000000000f, -432.000000000000000f);\r\n"));
    EXPECT_TRUE(closeClipboard());
    char *text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "camPos = vec3(1992.000000000000000f, 30.000000000000000f, -432.000000000000000f);\r\n");
    // SDL hands the text over to the caller, who has to free it with SDL_free.
    SDL_free(text);
    EXPECT_FALSE(closeClipboard());
}

TEST(VideoSystem, WithNoDisplayTheOffscreenDriverIsChosen) {
    // A driver named in this variable would settle the choice beforehand, and either display
    // variable would make a display seem present.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(displayAvailable());
    ASSERT_TRUE(startVideoSystem());
    EXPECT_TRUE(isHeadless());
}
