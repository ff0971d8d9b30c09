// Checked output files: every failure shows, a file cut short is taken away, and nothing but the
// regular file that was opened is ever removed.
#include "FailingWrites.h"
#include "TemporaryFolder.h"

#include "platform/OutputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

TEST(OutputFile, AFailedWriteRemovesTheFileItMadeButNeverADevice) {
    const struct {
        const char *why;
        bool device;         // else a regular file under a size limit of 1000 bytes
        const char *before;  // a regular file's contents before, null for none
        size_t bytes;
        bool printed;        // through print and flush rather than write
        int error;
    } cases[] = {
        {"a few bytes to a full device, failing at the close", true, nullptr, 10, false, ENOSPC},
        {"much to a full device, failing at the write", true, nullptr, 100000, false, ENOSPC},
        {"a new file meeting the size limit", false, nullptr, 100000, false, EFBIG},
        {"an old file meeting the size limit at the flush", false, "old contents", 2000, true, EFBIG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TemporaryFolder folder;
        const std::string path = folder.path(c.device ? "full" : "out.txt");
        if (c.device) {
            ASSERT_TRUE(makeFullDevice(path)) << "no device node can be made here";
        }
        if (c.before) TemporaryFolder::write(path, c.before);
        const std::string bytes(c.bytes, 'x');
        OutputFile file;
        bool written = true, finished;
        {
            FileSizeLimit limit(c.device ? RLIM_INFINITY : 1000);
            ASSERT_TRUE(file.open(path.c_str()));
            if (c.printed) {
                written = file.print("%s", bytes.c_str()) && file.flush();
            } else {
                written = file.write(bytes.data(), bytes.size());
                EXPECT_EQ(file.write("y", 1), written) << "no write goes on after a failed one";
            }
            errno = 0;
            finished = file.finish();
        }
        EXPECT_FALSE(written && finished);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
        EXPECT_EQ(writeFailureText(path.c_str()), "Couldn't write \"" + path + "\": " + std::strerror(c.error));
        EXPECT_FALSE(file.isOpen());
        if (c.device) {
            EXPECT_TRUE(isCharacterDevice(path)) << "the device stays";
        } else {
            EXPECT_FALSE(TemporaryFolder::exists(path)) << "the file cut short is gone";
        }
    }
}

TEST(OutputFile, AFinishedFileStaysAndAnUnfinishedOneGoes) {
    TemporaryFolder folder;
    const std::string path = folder.path("out.txt");
    {
        OutputFile file;
        ASSERT_TRUE(file.open(path.c_str()));
        EXPECT_TRUE(file.write("ab", 2) && file.print("%d\n", 12) && file.flush());
        EXPECT_EQ(TemporaryFolder::read(path), "ab12\n") << "flushed bytes are in the file";
        EXPECT_TRUE(file.finish());
        EXPECT_FALSE(file.finish()) << "nothing is open any more";
    }
    EXPECT_EQ(TemporaryFolder::read(path), "ab12\n");

    // Dropped without finishing, by the writer or at the end of its scope: the file goes, and errno
    // still tells the writer's own reason.
    for (bool explicitly : {true, false}) {
        SCOPED_TRACE(explicitly ? "discard" : "destructor");
        {
            OutputFile file;
            ASSERT_TRUE(file.open(path.c_str()));
            file.write("half", 4);
            errno = ENOMEM;
            if (explicitly) file.discard();
        }
        EXPECT_EQ(errno, ENOMEM);
        EXPECT_FALSE(TemporaryFolder::exists(path));
    }

    OutputFile file;
    errno = 0;
    EXPECT_FALSE(file.open(folder.path("missing/out.txt").c_str()));
    EXPECT_EQ(errno, ENOENT);
}

// The writer's file was moved away and another took its name: the failure removes neither.
TEST(OutputFile, AFileThatHasTakenTheNameSinceIsLeftAlone) {
    TemporaryFolder folder;
    const std::string path = folder.path("out.txt"), moved = folder.path("moved.txt");
    OutputFile file;
    ASSERT_TRUE(file.open(path.c_str()));
    ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
    TemporaryFolder::write(path, "someone else's");
    {
        FileSizeLimit limit(10);
        const std::string bytes(100000, 'x');
        EXPECT_FALSE(file.write(bytes.data(), bytes.size()));
    }
    EXPECT_FALSE(file.finish());
    EXPECT_EQ(TemporaryFolder::read(path), "someone else's");
    EXPECT_TRUE(TemporaryFolder::exists(moved));
}

}  // namespace
