/*
 * Changes the pixel format of a whole image, treating all levels, faces and slices as one flat run
 * of pixels. unpackFormat widens packed words into plain channels, while convertFormat mostly goes
 * through four floats per pixel. Both fill a new buffer and hand it to replacePixels last, so a
 * failed allocation leaves the image as it was. toLuminance instead overwrites the pixels from
 * front to back and then shrinks the buffer.
 */
#include "images/Image.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Storage of one channel of a plain format; the plain formats come in groups of four of one type.
enum class ChannelType { Unorm8, Unorm16, Snorm8, Snorm16, Half, Float, Int16, Int32, Uint16, Uint32 };

// Valid for plain formats only: they are numbered from 1, so format 9 gives (9 - 1) / 4 = 2,
// Snorm8. The enumerators must stay in the order of the format groups.
ChannelType channelType(PixelFormat format) { return ChannelType((int(format) - 1) / 4); }

// Copying the bytes allows any alignment, which a cast to T * would not.
template <typename T>
T load(const unsigned char *p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void store(unsigned char *p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// Clamps to [low, high]; NaN becomes low.
float clampTo(float v, float low, float high) { return v >= low ? (v <= high ? v : high) : low; }

float roundHalfAway(float v) { return v < 0 ? v - 0.5f : v + 0.5f; }

// Normalised types come out as 0 to 1 or -1 to 1, integer types as their plain number. No
// rescaling happens between the two kinds: an 8-bit normalised 255 reads as about 1 and is stored
// in an integer format as 1.
float readChannel(const unsigned char *pixel, ChannelType type, int channel) {
    switch (type) {
        case ChannelType::Unorm8: return float(pixel[channel]) * 0.003921569f;
        case ChannelType::Unorm16: return float(load<uint16_t>(pixel + 2 * channel)) * 1.5259022e-05f;
        // -128 / 127 lies below -1, so -128 and -127 both read as -1.
        case ChannelType::Snorm8: return std::fmax(-1.0f, float(int8_t(pixel[channel])) / 127.0f);
        case ChannelType::Snorm16: return std::fmax(-1.0f, float(load<int16_t>(pixel + 2 * channel)) / 32767.0f);
        case ChannelType::Half: return halfToFloat(load<uint16_t>(pixel + 2 * channel));
        case ChannelType::Float: return load<float>(pixel + 4 * channel);
        case ChannelType::Int16: return float(load<int16_t>(pixel + 2 * channel));
        // A float has 24 significant bits, so larger values lose low digits: 16777217 reads as
        // 16777216.
        case ChannelType::Int32: return float(load<int32_t>(pixel + 4 * channel));
        case ChannelType::Uint16: return float(load<uint16_t>(pixel + 2 * channel));
        case ChannelType::Uint32: return float(load<uint32_t>(pixel + 4 * channel));
    }
    return 0;
}

// Normalised values are clamped to their range and rounded; integers keep their value, clamped to
// the type's range (2147483520 is the largest float below 2^31, 4294967040 below 2^32).
void writeChannel(unsigned char *pixel, ChannelType type, int channel, float v) {
    switch (type) {
        // Clamping comes before the cast because casting an out-of-range float to an integer is
        // undefined. 0.5 gives 127.5 + 0.5 = 128, and NaN gives 0.
        case ChannelType::Unorm8: pixel[channel] = uint8_t(0.5f + clampTo(v, 0, 1) * 255.0f); break;
        case ChannelType::Unorm16: store(pixel + 2 * channel, uint16_t(0.5f + clampTo(v, 0, 1) * 65535.0f)); break;
        // -1 is stored as -127, so -128 is never written. NaN ends up as -1 here.
        case ChannelType::Snorm8: pixel[channel] = uint8_t(int8_t(roundHalfAway(clampTo(v, -1, 1) * 127.0f))); break;
        case ChannelType::Snorm16: store(pixel + 2 * channel, int16_t(roundHalfAway(clampTo(v, -1, 1) * 32767.0f))); break;
        case ChannelType::Half: store(pixel + 2 * channel, floatToHalf(v)); break;
        case ChannelType::Float: store(pixel + 4 * channel, v); break;
        case ChannelType::Int16: store(pixel + 2 * channel, int16_t(roundHalfAway(clampTo(v, -32768, 32767)))); break;
        case ChannelType::Int32:
            // Near these limits floats are too coarse for the added half to change them, so the
            // rounded value still fits the type.
            store(pixel + 4 * channel, int32_t(roundHalfAway(clampTo(v, -2147483648.0f, 2147483520.0f))));
            break;
        case ChannelType::Uint16: store(pixel + 2 * channel, uint16_t(0.5f + clampTo(v, 0, 65535))); break;
        case ChannelType::Uint32: store(pixel + 4 * channel, uint32_t(0.5f + clampTo(v, 0, 4294967040.0f))); break;
    }
}

// Three 8-bit mantissas share the exponent in the fourth byte. Its bias is 128, and 8 more turns
// the mantissas into fractions of 256, hence 136. The bytes 128, 64, 0, 129 have scale 2^-7 and
// give 1, 0.5, 0. Only three floats are written.
void decodeRgbe(const unsigned char *rgbe, float *out) {
    // Exponent 0 stands for black, whatever the mantissas hold.
    if (rgbe[3] == 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const float scale = std::ldexp(1.0f, int(rgbe[3]) - 136);
    for (int c = 0; c < 3; c++) out[c] = float(rgbe[c]) * scale;
}

}  // namespace

bool Image::unpackFormat() {
    PixelFormat newFormat;
    switch (format) {
        case PixelFormat::RGBE8: newFormat = PixelFormat::RGB32F; break;
        case PixelFormat::RGB565: newFormat = PixelFormat::RGB8; break;
        case PixelFormat::RGBA4: newFormat = PixelFormat::RGBA8; break;
        case PixelFormat::RGB10A2: newFormat = PixelFormat::RGBA16; break;
        default: return false;
    }
    if (!pixels) return false;
    const size_t count = chainPixelCount(mipLevelCount) * size_t(arraySize);
    unsigned char *unpacked =
        static_cast<unsigned char *>(std::malloc(chainByteSize(0, mipLevelCount, newFormat) * size_t(arraySize)));
    if (!unpacked) return false;

    const unsigned char *in = pixels;
    for (size_t i = 0; i < count; i++) {
        switch (format) {
            case PixelFormat::RGBE8: {
                float rgb[3];
                decodeRgbe(in + 4 * i, rgb);
                std::memcpy(unpacked + 12 * i, rgb, sizeof rgb);
                break;
            }
            case PixelFormat::RGB565: {
                const unsigned w = load<uint16_t>(in + 2 * i);
                unsigned char *out = unpacked + 3 * i;
                // Multiply and shift stretch 5 bits to 8 without a division: 31 * 2106 >> 8 is 255
                // and 16 gives 131. Green has 6 bits, and 63 * 1037 >> 8 is 255 as well.
                out[0] = uint8_t((w >> 11) * 2106 >> 8);
                out[1] = uint8_t(((w >> 5) & 63) * 1037 >> 8);
                out[2] = uint8_t((w & 31) * 2106 >> 8);
                break;
            }
            case PixelFormat::RGBA4: {
                const unsigned w = load<uint16_t>(in + 2 * i);
                unsigned char *out = unpacked + 4 * i;
                // Times 17 repeats the four bits in both halves of the byte: 10 becomes 170 and 15
                // becomes 255. Alpha sits in the top four bits, above red.
                out[0] = uint8_t(((w >> 8) & 15) * 17);
                out[1] = uint8_t(((w >> 4) & 15) * 17);
                out[2] = uint8_t((w & 15) * 17);
                out[3] = uint8_t((w >> 12) * 17);
                break;
            }
            // Only RGB10A2 gets here, as the first switch turned the other formats away.
            default: {
                const uint32_t w = load<uint32_t>(in + 4 * i);
                // The factor stretches 10 bits to 16: 1023 * 4198340 is 4294901820, just within 32
                // bits, and the shift gives 65535. A larger factor could overflow. Alpha has two
                // bits, so 3 * 21845 is 65535.
                const uint16_t rgba[4] = {uint16_t((w & 1023) * 4198340u >> 16), uint16_t(((w >> 10) & 1023) * 4198340u >> 16),
                                          uint16_t(((w >> 20) & 1023) * 4198340u >> 16), uint16_t((w >> 30) * 21845u)};
                std::memcpy(unpacked + 8 * i, rgba, sizeof rgba);
                break;
            }
        }
    }
    replacePixels(unpacked, newFormat);
    return true;
}

bool Image::convertFormat(PixelFormat newFormat) {
    if (!pixels) return false;
    const size_t count = chainPixelCount(mipLevelCount) * size_t(arraySize);
    // The one conversion from a format that isn't plain; it needs its own path because readChannel
    // can't decode a shared exponent.
    const bool rgbeToFloat = format == PixelFormat::RGBE8 && newFormat == PixelFormat::RGBA32F;
    if (!rgbeToFloat) {
        if (!isPlainFormat(format)) return false;
        if (newFormat == format) return true;
        // Destinations are the plain formats and the shared-exponent one.
        if (!isPlainFormat(newFormat) && newFormat != PixelFormat::RGB9E5) return false;
    }
    unsigned char *converted =
        static_cast<unsigned char *>(std::malloc(chainByteSize(0, mipLevelCount, newFormat) * size_t(arraySize)));
    if (!converted) return false;

    if (rgbeToFloat) {
        for (size_t i = 0; i < count; i++) {
            float rgba[4] = {0, 0, 0, 1.0f};
            decodeRgbe(pixels + 4 * i, rgba);
            std::memcpy(converted + 16 * i, rgba, sizeof rgba);
        }
    } else if (format == PixelFormat::RGB8 && newFormat == PixelFormat::RGBA8) {
        for (size_t i = 0; i < count; i++) {
            std::memcpy(converted + 4 * i, pixels + 3 * i, 3);
            converted[4 * i + 3] = 255;
        }
    } else {
        const ChannelType inType = channelType(format);
        const int inChannels = channelCount(format), outChannels = channelCount(newFormat);
        const size_t inBytes = size_t(bytesPerPixel(format)), outBytes = size_t(bytesPerPixel(newFormat));
        const unsigned char *in = pixels;
        unsigned char *out = converted;
        for (size_t i = 0; i < count; i++, in += inBytes, out += outBytes) {
            // Channels the source lacks keep these defaults: colour 0 and opaque alpha.
            float v[4] = {0, 0, 0, 1.0f};
            for (int c = 0; c < inChannels; c++) v[c] = readChannel(in, inType, c);
            // A single channel counts as grey, so it is spread over red, green and blue.
            if (inChannels == 1) v[1] = v[2] = v[0];
            // The weights add up to 1, so grey keeps its value apart from float rounding. Alpha
            // plays no part.
            if (outChannels == 1) v[0] = 0.3f * v[0] + 0.59f * v[1] + 0.11f * v[2];
            // Tested first because channelType has no meaning for a packed format.
            if (newFormat == PixelFormat::RGB9E5) {
                store(out, packRGB9E5(v[0], v[1], v[2]));
            } else {
                const ChannelType outType = channelType(newFormat);
                for (int c = 0; c < outChannels; c++) writeChannel(out, outType, c, v[c]);
            }
        }
    }
    replacePixels(converted, newFormat);
    return true;
}

bool Image::toLuminance() {
    // Colour with 8-bit or 16-bit unsigned channels only.
    const bool bytes = format == PixelFormat::RGB8 || format == PixelFormat::RGBA8;
    const bool words = format == PixelFormat::RGB16 || format == PixelFormat::RGBA16;
    if (!pixels || (!bytes && !words)) return false;
    const size_t count = chainPixelCount(mipLevelCount) * size_t(arraySize);
    const size_t channels = size_t(channelCount(format));
    // Each output value is no further on than its input pixel, so the work is done in place.
    for (size_t i = 0; i < count; i++) {
        // All three channels are read before the write, which for pixel 0 lands on the red just
        // read.
        unsigned r, g, b;
        if (bytes) {
            const unsigned char *p = pixels + i * channels;
            r = p[0], g = p[1], b = p[2];
        } else {
            const unsigned char *p = pixels + 2 * i * channels;
            r = load<uint16_t>(p), g = load<uint16_t>(p + 2), b = load<uint16_t>(p + 4);
        }
        // The weights add up to 256 and 128 rounds to nearest: white 255 stays 255 and pure red
        // 255 gives 19763 >> 8 = 77. With 16-bit channels the sum stays below 2^24.
        const unsigned luminance = (77 * r + 151 * g + 28 * b + 128) >> 8;
        if (bytes) pixels[i] = uint8_t(luminance);
        else store(pixels + 2 * i, uint16_t(luminance));
    }
    // Set before byteSize is called, which then gives the smaller size of the new format.
    format = bytes ? PixelFormat::R8 : PixelFormat::R16;
    void *shrunk = std::realloc(pixels, byteSize());
    // If realloc fails, the old, larger block remains valid and already holds the result, so this
    // is no error.
    if (shrunk) pixels = static_cast<unsigned char *>(shrunk);
    return true;
}
