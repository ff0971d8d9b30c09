// The generated textures: read back with the DDS reader, seamless, deterministic, and shown truthfully
// by their previews (decoded by ImageMagick).
#include "tools/TextureGenerator.h"

#include "images/Image.h"
#include "tests/images/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct TextureFile {
    const char *name;
    bool isHeightMap;
};

const TextureFile textureFiles[] = {
    {"wood", false},           {"woodBump", true},           {"Tx_imp_wall_01_small", false},
    {"Tx_imp_wall_01Bump", true}, {"floor_wood_3", false},   {"floor_wood_3Bump", true},
    {"light2", false},         {"light2Bump", true},         {"floor_wood_4", false},
    {"floor_wood_4Bump", true},
};

// One generated set shared by the tests of a process.
const std::string &generatedRoot() {
    static const std::string root = [] {
        const std::string path = scratchPath("first");
        EXPECT_TRUE(writeTextures(path.c_str(), (path + "/previews").c_str()));
        return path;
    }();
    return root;
}

std::string texturePath(const std::string &root, const char *name) { return root + "/Textures/" + name + ".dds"; }

// Mean absolute difference of one channel between two columns of the first level, wrapping around.
double columnDifference(const Image &image, int channel, int a, int b) {
    const int channels = channelCount(image.getFormat()), size = image.getWidth();
    double sum = 0;
    for (int y = 0; y < size; y++) {
        const unsigned char *row = image.getPixels() + size_t(y) * size_t(size) * size_t(channels);
        sum += std::abs(int(row[a * channels + channel]) - int(row[b * channels + channel]));
    }
    return sum / size;
}

double rowDifference(const Image &image, int channel, int a, int b) {
    const int channels = channelCount(image.getFormat()), size = image.getWidth();
    const unsigned char *rowA = image.getPixels() + size_t(a) * size_t(size) * size_t(channels);
    const unsigned char *rowB = image.getPixels() + size_t(b) * size_t(size) * size_t(channels);
    double sum = 0;
    for (int x = 0; x < size; x++) sum += std::abs(int(rowA[x * channels + channel]) - int(rowB[x * channels + channel]));
    return sum / size;
}

TEST(TextureGenerator, EveryFileReadsBackAsA512SquareWithItsFullMipChain) {
    for (const TextureFile &file : textureFiles) {
        SCOPED_TRACE(file.name);
        Image image;
        ASSERT_TRUE(image.readDds(texturePath(generatedRoot(), file.name).c_str()));
        // Base textures are RGBA8, the format the renderer loads as sRGB; height maps are grey.
        EXPECT_EQ(image.getFormat(), file.isHeightMap ? PixelFormat::R8 : PixelFormat::RGBA8);
        EXPECT_EQ(image.getWidth(), 512);
        EXPECT_EQ(image.getHeight(), 512);
        EXPECT_EQ(image.getMipLevelCount(), 10);

        const int channels = channelCount(image.getFormat());
        int lowest = 255, highest = 0;
        bool opaque = true;
        for (size_t i = 0; i < image.chainByteSize(0, 1); i += size_t(channels)) {
            lowest = std::min<int>(lowest, image.getPixels()[i]);
            highest = std::max<int>(highest, image.getPixels()[i]);
            if (channels == 4 && image.getPixels()[i + 3] != 255) opaque = false;
        }
        EXPECT_TRUE(opaque);
        // A picture, not a flat fill: heights span grooves to surfaces, colours vary.
        EXPECT_GT(highest - lowest, file.isHeightMap ? 100 : 40);
        // The smallest level is the average of the whole picture, not left empty.
        const unsigned char *last = image.getPixels(9);
        EXPECT_GT(int(last[0]), 0);
    }
}

TEST(TextureGenerator, TexturesTileWithoutSeams) {
    // Across the wrap the step between the last and first column (or row) must look like the step
    // between any two neighbouring columns; joints may fall there, so compare with a generous margin.
    for (const TextureFile &file : textureFiles) {
        SCOPED_TRACE(file.name);
        Image image;
        ASSERT_TRUE(image.readDds(texturePath(generatedRoot(), file.name).c_str(), SkipMipLevels));
        double columnSteps = 0, rowSteps = 0;
        for (int i = 0; i + 1 < 512; i++) {
            columnSteps += columnDifference(image, 0, i, i + 1);
            rowSteps += rowDifference(image, 0, i, i + 1);
        }
        EXPECT_LT(columnDifference(image, 0, 511, 0), 3 * columnSteps / 511 + 2);
        EXPECT_LT(rowDifference(image, 0, 511, 0), 3 * rowSteps / 511 + 2);
    }
}

TEST(TextureGenerator, TwoRunsWriteIdenticalFiles) {
    const std::string second = scratchPath("second");
    ASSERT_TRUE(writeTextures(second.c_str(), (second + "/previews").c_str()));
    for (const TextureFile &file : textureFiles) {
        SCOPED_TRACE(file.name);
        const Bytes first = readFile(texturePath(generatedRoot(), file.name));
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == readFile(texturePath(second, file.name)));
        const std::string preview = std::string("/previews/") + file.name + ".png";
        EXPECT_TRUE(readFile(generatedRoot() + preview) == readFile(second + preview));
    }
}

TEST(TextureGenerator, PreviewsShowTheFirstLevelOfEachFile) {
    for (const TextureFile &file : textureFiles) {
        SCOPED_TRACE(file.name);
        Image image;
        ASSERT_TRUE(image.readDds(texturePath(generatedRoot(), file.name).c_str(), SkipMipLevels));
        const std::string preview = generatedRoot() + "/previews/" + file.name + ".png";
        const std::string raw = preview + (file.isHeightMap ? ".gray" : ".rgba");
        const std::string command = "convert '" + preview + "' -depth 8 " + (file.isHeightMap ? "gray:'" : "rgba:'") + raw + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(readFile(raw) == pixelsOf(image));
    }
}

TEST(TextureGenerator, AFolderThatCantBeMadeFails) {
    const std::string blocker = writeFile("not-a-folder", Bytes{1});
    EXPECT_FALSE(writeTextures(blocker.c_str(), scratchPath("previews-unused").c_str()));
}

}  // namespace
