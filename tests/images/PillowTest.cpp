// Files written by Pillow, read by our readers and compared with Pillow's own decoding; and small files
// in layouts neither Pillow nor ImageMagick writes, built byte by byte and compared with the decoding
// of both.
#include "images/Image.h"
#include "tests/images/ImageMagickFiles.h"
#include "tests/images/PillowFiles.h"
#include "tests/images/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

struct PillowVariant {
    const char *file;
    const char *mode;
    const char *options;
    PixelFormat format;  // what our reader makes of it
};

class PillowFiles : public testing::TestWithParam<PillowVariant> {};

TEST_P(PillowFiles, OurPixelsEqualPillowsDecoding) {
    const PillowVariant &v = GetParam();
    const std::string path = scratchPath(v.file);
    ASSERT_TRUE(pillow::writePicture(path, v.mode, v.options)) << "Pillow could not write " << v.file;
    const Bytes theirs = pillow::decode(path);
    ASSERT_EQ(theirs.size(), size_t(pillow::Width) * pillow::Height * 4);
    Image image;
    ASSERT_TRUE(image.readImageFile(path.c_str()));
    EXPECT_EQ(image.getWidth(), pillow::Width);
    EXPECT_EQ(image.getFormat(), v.format);
    const long at = firstDifference(asRgba8(image), theirs);
    EXPECT_EQ(at, -1) << "first different pixel (" << at % pillow::Width << ", " << at / pillow::Width << ")";
}

// Pillow writes 32-bit BMP files without an alpha mask, and reads them as opaque.
const PillowVariant pillowVariants[] = {
    {"grey.tga", "L", "", PixelFormat::R8},
    {"grey-alpha.tga", "LA", "", PixelFormat::RGBA8},
    {"grey-alpha-rle.tga", "LA", "compression='tga_rle'", PixelFormat::RGBA8},
    {"mapped-top.tga", "P", "orientation=1", PixelFormat::RGB8},
    {"rgb-rle-top.tga", "RGB", "compression='tga_rle', orientation=1", PixelFormat::RGB8},
    {"rgba-rle.tga", "RGBA", "compression='tga_rle'", PixelFormat::RGBA8},
    {"mono.bmp", "1", "", PixelFormat::RGB8},
    {"grey.bmp", "L", "", PixelFormat::RGB8},
    {"mapped.bmp", "P", "", PixelFormat::RGB8},
    {"rgb.bmp", "RGB", "", PixelFormat::RGB8},
    {"rgbx.bmp", "RGBA", "", PixelFormat::RGB8},
    {"mono.pcx", "1", "", PixelFormat::RGB8},
    {"grey.pcx", "L", "", PixelFormat::RGB8},
    {"mapped.pcx", "P", "", PixelFormat::RGB8},
    {"rgb.pcx", "RGB", "", PixelFormat::RGB8},
};

