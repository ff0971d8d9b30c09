/*
 * Puts Config's loading and saving to work on a real settings file in a temporary folder, with
 * missing, ordinary, linked and unusable files in its place. A typical test prepares that path,
 * loads, changes values and saves, then compares the file's text, the entries' dirty flags and the
 * reported messages. Cases that need another user or another mount, or that could hang, run in a
 * forked child; the parent judges only its outcome and empties the folder for the next case.
 * Messages are checked both as shown, through MessageCapture, and as printed, by pointing
 * descriptor 2 at a temporary file.
 */
#include "framework/Config.h"

#include "tests/framework/ChildProcess.h"
#include "tests/framework/TemporaryStore.h"
#include "tests/renderer/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace {

using ConfigTest = TemporaryStoreTest;

// One value, 0x41 = 65, which the tests look for after loading. The text is also compared whole
// with the file, and a saved value is expected right behind its last line, so it must keep its
// final newline.
const std::string oldSettings =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n\"KeyLeft\"=dword:00000041\n";

// lstat looks at the link itself, so the link to /dev/full counts as S_IFLNK and not as a device.
// A path that doesn't exist is of no type: the result is false.
bool isA(const std::string &path, mode_t type) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

// The set makes the comparison independent of the order readdir gives. A folder that can't be
// opened looks like an empty one.
std::set<std::string> filesIn(const std::string &folder) {
    std::set<std::string> names;
    if (DIR *listing = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, "..")) names.insert(entry->d_name);
        closedir(listing);
    }
    return names;
}

// Empties the folder and gives it back to its owner, whatever a case left in it.
void emptyFolder(const std::string &folder) {
    // The mode comes first: a case may leave the folder at 0500, where an ordinary owner can't
    // delete anything. When run as root, the folder may also belong to the user 65534 by now.
    chmod(folder.c_str(), 0700);
    if (geteuid() == 0) chown(folder.c_str(), 0, 0);
    for (const std::string &name : filesIn(folder)) {
        const std::string path = folder + "/" + name;
        // Since isA doesn't follow links, a link to a folder is unlinked and its target isn't
        // emptied.
        if (isA(path, S_IFDIR)) {
            emptyFolder(path);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }
}

// Everything written on standard error while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file(std::tmpfile()), saved(dup(2)) {
        // Text buffered before the capture is pushed out to the old destination first, or it would
        // turn up in the captured file. If no temporary file could be made, nothing is redirected
        // and text() is empty.
        std::fflush(stderr);
        if (file) dup2(fileno(file), 2);
    }
    ~StandardErrorCapture() {
        restore();
        if (file) std::fclose(file);
    }
    // Asking for the text ends the capture: what is written afterwards goes to the real standard
    // error again.
    std::string text() {
        restore();
        std::string text;
        if (!file) return text;
        // Descriptor 2 was a duplicate of this file's descriptor and shares its position, which
        // therefore stands behind the last text written.
        std::rewind(file);
        char chunk[1024];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, got);
        return text;
    }

private:
    // Takes effect once: saved becomes -1, so the destructor after text() doesn't close the
    // descriptor a second time. The flush must come before dup2, while descriptor 2 still leads to
    // the file.
    void restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
    FILE *file;
    int saved;
};

TEST_F(ConfigTest, MissingStoreGivesDefaultsAndLookupsAddNothing) {
    Config config;
    config.loadFromRegistry();
    EXPECT_EQ(config.getInteger("KeyLeft", 37), 37);
    EXPECT_TRUE(config.getBool("ShowFPS", true));
    EXPECT_FLOAT_EQ(config.getFloat("MouseSensibility", 0.003f), 0.003f);
    EXPECT_EQ(config.getEntries().getCount(), 0u);
    // Lookups with a default left no entries behind, so there is nothing to write and no file
    // appears.
    config.saveToRegistry();
    EXPECT_FALSE(TemporaryFolder::exists(storeFile));
}

