// Files written by ImageMagick's convert, read by our readers and compared with convert's own decoding
// of the same files; and our PNG files decoded by convert.
#include "images/Image.h"
#include "tests/images/ImageMagickFiles.h"
#include "tests/images/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Rows of 37 pixels make 24-bit BMP rows need a byte of padding (111 bytes stored as 112), and
// compressed pictures get a last column and a last row of blocks that lie partly outside the
// picture. The PAM headers in writeSourcePicture spell both sizes out as text, so a change here
// has to be made there too.
constexpr int Width = 37, Height = 23;  // odd, and not a multiple of 4

// The test picture as a PAM file, with or without varying alpha.
std::string writeSourcePicture(bool alpha) {
    Bytes file;
    putText(file, alpha ? "P7\nWIDTH 37\nHEIGHT 23\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                        : "P7\nWIDTH 37\nHEIGHT 23\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n");
    for (int y = 0; y < Height; y++) {
        for (int x = 0; x < Width; x++) {
            // The factors keep red and green within a byte at this size: 36 * 7 = 252 and 22 * 11
            // = 242. Blue wraps instead, so (36, 22) gets 2376 & 255 = 72.
            put8(file, x * 7);
            put8(file, y * 11);
            put8(file, (x * y * 3) & 255);
            // Alpha falls from 255 at the top left to 255 - 58 * 4 = 23 at the bottom right, so no
            // pixel is fully transparent and a larger picture could take it below 0.
            if (alpha) put8(file, 255 - (x + y) * 4);
        }
    }
    // The two pictures need different names because the fixture keeps both for the whole suite.
    return writeFile(alpha ? "source-alpha.pam" : "source.pam", file);
}

// Decodes the first level of a DXT1 or DXT5 image to RGBA8 with the usual 1/3, 2/3 (1/2 for
// three-colour blocks) and 1/7 or 1/5 weights.
Bytes decodeBlocks(const Image &image) {
    const bool dxt5 = image.getFormat() == PixelFormat::DXT5;
    const int w = image.getWidth(), h = image.getHeight();
    Bytes out(size_t(w) * h * 4);
    const unsigned char *block = image.getPixels();
    // Rounding up counts the partial blocks: a 37x23 picture has 10 by 6 blocks. The block pointer
    // moves on for each of them, in the order they are stored, left to right and then down.
    for (int by = 0; by < (h + 3) / 4; by++) {
        for (int bx = 0; bx < (w + 3) / 4; bx++, block += dxt5 ? 16 : 8) {
            int alphas[8] = {255, 255, 255, 255, 255, 255, 255, 255};
            uint64_t alphaBits = 0;
            if (dxt5) {
                alphas[0] = block[0], alphas[1] = block[1];
                // Gathers the six bytes after the two end values into one 48-bit number, lowest
                // byte first, so that pixel i's 3-bit index sits at bit 3 * i.
                for (int i = 0; i < 6; i++) alphaBits |= uint64_t(block[2 + i]) << (8 * i);
                // The order of the two end values selects the palette. With 255 and 0 there are
                // six values between them, 218 down to 36; with 0 and 255 there are four, 51 up to
                // 204, and the last two entries are fixed at 0 and 255.
                if (alphas[0] > alphas[1]) {
                    for (int i = 1; i < 7; i++) alphas[i + 1] = ((7 - i) * alphas[0] + i * alphas[1]) / 7;
                } else {
                    for (int i = 1; i < 5; i++) alphas[i + 1] = ((5 - i) * alphas[0] + i * alphas[1]) / 5;
                    alphas[6] = 0, alphas[7] = 255;
                }
            }
            const unsigned char *colour = dxt5 ? block + 8 : block;
            // The shift binds tighter than the OR, so each colour is its low byte plus its high
            // byte times 256. Both stay non-negative ints, which the comparison of c0 and c1 below
            // relies on.
            const int c0 = colour[0] | colour[1] << 8, c1 = colour[2] | colour[3] << 8;
            int rgba[4][4];
            for (int i = 0; i < 2; i++) {
                const int c = i ? c1 : c0;
                const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
                // Widens to 8 bits by repeating the top bits below the value: a red of 16 becomes
                // 128 | 4 = 132, and 31 becomes 255.
                rgba[i][0] = r << 3 | r >> 2, rgba[i][1] = g << 2 | g >> 4, rgba[i][2] = b << 3 | b >> 2, rgba[i][3] = 255;
            }
            for (int ch = 0; ch < 3; ch++) {
                // A DXT1 block whose first colour is not the greater one has three colours, with
                // entry 3 as transparent black. DXT5 blocks have four colours in either order,
                // since their alpha is stored separately.
                if (c0 > c1 || dxt5) {
                    rgba[2][ch] = (2 * rgba[0][ch] + rgba[1][ch]) / 3;
                    rgba[3][ch] = (rgba[0][ch] + 2 * rgba[1][ch]) / 3;
                } else {
                    rgba[2][ch] = (rgba[0][ch] + rgba[1][ch]) / 2;
                    rgba[3][ch] = 0;
                }
            }
            rgba[2][3] = 255;
            rgba[3][3] = c0 > c1 || dxt5 ? 255 : 0;
            // The bytes are widened to unsigned before shifting, because a last byte of 128 or
            // more shifted by 24 would not fit a signed int.
            const uint32_t indices = uint32_t(colour[4]) | uint32_t(colour[5]) << 8 | uint32_t(colour[6]) << 16 |
                                     uint32_t(colour[7]) << 24;
            for (int py = 0; py < 4; py++) {
                for (int px = 0; px < 4; px++) {
                    const int x = bx * 4 + px, y = by * 4 + py, i = py * 4 + px;
                    // Skips the pixels of an edge block that lie outside the picture, such as x =
                    // 37 to 39 in the last column; writing them would spill into the next row or
                    // past the end of the buffer.
                    if (x >= w || y >= h) continue;
                    unsigned char *pixel = &out[(size_t(y) * w + x) * 4];
                    const int *c = rgba[(indices >> (2 * i)) & 3];
                    pixel[0] = uint8_t(c[0]), pixel[1] = uint8_t(c[1]), pixel[2] = uint8_t(c[2]);
                    pixel[3] = uint8_t(dxt5 ? alphas[(alphaBits >> (3 * i)) & 7] : c[3]);
                }
            }
        }
    }
    return out;
}

// Selects how our pixels become RGBA8 before the comparison and how far they may differ: the first
// two go through asRgba8, with a tolerance of 0 or 1, and Blocks goes through decodeBlocks with
// none.
enum class Compare { Exact, FiveBitChannels, Blocks };

// One row of the table below, which becomes one test: the options convert writes the file with,
// the source picture it starts from, and what is expected of our reader.
struct Variant {
    const char *file;  // with a format prefix such as "BMP3:" where the extension is not enough
    const char *options;
    bool alpha;
    PixelFormat format;  // what our reader makes of it
    Compare compare;
};

class ImageMagickFiles : public testing::TestWithParam<Variant> {
protected:
    // GoogleTest calls this once before the suite's first test, so the variants share two source
    // files and keep just their paths in the static members.
    static void SetUpTestSuite() {
        opaque = writeSourcePicture(false);
        withAlpha = writeSourcePicture(true);
    }
    static std::string opaque, withAlpha;
};
std::string ImageMagickFiles::opaque, ImageMagickFiles::withAlpha;

TEST_P(ImageMagickFiles, OurPixelsEqualImageMagicksDecoding) {
    const Variant &v = GetParam();
    const char *colon = std::strchr(v.file, ':');
    // Splits at the colon: "BMP3:rgb.bmp" gives the prefix "BMP3:", which goes in front of the
    // full path in the command, and "rgb.bmp", which names the file. Without a colon the prefix is
    // empty.
    const std::string prefix = colon ? std::string(v.file, colon + 1) : "", path = scratchPath(colon ? colon + 1 : v.file);
    ASSERT_TRUE(run("convert '" + (v.alpha ? withAlpha : opaque) + "' " + v.options + " '" + prefix + path + "'"))
        << "convert could not write " << v.file;
    const Bytes theirs = decodedByImageMagick(path, 8);
    // decodedByImageMagick returns no bytes when convert fails, so this stops the test before an
    // empty buffer is compared.
    ASSERT_EQ(theirs.size(), size_t(Width) * Height * 4);

    Image image;
    ASSERT_TRUE(image.readImageFile(path.c_str()));
    EXPECT_EQ(image.getWidth(), Width);
    EXPECT_EQ(image.getHeight(), Height);
    EXPECT_EQ(image.getFormat(), v.format);
    Bytes ours;
    int tolerance = 0;
    switch (v.compare) {
        case Compare::Exact: ours = asRgba8(image); break;
        // Widening 5 bits to 8 by repeating them and by scaling with rounding differ by one at most.
        case Compare::FiveBitChannels: ours = asRgba8(image), tolerance = 1; break;
        case Compare::Blocks: ours = decodeBlocks(image); break;
    }
    const long at = firstDifference(ours, theirs, tolerance);
    // A result of -1 means no difference; otherwise it is taken as a pixel index, so 40 is
    // reported as (3, 1).
    EXPECT_EQ(at, -1) << "first different pixel (" << at % Width << ", " << at / Width << ")";
}

// Targa's "16-bit" files store 5 bits a channel, which ImageMagick scales to 255 with rounding and our
// reader widens by repeating their bits.
const Variant variants[] = {
    {"grey.tga", "-type Grayscale", false, PixelFormat::R8, Compare::Exact},
    {"grey-rle.tga", "-type Grayscale -compress RLE", false, PixelFormat::R8, Compare::Exact},
    {"mapped.tga", "-type Palette", false, PixelFormat::RGB8, Compare::Exact},
    {"mapped-rle.tga", "-type Palette -compress RLE", false, PixelFormat::RGB8, Compare::Exact},
    {"words.tga", "-depth 5 -type TrueColor", false, PixelFormat::RGBA8, Compare::FiveBitChannels},
    {"words-alpha.tga", "-depth 5 -type TrueColorAlpha", true, PixelFormat::RGBA8, Compare::FiveBitChannels},
    {"words-rle.tga", "-depth 5 -type TrueColor -compress RLE", false, PixelFormat::RGBA8, Compare::FiveBitChannels},
    {"rgb.tga", "-type TrueColor", false, PixelFormat::RGB8, Compare::Exact},
    {"rgb-rle.tga", "-type TrueColor -compress RLE", false, PixelFormat::RGB8, Compare::Exact},
    {"rgba.tga", "-type TrueColorAlpha", true, PixelFormat::RGBA8, Compare::Exact},
    {"rgba-rle.tga", "-type TrueColorAlpha -compress RLE", true, PixelFormat::RGBA8, Compare::Exact},
    {"rgba-top.tga", "-type TrueColorAlpha -define tga:image-origin=TopLeft", true, PixelFormat::RGBA8, Compare::Exact},
    {"BMP3:mapped.bmp", "-type Palette -compress None", false, PixelFormat::RGB8, Compare::Exact},
    {"mapped-v5.bmp", "-type Palette -compress None", false, PixelFormat::RGB8, Compare::Exact},
    {"BMP3:rgb.bmp", "-type TrueColor", false, PixelFormat::RGB8, Compare::Exact},
    {"rgb-v5.bmp", "-type TrueColor", false, PixelFormat::RGB8, Compare::Exact},
    {"rgba.bmp", "-type TrueColorAlpha", true, PixelFormat::RGBA8, Compare::Exact},
    {"BMP3:mono.bmp", "-monochrome", false, PixelFormat::RGB8, Compare::Exact},
    {"BMP3:mapped16.bmp", "-colors 16 -type Palette -compress None", false, PixelFormat::RGB8, Compare::Exact},
    {"BMP3:mapped-rle.bmp", "-type Palette -compress RLE", false, PixelFormat::RGB8, Compare::Exact},
    {"BMP2:mapped-os2.bmp", "-colors 16 -type Palette", false, PixelFormat::RGB8, Compare::Exact},
    {"words565.bmp", "-define bmp:subtype=RGB565", false, PixelFormat::RGB8, Compare::Exact},
    {"words555.bmp", "-define bmp:subtype=RGB555", false, PixelFormat::RGB8, Compare::Exact},
    {"mapped.pcx", "-type Palette", false, PixelFormat::RGB8, Compare::Exact},
    {"rgb.pcx", "-type TrueColor", false, PixelFormat::RGB8, Compare::Exact},
    {"rgba.pcx", "-type TrueColorAlpha", true, PixelFormat::RGBA8, Compare::Exact},
    {"rgb.dds", "-define dds:compression=none -define dds:mipmaps=0", false, PixelFormat::RGB8, Compare::Exact},
    {"rgba.dds", "-define dds:compression=none -define dds:mipmaps=0", true, PixelFormat::RGBA8, Compare::Exact},
    {"dxt1.dds", "-define dds:compression=dxt1 -define dds:mipmaps=0", false, PixelFormat::DXT1, Compare::Blocks},
    {"dxt5.dds", "-define dds:compression=dxt5 -define dds:mipmaps=0", true, PixelFormat::DXT5, Compare::Blocks},
};

// GoogleTest accepts letters, digits and underscores in these names and wants them unique, so
// "BMP3:rgb.bmp" becomes BMP3_rgb_bmp. Two files that differ just in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Variants, ImageMagickFiles, testing::ValuesIn(variants),
                         [](const testing::TestParamInfo<Variant> &info) {
                             std::string name = info.param.file;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(ImageMagickRadiance, OurRgbeValuesEqualImageMagicksDecoding) {
    const std::string source = writeSourcePicture(false), path = scratchPath("picture.hdr");
    ASSERT_TRUE(run("convert '" + source + "' '" + path + "'"));
    Image image;
    ASSERT_TRUE(image.readImageFile(path.c_str()));
    ASSERT_EQ(image.getFormat(), PixelFormat::RGBE8);
    ASSERT_EQ(image.getWidth(), Width);
    // Has to come before getPixels below, which reads the pixels as three floats each rather than
    // as four RGBE bytes.
    ASSERT_TRUE(image.unpackFormat());
    // The file holds linear values; relabelling them as sRGB keeps convert from re-encoding them.
    const Bytes theirs = decodedByImageMagick(path, 16, "-set colorspace sRGB");
    ASSERT_EQ(theirs.size(), size_t(Width) * Height * 8);
    const float *rgb = reinterpret_cast<const float *>(image.getPixels());
    for (size_t i = 0; i < size_t(Width) * Height; i++) {
        for (int c = 0; c < 3; c++) {
            // Each of convert's pixels is four 16-bit values, low byte first, so channel c starts
            // at byte 8 * i + 2 * c. The fourth value, alpha, is not compared.
            const int expected = theirs[8 * i + 2 * c] | theirs[8 * i + 2 * c + 1] << 8;
            ASSERT_EQ(int(std::lround(double(rgb[3 * i + c]) * 65535)), expected) << "pixel " << i << " channel " << c;
        }
    }
}

TEST(ImageMagickDds, MipChainOfACompressedFile) {
    const std::string source = writeSourcePicture(false), path = scratchPath("mipmapped.dds");
    // The exclamation mark makes convert ignore the 37:23 proportions. A width of 64 halves to 1
    // in six steps, which gives the 7 levels expected below.
    ASSERT_TRUE(run("convert '" + source + "' -resize 64x32! -define dds:compression=dxt1 '" + path + "'"));
    Image image;
    ASSERT_TRUE(image.readImageFile(path.c_str()));
    EXPECT_EQ(image.getMipLevelCount(), 7);
    // Both sides cover the largest level alone: decodeBlocks stops after it, and convert is asked
    // for image [0] of the file.
    EXPECT_EQ(decodeBlocks(image), decodedByImageMagick(path, 8));
}

// Our PNG files decoded by convert: 8-bit formats as they are (grey and RGB with opaque alpha), the
// 10-bit screenshot format rounded to 8 bits.
TEST(ImageMagickPng, WrittenFilesDecodeToOurPixels) {
    const struct {
        PixelFormat format;
        // A count of 0 marks the packed format, whose pixels take 4 bytes but have to be unpacked
        // to get the expected values.
        int channels;
    } cases[] = {{PixelFormat::R8, 1}, {PixelFormat::RGB8, 3}, {PixelFormat::RGBA8, 4}, {PixelFormat::RGB10A2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.format));
        const size_t count = size_t(Width) * Height;
        const Bytes source = pattern(count * size_t(c.channels ? c.channels : 4));
        Image image;
        ASSERT_TRUE(image.createFromPixels(c.format, Width, Height, source.data()));
        const std::string path = scratchPath("written.png");
        ASSERT_TRUE(image.writePng(path.c_str()));
        const Bytes decoded = decodedByImageMagick(path, 8);
        ASSERT_EQ(decoded.size(), count * 4);
        for (size_t i = 0; i < count; i++) {
            // Alpha stays 255 unless the format has four byte channels, so the top two bits of a
            // packed pixel are expected to have no effect.
            int expected[4] = {0, 0, 0, 255};
            if (c.channels) {
                for (int k = 0; k < 3; k++) expected[k] = source[i * size_t(c.channels) + size_t(c.channels == 1 ? 0 : k)];
                if (c.channels == 4) expected[3] = source[i * 4 + 3];
            } else {
                uint32_t packed;
                std::memcpy(&packed, &source[i * 4], 4);
                // Red is in the lowest ten bits: 512 becomes 512 * 255 / 1023 = 127.6, rounded to
                // 128. The check below allows these pixels a difference of one.
                for (int k = 0; k < 3; k++) expected[k] = int(std::lround(((packed >> (10 * k)) & 1023) * 255.0 / 1023));
            }
            for (int k = 0; k < 4; k++) ASSERT_NEAR(decoded[i * 4 + size_t(k)], expected[k], c.channels ? 0 : 1) << i;
        }
    }
    // A picture with a depth of 2 has no PNG form, so writing it has to report failure.
    Image volume;
    ASSERT_TRUE(volume.allocate(PixelFormat::RGB8, 4, 4, 2, 1));
    EXPECT_FALSE(volume.writePng(scratchPath("volume.png").c_str()));
}

}  // namespace
