/*
 * Decodes samples to linear light, sums each channel over a block and encodes the mean again.
 * Source bytes go through a table of 256 decoded values, so the costly power function runs per
 * output channel and not per source sample.
 */
#include "images/BoxFilter.h"

#include <algorithm>
#include <cmath>

float srgbToLinear(float encoded) {
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float linear) {
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}

bool boxFilterSrgb(const Image &source, int factor, Image &result) {
    // Happens before the source is examined, so source and result must be different images.
    result.clear();
    const int width = source.getWidth(), height = source.getHeight();
    if (source.getFormat() != PixelFormat::RGB8 || !source.getPixels() || factor < 1 || width % factor ||
        height % factor)
        return false;
    const int outWidth = width / factor, outHeight = height / factor;
    if (!result.allocate(PixelFormat::RGB8, outWidth, outHeight, 1, 1)) return false;
    float linear[256];
    for (int i = 0; i < 256; i++) linear[i] = srgbToLinear(float(i) / 255);
    const float share = 1.0f / float(factor * factor);
    for (int y = 0; y < outHeight; y++) {
        for (int x = 0; x < outWidth; x++) {
            float sum[3] = {0, 0, 0};
            for (int sy = 0; sy < factor; sy++) {
                const uint8_t *row = source.getPixels() + (size_t(y * factor + sy) * size_t(width) + size_t(x * factor)) * 3;
                for (int sx = 0; sx < factor; sx++)
                    for (int c = 0; c < 3; c++) sum[c] += linear[row[3 * sx + c]];
            }
            uint8_t *out = result.getPixels() + (size_t(y) * size_t(outWidth) + size_t(x)) * 3;
            // With factor 2, two black and two white samples sum to 2, the share of 0.25 gives
            // 0.5, and encoding gives 188, where averaging the bytes would give about 128.
            for (int c = 0; c < 3; c++) out[c] = uint8_t(std::min(255L, std::lround(linearToSrgb(sum[c] * share) * 255)));
        }
    }
    return true;
}
