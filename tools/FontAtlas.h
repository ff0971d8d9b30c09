// A bitmap font made from a TrueType font: one texture of white glyphs with their coverage in alpha,
// and for each of the 256 byte values (Latin-1) the glyph's cell in it and its advance.
#pragma once

#include "images/Image.h"

// Where a glyph lies in the texture and how wide it is drawn, as the renderer's text layout reads it:
// a glyph's quad is widthRatio times the character width wide and one character height tall, so a
// cell holds the glyph's whole advance box and the whole line height.
struct GlyphCell {
    float s0, t0, s1, t1;
    float widthRatio;
};

// Characters drawn with their natural proportions when the character width is this part of the
// height, which is the width that text fitted into a box gets.
constexpr float NaturalWidthPerHeight = 0.75f;

struct FontAtlas {
    Image texture;  // RGBA8, one level: the renderer loads the font without mip maps
    GlyphCell cells[256];
    int lineHeight;  // pixels of the texture per character height
};

// Renders the printable Latin-1 characters (32-126 and 160-255) of the font file at the largest size
// whose cells, kept apart by transparent gaps, fit a square texture of atlasSize pixels. Control
// codes get an empty cell and no width. False after a message on standard error.
bool renderFontAtlas(const char *fontPath, int atlasSize, FontAtlas &atlas);

// Whether a byte value has a glyph: the control codes of Latin-1 have none.
inline bool isPrintableLatin1(int code) { return (code >= 32 && code < 127) || code >= 160; }
