// The settings file when the program ends under faults: killed at random moments while it ends, and
// two copies ending at once. Each run is the whole program (entry sequence, main loop and exit
// path) in a child process, with the recording application, which changes settings at its first
// frame and then closes its window.
#include "RecordingApp.h"

#include "platform/VideoSystem.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Every saved setting at its default, as the first run writes them, with a comment and another
// program's key around them.
const char *const oldFile = "Windows Registry Editor Version 5.00\n"
                            "\n"
                            "; kept by hand\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
                            "\"KeyLeft\"=dword:00000001\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                            "\"ShowFPS\"=dword:00000001\n"
                            "\"InvertMouse\"=dword:00000000\n"
                            "\"MouseSensibility\"=dword:3b449ba6\n"
                            "\"Fullscreen\"=dword:00000000\n"
                            "\"FullscreenWidth\"=dword:00000280\n"
                            "\"FullscreenHeight\"=dword:000001e0\n"
                            "\"WindowedWidth\"=dword:00000280\n"
                            "\"WindowedHeight\"=dword:000001e0\n"
                            "\"AntiAliasSamples\"=dword:00000000\n"
                            "\"VSync\"=dword:00000000\n"
                            "\"KeyLeft\"=dword:00000025\n"
                            "\"KeyRight\"=dword:00000027\n"
                            "\"KeyUp\"=dword:00000011\n"
                            "\"KeyDown\"=dword:00000010\n"
                            "\"KeyForward\"=dword:00000026\n"
                            "\"KeyBackward\"=dword:00000028\n"
                            "\"KeyReset\"=dword:0000000d\n"
                            "\"KeyFPS\"=dword:00000020\n"
                            "\"KeyOptions\"=dword:00000070\n"
                            "\"KeyScreenshot\"=dword:00000078\n"
                            "\"StrafeXAxis\"=dword:00000000\n"
                            "\"StrafeYAxis\"=dword:00000001\n"
                            "\"StrafeZAxis\"=dword:00000002\n"
                            "\"TurnXAxis\"=dword:00000003\n"
                            "\"TurnYAxis\"=dword:00000004\n"
                            "\"StrafeXAxisInvert\"=dword:00000000\n"
                            "\"StrafeYAxisInvert\"=dword:00000001\n"
                            "\"StrafeZAxisInvert\"=dword:00000001\n"
                            "\"TurnXAxisInvert\"=dword:00000000\n"
                            "\"TurnYAxisInvert\"=dword:00000001\n"
                            "\"OptionsButton\"=dword:00000007\n";

// What a run changes, and the line of the file that says so afterwards.
struct Change {
    void (*apply)(RecordingApp &);
    const char *before, *after;
};

// Two runs' worth of changes: the first for one copy of the program, the second for the other.
const Change changesOfFirstCopy[] = {
    {[](RecordingApp &a) { a.showFPS = false; }, "\"ShowFPS\"=dword:00000001", "\"ShowFPS\"=dword:00000000"},
    {[](RecordingApp &a) { a.invertMouse = true; }, "\"InvertMouse\"=dword:00000000", "\"InvertMouse\"=dword:00000001"},
    {[](RecordingApp &a) { a.mouseSensibility = 0.005f; }, "\"MouseSensibility\"=dword:3b449ba6",
     "\"MouseSensibility\"=dword:3ba3d70a"},
    {[](RecordingApp &a) { a.vSync = true; }, "\"VSync\"=dword:00000000", "\"VSync\"=dword:00000001"},
    {[](RecordingApp &a) { a.leftKey = 'A'; }, "\"KeyLeft\"=dword:00000025", "\"KeyLeft\"=dword:00000041"},
    {[](RecordingApp &a) { a.rightKey = 'D'; }, "\"KeyRight\"=dword:00000027", "\"KeyRight\"=dword:00000044"},
    {[](RecordingApp &a) { a.upKey = 'E'; }, "\"KeyUp\"=dword:00000011", "\"KeyUp\"=dword:00000045"},
    {[](RecordingApp &a) { a.downKey = 'Q'; }, "\"KeyDown\"=dword:00000010", "\"KeyDown\"=dword:00000051"},
};
const Change changesOfSecondCopy[] = {
    {[](RecordingApp &a) { a.forwardKey = 'W'; }, "\"KeyForward\"=dword:00000026", "\"KeyForward\"=dword:00000057"},
    {[](RecordingApp &a) { a.backwardKey = 'S'; }, "\"KeyBackward\"=dword:00000028",
     "\"KeyBackward\"=dword:00000053"},
    {[](RecordingApp &a) { a.resetKey = 'R'; }, "\"KeyReset\"=dword:0000000d", "\"KeyReset\"=dword:00000052"},
    {[](RecordingApp &a) { a.fpsKey = 'F'; }, "\"KeyFPS\"=dword:00000020", "\"KeyFPS\"=dword:00000046"},
    {[](RecordingApp &a) { a.optionsKey = 'O'; }, "\"KeyOptions\"=dword:00000070", "\"KeyOptions\"=dword:0000004f"},
    {[](RecordingApp &a) { a.screenshotKey = 'P'; }, "\"KeyScreenshot\"=dword:00000078",
     "\"KeyScreenshot\"=dword:00000050"},
    {[](RecordingApp &a) { a.strafeXAxis = 5; }, "\"StrafeXAxis\"=dword:00000000", "\"StrafeXAxis\"=dword:00000005"},
    {[](RecordingApp &a) { a.turnYAxis = 2; }, "\"TurnYAxis\"=dword:00000004", "\"TurnYAxis\"=dword:00000002"},
    {[](RecordingApp &a) { a.optionsButton = 3; }, "\"OptionsButton\"=dword:00000007",
     "\"OptionsButton\"=dword:00000003"},
};