TEST_F(ConfigTest, ReadsDwordsIgnoringCaseAndSkipsOtherTypes) {
    writeStore("\"keyleft\"=dword:00000041\n\"Title\"=\"text\"\n\"Fullscreen\"=dword:00000001\n");
    Config config;
    config.loadFromRegistry();
    EXPECT_EQ(config.getInteger("KeyLeft", 37), 65);
    EXPECT_TRUE(config.getBool("FULLSCREEN", false));
    // The string value isn't kept as an entry, so the lookup falls back to 7 and two of the three
    // lines are counted below.
    EXPECT_EQ(config.getInteger("Title", 7), 7);
    EXPECT_EQ(config.getEntries().getCount(), 2u);
}

TEST_F(ConfigTest, OnlyChangedValuesAreWritten) {
    float sensitivity = 0.003f;
    uint32_t bits;
    // A float is stored as its bit pattern in a dword, so the bits are copied unconverted and
    // printed as eight hexadecimal digits.
    memcpy(&bits, &sensitivity, 4);
    char line[128];
    snprintf(line, sizeof(line), "\"MouseSensibility\"=dword:%08x\n\"KeyUp\"=dword:00000011\n", bits);
    writeStore(line);
    std::string before = store();
    {
        Config config;
        config.loadFromRegistry();
        config.setFloat("MouseSensibility", 0.003f);
        // 0x11 is 17, so this sets the value already there, under a name in other case. Neither
        // that nor the equal float may mark an entry dirty.
        config.setInteger("keyup", 17);
        for (const ConfigEntry &entry : config.getEntries()) EXPECT_FALSE(entry.dirty) << entry.name;
        config.saveToRegistry();
    }
    EXPECT_EQ(store(), before);

    Config config;
    config.loadFromRegistry();
    config.setInteger("KeyUp", 18);
    config.setFloat("MouseSensibility", 0.005f);
    config.setInteger("VSync", 1);
    config.saveToRegistry();

    Config reread;
    reread.loadFromRegistry();
    EXPECT_EQ(reread.getInteger("KeyUp", 0), 18);
    EXPECT_FLOAT_EQ(reread.getFloat("MouseSensibility", 0), 0.005f);
    EXPECT_TRUE(reread.getBool("VSync", false));
    // Two values from the file and the new VSync; setting a known name adds no second entry.
    EXPECT_EQ(reread.getEntries().getCount(), 3u);
}

