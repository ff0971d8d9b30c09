/*
 * Builds noise in three layers: a hash gives each lattice point a fixed value, valueNoise blends
 * the four points around a position, and fractalNoise sums octaves of that.
 */
#include "tools/Noise.h"

#include "math/HashFinalizer.h"

#include <cmath>

namespace {

// The second remainder brings negative values into range: -1 with period 4 gives -1, then 3.
int wrap(int value, int period) { return ((value % period) + period) % period; }

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

uint32_t hashPoint(int x, int y, uint32_t seed) {
    return finalizeHash(uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu);
}

// Only 24 bits are kept, which a float holds exactly, so the result can't round up to 1.
float hashUnit(int x, int y, uint32_t seed) { return float(hashPoint(x, y, seed) >> 8) * (1.0f / 16777216.0f); }

float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = wrap(int(fx), periodX), y0 = wrap(int(fy), periodY);
    const int x1 = wrap(x0 + 1, periodX), y1 = wrap(y0 + 1, periodY);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float top = hashUnit(x0, y0, seed) + (hashUnit(x1, y0, seed) - hashUnit(x0, y0, seed)) * tx;
    const float bottom = hashUnit(x0, y1, seed) + (hashUnit(x1, y1, seed) - hashUnit(x0, y1, seed)) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int periodX, int periodY, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int octave = 0; octave < octaves; octave++) {
        sum += valueNoise(x, y, periodX, periodY, seed + uint32_t(octave) * 7919u) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        // Periods double along with the coordinates, so each octave still repeats where the first
        // does.
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}
