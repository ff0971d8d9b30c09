// What a texture painter gives for one pixel: an sRGB colour and a relief height, all in [0, 1], and
// the small shaping helpers the painters share.
#pragma once

#include <cmath>

struct Texel {
    float red, green, blue;
    float height;  // 0 is the bottom of a groove, 1 the highest surface
};

struct Colour {
    float red, green, blue;
};

// Paints pixel (x, y) of a TextureSize x TextureSize texture that tiles in both directions.
using TexturePainter = Texel (*)(int x, int y);
constexpr int TextureSize = 512;

inline float clampUnit(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
inline Colour mix(Colour a, Colour b, float t) {
    return {mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t)};
}
inline Colour scale(Colour c, float f) { return {c.red * f, c.green * f, c.blue * f}; }
// 0 below edge0, 1 above edge1, a smooth ramp between.
inline float smoothStep(float edge0, float edge1, float v) {
    const float t = clampUnit((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
inline float fraction(float v) { return v - std::floor(v); }
inline Texel texel(Colour c, float height) { return {clampUnit(c.red), clampUnit(c.green), clampUnit(c.blue), clampUnit(height)}; }
