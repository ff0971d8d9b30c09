/*
 * Builds small QTEX, Radiance, Targa, BMP and PCX files byte by byte and checks what Image reads
 * from them against pixels worked out by hand. A header helper makes the fixed part, the put
 * functions append the data, and readNamed sends the result through a file on disk to
 * readImageFile. A test mostly reuses one Image for its valid files, so each read also has to
 * replace the picture before it. Broken files go through expectAllRefused, and valid ones cut
 * short through expectTruncationsRefused; both also require the image to end up empty.
 */
#include "images/Image.h"
#include "tests/images/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Describes a run-length coded picture with 8 bits per plane whose window starts at (0, 0). The
// window's far corner is inclusive, so a width of 3 is stored as 2. 16-bit fields are low byte
// first, bytes not set here are 0, and tests patch single bytes for other cases.
Bytes pcxHeader(int w, int h, int planes, int lineBytes) {
    Bytes b(128);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    b[8] = uint8_t(w - 1), b[9] = uint8_t((w - 1) >> 8);
    b[10] = uint8_t(h - 1), b[11] = uint8_t((h - 1) >> 8);
    b[65] = uint8_t(planes);
    b[66] = uint8_t(lineBytes), b[67] = uint8_t(lineBytes >> 8);
    return b;
}

// The reader takes a path, so the bytes have to reach the disk first. The string that writeFile
// returns lives until the whole expression ends, which keeps the c_str() pointer valid during the
// read.
bool readNamed(Image &image, const char *name, const Bytes &bytes) {
    return image.readImageFile(writeFile(name, bytes).c_str());
}

// Every file of the table is refused, and the image is left empty even when it held a picture before.
struct BadFile {
    const char *what;
    Bytes bytes;
};
void expectAllRefused(const char *name, const std::vector<BadFile> &files) {
    for (const BadFile &file : files) {
        Image image;
        // Gives the image a picture first, so that a reader which fails without clearing it is
        // caught by the two checks after the read.
        ASSERT_TRUE(image.allocate(PixelFormat::R8, 2, 2, 1, 1));
        // A non-fatal check, so one accepted file does not hide the results of those after it; the
        // label tells which one it was.
        EXPECT_FALSE(readNamed(image, name, file.bytes)) << file.what;
        EXPECT_EQ(image.getPixels(), nullptr) << file.what;
        EXPECT_EQ(image.getFormat(), PixelFormat::NONE) << file.what;
    }
}

// Every strict prefix of a valid file is refused.
void expectTruncationsRefused(const char *name, const Bytes &whole) {
    Image image;
    // The whole file has to be readable first, or the refusals below would prove nothing about the
    // missing bytes. It also leaves a picture in the image for the first failed read to clear.
    ASSERT_TRUE(readNamed(image, name, whole));
    // Starts with an empty file and ends one byte short of the whole. Each length is written and
    // read separately, so the files passed in should stay small.
    for (size_t size = 0; size < whole.size(); size++) {
        ASSERT_FALSE(readNamed(image, name, Bytes(whole.begin(), whole.begin() + long(size)))) << size;
        ASSERT_EQ(image.getPixels(), nullptr);
    }
}

}  // namespace

TEST(Qtex, PlainPixelsAndExtraData) {
    // Three levels of RGBA8 stored one after another: 64 bytes for 4x4, 16 for 2x2 and 4 for 1x1.
    const Bytes pixels = pattern(4 * 4 * 4 + 2 * 2 * 4 + 4);
    Bytes v1 = qtexHeader(1, "rgba8", 4, 4, 1, 3);
    putBytes(v1, pixels);
    Image image;
    ASSERT_TRUE(readNamed(image, "v1.qtex", v1));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(image.getMipLevelCount(), 3);
    EXPECT_EQ(image.getExtraDataSize(), 0);
    EXPECT_EQ(pixelsOf(image), pixels);

    // A depth of 0 marks a cube map. Its six 2x2 faces of 2-byte pixels take 48 bytes, and the
    // last argument announces 5 bytes of extra data behind them.
    Bytes v2 = qtexHeader(2, "R16F", 2, 2, 0, 1, 5);
    const Bytes cube = pattern(6 * 2 * 2 * 2, 3);
    putBytes(v2, cube);
    putBytes(v2, {9, 8, 7, 6, 5});
    // The upper-case extension has to work as well, and the image still holds the three-level
    // picture from before.
    ASSERT_TRUE(readNamed(image, "v2.QTEX", v2));
    EXPECT_TRUE(image.isCube());
    EXPECT_EQ(pixelsOf(image), cube);
    ASSERT_EQ(image.getExtraDataSize(), 5);
    EXPECT_EQ(Bytes(image.getExtraData(), image.getExtraData() + 5), (Bytes{9, 8, 7, 6, 5}));
    // The cuts reach into the extra data too, so a file with complete pixels that lacks just the
    // last extra byte is refused.
    expectTruncationsRefused("cut.qtex", v2);
}

