#include "images/Image.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The 5x5 derivative kernels are separable: the x kernel is the smoothing column (1 4 6 4 1) times the
// difference row (1 2 0 -2 -1), the y kernel the difference column times the smoothing row. Integer
// sums make the two passes exactly equal to the full 25-tap sums.
constexpr float GradientScale = 8.169935e-05f;

signed char normalByte(float v) { return static_cast<signed char>(static_cast<int>(v * 127.5f)); }

// One w x h level of heights into RGBA8S normals with the height kept in alpha; the map tiles.
// `padded` holds one row with two wrapped heights on each side.
void normalsForLevel(const unsigned char *heights, unsigned char *out, int w, int h, float z, int *difference,
                     int *smooth, int *padded) {
    // Horizontal pass: every row filtered with both rows of taps.
    for (int y = 0; y < h; y++) {
        const unsigned char *row = heights + size_t(y) * size_t(w);
        for (int x = -2; x < w + 2; x++) padded[x + 2] = row[(x % w + w) % w];
        int *d = difference + size_t(y) * size_t(w), *s = smooth + size_t(y) * size_t(w);
        for (int x = 0; x < w; x++) {
            const int *p = padded + x;
            d[x] = p[0] + 2 * p[1] - 2 * p[3] - p[4];
            s[x] = p[0] + 4 * p[1] + 6 * p[2] + 4 * p[3] + p[4];
        }
    }
    // Vertical pass over the five wrapped rows around each row.
    for (int y = 0; y < h; y++) {
        const int *d[5], *s[5];
        for (int r = 0; r < 5; r++) {
            const size_t row = size_t(((y + r - 2) % h + h) % h) * size_t(w);
            d[r] = difference + row;
            s[r] = smooth + row;
        }
        const unsigned char *heightRow = heights + size_t(y) * size_t(w);
        unsigned char *pixel = out + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; x++, pixel += 4) {
            const int sx = d[0][x] + 4 * d[1][x] + 6 * d[2][x] + 4 * d[3][x] + d[4][x];
            const int sy = s[0][x] + 2 * s[1][x] - 2 * s[3][x] - s[4][x];
            const float nx = float(sx) * GradientScale, ny = float(sy) * GradientScale;
            const float scale = 1.0f / std::sqrt(nx * nx + ny * ny + z * z);
            pixel[0] = static_cast<unsigned char>(normalByte(nx * scale));
            pixel[1] = static_cast<unsigned char>(normalByte(ny * scale));
            pixel[2] = static_cast<unsigned char>(normalByte(z * scale));
            pixel[3] = heightRow[x];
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
    std::unique_ptr<int[]> padded(new (std::nothrow) int[size_t(width) + 4]);
    if (!normals || !difference || !smooth || !padded) {
        std::free(normals);
        return false;
    }
    float z = 128.0f / float(width > height ? width : height);
    for (int level = 0; level < mipLevelCount; level++) {
        normalsForLevel(getPixels(level), normals + chainByteSize(0, level, PixelFormat::RGBA8S), shrink(width, level),
                        shrink(height, level), z, difference.get(), smooth.get(), padded.get());
        z *= 2;
    }
    replacePixels(normals, PixelFormat::RGBA8S);
    return true;
}
