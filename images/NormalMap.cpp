#include "images/Image.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The 5x5 derivative kernels are separable: the x kernel is the smoothing column (1 4 6 4 1) times the
// difference row (1 2 0 -2 -1), the y kernel the difference column times the smoothing row. Integer
// sums make the two passes exactly equal to the full 25-tap sums.
constexpr int Smooth[5] = {1, 4, 6, 4, 1};
constexpr int Difference[5] = {1, 2, 0, -2, -1};
constexpr float GradientScale = 8.169935e-05f;

signed char normalByte(float v) { return static_cast<signed char>(static_cast<int>(v * 127.5f)); }

// One w x h level of heights into RGBA8S normals with the height kept in alpha; the map tiles.
void normalsForLevel(const unsigned char *heights, unsigned char *out, int w, int h, float z, int *difference,
                     int *smooth) {
    // Horizontal pass: every row filtered with both rows of taps.
    for (int y = 0; y < h; y++) {
        const unsigned char *row = heights + size_t(y) * size_t(w);
        for (int x = 0; x < w; x++) {
            int d = 0, s = 0;
            for (int c = 0; c < 5; c++) {
                const int v = row[((x + c - 2) % w + w) % w];
                d += Difference[c] * v;
                s += Smooth[c] * v;
            }
            difference[size_t(y) * size_t(w) + size_t(x)] = d;
            smooth[size_t(y) * size_t(w) + size_t(x)] = s;
        }
    }
    // Vertical pass over the five wrapped rows around each row.
    for (int y = 0; y < h; y++) {
        size_t rows[5];
        for (int r = 0; r < 5; r++) rows[r] = size_t(((y + r - 2) % h + h) % h) * size_t(w);
        for (int x = 0; x < w; x++) {
            int sx = 0, sy = 0;
            for (int r = 0; r < 5; r++) {
                sx += Smooth[r] * difference[rows[r] + size_t(x)];
                sy += Difference[r] * smooth[rows[r] + size_t(x)];
            }
            const float nx = float(sx) * GradientScale, ny = float(sy) * GradientScale;
            const float s = 1.0f / std::sqrt(nx * nx + ny * ny + z * z);
            unsigned char *pixel = out + (size_t(y) * size_t(w) + size_t(x)) * 4;
            pixel[0] = static_cast<unsigned char>(normalByte(nx * s));
            pixel[1] = static_cast<unsigned char>(normalByte(ny * s));
            pixel[2] = static_cast<unsigned char>(normalByte(z * s));
            pixel[3] = heights[size_t(y) * size_t(w) + size_t(x)];
        }
    }
}

}  // namespace

bool Image::heightToNormalMap() {
    // 2D height maps only: one slice, no volume or cube faces.
    if (!pixels || arraySize >= 2 || depth != 1) return false;
    if (format == PixelFormat::RGB8 || format == PixelFormat::RGBA8) toLuminance();
    if (format != PixelFormat::R8) return false;

    unsigned char *normals = static_cast<unsigned char *>(std::malloc(chainByteSize(0, mipLevelCount, PixelFormat::RGBA8S)));
    const size_t planeSize = size_t(width) * size_t(height);
    std::unique_ptr<int[]> difference(new (std::nothrow) int[planeSize]), smooth(new (std::nothrow) int[planeSize]);
    if (!normals || !difference || !smooth) {
        std::free(normals);
        return false;
    }
    float z = 128.0f / float(width > height ? width : height);
    for (int level = 0; level < mipLevelCount; level++) {
        normalsForLevel(getPixels(level), normals + chainByteSize(0, level, PixelFormat::RGBA8S), shrink(width, level),
                        shrink(height, level), z, difference.get(), smooth.get());
        z *= 2;
    }
    replacePixels(normals, PixelFormat::RGBA8S);
    return true;
}
