// Helpers for the image tests: byte-level file builders and a scratch folder for written files.
#pragma once

#include "images/Image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

using Bytes = std::vector<unsigned char>;

inline void put8(Bytes &b, unsigned v) { b.push_back(uint8_t(v)); }
inline void put16(Bytes &b, unsigned v) {
    put8(b, v);
    put8(b, v >> 8);
}
inline void put32(Bytes &b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putText(Bytes &b, const char *text) {
    for (; *text; text++) put8(b, uint8_t(*text));
}
inline void putBytes(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

// A folder of its own for each test process, removed when the process ends.
inline const std::string &scratchFolder() {
    static struct Folder {
        std::string path;
        Folder() {
            char name[] = "/tmp/qv_images_XXXXXX";
            path = mkdtemp(name) ? name : "/tmp";
        }
        ~Folder() {
            if (path != "/tmp") std::system(("rm -rf '" + path + "'").c_str());
        }
    } folder;
    return folder.path;
}

inline std::string scratchPath(const std::string &name) { return scratchFolder() + "/" + name; }

inline std::string writeFile(const std::string &name, const Bytes &bytes) {
    const std::string path = scratchPath(name);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

inline Bytes readFile(const std::string &path) {
    Bytes bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

inline Bytes pattern(size_t count, unsigned seed = 1) {
    Bytes b(count);
    uint32_t state = seed * 2654435761u + 12345;
    for (auto &v : b) {
        state = state * 1664525u + 1013904223u;
        v = uint8_t(state >> 24);
    }
    return b;
}

inline Bytes pixelsOf(const Image &image) { return Bytes(image.getPixels(), image.getPixels() + image.byteSize()); }

// Our pixels widened to RGBA8, the form comparisons with other decoders use: packed formats unpacked,
// grey (R8) and grey with alpha (RG8, from luminance files) spread over red, green and blue; empty
// when they can't be converted.
inline Bytes asRgba8(Image &image) {
    if (isPackedFormat(image.getFormat()) && !image.unpackFormat()) return {};
    const int channels = channelCount(image.getFormat());
    if (channels > 2) {
        if (image.getFormat() != PixelFormat::RGBA8 && !image.convertFormat(PixelFormat::RGBA8)) return {};
        return pixelsOf(image);
    }
    if (image.getFormat() != PixelFormat::R8 && image.getFormat() != PixelFormat::RG8) return {};
    Bytes out;
    const unsigned char *p = image.getPixels();
    for (size_t i = 0; i < size_t(image.getWidth()) * image.getHeight(); i++, p += channels)
        out.insert(out.end(), {p[0], p[0], p[0], channels == 2 ? p[1] : uint8_t(255)});
    return out;
}

// The first pixel where two RGBA8 pictures differ by more than `tolerance` in a channel (compared on
// their bits above `shift`), or -1; 0 when their sizes differ.
inline long firstDifference(const Bytes &ours, const Bytes &theirs, int tolerance = 0, int shift = 0) {
    if (ours.size() != theirs.size()) return 0;
    for (size_t i = 0; i < ours.size(); i++)
        if (std::abs((ours[i] >> shift) - (theirs[i] >> shift)) > tolerance) return long(i / 4);
    return -1;
}

// The 32-byte .qtex header, or 40 bytes for version 2 with its extra data size.
inline Bytes qtexHeader(unsigned version, const char *formatName, int w, int h, int d, int levels,
                        uint32_t extraBytes = 0) {
    Bytes b;
    putText(b, "QTEX");
    put32(b, version);
    char name[8] = {};
    std::strncpy(name, formatName, 7);
    for (char c : name) put8(b, uint8_t(c));
    put32(b, uint32_t(w));
    put32(b, uint32_t(h));
    put32(b, uint32_t(d));
    put32(b, uint32_t(levels));
    if (version == 2) {
        put32(b, 0xDEADBEEF);
        put32(b, extraBytes);
    }
    return b;
}

// The 18-byte Targa header; the colour map, when there is one, starts at entry 0.
inline Bytes tgaHeader(int idBytes, int mapType, int imageType, int mapLength, int entryBits, int w, int h, int bits,
                       int descriptor = 0) {
    Bytes b;
    put8(b, idBytes);
    put8(b, mapType);
    put8(b, imageType);
    put16(b, 0);
    put16(b, mapLength);
    put8(b, entryBits);
    put16(b, 0);
    put16(b, 0);
    put16(b, w);
    put16(b, h);
    put8(b, bits);
    put8(b, descriptor);
    return b;
}

// A BMP file with an info header of `infoBytes` bytes (40 and more: the Windows layout, cut or padded
// with zeros), followed by `afterHeader` (palette or masks) and the pixels; `masks` go into the header
// after its first 40 bytes, the alpha mask at its place in a 56-byte or longer header. Palettes of
// indexed pictures are counted as 4-byte entries.
inline Bytes bmpFile(uint32_t infoBytes, int w, int h, int bits, uint32_t compression, const Bytes &afterHeader,
                     const Bytes &pixels, uint32_t alphaMask = 0, const Bytes &masks = {}) {
    Bytes info;
    put32(info, infoBytes);
    put32(info, uint32_t(w));
    put32(info, uint32_t(h));
    put16(info, 1);
    put16(info, bits);
    put32(info, compression);
    put32(info, uint32_t(pixels.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, bits <= 8 ? uint32_t(afterHeader.size() / 4) : 0);
    put32(info, 0);
    putBytes(info, masks);
    if (infoBytes >= 56) {
        info.resize(52);
        put32(info, alphaMask);
    }
    info.resize(infoBytes);
    Bytes b;
    putText(b, "BM");
    put32(b, uint32_t(14 + info.size() + afterHeader.size() + pixels.size()));
    put32(b, 0);
    put32(b, uint32_t(14 + info.size() + afterHeader.size()));
    putBytes(b, info);
    putBytes(b, afterHeader);
    putBytes(b, pixels);
    return b;
}
