/*
 * Builds a full mip chain from the first level of a plain-format image. buildMipChain first makes
 * room for the chain, then derives each level from the one before it, slice by slice and face by
 * face, with a filter chosen by channel storage type. A level must therefore be finished before
 * the next one is started, and any smaller levels already present are overwritten.
 */
#include "images/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

// How the eight samples of one output value are summed and averaged, per channel storage type.
template <typename T, typename Sum>
struct IntegerMean {
    using Stored = T;
    // Sum must hold eight values of T, which is why 32-bit channels are summed in 64 bits.
    static Sum load(T v) { return Sum(v); }
    // The shift divides by eight and rounds down: a sum of 15 gives 1.
    static T mean(Sum sum) { return T(sum >> 3); }
};

struct FloatMean {
    using Stored = float;
    static float load(float v) { return v; }
    static float mean(float sum) { return sum * 0.125f; }
};

struct HalfMean {
    using Stored = uint16_t;
    static float load(uint16_t v) { return halfToFloat(v); }
    static uint16_t mean(float sum) { return floatToHalf(sum * 0.125f); }
};

// 2x2x2 box filter of one w x h x d level with `channels` values per pixel into the next level. A
// dimension of 1 repeats its sample instead of halving.
template <typename Mean>
void filterLevel(const void *source, void *destination, int w, int h, int d, int channels) {
    using T = typename Mean::Stored;
    const T *src = static_cast<const T *>(source);
    T *dst = static_cast<T *>(destination);
    const size_t c = size_t(channels);
    // Steps to the neighbour in x, y and z, in values rather than bytes. A step of 0 reads the
    // same sample again, so the divisor stays eight: in a 4x1x1 level each of the two samples is
    // counted four times.
    const size_t sx = w > 1 ? c : 0, sy = h > 1 ? size_t(w) * c : 0, sz = d > 1 ? size_t(w) * size_t(h) * c : 0;
    const int outW = (w + 1) / 2, outH = (h + 1) / 2, outD = (d + 1) / 2;
    for (int z = 0; z < outD; z++) {
        for (int y = 0; y < outH; y++) {
            const T *s = src + ((size_t(2 * z) * size_t(h) + size_t(2 * y)) * size_t(w)) * c;
            for (int x = 0; x < outW; x++, s += 2 * sx) {
                for (size_t ch = 0; ch < c; ch++) {
                    const T *p = s + ch;
                    *dst++ = Mean::mean(Mean::load(p[0]) + Mean::load(p[sx]) + Mean::load(p[sy]) + Mean::load(p[sz]) +
                                        Mean::load(p[sx + sy]) + Mean::load(p[sx + sz]) + Mean::load(p[sy + sz]) +
                                        Mean::load(p[sx + sy + sz]));
                }
            }
        }
    }
}

using LevelFilter = void (*)(const void *, void *, int, int, int, int);

// One filter per storage type of the plain formats, in table order: unsigned normalised 8 and 16 bit,
// signed normalised 8 and 16 bit, half, float, signed 16 and 32 bit, unsigned 16 and 32 bit integers.
LevelFilter filterFor(PixelFormat format) {
    static const LevelFilter filters[10] = {
        filterLevel<IntegerMean<uint8_t, unsigned>>,  filterLevel<IntegerMean<uint16_t, unsigned>>,
        filterLevel<IntegerMean<int8_t, int>>,        filterLevel<IntegerMean<int16_t, int>>,
        filterLevel<HalfMean>,                        filterLevel<FloatMean>,
        filterLevel<IntegerMean<int16_t, int>>,       filterLevel<IntegerMean<int32_t, int64_t>>,
        filterLevel<IntegerMean<uint16_t, unsigned>>, filterLevel<IntegerMean<uint32_t, uint64_t>>,
    };
    // Plain formats are numbered from 1 in groups of four, so 1 to 4 give entry 0 and 5 to 8 entry
    // 1.
    return isPlainFormat(format) ? filters[(int(format) - 1) / 4] : nullptr;
}

// Clearing the lowest set bit leaves 0 for 8 (8 & 7) but 4 for 6 (6 & 5). Zero must pass because a
// cube map has depth 0.
bool isPowerOfTwoOrZero(int v) { return (v & (v - 1)) == 0; }

}  // namespace

bool Image::buildMipChain() {
    // Packed and depth formats have no filter, and compressed blocks can't be averaged.
    const LevelFilter filter = filterFor(format);
    if (!pixels || !filter) return false;
    // The filter reads samples in pairs; an odd size above 1 would make the last pair reach past
    // the edge.
    if (!isPowerOfTwoOrZero(width) || !isPowerOfTwoOrZero(height) || !isPowerOfTwoOrZero(depth)) return false;

    const int target = levelCountForSize() < 127 ? levelCountForSize() : 127;
    if (target != mipLevelCount) {
        const size_t oldChain = chainByteSize(0, mipLevelCount), newChain = chainByteSize(0, target);
        // Dividing the limit avoids an overflow in newChain * arraySize.
        if (newChain > MaxImageBytes || size_t(arraySize) > MaxImageBytes / newChain) return false;
        if (arraySize == 1) {
            // With one slice the first level stays at the start of the buffer. When realloc fails
            // the old block is still valid, so the image is unchanged.
            void *grown = std::realloc(pixels, newChain);
            if (!grown) return false;
            pixels = static_cast<unsigned char *>(grown);
        } else {
            // A longer chain moves the start of every later slice, so the slices are spread out in
            // a new buffer. Only their first levels are copied, as the loop below computes the
            // rest.
            unsigned char *slices = static_cast<unsigned char *>(std::malloc(newChain * size_t(arraySize)));
            if (!slices) return false;
            const size_t firstLevel = chainByteSize(0, 1);
            for (int s = 0; s < arraySize; s++)
                std::memcpy(slices + size_t(s) * newChain, pixels + size_t(s) * oldChain, firstLevel);
            replacePixels(slices, format);
        }
        mipLevelCount = target;
    }

    const int faces = depth == 0 ? 6 : 1;
    const int channels = channelCount(format);
    const size_t chain = chainByteSize(0, mipLevelCount);
    for (int s = 0; s < arraySize; s++) {
        unsigned char *slice = pixels + size_t(s) * chain;
        for (int level = 0; level + 1 < mipLevelCount; level++) {
            unsigned char *src = slice + chainByteSize(0, level);
            unsigned char *dst = slice + chainByteSize(0, level + 1);
            // A level holds its six cube faces one after another, so its size is split to find
            // each face. Each is filtered as a flat picture, since shrink turns depth 0 into 1.
            const size_t srcFace = chainByteSize(level, 1) / size_t(faces);
            const size_t dstFace = chainByteSize(level + 1, 1) / size_t(faces);
            for (int f = 0; f < faces; f++)
                filter(src + size_t(f) * srcFace, dst + size_t(f) * dstFace, shrink(width, level),
                       shrink(height, level), shrink(depth, level), channels);
        }
    }
    return true;
}
