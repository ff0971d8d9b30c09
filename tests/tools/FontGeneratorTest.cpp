// The generated bitmap font: the glyph table's layout, the glyph texture it points into, and the
// same bytes on every run.
#include "tools/FontGenerator.h"

#include "images/Image.h"
#include "tests/images/TestFiles.h"
#include "tools/FontAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Cell {
    float s0, t0, s1, t1, widthRatio;
};

const std::string &generatedRoot() {
    static const std::string root = [] {
        const std::string path = scratchPath("first");
        EXPECT_TRUE(writeFont(path.c_str(), (path + "/previews").c_str()));
        return path;
    }();
    return root;
}

std::string fontFile(const std::string &root, const char *extension) { return root + "/Textures/Fonts/Future" + extension; }

// The glyph table as the renderer reads it: a header word, then five little-endian floats a glyph.
std::vector<Cell> readCells(const Bytes &file) {
    std::vector<Cell> cells(256);
    for (int i = 0; i < 256; i++) {
        float values[5];
        for (int v = 0; v < 5; v++) {
            const unsigned char *p = file.data() + 4 + i * 20 + v * 4;
            const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            std::memcpy(&values[v], &bits, 4);
        }
        cells[size_t(i)] = {values[0], values[1], values[2], values[3], values[4]};
    }
    return cells;
}

// Texel bounds of a cell: columns [x0, x1) and rows [y0, y1).
struct TexelBox {
    int x0, y0, x1, y1;
};
TexelBox texelsOf(const Cell &cell) {
    return {int(std::lround(cell.s0 * 512)), int(std::lround(cell.t0 * 512)), int(std::lround(cell.s1 * 512)),
            int(std::lround(cell.t1 * 512))};
}

int alphaAt(const Image &texture, int x, int y) { return texture.getPixels()[(size_t(y) * 512 + size_t(x)) * 4 + 3]; }

TEST(FontGenerator, GlyphTableHoldsACellAndAnAdvanceForEveryPrintableCharacter) {
    const Bytes file = readFile(fontFile(generatedRoot(), ".font"));
    ASSERT_EQ(file.size(), 5124u);
    const std::vector<Cell> cells = readCells(file);
    for (int code = 0; code < 256; code++) {
        SCOPED_TRACE(code);
        const Cell &cell = cells[size_t(code)];
        if (!isPrintableLatin1(code)) {
            EXPECT_EQ(cell.widthRatio, 0.0f);
            continue;
        }
        EXPECT_GE(cell.s0, 0.0f);
        EXPECT_GE(cell.t0, 0.0f);
        EXPECT_LE(cell.s1, 1.0f);
        EXPECT_LE(cell.t1, 1.0f);
        EXPECT_LT(cell.s0, cell.s1);
        EXPECT_LT(cell.t0, cell.t1);
        EXPECT_GT(cell.widthRatio, 0.0f);
        // Drawn with the character width at three quarters of the height, a glyph keeps the
        // proportions of its cell.
        EXPECT_NEAR(cell.widthRatio * 0.75f, (cell.s1 - cell.s0) / (cell.t1 - cell.t0), 1e-4f);
        // Every cell has the same line height, so glyphs share one baseline.
        EXPECT_FLOAT_EQ(cell.t1 - cell.t0, cells['A'].t1 - cells['A'].t0);
    }
    EXPECT_GT(cells['W'].widthRatio, 2 * cells['i'].widthRatio);
    // DejaVu Sans draws all digits equally wide, which keeps the frame-rate counter from jittering.
    for (int digit = '1'; digit <= '9'; digit++) EXPECT_EQ(cells[size_t(digit)].widthRatio, cells['0'].widthRatio);
}

TEST(FontGenerator, CellsAreApartAndHoldTheirGlyphs) {
    const std::vector<Cell> cells = readCells(readFile(fontFile(generatedRoot(), ".font")));
    Image texture;
    ASSERT_TRUE(texture.readDds(fontFile(generatedRoot(), ".dds").c_str()));
    ASSERT_EQ(texture.getFormat(), PixelFormat::RGBA8);
    ASSERT_EQ(texture.getWidth(), 512);
    ASSERT_EQ(texture.getHeight(), 512);
    ASSERT_EQ(texture.getMipLevelCount(), 1);
    // White everywhere: only alpha carries the glyphs, so filtering never darkens their edges.
    for (size_t i = 0; i < texture.byteSize(); i += 4)
        ASSERT_TRUE(texture.getPixels()[i] == 255 && texture.getPixels()[i + 1] == 255 && texture.getPixels()[i + 2] == 255);

    std::vector<int> owner(512 * 512, -1);
    for (int code = 0; code < 256; code++) {
        if (!isPrintableLatin1(code)) continue;
        SCOPED_TRACE(code);
        const TexelBox box = texelsOf(cells[size_t(code)]);
        int inked = 0;
        for (int y = box.y0; y < box.y1; y++) {
            for (int x = box.x0; x < box.x1; x++) {
                ASSERT_EQ(owner[size_t(y) * 512 + size_t(x)], -1) << "overlaps the cell of " << owner[size_t(y) * 512 + size_t(x)];
                owner[size_t(y) * 512 + size_t(x)] = code;
                if (alphaAt(texture, x, y) > 128) inked++;
            }
        }
        // Spaces are empty; every other glyph has solid ink.
        if (code == ' ' || code == 160) EXPECT_EQ(inked, 0);
        else EXPECT_GT(inked, 0);
    }
    // Bilinear filtering at a cell's border reaches one texel beyond it: that ring belongs to no other
    // cell, and nothing outside the cells is inked.
    for (int code = 0; code < 256; code++) {
        if (!isPrintableLatin1(code)) continue;
        const TexelBox box = texelsOf(cells[size_t(code)]);
        for (int y = box.y0 - 1; y <= box.y1; y++) {
            for (int x = box.x0 - 1; x <= box.x1; x++) {
                if (x < 0 || y < 0 || x >= 512 || y >= 512) continue;
                const int other = owner[size_t(y) * 512 + size_t(x)];
                ASSERT_TRUE(other == -1 || other == code) << "the cells of " << code << " and " << other << " touch";
            }
        }
    }
    for (int y = 0; y < 512; y++) {
        for (int x = 0; x < 512; x++) {
            if (owner[size_t(y) * 512 + size_t(x)] < 0) {
                ASSERT_EQ(alphaAt(texture, x, y), 0) << "ink at " << x << ", " << y;
            }
        }
    }
}

TEST(FontGenerator, TwoRunsWriteIdenticalFiles) {
    const std::string second = scratchPath("second");
    ASSERT_TRUE(writeFont(second.c_str(), (second + "/previews").c_str()));
    for (const char *extension : {".font", ".dds"}) {
        SCOPED_TRACE(extension);
        const Bytes first = readFile(fontFile(generatedRoot(), extension));
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == readFile(fontFile(second, extension)));
    }
    EXPECT_TRUE(readFile(generatedRoot() + "/previews/FutureSample.png") == readFile(second + "/previews/FutureSample.png"));
}

TEST(FontGenerator, AMissingFontFileFails) {
    FontAtlas atlas;
    EXPECT_FALSE(renderFontAtlas(scratchPath("missing.ttf").c_str(), 512, atlas));
}

TEST(FontGenerator, AnAtlasTooSmallForTheGlyphsFails) {
    FontAtlas atlas;
    EXPECT_FALSE(renderFontAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, atlas));
}

}  // namespace