enum Copies { FirstCopy = 1, SecondCopy = 2 };

// The old file with the lines of these copies' changes replaced, as an editor would do it.
std::string fileAfter(int copies) {
    std::string text = oldFile;
    auto replace = [&](const Change &change) {
        size_t at = text.find(change.before);
        if (at != std::string::npos) text.replace(at, std::strlen(change.before), change.after);
    };
    if (copies & FirstCopy)
        for (const Change &change : changesOfFirstCopy) replace(change);
    if (copies & SecondCopy)
        for (const Change &change : changesOfSecondCopy) replace(change);
    return text;
}

class SettingsExitTest : public AppTest {
protected:
    // Video started once here spares each run's process the start of SDL and the GL library (a
    // run then takes a few milliseconds rather than sixty); the process has no other threads to
    // lose in the fork.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(startVideoSystem());
    }

    // Starts the program in a child process. At its first frame it makes the copies' changes, writes
    // a byte to `closing` and, given a `go` pipe, waits for a byte from it; then it closes its window.
    static pid_t startProgram(int copies, int closing, int go) {
        std::fflush(nullptr);
        pid_t child = fork();
        if (child != 0) return child;
        Journal journal;
        journal.script = [&](RecordingApp &self, int frame) {
            if (frame != 1) return;
            if (copies & FirstCopy)
                for (const Change &change : changesOfFirstCopy) change.apply(self);
            if (copies & SecondCopy)
                for (const Change &change : changesOfSecondCopy) change.apply(self);
            char byte = 1;
            if (write(closing, &byte, 1) != 1) _exit(3);
            if (go >= 0 && read(go, &byte, 1) != 1) _exit(3);
            postMessage(self.window, WM_CLOSE, 0, 0);
        };
        app = new RecordingApp(journal);
        _exit(runApplication());
    }

    // False when no run reached its first frame within seconds.
    static bool closingStarted(int closing) {
        pollfd waiting{closing, POLLIN, 0};
        char byte;
        return poll(&waiting, 1, 10000) == 1 && read(closing, &byte, 1) == 1;
    }

    // The names in the store's folder other than the store itself: temporary and lock files.
    std::set<std::string> leftovers() const {
        std::set<std::string> names;
        if (DIR *listing = opendir(folder.root().c_str())) {
            while (const dirent *entry = readdir(listing)) {
                std::string name = entry->d_name;
                if (name != "." && name != ".." && name != "registry.reg") names.insert(name);
            }
            closedir(listing);
        }
        return names;
    }
};

