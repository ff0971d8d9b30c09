// Pictures of the bitmap font for people to look at: the glyph texture on a dark background, and a
// sample of text drawn from it the way the renderer lays text out, at the sizes the GUI uses.
#pragma once

#include "tools/FontAtlas.h"

// Writes <previewFolder>/<name>.png (the texture) and <name>Sample.png. False after a message.
bool writeFontPreviews(const FontAtlas &atlas, const char *previewFolder, const char *name);
