// The image writers on a full disk: each reports the failure with its reason, leaves no file cut
// short behind, and never removes a device it was pointed at.
#include "images/Image.h"
#include "tests/images/TestFiles.h"
#include "tests/platform/FailingWrites.h"
#include "tests/platform/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(ImageWriters, AFailedWriteIsReportedAndLeavesNoFileCutShort) {
    const struct {
        const char *name;
        PixelFormat format;  // RGBA8 goes through the DDS writer's byte swap, R16F is converted for PNG
        bool png;
    } writers[] = {
        {"DDS, RGBA8", PixelFormat::RGBA8, false},
        {"DDS, R16F", PixelFormat::R16F, false},
        {"PNG, RGB8", PixelFormat::RGB8, true},
        {"PNG, R16F", PixelFormat::R16F, true},
    };
    for (const auto &writer : writers) {
        // Noise, so that even the compressed file is many times the size limit.
        Image image;
        ASSERT_TRUE(image.allocate(writer.format, 128, 128, 1, 1));
        const Bytes noise = pattern(image.byteSize(), 3);
        std::memcpy(image.getPixels(), noise.data(), noise.size());
        if (writer.format == PixelFormat::R16F)
            for (size_t i = 1; i < image.byteSize(); i += 2) image.getPixels()[i] &= 0x3B;  // finite halves
        auto write = [&](const std::string &path) {
            return writer.png ? image.writePng(path.c_str()) : image.writeDds(path.c_str());
        };
        for (bool device : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (device ? ", to a full device" : ", a file over the size limit"));
            TemporaryFolder folder;
            const std::string path = folder.path(device ? "full" : "picture");
            if (device) {
                ASSERT_TRUE(makeFullDevice(path)) << "no device node can be made here";
            }
            bool written;
            {
                FileSizeLimit limit(device ? RLIM_INFINITY : 4096);
                errno = 0;
                written = write(path);
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(errno, device ? ENOSPC : EFBIG) << std::strerror(errno);
            if (device) {
                EXPECT_TRUE(isCharacterDevice(path)) << "the device stays";
            } else {
                EXPECT_FALSE(TemporaryFolder::exists(path)) << "the file cut short is gone";
                EXPECT_TRUE(write(path)) << "without the limit the same picture is written";
                EXPECT_GT(TemporaryFolder::read(path).size(), 4096u);
            }
        }
    }
}

TEST(ImageWriters, AnImageTheFormatCantHoldMakesNoFile) {
    TemporaryFolder folder;
    Image volume, packed;
    ASSERT_TRUE(volume.allocate(PixelFormat::RGB8, 4, 4, 2, 1));
    ASSERT_TRUE(packed.allocate(PixelFormat::RGB565, 4, 4, 1, 1));
    errno = 0;
    EXPECT_FALSE(volume.writePng(folder.path("volume.png").c_str()));
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_FALSE(packed.writeDds(folder.path("packed.dds").c_str()));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(TemporaryFolder::exists(folder.path("volume.png")));
    EXPECT_FALSE(TemporaryFolder::exists(folder.path("packed.dds")));
}

}  // namespace
