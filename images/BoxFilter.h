// Shrinks an sRGB-encoded RGB8 picture by a whole factor, averaging each factor × factor block in
// linear light: the supersampled frame brought to screen size as the display would blend its samples.
#pragma once

#include "images/Image.h"

// False, with `result` empty, unless the source is RGB8 with both sides a multiple of factor ≥ 1.
bool boxFilterSrgb(const Image &source, int factor, Image &result);

// The sRGB transfer curve on values in 0 ... 1.
float srgbToLinear(float encoded);
float linearToSrgb(float linear);