TEST(Qtex, CompressedBlocksAreStoredFieldByField) {
    // Two 4x4 blocks wide, one high, two levels: 2 blocks and then 1.
    // Stores the fields of `parts` consecutive 8-byte parts spaced `stride` apart, as the file does.
    auto fields = [](const Bytes &level, size_t first, size_t stride, size_t parts, const std::vector<int> &layout) {
        // For two 8-byte parts and the layout {2, 2, 4} the output is bytes 0-1 and 8-9, then 2-3
        // and 10-11, then 4-7 and 12-15: each field of all parts before the next field.
        Bytes out;
        int at = 0;
        for (int size : layout) {
            for (size_t p = 0; p < parts; p++)
                for (int i = 0; i < size; i++) out.push_back(level[first + p * stride + size_t(at + i)]);
            at += size;
        }
        return out;
    };
    for (const char *name : {"DXT1", "DXT5", "ATI1N", "ATI2N"}) {
        SCOPED_TRACE(name);
        const PixelFormat format = formatFromName(name);
        Image reference;
        // Allocated to learn the size and layout of the blocks in memory: three blocks, so 24
        // bytes for DXT1 and 48 for DXT5. The file is then derived from these blocks, and reading
        // it has to give them back.
        ASSERT_TRUE(reference.allocate(format, 8, 4, 1, 2));
        const Bytes blocks = pattern(reference.byteSize(), 5);
        std::memcpy(reference.getPixels(), blocks.data(), blocks.size());

        Bytes colourRuns, alphaRuns;
        const size_t blockBytes = size_t(bytesPerBlock(format));
        // A level's runs are complete before the next level's begin, so the fields of the two
        // levels are never mixed within a run.
        for (int level = 0; level < 2; level++) {
            const Bytes levelBytes(reference.getPixels(level), reference.getPixels(level) + reference.chainByteSize(level, 1));
            const size_t count = levelBytes.size() / blockBytes;
            if (format == PixelFormat::DXT1) putBytes(colourRuns, fields(levelBytes, 0, 8, count, {2, 2, 4}));
            // A DXT5 block has its alpha in the first 8 bytes and its colour in the last 8. They
            // are collected separately because the file holds the colours of both levels before
            // any alpha.
            if (format == PixelFormat::DXT5) {
                putBytes(colourRuns, fields(levelBytes, 8, 16, count, {2, 2, 4}));
                putBytes(alphaRuns, fields(levelBytes, 0, 16, count, {1, 1, 6}));
            }
            if (format == PixelFormat::ATI1N) putBytes(alphaRuns, fields(levelBytes, 0, 8, count, {1, 1, 6}));
            if (format == PixelFormat::ATI2N) {
                // Each run for the first n parts is followed by the same run for the next n.
                const Bytes first = fields(levelBytes, 0, 8, count, {1, 1, 6});
                const Bytes second = fields(levelBytes, 8 * count, 8, count, {1, 1, 6});
                // With two blocks the runs take 2, 2 and 12 bytes of each group, starting at 0, 2
                // and 4. The file gets 2 bytes of the first group, 2 of the second, again 2 and 2,
                // then 12 and 12.
                for (size_t run = 0, at = 0; run < 3; run++) {
                    const size_t size = (run < 2 ? 1 : 6) * count;
                    alphaRuns.insert(alphaRuns.end(), first.begin() + long(at), first.begin() + long(at + size));
                    alphaRuns.insert(alphaRuns.end(), second.begin() + long(at), second.begin() + long(at + size));
                    at += size;
                }
            }
        }
        Bytes file = qtexHeader(0, name, 8, 4, 1, 2);
        // Colour goes before alpha. For formats that have just one of them the other buffer is
        // empty and adds nothing.
        putBytes(file, colourRuns);
        putBytes(file, alphaRuns);
        Image image;
        ASSERT_TRUE(readNamed(image, "blocks.qtex", file));
        EXPECT_EQ(image.getFormat(), format);
        EXPECT_EQ(image.getWidth(), 8);
        EXPECT_EQ(image.getHeight(), 4);
        EXPECT_EQ(pixelsOf(image), blocks);
    }
}

TEST(Qtex, RefusedFiles) {
    // Where a size can be worked out, the files below carry the pixel bytes their header calls
    // for, such as 48 for six DXT1 faces, so that a lack of data is not what gets them refused.
    Bytes v3 = qtexHeader(3, "R8", 1, 1, 1, 1);
    put8(v3, 0);
    Bytes unnamed = qtexHeader(0, "R8S", 1, 1, 1, 1);
    put8(unnamed, 0);
    Bytes noTerminator = qtexHeader(0, "R8", 1, 1, 1, 1);
    // Fills the name field, which starts at byte 8, up to its end, so that no zero byte closes the
    // name.
    std::memset(noTerminator.data() + 8, 'A', 8);
    put32(noTerminator, 0);
    Bytes dxt3 = qtexHeader(0, "DXT3", 4, 4, 1, 1);
    putBytes(dxt3, Bytes(16));
    Bytes packed = qtexHeader(0, "RGB565", 1, 1, 1, 1);
    putBytes(packed, Bytes(2));
    Bytes compressedCube = qtexHeader(0, "DXT1", 4, 4, 0, 1);
    putBytes(compressedCube, Bytes(48));
    // In 32 bits this size plus the single pixel byte would wrap round to 0, so a check that adds
    // the two that way would let the file through.
    Bytes hugeExtra = qtexHeader(2, "R8", 1, 1, 1, 1, 0xFFFFFFFF);
    put8(hugeExtra, 0);
    Bytes zeroLevels = qtexHeader(0, "R8", 1, 1, 1, 0);
    Bytes negativeWidth = qtexHeader(0, "R8", -4, 1, 1, 1);
    putBytes(negativeWidth, Bytes(16));
    expectAllRefused("bad.qtex", {{"version 3", v3},
                                  {"unnamed format", unnamed},
                                  {"unterminated name", noTerminator},
                                  {"DXT3", dxt3},
                                  {"packed format", packed},
                                  {"compressed cube", compressedCube},
                                  {"extra data beyond the file", hugeExtra},
                                  {"no levels", zeroLevels},
                                  {"negative width", negativeWidth},
                                  {"short header", Bytes{'Q', 'T', 'E', 'X', 0, 0}}});
}

