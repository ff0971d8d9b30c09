#include "images/Image.h"

#include <cmath>
#include <cstring>

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

float halfToFloat(uint16_t half) {
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    int exponent = (half >> 10) & 31;
    uint32_t mantissa = half & 0x3FF;
    if (exponent == 31) return floatOf(sign | 0x7F800000 | mantissa << 13);
    if (exponent == 0) {
        if (mantissa == 0) return floatOf(sign);
        // Subnormal: shift the leading one up to the implicit position.
        exponent = 1;
        while ((mantissa & 0x400) == 0) {
            mantissa <<= 1;
            exponent--;
        }
        mantissa &= 0x3FF;
    }
    return floatOf(sign | uint32_t(exponent + 112) << 23 | mantissa << 13);
}

uint16_t floatToHalf(float value) {
    uint32_t bits = bitsOf(value);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    bits &= 0x7FFFFFFF;
    if (bits > 0x7F800000) {
        const uint16_t mantissa = uint16_t((bits >> 13) & 0x3FF);
        return uint16_t(sign | 0x7C00 | (mantissa ? mantissa : 1));
    }
    // 65520 and above round up past the largest half, 65504.
    if (bits >= 0x477FF000) return uint16_t(sign | 0x7C00);
    if (bits >= 0x38800000) {
        // Normal: add half a unit of the last kept place, then rebias the exponent from 127 to 15.
        return uint16_t(sign | ((bits + 0x1000 - 0x38000000) >> 13));
    }
    // Below 2^-25 even rounding away from zero can't reach the smallest subnormal, 2^-24.
    if (bits < 0x33000000) return sign;
    const uint32_t exponent = bits >> 23;
    const uint32_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    const uint32_t shift = 126 - exponent;  // to units of 2^-24
    return uint16_t(sign | ((mantissa + (1u << (shift - 1))) >> shift));
}

uint32_t packRGB9E5(float r, float g, float b) {
    // The format holds no negative values; negatives and NaNs become 0.
    r = r > 0 ? r : 0;
    g = g > 0 ? g : 0;
    b = b > 0 ? b : 0;
    const float largest = std::fmax(r, std::fmax(g, b));
    if (largest < 1.5258789e-05f) return 0;
    if (largest < 65536.0f) {
        int exponent;
        const float fraction = std::frexp(largest, &exponent);
        const float scale = fraction / largest * 512.0f;
        return uint32_t(r * scale) | uint32_t(g * scale) << 9 | uint32_t(b * scale) << 18 | uint32_t(exponent + 15) << 27;
    }
    auto saturated = [](float v) { return v < 65536.0f ? uint32_t(v * 0.0078125f) : 511u; };
    return saturated(r) | saturated(g) << 9 | saturated(b) << 18 | 31u << 27;
}
