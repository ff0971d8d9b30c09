/*
 * Exercises the registry calls against a text file in .reg syntax that lives in a fresh folder for
 * each test. The fixture names that file in QV_REGISTRY_FILE, so the calls under test read and
 * write it instead of the user's own. Tests plant file contents, go through the registry calls,
 * and then compare either the raw bytes or the values the key lists. Some fork a child or start a
 * thread, to see what becomes of the file when a writer dies or two compete. The last test stands
 * outside the fixture and sets the environment itself, to check where the file is looked for.
 */
#include "TemporaryFolder.h"

#include "platform/FileLock.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Relative to the current user's root: in the file this key is the section
// [HKEY_CURRENT_USER\SOFTWARE\Talvo].
const char *const talvo = "SOFTWARE\\Talvo";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is only named here, not created, so a test starts with no store at all unless
        // it writes one.
        file = folder.path("registry.reg");
        setenv("QV_REGISTRY_FILE", file.c_str(), 1);
    }
    void TearDown() override { unsetenv("QV_REGISTRY_FILE"); }

    // Opens, writes and closes the key on each call, so two calls are two separate writes of the
    // file. Failure is told by the result and not by an assertion, which lets a forked child turn
    // it into its exit status and a second thread hand it back.
    bool writeDword(const char *name, uint32_t value) {
        RegistryKey key;
        if (!createRegistryKey(talvo, key)) return false;
        bool written = writeRegistryDword(key, name, value);
        closeRegistryKey(key);
        return written;
    }

    // "name=type" for every value the key lists, in order.
    std::string listing() {
        RegistryKey key;
        // Kept apart from a key that exists without values, which gives an empty string.
        if (!openRegistryKeyForReading(talvo, key)) return "(no key)";
        std::string text;
        char name[256];
        uint32_t type;
        // Only NoMoreItems ends the loop. A value reported with another status, such as a name too
        // long for the buffer, is left out and the values after it are still listed.
        for (unsigned i = 0;; i++) {
            RegistryStatus status = enumerateRegistryValue(key, i, name, sizeof(name), type);
            if (status == RegistryStatus::NoMoreItems) break;
            if (status == RegistryStatus::Ok) text += std::string(name) + "=" + std::to_string(type) + " ";
        }
        closeRegistryKey(key);
        return text;
    }

    // What the key holds as the store reports it: per listed value its name, type and, when the
    // name reads as a DWORD, the value.
    std::vector<std::string> contents() {
        // A missing key gives an empty list, the same as a key without values.
        std::vector<std::string> values;
        RegistryKey key;
        if (!openRegistryKeyForReading(talvo, key)) return values;
        char name[256];
        uint32_t type, value;
        // The value is looked up by name and not by index, so entries that share a name all show
        // what reading that name gives. An entry whose name doesn't read as a DWORD ends after its
        // type, as in "Name=1".
        for (unsigned i = 0; enumerateRegistryValue(key, i, name, sizeof(name), type) == RegistryStatus::Ok; i++)
            values.push_back(std::string(name) + "=" + std::to_string(type) +
                             (readRegistryDword(key, name, value) ? ":" + std::to_string(value) : ""));
        closeRegistryKey(key);
        return values;
    }

    // Removed with the fixture object, which is after TearDown, so the file is there for the whole
    // test.
    TemporaryFolder folder;
    std::string file;
};

}  // namespace