// The file is always the old or the whole new one, whenever the end is cut short; what a killed
// save leaves beside it goes with the next save. The moments are drawn from the time an uncut end
// takes to put the new file in place, measured first, and a quarter more.
TEST_F(SettingsExitTest, KilledAtRandomMomentsWhileEndingTheFileIsTheOldOrTheWholeNew) {
    const std::string newFile = fileAfter(FirstCopy | SecondCopy);
    int closing[2];
    ASSERT_EQ(pipe(closing), 0);
    auto endOfRun = [&](pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };

    // How long after the close the new file takes its place, at the most.
    int changes = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(changes, 0);
    ASSERT_GE(inotify_add_watch(changes, folder.root().c_str(), IN_MOVED_TO), 0);
    Clock::duration replacedAfter{};
    for (int i = 0; i < 5; i++) {
        TemporaryFolder::write(storeFile, oldFile);
        pid_t child = startProgram(FirstCopy | SecondCopy, closing[1], -1);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(closingStarted(closing[0]));
        Clock::time_point closed = Clock::now();
        alignas(inotify_event) char events[4096];
        pollfd watch{changes, POLLIN, 0};
        ASSERT_EQ(poll(&watch, 1, 5000), 1) << "the file was not replaced";
        replacedAfter = std::max(replacedAfter, Clock::now() - closed);
        ASSERT_GT(read(changes, events, sizeof(events)), 0);
        int status = endOfRun(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(store(), newFile);
    }
    close(changes);
    const Clock::duration window = replacedAfter * 5 / 4;

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(window).count());
    int kills = 0, oldKept = 0, newWritten = 0, cutInTheSave = 0, finished = 0;
    const Clock::time_point stop = Clock::now() + std::chrono::seconds(3);
    while (kills < 20 || (Clock::now() < stop && kills < 500)) {
        TemporaryFolder::write(storeFile, oldFile);
        pid_t child = startProgram(FirstCopy | SecondCopy, closing[1], -1);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(closingStarted(closing[0]));
        std::this_thread::sleep_for(std::chrono::nanoseconds(moment(random)));
        kill(child, SIGKILL);
        int status = endOfRun(child);
        kills++;
        finished += WIFEXITED(status);
        const std::string now = store();
        oldKept += now == oldFile;
        newWritten += now == newFile;
        // A lock file left behind means the kill came between taking the lock and letting it go.
        cutInTheSave += leftovers().count("registry.reg.lock");
        ASSERT_TRUE(now == oldFile || now == newFile) << "kill " << kills << ", seed " << seed << ":\n" << now;
    }
    std::printf("%d kills over the first %.1f ms of the end (seed %u): the old file %d times, the new %d "
                "(%d runs had ended), %d inside the save\n",
                kills, std::chrono::duration<double, std::milli>(window).count(), seed, oldKept, newWritten,
                finished, cutInTheSave);
    EXPECT_GT(cutInTheSave, 0) << "no kill came during the save";

    TemporaryFolder::write(storeFile, oldFile);
    pid_t child = startProgram(FirstCopy | SecondCopy, closing[1], -1);
    ASSERT_TRUE(closingStarted(closing[0]));
    EXPECT_EQ(endOfRun(child), 0);
    EXPECT_EQ(store(), newFile);
    EXPECT_EQ(leftovers(), std::set<std::string>{}) << "the next save removes what killed saves left";
    close(closing[0]);
    close(closing[1]);
}

// Each copy read the file before the other wrote it; both copies' changes must be in it afterwards.
TEST_F(SettingsExitTest, TwoCopiesEndingTogetherKeepBothCopiesChanges) {
    const std::string bothCopies = fileAfter(FirstCopy | SecondCopy);
    int closing[2];
    ASSERT_EQ(pipe(closing), 0);
    for (int round = 0; round < 40; round++) {
        TemporaryFolder::write(storeFile, oldFile);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t copies[2] = {startProgram(FirstCopy, closing[1], go[0]), startProgram(SecondCopy, closing[1], go[0])};
        ASSERT_GT(copies[0], 0);
        ASSERT_GT(copies[1], 0);
        ASSERT_TRUE(closingStarted(closing[0]));
        ASSERT_TRUE(closingStarted(closing[0]));
        ASSERT_EQ(write(go[1], "gg", 2), 2);  // both copies close their windows now
        for (pid_t copy : copies) {
            int status = 0;
            waitpid(copy, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        close(go[0]);
        close(go[1]);
        ASSERT_EQ(store(), bothCopies) << "round " << round;
    }
    close(closing[0]);
    close(closing[1]);
}

}  // namespace
