#include "tools/FontAtlas.h"

#include <cstdio>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Transparent texels around every cell, so that bilinear filtering at a cell's border blends only with
// empty texels and never with the neighbouring glyph.
constexpr int CellGap = 2;
constexpr int LargestPixelSize = 96;

// The pixel box of each glyph cell at one size.
struct Layout {
    int x[256], y[256], width[256];
    int ascent, lineHeight;
};

// Loads glyphs unhinted so that outlines keep their true shapes; the atlas is drawn scaled anyway.
constexpr FT_Int32 LoadFlags = FT_LOAD_NO_HINTING;

bool loadGlyph(FT_Face face, int code, FT_Int32 flags) { return FT_Load_Char(face, FT_ULong(code), LoadFlags | flags) == 0; }

// Measures the font at one pixel size and packs the cells row by row; false when they don't fit.
bool layOut(FT_Face face, int pixelSize, int atlasSize, Layout &layout) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize))) return false;
    // The line box reaches from the font's ascender to its descender, widened where a glyph (an
    // accented capital, say) goes beyond them, so that no glyph is cut at the top or bottom.
    int ascent = int((face->size->metrics.ascender + 63) >> 6), descent = int((-face->size->metrics.descender + 63) >> 6);
    for (int code = 0; code < 256; code++) {
        layout.width[code] = 0;
        if (!isPrintableLatin1(code)) continue;
        if (!loadGlyph(face, code, 0)) return false;
        const FT_Glyph_Metrics &metrics = face->glyph->metrics;
        layout.width[code] = int((face->glyph->advance.x + 32) >> 6);
        const int top = int((metrics.horiBearingY + 63) >> 6), bottom = int((metrics.height - metrics.horiBearingY + 63) >> 6);
        if (top > ascent) ascent = top;
        if (bottom > descent) descent = bottom;
    }
    layout.ascent = ascent;
    layout.lineHeight = ascent + descent;

    int x = CellGap, y = CellGap;
    for (int code = 0; code < 256; code++) {
        if (!isPrintableLatin1(code)) continue;
        if (x + layout.width[code] + CellGap > atlasSize) {
            x = CellGap;
            y += layout.lineHeight + CellGap;
        }
        layout.x[code] = x;
        layout.y[code] = y;
        x += layout.width[code] + CellGap;
    }
    return y + layout.lineHeight + CellGap <= atlasSize;
}

// Copies the rendered glyph's coverage into the alpha of its cell, cut to the cell's box.
void drawGlyph(FT_GlyphSlot glyph, const Layout &layout, int code, Image &texture) {
    const FT_Bitmap &bitmap = glyph->bitmap;
    const int left = layout.x[code] + glyph->bitmap_left, top = layout.y[code] + layout.ascent - glyph->bitmap_top;
    const int right = layout.x[code] + layout.width[code], bottom = layout.y[code] + layout.lineHeight;
    for (int row = 0; row < int(bitmap.rows); row++) {
        const int y = top + row;
        if (y < layout.y[code] || y >= bottom) continue;
        for (int column = 0; column < int(bitmap.width); column++) {
            const int x = left + column;
            if (x < layout.x[code] || x >= right) continue;
            const unsigned char coverage = bitmap.buffer[row * bitmap.pitch + column];
            texture.getPixels()[(size_t(y) * size_t(texture.getWidth()) + size_t(x)) * 4 + 3] = coverage;
        }
    }
}

bool renderGlyphs(FT_Face face, int atlasSize, FontAtlas &atlas) {
    Layout layout;
    int pixelSize = LargestPixelSize;
    while (pixelSize > 4 && !layOut(face, pixelSize, atlasSize, layout)) pixelSize--;
    if (pixelSize <= 4) {
        std::fprintf(stderr, "The font's glyphs don't fit a texture of %d pixels\n", atlasSize);
        return false;
    }
    if (!atlas.texture.allocate(PixelFormat::RGBA8, atlasSize, atlasSize, 1, 1)) {
        std::fprintf(stderr, "Out of memory for the glyph texture\n");
        return false;
    }
    // White everywhere, so that filtering never darkens the glyphs' edges; only alpha carries them.
    unsigned char *pixels = atlas.texture.getPixels();
    for (size_t i = 0; i < atlas.texture.byteSize(); i += 4) std::memcpy(pixels + i, "\xff\xff\xff\x00", 4);

    const float size = float(atlasSize);
    const float widthPerPixel = 1.0f / (NaturalWidthPerHeight * float(layout.lineHeight));
    atlas.lineHeight = layout.lineHeight;
    for (int code = 0; code < 256; code++) {
        if (!isPrintableLatin1(code)) {
            // An empty, zero-width cell in the gap at the texture's corner.
            atlas.cells[code] = {0, 0, 0, 0, 0};
            continue;
        }
        if (!loadGlyph(face, code, FT_LOAD_RENDER)) {
            std::fprintf(stderr, "Couldn't render the glyph of character %d\n", code);
            return false;
        }
        drawGlyph(face->glyph, layout, code, atlas.texture);
        atlas.cells[code] = {float(layout.x[code]) / size, float(layout.y[code]) / size,
                             float(layout.x[code] + layout.width[code]) / size,
                             float(layout.y[code] + layout.lineHeight) / size, float(layout.width[code]) * widthPerPixel};
    }
    return true;
}

}  // namespace

bool renderFontAtlas(const char *fontPath, int atlasSize, FontAtlas &atlas) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "Couldn't start FreeType\n");
        return false;
    }
    FT_Face face;
    bool done = false;
    if (FT_New_Face(library, fontPath, 0, &face)) {
        std::fprintf(stderr, "Couldn't open the font \"%s\"\n", fontPath);
    } else {
        done = renderGlyphs(face, atlasSize, atlas);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return done;
}
