// DDS files built byte by byte for the reader's tests: the 128-byte header with a given pixel format
// and the DX10 extension.
#pragma once

#include "tests/images/TestFiles.h"

// The pixel format part of the header: flags, FourCC, bit count and the R, G, B, A masks.
struct DdsPixelFields {
    uint32_t flags, fourCC, bits, masks[4];
};

constexpr uint32_t Dx10Code = 0x30315844;  // "DX10"

inline DdsPixelFields fourCCFields(uint32_t code) { return {4, code, 0, {0, 0, 0, 0}}; }

inline Bytes ddsHeader(int w, int h, const DdsPixelFields &pixel, uint32_t mipCount = 0, uint32_t caps2 = 0,
                       uint32_t depth = 0) {
    Bytes b;
    putText(b, "DDS ");
    put32(b, 124);
    put32(b, 0x1007);
    put32(b, uint32_t(h));
    put32(b, uint32_t(w));
    put32(b, 0);
    put32(b, depth);
    put32(b, mipCount);
    for (int i = 0; i < 11; i++) put32(b, 0);
    put32(b, 32);
    for (uint32_t word : {pixel.flags, pixel.fourCC, pixel.bits, pixel.masks[0], pixel.masks[1], pixel.masks[2],
                          pixel.masks[3]})
        put32(b, word);
    put32(b, 0x1000);
    put32(b, caps2);
    for (int i = 0; i < 3; i++) put32(b, 0);
    return b;
}

// A header with the DX10 extension: resource dimension 3 is a 2D texture.
inline Bytes dx10Header(int w, int h, uint32_t dxgi, uint32_t dimension = 3, uint32_t miscFlags = 0,
                        uint32_t arraySize = 1) {
    Bytes b = ddsHeader(w, h, fourCCFields(Dx10Code));
    for (uint32_t word : {dxgi, dimension, miscFlags, arraySize, 0u}) put32(b, word);
    return b;
}
