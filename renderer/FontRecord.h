// One loaded bitmap font: where each of the 256 glyphs lies in the glyph texture and how wide it is.
#pragma once

struct FontGlyph {
    float s0, t0, s1, t1;  // texture rectangle of the glyph cell
    float widthRatio;      // advance as a multiple of the requested character width
};

struct FontRecord {
    FontGlyph glyphs[256];
    int texture;
};

// A corner of a text quad: pixel position and texture coordinate.
struct TextVertex {
    float x, y, s, t;
};