INSTANTIATE_TEST_SUITE_P(Variants, PillowFiles, testing::ValuesIn(pillowVariants),
                         [](const testing::TestParamInfo<PillowVariant> &info) {
                             std::string name = info.param.file;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A Pillow file with the descriptor's right-to-left bit set: each row is stored mirrored.
TEST(PillowTarga, RightToLeftRows) {
    for (const char *options : {"", "orientation=1", "compression='tga_rle'"}) {
        SCOPED_TRACE(options);
        const std::string path = scratchPath("mirrored.tga");
        ASSERT_TRUE(pillow::writePicture(path, "RGBA", options));
        Bytes file = readFile(path);
        file[17] |= 0x10;
        writeFile("mirrored.tga", file);
        const Bytes theirs = pillow::decode(path);
        Image image;
        ASSERT_TRUE(image.readImageFile(path.c_str()));
        EXPECT_EQ(firstDifference(asRgba8(image), theirs), -1);
        // The unmirrored file's rows, reversed.
        file[17] &= ~0x10;
        Image unmirrored;
        ASSERT_TRUE(unmirrored.readImageFile(writeFile("unmirrored.tga", file).c_str()));
        const uint32_t *ours = reinterpret_cast<const uint32_t *>(image.getPixels());
        const uint32_t *plain = reinterpret_cast<const uint32_t *>(unmirrored.getPixels());
        for (int y = 0; y < pillow::Height; y++)
            for (int x = 0; x < pillow::Width; x++)
                ASSERT_EQ(ours[y * pillow::Width + x], plain[y * pillow::Width + pillow::Width - 1 - x])
                    << x << ", " << y;
    }
}

// Files built here, read by ours, Pillow's and ImageMagick's readers: all that can read them agree.
struct BuiltFile {
    const char *name;
    Bytes bytes;
    bool pillowReads, imageMagickReads;
};

void expectDecodersAgree(const BuiltFile &file, PixelFormat format) {
    SCOPED_TRACE(file.name);
    const std::string path = writeFile(file.name, file.bytes);
    Image image;
    ASSERT_TRUE(image.readImageFile(path.c_str()));
    EXPECT_EQ(image.getFormat(), format);
    const Bytes ours = asRgba8(image);
    if (file.pillowReads) {
        EXPECT_EQ(firstDifference(ours, pillow::decode(path)), -1) << "Pillow";
    }
    if (file.imageMagickReads) {
        EXPECT_EQ(firstDifference(ours, decodedByImageMagick(path, 8)), -1) << "ImageMagick";
    }
}

Bytes palette16(size_t entryBytes) {
    Bytes p;
    for (int i = 0; i < 16; i++) {
        putBytes(p, {uint8_t(i * 16), uint8_t(255 - i * 8), uint8_t(i * 40)});
        if (entryBytes == 4) put8(p, 0);
    }
    return p;
}

TEST(BuiltFiles, BmpRunLengthsBitFieldsAndOs2) {
    // 7x4, 4-bit runs: a run of 4 alternating 1 and 2, a literal of 3 (padded), end of line; a move
    // right 2 and up 1 then a run of 3; end of line; a literal of 7 (last row); end of picture.
    Bytes rle4;
    putBytes(rle4, {4, 0x12, 0, 3, 0x34, 0x50, 0, 0});
    putBytes(rle4, {0, 2, 2, 1, 3, 0x77, 0, 0});
    putBytes(rle4, {0, 7, 0x9A, 0xBC, 0xDE, 0xF0, 0, 0, 0, 1});
    // 8-bit: a run of 4 then a literal of 3, end of line; a run of 2 and end of line; a run of 7, end
    // of picture.
    Bytes rle8;
    putBytes(rle8, {4, 9, 0, 3, 10, 11, 12, 0, 0, 0});
    putBytes(rle8, {2, 15, 0, 0, 7, 3, 0, 1});
    Bytes fourBits;
    for (int y = 0; y < 4; y++) putBytes(fourBits, {uint8_t(0x01 + y * 0x22), 0x45, 0x67, 0x89});
    // 32-bit fields in an unusual order: red in the top byte, blue in the low one.
    Bytes words32;
    for (int i = 0; i < 6; i++)
        put32(words32, uint32_t(i * 40) << 24 | uint32_t(200 - i * 30) << 16 | uint32_t(i * 9) << 8 | uint32_t(i * 11));
    Bytes masks32;
    put32(masks32, 0xFF000000), put32(masks32, 0xFF00), put32(masks32, 0xFF);
    // 16-bit 5-6-5 with its masks after a 40-byte header.
    Bytes words16;
    for (int i = 0; i < 8; i++) put16(words16, uint32_t(i * 4001 + 7) & 0xFFFF);
    Bytes masks16;
    put32(masks16, 0xF800), put32(masks16, 0x7E0), put32(masks16, 0x1F);
    Bytes os2;
    putBytes(os2, {12, 0, 0, 0, 7, 0, 4, 0, 1, 0, 4, 0});
    Bytes os2File;
    putText(os2File, "BM");
    put32(os2File, 14 + 12 + 48 + 16), put32(os2File, 0), put32(os2File, 14 + 12 + 48);
    putBytes(os2File, os2);
    putBytes(os2File, palette16(3));
    putBytes(os2File, fourBits);
    // Pillow reads no 4-bit runs nor fields in that order, and scales 5 and 6 bits otherwise than by repeating them;
    // ImageMagick takes 3-byte palette entries after a 64-byte OS/2 2.x header. Moves in 4-bit runs are checked against
    // ImageMagick only: Pillow 9.4 reads them wrongly.
    const struct {
        BuiltFile file;
        PixelFormat format;
    } cases[] = {
        {{"rle4.bmp", bmpFile(40, 7, 4, 4, 2, palette16(4), rle4), false, true}, PixelFormat::RGB8},
        {{"rle8.bmp", bmpFile(40, 7, 3, 8, 1, palette16(4), rle8), true, true}, PixelFormat::RGB8},
        {{"os2v1.bmp", os2File, true, true}, PixelFormat::RGB8},
        {{"os2v2.bmp", bmpFile(64, 7, 4, 4, 0, palette16(4), fourBits), true, false}, PixelFormat::RGB8},
        {{"fields32.bmp", bmpFile(56, 3, 2, 32, 3, {}, words32, 0, masks32), false, true}, PixelFormat::RGB8},
        {{"fields16.bmp", bmpFile(40, 2, 4, 16, 3, masks16, words16), false, true}, PixelFormat::RGB8},
    };
    for (const auto &c : cases) expectDecodersAgree(c.file, c.format);
}

// 2x2 Targa files whose descriptor counts attribute (alpha) bits that don't fit the pixel depth: Pillow
// and ImageMagick read what the depth holds, whatever the count, and so do we. Layouts one of them
// reads otherwise with any count are checked by the other only: Pillow never takes the alpha bit of
// 16-bit colours nor reads 32-bit or 15-bit colour maps rightly; ImageMagick doesn't read 16-bit grey
// with alpha.
TEST(BuiltFiles, TargaDepthDecidesTheAlphaWhateverTheAttributeBitCount) {
    auto tga = [](int imageType, int bits, int attributeBits, int mapBits, const Bytes &map, const Bytes &pixels) {
        const int mapLength = mapBits ? int(map.size()) / ((mapBits + 7) / 8) : 0;
        Bytes b = tgaHeader(0, mapBits ? 1 : 0, imageType, mapLength, mapBits, 2, 2, bits, attributeBits);
        putBytes(b, map);
        putBytes(b, pixels);
        return b;
    };
    const Bytes bgra = {10, 20, 30, 0x80, 40, 50, 60, 0, 70, 80, 90, 255, 100, 110, 120, 0x40};
    const Bytes bgr = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // 5-bit values that ImageMagick widens to the same 8 bits as we do; with and without the top bit.
    Bytes words;
    for (unsigned w : {0x8000u | 31 << 10, 1u << 5 | 2, 0x8000u | 9 << 5 | 5, 27u}) put16(words, w);
    const Bytes grey = {10, 200, 0, 255}, greyAlpha = {10, 200, 20, 0, 30, 255, 40, 128};
    const Bytes indices = {0, 1, 1, 0};
    const Bytes twoWords(words.begin(), words.begin() + 4);
    const struct {
        BuiltFile file;
        PixelFormat format;
    } cases[] = {
        {{"bgra-1.tga", tga(2, 32, 1, 0, {}, bgra), true, true}, PixelFormat::RGBA8},
        {{"bgra-4.tga", tga(2, 32, 4, 0, {}, bgra), true, true}, PixelFormat::RGBA8},
        {{"bgra-15.tga", tga(2, 32, 15, 0, {}, bgra), true, true}, PixelFormat::RGBA8},
        {{"words-8.tga", tga(2, 16, 8, 0, {}, words), false, true}, PixelFormat::RGBA8},
        {{"words-15.tga", tga(2, 16, 15, 0, {}, words), false, true}, PixelFormat::RGBA8},
        {{"bgr-8.tga", tga(2, 24, 8, 0, {}, bgr), true, true}, PixelFormat::RGB8},
        {{"grey-8.tga", tga(3, 8, 8, 0, {}, grey), true, true}, PixelFormat::R8},
        {{"grey-alpha-1.tga", tga(3, 16, 1, 0, {}, greyAlpha), true, false}, PixelFormat::RGBA8},
        {{"grey-alpha-4.tga", tga(3, 16, 4, 0, {}, greyAlpha), true, false}, PixelFormat::RGBA8},
        {{"map32-4.tga", tga(1, 8, 4, 32, Bytes(bgra.begin(), bgra.begin() + 8), indices), false, true},
         PixelFormat::RGBA8},
        {{"map24-8.tga", tga(1, 8, 8, 24, Bytes(bgr.begin(), bgr.begin() + 6), indices), true, true},
         PixelFormat::RGB8},
        {{"map15-1.tga", tga(1, 8, 1, 15, twoWords, indices), false, true}, PixelFormat::RGB8},
    };
    for (const auto &c : cases) expectDecodersAgree(c.file, c.format);
}

// 5x2 PCX files of bit-plane and packed indices with the header's 16-colour palette, and 8-bit RGBA
// planes; each byte coded alone, as a run of 1 where it could be taken for a run. Only ImageMagick
// checks them: Pillow 9.4 reads none but the bit planes, and those with the planes' bits mixed up.
TEST(BuiltFiles, PcxBitPlanesAndPackedIndices) {
    auto pcx = [](int bits, int planes, int lineBytes, const Bytes &rows) {
        Bytes b(128);
        b[0] = 10, b[1] = 5, b[2] = 1, b[3] = uint8_t(bits);
        b[8] = 4, b[10] = 1;
        for (int i = 0; i < 48; i++) b[16 + size_t(i)] = uint8_t(i * 37 + 11);
        b[65] = uint8_t(planes), b[66] = uint8_t(lineBytes);
        for (unsigned char v : rows) {
            if (v >= 0xC0) put8(b, 0xC1);
            put8(b, v);
        }
        return b;
    };
    // Plane n of each row holds bit n of the indices, the first pixel in the high bit.
    const Bytes planes4 = {0xA8, 0, 0x68, 0, 0x38, 0, 0xF0, 0, 0x50, 0, 0x98, 0, 0x18, 0, 0xC8, 0};
    const Bytes planes2 = {0xA8, 0, 0x68, 0, 0x50, 0, 0x98, 0};
    const Bytes twoBits = {0x1B, 0xC0, 0xE4, 0x40};
    const Bytes fourBits = {0x01, 0x23, 0x40, 0, 0x56, 0x78, 0xF0, 0};
    Bytes rgba;
    for (int y = 0; y < 2; y++)
        for (int plane = 0; plane < 4; plane++) {
            for (int x = 0; x < 5; x++) put8(rgba, (x * 50 + y * 20 + plane * 60) % 256);
            put8(rgba, 0);
        }
    const struct {
        BuiltFile file;
        PixelFormat format;
    } cases[] = {
        {{"planes4.pcx", pcx(1, 4, 2, planes4), false, true}, PixelFormat::RGB8},
        {{"planes2.pcx", pcx(1, 2, 2, planes2), false, true}, PixelFormat::RGB8},
        {{"bits2.pcx", pcx(2, 1, 2, twoBits), false, true}, PixelFormat::RGB8},
        {{"bits4.pcx", pcx(4, 1, 4, fourBits), false, true}, PixelFormat::RGB8},
        {{"rgba.pcx", pcx(8, 4, 6, rgba), false, true}, PixelFormat::RGBA8},
    };
    for (const auto &c : cases) expectDecodersAgree(c.file, c.format);
}

}  // namespace
