// A 5 × 7 bitmap font for the labels of the evaluation's pictures: capitals, digits and a little
// punctuation, drawn into RGB8 images at a whole-number scale. Lower-case letters draw as capitals,
// characters it lacks as blanks.
#pragma once

#include <cstdint>

class Image;

constexpr int LabelGlyphWidth = 5, LabelGlyphHeight = 7, LabelAdvance = 6;

// Draws `text` with its top left corner at (x, y), clipped to the image; returns the width drawn.
int drawLabel(Image &image, int x, int y, const char *text, const uint8_t (&color)[3], int scale = 1);
int labelWidth(const char *text, int scale = 1);