TEST(Hdr, FlatAndRunLengthScanlines) {
    // Width 4 is too narrow for run-length scanlines: read flat even when it begins with 2, 2.
    Bytes flat;
    putText(flat, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 4\n");
    const Bytes flatPixels = {2, 2, 0, 128, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    putBytes(flat, flatPixels);
    Image image;
    ASSERT_TRUE(readNamed(image, "flat.hdr", flat));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBE8);
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(pixelsOf(image), flatPixels);
    // The cuts include one right after the first row, so a picture with some complete rows is
    // still refused.
    expectTruncationsRefused("flatcut.hdr", flat);

    // Width 8, one scanline: R is a run of 8, G literals, B a run of 3 and 5 literals, E a run.
    Bytes coded;
    // There is no FORMAT line here, and the file still has to be read as RGBE.
    putText(coded, "#?RADIANCE\n\n-Y 1 +X 8\n");
    // Two marker bytes of 2, then the scanline's length with the high byte first, which has to
    // equal the width.
    putBytes(coded, {2, 2, 0, 8});
    putBytes(coded, {128 + 8, 200});
    putBytes(coded, {8, 1, 2, 3, 4, 5, 6, 7, 8});
    // A count above 128 repeats the next byte count - 128 times, and one up to 128 is followed by
    // that many literals: 131 gives three 9s, then 5 gives 10 to 14, eight bytes in all.
    putBytes(coded, {128 + 3, 9, 5, 10, 11, 12, 13, 14});
    putBytes(coded, {128 + 8, 129});
    ASSERT_TRUE(readNamed(image, "coded.hdr", coded));
    // The scanline stores its four components one after another, so pixel x takes byte x of each:
    // pixel 3 is 200, 4, 10, 129.
    const Bytes expected = {200, 1, 9, 129, 200, 2, 9, 129, 200, 3, 9, 129, 200, 4, 10, 129,
                            200, 5, 11, 129, 200, 6, 12, 129, 200, 7, 13, 129, 200, 8, 14, 129};
    EXPECT_EQ(pixelsOf(image), expected);
    expectTruncationsRefused("codedcut.hdr", coded);

    // The longest literal, 128 bytes, and runs of 127 and 1.
    Bytes longest;
    putText(longest, "#?RADIANCE\n\n-Y 1 +X 128\n");
    // The first 128 is the low byte of the scanline length, the second the count of the red
    // literals that the loop adds.
    putBytes(longest, {2, 2, 0, 128, 128});
    Bytes longestPixels;
    for (int x = 0; x < 128; x++) {
        put8(longest, x);
        putBytes(longestPixels, {uint8_t(x), 1, 2, 3});
    }
    // 255 is a run of 127 and 129 a run of 1, which together fill the 128 bytes of a component.
    for (uint8_t component : {1, 2, 3}) putBytes(longest, {128 + 127, component, 129, component});
    ASSERT_TRUE(readNamed(image, "longest.hdr", longest));
    EXPECT_EQ(pixelsOf(image), longestPixels);

    // Wide enough for run-length scanlines, but only the first marker byte is 2: flat.
    Bytes oneMarker;
    putText(oneMarker, "#?RADIANCE\n\n-Y 1 +X 8\n");
    Bytes oneMarkerPixels = pattern(32);
    oneMarkerPixels[0] = 2, oneMarkerPixels[1] = 5;
    putBytes(oneMarker, oneMarkerPixels);
    ASSERT_TRUE(readNamed(image, "onemarker.hdr", oneMarker));
    EXPECT_EQ(pixelsOf(image), oneMarkerPixels);

    // Old-style runs: 1, 1, 1, n repeats the pixel before n times, n shifted 8 bits further for each
    // repeat that follows another.
    Bytes repeats;
    putText(repeats, "#?RADIANCE\n\n-Y 1 +X 259\n");
    // The first repeat adds 1 pixel and the second, directly after it, 1 << 8 = 256. With the
    // pixel itself that makes 258, and the last pixel completes the width of 259.
    putBytes(repeats, {9, 8, 7, 130, 1, 1, 1, 1, 1, 1, 1, 1, 5, 6, 7, 131});
    ASSERT_TRUE(readNamed(image, "repeats.hdr", repeats));
    Bytes repeated;
    for (int x = 0; x < 258; x++) putBytes(repeated, {9, 8, 7, 130});
    putBytes(repeated, {5, 6, 7, 131});
    EXPECT_EQ(pixelsOf(image), repeated);

    auto withData = [&](const Bytes &data) {
        Bytes file;
        putText(file, "#?RADIANCE\n\n-Y 1 +X 8\n");
        putBytes(file, {2, 2, 0, 8});
        putBytes(file, data);
        return file;
    };
    Bytes noWidth;
    putText(noWidth, "#?RADIANCE\n\n-Y 1 X 8\n");
    putBytes(noWidth, Bytes(32));
    // A width of 2 is too narrow for the 2, 2 marker, so the data is read as flat pixels, where 1,
    // 1, 1, n means a repeat.
    auto oldStyle = [](const Bytes &data) {
        Bytes file;
        putText(file, "#?RADIANCE\n\n-Y 1 +X 2\n");
        putBytes(file, data);
        return file;
    };
    // The four runs still cover the real width of 8, so the length in the marker is the one thing
    // that does not fit.
    auto withLength = [](int length) {
        Bytes file;
        putText(file, "#?RADIANCE\n\n-Y 1 +X 8\n");
        putBytes(file, {2, 2, 0, uint8_t(length)});
        for (int i = 0; i < 4; i++) putBytes(file, {128 + 8, 1});
        return file;
    };
    Bytes hugeWidth;
    // 100000 squared is 10^10 pixels, more than 32 bits can count, claimed by a file with six
    // bytes of data.
    putText(hugeWidth, "#?RADIANCE\n\n-Y 100000 +X 100000\n");
    putBytes(hugeWidth, {2, 2, 0, 8, 136, 1});
    // The overruns miss by one: 128 + 9 is a run of 9 in a scanline of 8, and the repeat of 2
    // follows one stored pixel in a scanline of 2. Each literal or run before the fault is
    // complete.
    expectAllRefused("bad.hdr", {{"count of 0", withData({0, 136, 1, 136, 1, 136, 1, 136, 1})},
                                 {"run past the scanline", withData({128 + 9, 1, 136, 1, 136, 1, 136, 1})},
                                 {"literals past the scanline", withData({9, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
                                 {"no resolution", noWidth},
                                 {"repeat with nothing before it", oldStyle({1, 1, 1, 1, 5, 5, 5, 5})},
                                 {"repeat past the scanline", oldStyle({5, 5, 5, 5, 1, 1, 1, 2})},
                                 {"scanline length other than the width", withLength(9)},
                                 {"resolution beyond the limit", hugeWidth},
                                 {"empty", {}}});
}

// A 3x2 picture whose pixel (x, y) holds x + 3y, stored in each orientation: `order` lists the
// pixels in the order the file stores them.
TEST(Hdr, EveryOrientation) {
    // The axis named first is the one that changes from scanline to scanline. "+X 3 -Y 2"
    // therefore stores columns from left to right, each from top to bottom: 0 3, 1 4, 2 5. A minus
    // on Y means downwards, a minus on X leftwards.
    const struct {
        const char *resolution, *order;
    } orientations[] = {{"-Y 2 +X 3", "012345"}, {"-Y 2 -X 3", "210543"}, {"+Y 2 +X 3", "345012"},
                        {"+Y 2 -X 3", "543210"}, {"+X 3 -Y 2", "031425"}, {"+X 3 +Y 2", "304152"},
                        {"-X 3 -Y 2", "251403"}, {"-X 3 +Y 2", "524130"}};
    Bytes picture;
    for (int i = 0; i < 6; i++) putBytes(picture, {uint8_t(i), 50, 60, 128});
    for (const auto &o : orientations) {
        Bytes file;
        // The EXPOSURE line has to be passed over without changing the pixel bytes.
        putText(file, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.0\n\n");
        putText(file, o.resolution);
        putText(file, "\n");
        for (const char *p = o.order; *p; p++) putBytes(file, {uint8_t(*p - '0'), 50, 60, 128});
        Image image;
        ASSERT_TRUE(readNamed(image, "oriented.hdr", file)) << o.resolution;
        // The width is the X size even when X is named first and the scanlines are columns of 2
        // pixels.
        EXPECT_EQ(image.getWidth(), 3) << o.resolution;
        EXPECT_EQ(image.getHeight(), 2) << o.resolution;
        EXPECT_EQ(pixelsOf(image), picture) << o.resolution;
    }

    auto withHeader = [](const char *header) {
        Bytes file;
        putText(file, header);
        // 24 zero bytes are enough for the six pixels of a 3x2 picture, so it is the header that
        // gets these files refused.
        putBytes(file, Bytes(24));
        return file;
    };
    expectAllRefused("bad.hdr", {{"no #? line", withHeader("RADIANCE\n\n-Y 2 +X 3\n")},
                                 {"XYZ values", withHeader("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 2 +X 3\n")},
                                 {"no empty line", withHeader("#?RADIANCE\n-Y 2 +X 3\n")},
                                 {"one axis twice", withHeader("#?RADIANCE\n\n-Y 2 +Y 3\n")},
                                 {"no sign", withHeader("#?RADIANCE\n\nY 2 +X 3\n")},
                                 {"unknown axis", withHeader("#?RADIANCE\n\n-Y 2 +Z 3\n")},
                                 {"one axis only", withHeader("#?RADIANCE\n\n-Y 6\n")},
                                 {"text after the sizes", withHeader("#?RADIANCE\n\n-Y 2 +X 3 +Z 1\n")},
                                 {"size 0", withHeader("#?RADIANCE\n\n-Y 0 +X 3\n")}});
}

TEST(Tga, RowsPixelDepthsAndColourMaps) {
    // 2x2 24-bit: the first image row is the file's second row, blue-green-red swapped.
    Bytes rgb = tgaHeader(0, 0, 2, 0, 0, 2, 2, 24);
    putBytes(rgb, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Image image;
    ASSERT_TRUE(readNamed(image, "rgb.tga", rgb));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(pixelsOf(image), (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
    expectTruncationsRefused("rgbcut.tga", rgb);

    // The same pixels marked as stored top to bottom, right to left, or both.
    const struct {
        // The flags apply to the same file bytes: 0x20 puts the first stored row at the top, 0x10
        // the first stored pixel at the right. With 0x10 alone the first pixel, 1 2 3, ends up at
        // the bottom right as 3, 2, 1.
        int descriptor;
        Bytes pixels;
    } orders[] = {{0x20, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
                  {0x10, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
                  {0x30, {6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}}};
    for (const auto &order : orders) {
        // Patches the descriptor byte in place, so rgb keeps 0x30 after the loop and later copies
        // of it start from that value.
        rgb[17] = uint8_t(order.descriptor);
        ASSERT_TRUE(readNamed(image, "order.tga", rgb));
        EXPECT_EQ(pixelsOf(image), order.pixels) << order.descriptor;
    }

    // 16-bit grey pixels are grey and alpha bytes.
    Bytes greyAlpha = tgaHeader(0, 0, 3, 0, 0, 2, 1, 16, 8);
    putBytes(greyAlpha, {10, 200, 20, 0});
    ASSERT_TRUE(readNamed(image, "greyalpha.tga", greyAlpha));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(pixelsOf(image), (Bytes{10, 10, 10, 200, 20, 20, 20, 0}));

    // 16-bit 1-5-5-5 with an alpha bit; without attribute bits the pixel is opaque.
    Bytes words = tgaHeader(0, 0, 2, 0, 0, 2, 1, 16, 1);
    // The first word has the alpha bit and a full red of 31, which widens to 255. The second has
    // green 1 and blue 2, which widen to 8 and 16, and no alpha bit.
    put16(words, 0x8000 + (31 << 10));
    put16(words, (1 << 5) | 2);
    ASSERT_TRUE(readNamed(image, "words.tga", words));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(pixelsOf(image), (Bytes{255, 0, 0, 255, 0, 8, 16, 0}));
    // With no attribute bits counted, the second pixel's clear top bit no longer means
    // transparent: byte 7 of the output, its alpha, turns from 0 into 255.
    words[17] = 0;
    ASSERT_TRUE(readNamed(image, "opaque.tga", words));
    EXPECT_EQ(pixelsOf(image)[7], 255);

    // Colour-mapped behind a 3-byte ID field, with a 2-entry map; and run-length grey.
    Bytes mapped = tgaHeader(3, 1, 1, 2, 24, 3, 1, 8);
    // After the three ID bytes come two entries in blue, green, red order and then the indices 1,
    // 0, 1.
    putBytes(mapped, {'i', 'd', '!', 10, 20, 30, 40, 50, 60, 1, 0, 1});
    ASSERT_TRUE(readNamed(image, "mapped.tga", mapped));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(pixelsOf(image), (Bytes{60, 50, 40, 30, 20, 10, 60, 50, 40}));

    // A map whose first entry is number 5, with 32-bit entries (blue, green, red, alpha).
    Bytes offsetMap = tgaHeader(0, 1, 1, 2, 32, 2, 1, 8, 8);
    // Stored indices count from this number, so 6 picks the second entry and 5 the first. The copy
    // made for indexBelowMap uses 4, which lies just before the map.
    offsetMap[3] = 5;
    putBytes(offsetMap, {10, 20, 30, 40, 50, 60, 70, 80, 6, 5});
    ASSERT_TRUE(readNamed(image, "offsetmap.tga", offsetMap));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(pixelsOf(image), (Bytes{70, 60, 50, 80, 30, 20, 10, 40}));

    // 16-bit map entries with an alpha bit, and 15-bit ones, 5 bits a channel like 16-bit pixels.
    Bytes wordMap = tgaHeader(0, 1, 1, 2, 16, 2, 1, 8, 1);
    put16(wordMap, 0x8000 + (31 << 10)), put16(wordMap, (1 << 5) | 2);
    putBytes(wordMap, {1, 0});
    ASSERT_TRUE(readNamed(image, "wordmap.tga", wordMap));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(pixelsOf(image), (Bytes{0, 8, 16, 0, 255, 0, 0, 255}));
    // Counting 8 attribute bits in them changes nothing: the entries have room for one.
    wordMap[17] = 8;
    ASSERT_TRUE(readNamed(image, "wordmap8.tga", wordMap));
    EXPECT_EQ(pixelsOf(image), (Bytes{0, 8, 16, 0, 255, 0, 0, 255}));
    // The entries still take two bytes each, so the data stays the same, but without an alpha bit
    // the picture becomes RGB8.
    wordMap[7] = 15, wordMap[17] = 0;
    ASSERT_TRUE(readNamed(image, "map15.tga", wordMap));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(pixelsOf(image), (Bytes{0, 8, 16, 255, 0, 0}));

    // The longest packet, a run of 128.
    Bytes longRun = tgaHeader(0, 0, 11, 0, 0, 16, 8, 8);
    // A packet byte with the top bit set is a run of its low seven bits plus one: 0xFF means 128
    // pixels, the whole 16x8 picture.
    putBytes(longRun, {0xFF, 7});
    ASSERT_TRUE(readNamed(image, "longrun.tga", longRun));
    EXPECT_EQ(pixelsOf(image), Bytes(128, 7));

    // Packets may cross rows: a run of 3 then one literal fill a 2x2 picture.
    Bytes grey = tgaHeader(0, 0, 11, 0, 0, 2, 2, 8);
    // 0x82 repeats 7 three times and 0x00 announces one literal. The first stored row is the
    // bottom one, so the 9 ends up at the right of the top row.
    putBytes(grey, {0x82, 7, 0x00, 9});
    ASSERT_TRUE(readNamed(image, "grey.tga", grey));
    EXPECT_EQ(image.getFormat(), PixelFormat::R8);
    EXPECT_EQ(pixelsOf(image), (Bytes{7, 9, 7, 7}));
    expectTruncationsRefused("greycut.tga", grey);

    Bytes pastTheEnd = tgaHeader(0, 0, 11, 0, 0, 2, 2, 8);
    // 0x84 is a run of 5 in a picture of 4 pixels.
    putBytes(pastTheEnd, {0x84, 7});
    Bytes indexOutsideMap = tgaHeader(0, 1, 1, 2, 24, 1, 1, 8);
    putBytes(indexOutsideMap, {1, 2, 3, 4, 5, 6, 2});
    Bytes indexBelowMap = offsetMap;
    indexBelowMap.back() = 4;
    Bytes noMap = tgaHeader(0, 0, 1, 2, 24, 1, 1, 8);
    putBytes(noMap, {1, 2, 3, 4, 5, 6, 0});
    // 256 entries of 3 bytes claim 768 bytes of map, but 10 follow the header.
    Bytes mapPastTheFile = tgaHeader(0, 1, 1, 256, 24, 1, 1, 8);
    putBytes(mapPastTheFile, Bytes(10));
    Bytes huffman = tgaHeader(0, 0, 32, 0, 0, 1, 1, 8);
    put8(huffman, 0);
    Bytes depth15 = tgaHeader(0, 0, 2, 0, 0, 1, 1, 15);
    put16(depth15, 0);
    Bytes zeroWidth = tgaHeader(0, 0, 2, 0, 0, 0, 1, 8);
    put8(zeroWidth, 0);
    // 65535 squared still fits an unsigned 32-bit number, but four times that does not, so a byte
    // size computed in 32 bits would come out too small. The one packet supplies 128 pixels.
    Bytes tinyClaimsHuge = tgaHeader(0, 0, 10, 0, 0, 65535, 65535, 32);
    putBytes(tinyClaimsHuge, {0xFF, 1, 2, 3, 4});
    Bytes interleaved = Bytes(rgb.begin(), rgb.end());
    interleaved[17] = 0x40;
    Bytes greyAlpha24 = tgaHeader(0, 0, 3, 0, 0, 1, 1, 24);
    putBytes(greyAlpha24, {1, 2, 3});
    Bytes wordIndices = tgaHeader(0, 1, 1, 2, 24, 1, 1, 16);
    putBytes(wordIndices, {1, 2, 3, 4, 5, 6, 0, 0});
    Bytes mapEntries8 = tgaHeader(0, 1, 1, 2, 8, 1, 1, 8);
    putBytes(mapEntries8, {1, 2, 0});
    Bytes mapType2 = rgb;
    // The copied descriptor of 0x30 was read successfully above, which leaves the map type as the
    // fault.
    mapType2[1] = 2;
    expectAllRefused("bad.tga", {{"run past the picture", pastTheEnd},
                                 {"index outside the map", indexOutsideMap},
                                 {"index below the map's first entry", indexBelowMap},
                                 {"colour-mapped without a map", noMap},
                                 {"map past the file", mapPastTheFile},
                                 {"unknown image type", huffman},
                                 {"15-bit pixels", depth15},
                                 {"zero width", zeroWidth},
                                 {"size far beyond the data", tinyClaimsHuge},
                                 {"interleaved rows", interleaved},
                                 {"24-bit grey", greyAlpha24},
                                 {"16-bit indices", wordIndices},
                                 {"8-bit map entries", mapEntries8},
                                 {"unknown map type", mapType2}});
}

TEST(Bmp, PaddedRowsPalettesAndRefusals) {
    // 3 pixels of 24 bits take 9 bytes, padded to 12 in the file.
    const Bytes rgb =
        bmpFile(40, 3, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0});
    Image image;
    // The second row in the file is the top row of the picture, so the output starts with 13, 12,
    // 11, and the padding zeros do not appear.
    const Bytes rgbPixels = {13, 12, 11, 16, 15, 14, 19, 18, 17, 3, 2, 1, 6, 5, 4, 9, 8, 7};
    ASSERT_TRUE(readNamed(image, "rgb.bmp", rgb));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(pixelsOf(image), rgbPixels);
    // The last row may lack its padding.
    ASSERT_TRUE(readNamed(image, "unpadded.bmp", Bytes(rgb.begin(), rgb.end() - 3)));
    EXPECT_EQ(pixelsOf(image), rgbPixels);

    // 4 wide needs no padding; a negative height stores rows top to bottom.
    const Bytes wide = bmpFile(40, 4, -1, 24, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(readNamed(image, "wide.bmp", wide));
    EXPECT_EQ(pixelsOf(image), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    expectTruncationsRefused("widecut.bmp", wide);

    // A 2-colour palette and 1-pixel rows padded to 4 bytes; indices past the palette are black.
    const Bytes twoColours = {10, 20, 30, 0, 40, 50, 60, 0};
    ASSERT_TRUE(
        readNamed(image, "indexed.bmp", bmpFile(40, 1, 3, 8, 0, twoColours, {1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0})));
    EXPECT_EQ(pixelsOf(image), (Bytes{0, 0, 0, 30, 20, 10, 60, 50, 40}));
    // 1 and 4 bits an index, the first pixel in the high bits, rows top to bottom.
    ASSERT_TRUE(readNamed(image, "bits.bmp", bmpFile(40, 10, -1, 1, 0, twoColours, {0xA5, 0x40, 0, 0})));
    EXPECT_EQ(pixelsOf(image), (Bytes{60, 50, 40, 30, 20, 10, 60, 50, 40, 30, 20, 10, 30, 20, 10, 60, 50, 40, 30, 20,
                                      10, 60, 50, 40, 30, 20, 10, 60, 50, 40}));
    ASSERT_TRUE(readNamed(image, "nibbles.bmp", bmpFile(40, 3, 1, 4, 0, twoColours, {0x10, 0x10, 0, 0})));
    EXPECT_EQ(pixelsOf(image), (Bytes{60, 50, 40, 30, 20, 10, 60, 50, 40}));

    // 32-bit pixels without bit fields are opaque unless a V3 or later header has an alpha mask.
    const struct {
        // Without an alpha mask the fourth byte is dropped and the picture is RGB8; with one it
        // becomes the alpha of an RGBA8 picture. A long header whose mask is 0 counts as having
        // none.
        uint32_t infoBytes, alphaMask;
        Bytes pixels;
    } depth32[] = {{40, 0, {3, 2, 1}}, {52, 0, {3, 2, 1}}, {56, 0xFF000000, {3, 2, 1, 4}},
                   {108, 0, {3, 2, 1}}, {124, 0xFF000000, {3, 2, 1, 4}}};
    for (const auto &c : depth32) {
        ASSERT_TRUE(readNamed(image, "rgbx.bmp", bmpFile(c.infoBytes, 1, 1, 32, 0, {}, {1, 2, 3, 4}, c.alphaMask)));
        EXPECT_EQ(image.getFormat(), c.pixels.size() == 4 ? PixelFormat::RGBA8 : PixelFormat::RGB8) << c.infoBytes;
        EXPECT_EQ(pixelsOf(image), c.pixels) << c.infoBytes;
    }
    // 16-bit pixels without bit fields are 5-5-5 with the top bit unused; 5 bits widen by repeating.
    Bytes words;
    // The first word has its top bit set and is still plain white. The second has red 1, green 16
    // and blue 31, which widen to 8, 132 and 255.
    put16(words, 0xFFFF), put16(words, 1 << 10 | 16 << 5 | 31);
    ASSERT_TRUE(readNamed(image, "words.bmp", bmpFile(40, 2, 1, 16, 0, {}, words)));
    EXPECT_EQ(pixelsOf(image), (Bytes{255, 255, 255, 8, 132, 255}));
    // Bit fields of 4-4-4-4 in a V3 header.
    Bytes masks4444;
    // With alpha in the top four bits, 0x1234 splits into alpha 1, red 2, green 3 and blue 4, and
    // each widens by repeating its digit, so red is 0x22.
    put32(masks4444, 0xF00), put32(masks4444, 0xF0), put32(masks4444, 0xF);
    Bytes words4444;
    put16(words4444, 0x1234);
    ASSERT_TRUE(readNamed(image, "4444.bmp", bmpFile(56, 1, 1, 16, 3, {}, words4444, 0xF000, masks4444)));
    EXPECT_EQ(pixelsOf(image), (Bytes{0x22, 0x33, 0x44, 0x11}));

    // Run-length pictures end with an end-of-picture code: a run of 2, end of line, a move 1 right,
    // a run of 1; the pixel moved over keeps index 0.
    const Bytes runs = bmpFile(40, 2, 2, 8, 1, twoColours, {2, 1, 0, 0, 0, 2, 1, 0, 1, 0, 0, 1});
    ASSERT_TRUE(readNamed(image, "runs.bmp", runs));
    EXPECT_EQ(pixelsOf(image), (Bytes{30, 20, 10, 30, 20, 10, 60, 50, 40, 60, 50, 40}));
    expectTruncationsRefused("runscut.bmp", runs);

    // With a 40-byte header the three masks stand between the header and the pixels, where a
    // palette would be, so they are passed in its place. Four bytes hold one padded pixel at the
    // depths used here.
    auto withMasks = [](int bits, uint32_t r, uint32_t g, uint32_t b) {
        Bytes masks;
        put32(masks, r), put32(masks, g), put32(masks, b);
        return bmpFile(40, 1, 1, bits, 3, masks, Bytes(4));
    };
    Bytes os2Huffman = bmpFile(64, 1, 1, 1, 3, twoColours, Bytes(4));
    Bytes twoPlanes = rgb;
    twoPlanes[26] = 2;
    Bytes oddHeader = bmpFile(100, 1, 1, 24, 0, {}, Bytes(4));
    Bytes notBm = rgb;
    notBm[1] = 'A';
    Bytes offsetPastEnd = rgb;
    // Makes the offset of the pixel data 65535, far beyond this small file.
    offsetPastEnd[10] = 0xFF, offsetPastEnd[11] = 0xFF;
    // Some sizes behind the labels: 16 zero bytes are eight end-of-line codes and no end of
    // picture; a 1-pixel row is padded to 4 bytes, so 5 is one too many; 58 bytes stop after one
    // of the two palette entries, which start at byte 54; 12 palette bytes are three colours where
    // 1 bit allows two, and 1200 bytes are 300 colours.
    expectAllRefused("bad.bmp", {{"runs without an end", bmpFile(40, 2, 2, 8, 1, twoColours, Bytes(16))},
                                 {"run past the padded row", bmpFile(40, 1, 1, 8, 1, twoColours, {5, 1, 0, 1})},
                                 {"literal past the padded row",
                                  bmpFile(40, 1, 1, 8, 1, twoColours, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1})},
                                 {"move past the picture", bmpFile(40, 2, 2, 8, 1, twoColours, {0, 2, 0, 3, 0, 1})},
                                 {"run below the picture", bmpFile(40, 2, 1, 8, 1, twoColours, {0, 0, 1, 1, 0, 1})},
                                 {"runs stored top to bottom", bmpFile(40, 2, -2, 8, 1, twoColours, {0, 1})},
                                 {"a picture of 64 million pixels in two bytes", bmpFile(40, 8192, 8192, 8, 1, twoColours, {0, 1})},
                                 {"8-bit runs of 4-bit pixels", bmpFile(40, 2, 2, 4, 1, twoColours, {0, 1})},
                                 {"4-bit runs of 8-bit pixels", bmpFile(40, 2, 2, 8, 2, twoColours, {0, 1})},
                                 {"bit fields of 24-bit pixels", withMasks(24, 0xFF0000, 0xFF00, 0xFF)},
                                 {"overlapping masks", withMasks(32, 0xFF0000, 0xFFFF00, 0xFF)},
                                 {"mask with a gap", withMasks(32, 0xF0F000, 0xF00, 0xF)},
                                 {"no red mask", withMasks(32, 0, 0xFF00, 0xFF)},
                                 {"16-bit mask beyond 16 bits", withMasks(16, 0x1F0000, 0x3E0, 0x1F)},
                                 {"OS/2 Huffman coding", os2Huffman},
                                 {"2 bits", bmpFile(40, 1, 1, 2, 0, twoColours, Bytes(4))},
                                 {"64 bits", bmpFile(40, 1, 1, 64, 0, {}, Bytes(8))},
                                 {"JPEG", bmpFile(40, 1, 1, 24, 4, {}, Bytes(4))},
                                 {"two planes", twoPlanes},
                                 {"100-byte header", oddHeader},
                                 {"palette cut short", Bytes(runs.begin(), runs.begin() + 58)},
                                 {"more colours than the depth has", bmpFile(40, 1, 1, 1, 0, Bytes(12), Bytes(4))},
                                 {"more than 256 colours", bmpFile(40, 1, 1, 8, 0, Bytes(1200), Bytes(4))},
                                 {"no BM", notBm},
                                 {"pixel offset past the end", offsetPastEnd},
                                 {"short header", Bytes(rgb.begin(), rgb.begin() + 40)}});
}

TEST(Pcx, IndexedAndThreePlaneRows) {
    // 24-bit, 3x2 with 4-byte plane rows: each pixel takes one byte of each plane row.
    Bytes planes = pcxHeader(3, 2, 3, 4);
    // A byte from 0xC0 up is a run whose length is in its low six bits, so 0xC4, 4 means four 4s.
    // The fourth byte of each plane row is padding, because the picture is 3 wide.
    putBytes(planes, {1, 2, 3, 0, 0xC4, 4, 7, 8, 9, 0});      // row 0: red, green (a run of 4), blue
    // Runs may cross from one plane row into the next: 0xC8 covers the 4 bytes of red and the 4 of
    // green.
    putBytes(planes, {0xC8, 100, 0xC4, 200});                  // row 1: red and green as one run, blue a run
    Image image;
    const Bytes planePixels = {1, 4, 7, 2, 4, 8, 3, 4, 9, 100, 100, 200, 100, 100, 200, 100, 100, 200};
    ASSERT_TRUE(readNamed(image, "planes.pcx", planes));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(pixelsOf(image), planePixels);
    expectTruncationsRefused("planescut.pcx", planes);

    // The same picture as a window from (2, 1) to (4, 2).
    Bytes window = planes;
    // Both corners are inclusive, so the size is 4 - 2 + 1 = 3 by 2 - 1 + 1 = 2, and the plane
    // rows do not change.
    window[4] = 2, window[8] = 4, window[6] = 1, window[10] = 2;
    ASSERT_TRUE(readNamed(image, "window.pcx", window));
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(pixelsOf(image), planePixels);

    // Indexed 2x1 with 2-byte rows and the palette at the end of the file.
    Bytes indexed = pcxHeader(2, 1, 1, 2);
    putBytes(indexed, {0xC2, 1});
    // The marker byte in front of the palette, which takes the last 768 bytes of the file, 256
    // entries of red, green and blue.
    put8(indexed, 12);
    Bytes palette(768);
    palette[3] = 11, palette[4] = 22, palette[5] = 33;
    putBytes(indexed, palette);
    ASSERT_TRUE(readNamed(image, "indexed.pcx", indexed));
    EXPECT_EQ(pixelsOf(image), (Bytes{11, 22, 33, 11, 22, 33}));

    // 1-bit pictures are black and white whatever the header's palette says.
    Bytes mono = pcxHeader(10, 1, 1, 2);
    mono[3] = 1;
    // Fills the header's palette with values that are neither black nor white, so using it would
    // show in the result.
    for (size_t i = 16; i < 64; i++) mono[i] = uint8_t(i);
    // Both bytes are below 0xC0 and so literals. The highest bit is the leftmost pixel, which
    // makes pixels 0 and 9 white: output bytes 0 to 2 and 27 to 29.
    putBytes(mono, {0x80, 0x40});
    ASSERT_TRUE(readNamed(image, "mono.pcx", mono));
    Bytes monoPixels(30);
    std::memset(monoPixels.data(), 255, 3);
    std::memset(monoPixels.data() + 27, 255, 3);
    EXPECT_EQ(pixelsOf(image), monoPixels);

    Bytes emptyRun = pcxHeader(2, 1, 3, 2);
    // The second run alone fills the 6 bytes of the row, so a reader that skipped the empty run
    // would end up with a complete picture.
    putBytes(emptyRun, {0xC0, 5, 0xC6, 1});
    Bytes emptyRunThatFits = pcxHeader(2, 1, 3, 2);
    // Here 192 and 5 taken as two literals plus the run of 4 would make exactly 6 bytes, so that
    // reading is ruled out too.
    putBytes(emptyRunThatFits, {0xC0, 5, 0xC4, 1});
    Bytes pastTheEnd = pcxHeader(2, 1, 3, 2);
    putBytes(pastTheEnd, {0xC7, 1});
    Bytes shortLines = pcxHeader(4, 1, 3, 2);
    // The run matches the 6 bytes that the header declares, so the fault is that 2-byte plane rows
    // cannot hold 4 pixels.
    putBytes(shortLines, {0xC6, 1});
    Bytes lineOneShort = pcxHeader(4, 1, 3, 3);
    putBytes(lineOneShort, {0xC9, 1});
    auto withDepth = [](int bits, int planes) {
        Bytes b = pcxHeader(2, 1, planes, 2);
        b[3] = uint8_t(bits);
        // 800 bytes are more than the longest row here, 10 bytes, and a 769-byte palette with its
        // marker together, so the files are not refused for being short.
        putBytes(b, Bytes(800));
        return b;
    };
    // 17 pixels of 1 bit need 3 bytes, one more than the rows have.
    Bytes shortBitRows = pcxHeader(17, 1, 1, 2);
    shortBitRows[3] = 1;
    putBytes(shortBitRows, Bytes(10));
    Bytes noMarker = indexed;
    // Clears the marker byte, the one just before the 768 palette bytes.
    noMarker[indexed.size() - 769] = 0;
    Bytes uncompressed = indexed;
    uncompressed[2] = 0;
    Bytes notZsoft = indexed;
    notZsoft[0] = 0;
    Bytes defaultPalette = withDepth(4, 1);
    defaultPalette[1] = 3;
    Bytes bitPlanes = pcxHeader(2, 1, 8, 2);
    bitPlanes[3] = 1;
    putBytes(bitPlanes, Bytes(800));
    Bytes noPalette = pcxHeader(2, 1, 1, 2);
    // The pixels are complete, but the file ends where the marker and palette should follow.
    putBytes(noPalette, {0xC2, 1});
    Bytes tinyClaimsHuge = pcxHeader(65535, 65535, 3, 65535);
    // 0xFF is the longest run, 63 bytes, against more than 12 * 10^9 bytes that the header claims.
    putBytes(tinyClaimsHuge, {0xFF, 1});
    expectAllRefused("bad.pcx", {{"run of 0", emptyRun},
                                 {"run of 0 where a literal 192 would fit", emptyRunThatFits},
                                 {"run past the picture", pastTheEnd},
                                 {"plane rows shorter than the width", shortLines},
                                 {"plane rows one byte short", lineOneShort},
                                 {"2 bits in 2 planes", withDepth(2, 2)},
                                 {"4 bits in 2 planes", withDepth(4, 2)},
                                 {"8 bits in 2 planes", withDepth(8, 2)},
                                 {"1 bit in 5 planes", withDepth(1, 5)},
                                 {"1-bit rows shorter than the width", shortBitRows},
                                 {"no palette marker", noMarker},
                                 {"uncompressed", uncompressed},
                                 {"not a ZSoft file", notZsoft},
                                 {"16 colours of the default palette", defaultPalette},
                                 {"8 bit planes", bitPlanes},
                                 {"no room for the palette", noPalette},
                                 {"size far beyond the data", tinyClaimsHuge},
                                 {"short header", Bytes(100)}});
}