TEST_F(RegistryTest, MissingFileIsAnEmptyStoreAndReadingCreatesNothing) {
    RegistryKey key;
    EXPECT_FALSE(openRegistryKeyForReading(talvo, key));
    // A failed open leaves the key null, so there is nothing to close.
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(TemporaryFolder::exists(file));
    // A file without the key is the same as no file.
    TemporaryFolder::write(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n");
    EXPECT_FALSE(openRegistryKeyForReading(talvo, key));
}

TEST_F(RegistryTest, WrittenValuesReadBackInRegFileSyntax) {
    ASSERT_TRUE(writeDword("KeyLeft", 37));
    ASSERT_TRUE(writeDword("MouseSensibility", 0x3B449BA6));
    ASSERT_TRUE(writeDword("KeyLeft", 65));  // rewrites the line in place
    // Values are stored as eight lower-case hexadecimal digits, so 65 becomes 00000041. The second
    // write of KeyLeft stays on the first line instead of moving behind MouseSensibility, and the
    // header and section came with the first write.
    EXPECT_EQ(TemporaryFolder::read(file), "Windows Registry Editor Version 5.00\n"
                                           "\n"
                                           "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                                           "\"KeyLeft\"=dword:00000041\n"
                                           "\"MouseSensibility\"=dword:3b449ba6\n");
    RegistryKey key;
    ASSERT_TRUE(openRegistryKeyForReading(talvo, key));
    uint32_t value = 0;
    EXPECT_TRUE(readRegistryDword(key, "keyleft", value)) << "names ignore case";
    EXPECT_EQ(value, 65u);
    EXPECT_TRUE(readRegistryDword(key, "MouseSensibility", value));
    EXPECT_EQ(value, 0x3B449BA6u);
    EXPECT_FALSE(readRegistryDword(key, "KeyRight", value));
    EXPECT_FALSE(writeRegistryDword(key, "KeyRight", 1)) << "a key opened for reading is not written";
    closeRegistryKey(key);
}

TEST_F(RegistryTest, EnumerationReportsTypesAndNamesTooLongForTheBuffer) {
    TemporaryFolder::write(file, "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                                 "\"KeyLeft\"=dword:00000025\n"
                                 "\"Name\"=\"text\"\n"
                                 "\"Blob\"=hex:01,02\n"
                                 "\"A rather long value name\"=dword:00000001\n");
    // Values come in file order, with the Windows type numbers: 4 for a DWORD, 1 for a string, 3
    // for binary data.
    EXPECT_EQ(listing(), "KeyLeft=4 Name=1 Blob=3 A rather long value name=4 ");
    RegistryKey key;
    ASSERT_TRUE(openRegistryKeyForReading(talvo, key));
    char small[8];
    uint32_t type = 0;
    // Index 3 is the name of 24 characters, which can't fit in 8 bytes. It still counts as an
    // item, so the caller can tell it from the end of the list, which is index 4.
    EXPECT_EQ(enumerateRegistryValue(key, 3, small, sizeof(small), type), RegistryStatus::MoreData);
    EXPECT_EQ(enumerateRegistryValue(key, 4, small, sizeof(small), type), RegistryStatus::NoMoreItems);
    uint32_t value;
    EXPECT_FALSE(readRegistryDword(key, "Name", value)) << "a string is not a DWORD";
    closeRegistryKey(key);
}

TEST_F(RegistryTest, OtherTypesCommentsAndOtherKeysSurviveAWrite) {
    // The text mixes what a write has to carry over byte for byte: CRLF line ends, a comment,
    // escaped quotes, a value continued on a second line, and a key that has a KeyLeft of its own.
    const std::string before = "Windows Registry Editor Version 5.00\r\n"
                               "\r\n"
                               "; written by hand\r\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\r\n"
                               "\"Name\"=\"some \\\"quoted\\\" text\"\r\n"
                               "\"Blob\"=hex:01,02,03,\\\r\n"
                               "  04,05\r\n"
                               "\"keyleft\"=dword:00000025\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\r\n"
                               "\"KeyLeft\"=dword:00000001\r\n";
    TemporaryFolder::write(file, before);
    ASSERT_TRUE(writeDword("KeyLeft", 65));
    ASSERT_TRUE(writeDword("KeyRight", 68));
    std::string after = before;
    // The 26 characters are the whole old line with its CRLF. The rewritten line keeps its
    // spelling "keyleft" and its CRLF, while the added one ends in a plain line feed. KeyRight
    // goes straight after the last value, ahead of the blank line, so that it doesn't land in the
    // section of the other key.
    after.replace(after.find("\"keyleft\"=dword:00000025\r\n"), 26,
                  "\"keyleft\"=dword:00000041\r\n\"KeyRight\"=dword:00000044\n");
    EXPECT_EQ(TemporaryFolder::read(file), after);
    // Blob is listed once: its second line is part of the value and not an entry.
    EXPECT_EQ(listing(), "Name=1 Blob=3 keyleft=4 KeyRight=4 ");
}

TEST_F(RegistryTest, ReplacingAMultiLineValueLeavesNothingOfItBehind) {
    TemporaryFolder::write(file, "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                                 "\"Blob\"=hex:01,02,\\\n"
                                 "  03,04,\\\n"
                                 "  05\n"
                                 "\"KeyRight\"=dword:00000027\n");
    // The name matches in any case but keeps the spelling of the file, "Blob". All three lines of
    // the old value have to give way to the one new line; a leftover "03,04,\" would be garbage
    // that runs on into KeyRight.
    ASSERT_TRUE(writeDword("blob", 65));
    EXPECT_EQ(TemporaryFolder::read(file), "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                                           "\"Blob\"=dword:00000041\n"
                                           "\"KeyRight\"=dword:00000027\n");
}

TEST_F(RegistryTest, GarbageLinesAreSkippedOnReadingAndKeptOnWriting) {
    // "zz" has no hexadecimal digits and 123456789 has nine, one more than a DWORD holds. Both
    // lines still have a proper name, so they are listed with type 0, whereas the lines without
    // one aren't listed.
    const std::string before = "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                               "\"KeyLeft\"=dword:00000025\n"
                               "this line is not a value\n"
                               "\"Unclosed=dword:00000001\n"
                               "\"KeyUp\"=dword:zz\n"
                               "\"KeyDown\"=dword:123456789\n"
                               "\x01\x02\xff binary noise\n"
                               "\"KeyRight\"=dword:00000027\n"
                               "[unterminated section\n";
    TemporaryFolder::write(file, before);
    // Valid values after the garbage are read too; malformed DWORDs are values of no known type.
    EXPECT_EQ(listing(), "KeyLeft=4 KeyUp=0 KeyDown=0 KeyRight=4 ");
    RegistryKey key;
    ASSERT_TRUE(openRegistryKeyForReading(talvo, key));
    uint32_t value = 0;
    EXPECT_TRUE(readRegistryDword(key, "KeyRight", value));
    EXPECT_EQ(value, 39u);
    // A listed name is no promise of a value: the malformed DWORD has type 0 and reading it fails.
    EXPECT_FALSE(readRegistryDword(key, "KeyUp", value));
    closeRegistryKey(key);

    ASSERT_TRUE(writeDword("KeyForward", 38));
    // The last line lacks its closing bracket and so starts no section. The key therefore runs to
    // the end of the file, and the new value goes behind that line.
    EXPECT_EQ(TemporaryFolder::read(file), before + "\"KeyForward\"=dword:00000026\n");
}

TEST_F(RegistryTest, UnnamedDefaultValuesAreListedWithEmptyNames) {
    TemporaryFolder::write(file, "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                                 "@=dword:00000005\n"
                                 "@=\"text\"\n");
    // Both unnamed lines are listed, each with nothing before the equals sign, so an empty name
    // doesn't mean the end of the list.
    EXPECT_EQ(listing(), "=4 =1 ");
}

// Whatever the file held, a written value reads back exactly and every other value keeps its type
// and value: the old lines around it must not swallow the new one, nor it them.
TEST_F(RegistryTest, WrittenValuesReadBackWhateverTheFileHeldBefore) {
    using namespace std::string_literals;
    // Without a line break at its end, so that each case below decides what follows the section
    // line, be it LF, CRLF, blanks or nothing.
    const std::string section = "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]";
    const struct {
        const char *what;
        // A std::string and not a character pointer, because the case with zero bytes would end at
        // the first of them. The s suffix on its literal keeps them.
        std::string text;
    } files[] = {
        {"an empty file", ""},
        {"only the header", "Windows Registry Editor Version 5.00\n"},
        {"the key's section without a line break", section},
        {"a continued value at the end of the file", section + "\n\"Blob\"=hex:01,02,\\\n"},
        {"a continued value without a final line break", section + "\n\"Blob\"=hex:01,02,\\"},
        {"a continued value, CRLF", "REGEDIT4\r\n" + section + "\r\n\"Blob\"=hex:01,\\\r\n  02,\\\r\n"},
        {"a backslash followed by blanks", section + "\n\"Blob\"=hex:01,\\ \t\n"},
        {"a continued value followed by blank lines", section + "\n\"Blob\"=hex:01,\\\n\n\n"},
        {"a continued default value", section + "\n@=hex:01,\\\n"},
        {"a continued value at the end of the key's section",
         section + "\n\"Blob\"=hex:01,\\\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"KeyLeft\"=dword:00000001\n"},
        {"a continued DWORD of the name written",
         section + "\n\"keyleft\"=dword:00000001\\\n  garbage\n\"KeyRight\"=dword:00000002\n"},
        {"another key ending in a continued value",
         "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Blob\"=hex:01,\\\n"},
        {"multi-line values in the middle",
         section + "\n\"Blob\"=hex:01,\\\n  02,\\\n  03\n\"KeyLeft\"=dword:00000001\n\"Multi\"=hex(7):41,00,\\\n  00,00\n"},
        {"CRLF throughout", "Windows Registry Editor Version 5.00\r\n\r\n" + section +
                                "\r\n\"KeyLeft\"=dword:00000001\r\n\"Name\"=\"text\"\r\n"},
        {"garbage lines", section + "\nnot a value\\\n\"Unclosed=dword:1\n\x01\xff\n[broken\n; comment \\"},
        {"zero bytes", section + "\n\"Key\0Left\"=dword:00000001\n\0\n"s},
        {"duplicate names", section + "\n\"KEYLEFT\"=\"text\"\n\"KeyLeft\"=dword:00000001\n\"keyleft\"=dword:2\n"},
        {"the key twice", section + "\n\"KeyLeft\"=dword:00000001\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n" + section +
                              "\n\"KeyRight\"=dword:00000002\n"},
        {"the key in other case and with blanks",
         "[hkey_current_user\\software\\talvo]  \n\"KeyLeft\"=dword:00000001\n"},
        {"values before any key", "\"KeyLeft\"=dword:00000001\n\"Blob\"=hex:01,\\\n" + section + "\n"},
        {"only unnamed values", section + "\n@=dword:00000005\n"},
        {"the name written last in the key, continued", section + "\n\"KeyLeft\"=dword:00000001\\\n  rest\n"},
    };
    // The first name is present in many of the files, in varying case, so it tests replacing. The
    // second is in none, so it tests adding, and its quotes and backslash have to be escaped in
    // the file and come back unchanged.
    const struct {
        const char *name;
        uint32_t value;
    } writes[] = {{"KeyLeft", 0xA1}, {"Brand \"new\" \\", 0xB2C3D4E5}};
    // Each file goes through both ways of writing, two single writes and one joint write, and both
    // have to end in the same list.
    for (const auto &before : files) {
        SCOPED_TRACE(before.what);
        TemporaryFolder::write(file, before.text);
        // The expectation starts from what the store reports before the writes, so lines it
        // doesn't list play no part. The loop below then applies each write to this list by hand.
        std::vector<std::string> expected = contents();
        for (const auto &write : writes) {
            // The first value of the name, in whatever case, becomes the DWORD, or the value joins the
            // end; every value of the name then reads it, as reading finds the first.
            const std::string value = ":" + std::to_string(write.value);
            bool found = false;
            for (std::string &entry : expected) {
                // None of the names used here contains an equals sign, so the first one ends the
                // name. An unnamed value gives an empty name, which matches neither write.
                size_t equals = entry.find('=');
                std::string name = entry.substr(0, equals);
                if (strcasecmp(name.c_str(), write.name) != 0) continue;
                // The first match becomes type 4; later ones keep the type between "=" and ":".
                // For "KeyLeft=4:1" the signs are at 7 and 9, which leaves the one character "4".
                // Without a colon the count is huge and substr stops at the end of the entry.
                // Writing 0xA1 thus turns "KEYLEFT=1" into "KEYLEFT=4:161".
                std::string type = found ? entry.substr(equals + 1, entry.find(':', equals) - equals - 1) : "4";
                entry = name + "=" + type + value;
                found = true;
            }
            // The inner brackets make a std::string first; two plain character pointers couldn't
            // be added.
            if (!found) expected.push_back(write.name + ("=4" + value));
        }
        // One value at a time, and both in one write.
        for (const auto &write : writes) ASSERT_TRUE(writeDword(write.name, write.value));
        EXPECT_EQ(contents(), expected) << TemporaryFolder::read(file);
        // Puts the old text back, so that the joint write meets the same file as the single ones
        // did and the same expectation holds.
        TemporaryFolder::write(file, before.text);
        const RegistryDword both[] = {{writes[0].name, writes[0].value}, {writes[1].name, writes[1].value}};
        RegistryKey key;
        ASSERT_TRUE(createRegistryKey(talvo, key));
        EXPECT_TRUE(writeRegistryDwords(key, both, 2));
        closeRegistryKey(key);
        EXPECT_EQ(contents(), expected) << TemporaryFolder::read(file);
    }
}

TEST_F(RegistryTest, InterruptedWriteLeavesTheOldFileIntact) {
    std::string before = "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n";
    // The hundred lines come to about 2.7 kB, far above the 512 bytes the child may write, so its
    // new file can't be completed.
    for (int i = 0; i < 100; i++) before += "\"Setting" + std::to_string(i) + "\"=dword:00000001\n";
    TemporaryFolder::write(file, before);

    // The child dies from the file-size limit half-way through writing the new contents.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal for exceeding the file size dumps core by default; a limit of zero keeps that
        // from leaving a core file.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit small{512, 512};
        setrlimit(RLIMIT_FSIZE, &small);
        // _exit ends the child on the spot. If it went on to the end of the test, the fixture's
        // destructor would remove the folder that the parent still needs.
        _exit(writeDword("Setting50", 2) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Two endings count as a failed write: death by SIGXFSZ, or, where that signal is ignored, a
    // write that fails and makes the child exit with 1. An exit status of 0 would mean that the
    // limit had no effect.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) || (WIFEXITED(status) && WEXITSTATUS(status) == 1))
        << "the write did not fail";
    EXPECT_EQ(TemporaryFolder::read(file), before);

    // The abandoned temporary file is no obstacle to the next write, which removes it.
    ASSERT_TRUE(writeDword("Setting50", 2));
    // A writer's temporary file is named after its process number, so the child's number tells
    // which file it left.
    EXPECT_FALSE(TemporaryFolder::exists(file + "." + std::to_string(child) + ".tmp"));
    RegistryKey key;
    ASSERT_TRUE(openRegistryKeyForReading(talvo, key));
    uint32_t value = 0;
    EXPECT_TRUE(readRegistryDword(key, "Setting50", value));
    EXPECT_EQ(value, 2u);
    closeRegistryKey(key);
}

TEST_F(RegistryTest, TemporaryFilesOfWritersThatDiedAreRemovedAndNeverRead) {
    // A child that has exited and been waited for gives a process number that no longer belongs to
    // a running process.
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string deadWriters = file + "." + std::to_string(dead) + ".tmp";
    // The parent of the test process is running, so a file with its number looks like that of a
    // writer still at work.
    const std::string liveWriters = file + "." + std::to_string(getppid()) + ".tmp";
    // Near misses of the name pattern: no process number, another file's name in front, and
    // something after ".tmp". A clean-up that matches too loosely would delete one of them.
    const std::string notOurs[] = {file + ".x.tmp", folder.path("other.reg.") + std::to_string(dead) + ".tmp",
                                   file + "." + std::to_string(dead) + ".tmp.kept"};
    // Cut off after six of the eight digits, as a writer that died would leave it. The section is
    // complete, so reading any of these files would show the key.
    const std::string half = "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n\"KeyLeft\"=dword:000000";
    for (const std::string &path : {deadWriters, liveWriters}) TemporaryFolder::write(path, half);
    for (const std::string &path : notOurs) TemporaryFolder::write(path, half);
    // The registry file itself doesn't exist yet, so a key found here could only come from a
    // temporary file.
    EXPECT_EQ(listing(), "(no key)");

    ASSERT_TRUE(writeDword("KeyRight", 39));
    EXPECT_EQ(listing(), "KeyRight=4 ");
    EXPECT_FALSE(TemporaryFolder::exists(deadWriters));
    EXPECT_TRUE(TemporaryFolder::exists(liveWriters)) << "its writer may still finish";
    for (const std::string &path : notOurs) EXPECT_TRUE(TemporaryFolder::exists(path)) << path;
    EXPECT_FALSE(TemporaryFolder::exists(file + ".lock")) << "the lock goes with the write";
}

TEST_F(RegistryTest, AWriteWaitsWhileAnotherHoldsTheLock) {
    FileLock held;
    FileError error;
    ASSERT_TRUE(held.acquire(file.c_str(), error)) << error.reason;
    // Locks taken through separate opens of the lock file keep apart threads as they do processes.
    std::atomic<int> written{-1};
    // written stays at -1 until the write returns, then becomes 1 for success or 0 for failure.
    std::thread writer([&] { written = writeDword("KeyLeft", 65); });
    // Time enough for the writer to reach the lock. If the thread starts late, written is still -1
    // and the checks hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(written, -1) << "the write did not wait for the lock";
    EXPECT_FALSE(TemporaryFolder::exists(file));
    // Has to come before the join, which would otherwise wait for a writer that is itself waiting
    // for this lock.
    held.release();
    writer.join();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(listing(), "KeyLeft=4 ");
}

TEST_F(RegistryTest, WritesKeepChangesMadeByOthersSinceTheKeyWasOpened) {
    RegistryKey key;
    // Creating the key succeeds without a file. The file planted below therefore appears while the
    // key is already open, as if another program had written it.
    ASSERT_TRUE(createRegistryKey(talvo, key));
    EXPECT_FALSE(TemporaryFolder::exists(file)) << "the key comes with its first value, in the same write";
    TemporaryFolder::write(file, "[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n\"FromElsewhere\"=dword:00000007\n");
    // The write has to start from the file as it is now. Writing back what the key held when it
    // was opened, which was nothing, would lose FromElsewhere.
    ASSERT_TRUE(writeRegistryDword(key, "KeyLeft", 37));
    uint32_t value = 0;
    // The same open key shows the other program's value after the write, without being opened
    // again.
    EXPECT_TRUE(readRegistryDword(key, "FromElsewhere", value));
    EXPECT_EQ(value, 7u);
    closeRegistryKey(key);
}

TEST_F(RegistryTest, UnsafeNamesAndUnreadableFilesAreRefused) {
    EXPECT_FALSE(writeDword("Two\nLines", 1)) << "a line break would forge another value";
    RegistryKey key;
    // The bracket and line break in this path would end the section line early and start a second
    // section.
    EXPECT_FALSE(createRegistryKey("SOFTWARE\\Talvo]\n[Other", key));

    // A folder where the file should be cannot be read, so nothing is overwritten.
    std::remove(file.c_str());
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
    EXPECT_FALSE(openRegistryKeyForReading(talvo, key));
    // A missing file counts as an empty store and lets a key be created, but one that exists and
    // can't be read is an error. Otherwise the next write would replace contents that nobody had
    // seen.
    EXPECT_FALSE(createRegistryKey(talvo, key));
}

TEST(RegistryLocation, ConfigurationFolderOrHomeUnlessOverridden) {
    TemporaryFolder folder;
    unsetenv("QV_REGISTRY_FILE");
    // Points the home folder at the temporary one, so that the fallback below creates its folders
    // there.
    setenv("HOME", folder.root().c_str(), 1);
    char path[4096];

    setenv("XDG_CONFIG_HOME", folder.path("config").c_str(), 1);
    ASSERT_TRUE(getRegistryFilePath(path, sizeof(path)));
    EXPECT_EQ(std::string(path), folder.path("config/Talvo/registry.reg"));

    // The XDG rules call for absolute paths, so a relative one counts as unset and the path falls
    // back to .config in the home folder.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ASSERT_TRUE(getRegistryFilePath(path, sizeof(path)));
    EXPECT_EQ(std::string(path), folder.path(".config/Talvo/registry.reg"));

    unsetenv("XDG_CONFIG_HOME");
    RegistryKey key;
    ASSERT_TRUE(createRegistryKey(talvo, key)) << "missing folders are made";
    // The file comes with this first value, so the check that it exists has to follow the write.
    EXPECT_TRUE(writeRegistryDword(key, "KeyLeft", 37));
    closeRegistryKey(key);
    EXPECT_TRUE(TemporaryFolder::exists(folder.path(".config/Talvo/registry.reg")));

    // The override names the file itself, not a folder, and wins over the home folder, which is
    // still set.
    setenv("QV_REGISTRY_FILE", folder.path("elsewhere.reg").c_str(), 1);
    ASSERT_TRUE(getRegistryFilePath(path, sizeof(path)));
    EXPECT_EQ(std::string(path), folder.path("elsewhere.reg"));
    unsetenv("QV_REGISTRY_FILE");
}