// Things that are not a settings file where the settings file should be, and files that can't be
// written. Each case runs in a child process of its own, under a time limit, since a FIFO once held
// the program up for ever; reading and saving are both reported, naming the file, and what was there
// stays as it was.
TEST_F(ConfigTest, OddSettingsFilesAreReportedAndLeftAsTheyWere) {
    // What the child changes in its own process before the case is made: permission cases need a
    // user who isn't root, and the full disk needs one small enough to fill.
    enum Needs { Nothing, Unprivileged, TinyFileSystem };
    const std::string &file = storeFile;
    const std::string root = folder.root();
    // In the child, make prepares the path before Config sees it. Afterwards unchanged checks it
    // or gives back the permissions make took away, so that the file can be read and compared.
    const struct {
        const char *what;
        Needs needs;
        std::function<void()> make;
        const char *readReason;  // null: the settings are read
        const char *saveReason;
        std::function<void()> unchanged;
    } cases[] = {
        {"a FIFO", Nothing, [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file",
         "not a regular file", [&] { EXPECT_TRUE(isA(file, S_IFIFO)); }},
        {"a link to a device", Nothing, [&] { ASSERT_EQ(symlink("/dev/full", file.c_str()), 0); }, "not a regular file",
         "not a regular file", [&] { EXPECT_TRUE(isA(file, S_IFLNK)); }},
        {"a folder", Nothing,
         [&] {
             ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
             // A file inside shows afterwards that the folder was neither emptied nor replaced.
             TemporaryFolder::write(file + "/inside", oldSettings);
         },
         "Is a directory", "Is a directory",
         [&] { EXPECT_EQ(filesIn(file), std::set<std::string>{"inside"}); }},
        {"a file nobody may read", Unprivileged,
         [&] {
             TemporaryFolder::write(file, oldSettings);
             chmod(file.c_str(), 0);
         },
         "Permission denied", "Permission denied", [&] { chmod(file.c_str(), 0600); }},
        {"a file in a read-only folder", Unprivileged,
         [&] {
             TemporaryFolder::write(file, oldSettings);
             // 0500 still lets the file be read, but no name can be added to the folder or
             // replaced in it, so loading works and saving doesn't.
             chmod(root.c_str(), 0500);
         },
         nullptr, "Permission denied", [&] { chmod(root.c_str(), 0700); }},
        {"a file on a full disk", TinyFileSystem,
         [&] {
             // The settings must go in before the filler, while there is room for them.
             TemporaryFolder::write(file, oldSettings);
             FILE *filler = std::fopen((root + "/filler").c_str(), "wb");
             ASSERT_NE(filler, nullptr);
             const std::string page(4096, 'x');
             // fwrite may succeed by only filling its buffer; the flush after each page brings out
             // the refusal of the full disk and ends the loop.
             while (std::fwrite(page.data(), 1, page.size(), filler) == page.size() && std::fflush(filler) == 0) {
             }
             std::fclose(filler);
         },
         nullptr, "No space left on device", [] {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ChildOutcome outcome = runInChild(
            [&] {
                // Returning false here becomes the outcome NotRun, which is told apart from a
                // failed expectation below.
                if (c.needs == Unprivileged && !becomeUnprivileged(root)) return false;
                if (c.needs == TinyFileSystem && !mountTinyFileSystem(root, 16)) return false;
                // An ASSERT that fails in make leaves only make. The child goes on, but the
                // failure is counted and the outcome is Failed.
                c.make();
                std::vector<std::string> expected;
                StandardErrorCapture errors;
                MessageCapture messages;
                Config config;
                config.loadFromRegistry();
                if (c.readReason) {
                    expected.push_back("Couldn't read the settings from " + file + ": " + c.readReason);
                    EXPECT_EQ(config.getEntries().getCount(), 0u) << "the defaults";
                } else {
                    EXPECT_EQ(config.getInteger("KeyLeft", 0), 65);
                }
                // The save needs a changed value, or it would have nothing to write and couldn't
                // fail.
                config.setInteger("KeyRight", 68);
                EXPECT_FALSE(config.saveToRegistry());
                // Where reading failed too, two messages are expected, the reading's first; a file
                // that loads leaves just this one.
                expected.push_back(std::string("Couldn't save the settings to ") + file + ": " + c.saveReason);
                EXPECT_EQ(messages.errors(), expected);
                std::string printed;
                for (const std::string &message : expected) printed += "Error: " + message + "\n";
                EXPECT_EQ(errors.text(), printed);
                c.unchanged();
                // This keeps the FIFO from being opened here, where reading it would block.
                if (isA(file, S_IFREG)) {
                    EXPECT_EQ(TemporaryFolder::read(file), oldSettings);
                }
                std::set<std::string> left = filesIn(root);
                // Only the full-disk case has a filler; erasing a name that isn't there does
                // nothing.
                left.erase("filler");
                EXPECT_EQ(left, std::set<std::string>{"registry.reg"}) << "no temporary or lock file";
                return true;
            },
            10);
        EXPECT_NE(outcome, ChildOutcome::Failed);
        EXPECT_NE(outcome, ChildOutcome::TimedOut) << "hung";
        // A file system of its own needs root or user namespaces, which a machine may not give;
        // the child has said why.
        if (outcome == ChildOutcome::NotRun && c.needs == TinyFileSystem)
            std::printf("Not run: %s\n", c.what);
        else if (outcome == ChildOutcome::NotRun)
            ADD_FAILURE() << "could not be set up";
        // This runs in the parent, where the child's small file system was never visible. It also
        // clears up after a child that was killed before it could restore the permissions.
        emptyFolder(root);
    }
}

TEST_F(ConfigTest, ASettingsFileBehindLinksIsReplacedWhereItLiesAndTheLinksStay) {
    const std::string elsewhere = folder.path("elsewhere"), target = elsewhere + "/real.reg";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    TemporaryFolder::write(target, oldSettings);
    ASSERT_EQ(symlink(target.c_str(), folder.path("link.reg").c_str()), 0);
    // The chain is registry.reg to link.reg to elsewhere/real.reg. This link is relative, so it
    // counts from the folder it lies in, not from the working directory.
    ASSERT_EQ(symlink("link.reg", storeFile.c_str()), 0);
    MessageCapture messages;
    Config config;
    config.loadFromRegistry();
    EXPECT_EQ(config.getInteger("KeyLeft", 0), 65);
    config.setInteger("KeyRight", 68);
    EXPECT_TRUE(config.saveToRegistry());
    EXPECT_TRUE(messages.shown().empty());
    // readlink adds no terminator; the zeroed buffer, with its last byte held back, supplies it.
    char link[4096] = {};
    EXPECT_GT(readlink(storeFile.c_str(), link, sizeof(link) - 1), 0);
    EXPECT_STREQ(link, "link.reg");
    EXPECT_TRUE(isA(folder.path("link.reg"), S_IFLNK));
    // 68 is 0x44, added as a new line behind the old text, which stays byte for byte.
    EXPECT_EQ(TemporaryFolder::read(target), oldSettings + "\"KeyRight\"=dword:00000044\n");
    EXPECT_EQ(filesIn(elsewhere), std::set<std::string>{"real.reg"});
    EXPECT_EQ(filesIn(folder.root()), (std::set<std::string>{"elsewhere", "link.reg", "registry.reg"}));
}

// A save that fails keeps the changes for the next one, and the user hears of a failure once, not at
// every save, until a save works again.
TEST_F(ConfigTest, AFailedSaveKeepsTheChangesAndIsShownOnceUntilASaveWorks) {
    MessageCapture messages;
    Config config;
    config.setInteger("KeyLeft", 65);
    ASSERT_EQ(mkdir(storeFile.c_str(), 0700), 0);
    const std::string failure = "Couldn't save the settings to " + storeFile + ": Is a directory";
    StandardErrorCapture errors;
    EXPECT_FALSE(config.saveToRegistry());
    config.setInteger("KeyRight", 68);
    EXPECT_FALSE(config.saveToRegistry());
    EXPECT_EQ(messages.errors(), std::vector<std::string>{failure});
    // Standard error gets both failures, though only one was shown.
    EXPECT_EQ(errors.text(), "Error: " + failure + "\nError: " + failure + "\n");

    rmdir(storeFile.c_str());
    EXPECT_TRUE(config.saveToRegistry());
    Config reread;
    reread.loadFromRegistry();
    EXPECT_EQ(reread.getInteger("KeyLeft", 0), 65);
    EXPECT_EQ(reread.getInteger("KeyRight", 0), 68);
    // The save that worked wrote both values, the one from before the first failure included, and
    // cleared their flags.
    for (const ConfigEntry &entry : config.getEntries()) EXPECT_FALSE(entry.dirty) << entry.name;

    // The successful save ended the silence, so the same failure put back in place has to be shown
    // a second time.
    std::remove(storeFile.c_str());
    ASSERT_EQ(mkdir(storeFile.c_str(), 0700), 0);
    config.setInteger("KeyUp", 1);
    // The first capture ended with its text(), so this one starts from the real standard error and
    // holds the new failure alone.
    StandardErrorCapture errorsAgain;
    EXPECT_FALSE(config.saveToRegistry());
    EXPECT_EQ(messages.errors(), (std::vector<std::string>{failure, failure}));
    EXPECT_EQ(errorsAgain.text(), "Error: " + failure + "\n");
}

}  // namespace
