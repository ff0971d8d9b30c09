// Pictures of the bitmap font for people to look at: the glyph texture on a dark background, and a
// sample of text drawn from it the way the renderer lays text out, at the sizes the GUI uses.
#pragma once

#include "tools/FontAtlas.h"

// Draws white text into an RGB8 picture with its top-left corner at (x, y), laid out and sampled the
// way the renderer draws text: each glyph's cell stretched over a quad of widthRatio times charWidth
// by charHeight pixels, filtered bilinearly, blended by its coverage.
void drawPreviewText(Image &picture, const FontAtlas &atlas, const char *text, float x, float y, float charWidth,
                     float charHeight);

// Writes <previewFolder>/<name>.png (the texture) and <name>Sample.png. False after a message.
bool writeFontPreviews(const FontAtlas &atlas, const char *previewFolder, const char *name);
