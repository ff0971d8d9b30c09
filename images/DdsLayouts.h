// What the DDS reader makes of a file's pixel format: the image format it fills and how the stored
// pixels become it. Layouts without an exact reading are not described, so such files are refused.
#pragma once

#include "images/PixelFormat.h"

#include <cstdint>

enum class DdsConversion : unsigned char {
    Stored,       // the file holds the image format's bytes
    SwapRedBlue,  // 8-bit channels stored blue first
    Masks,        // each channel cut from a pixel word by its mask and widened to the image format
    Palette,      // 8-bit indices into the palette that follows the header
};

struct DdsLayout {
    PixelFormat format = PixelFormat::NONE;      // of the image
    PixelFormat fileFormat = PixelFormat::NONE;  // any format with the file's bytes per pixel
    DdsConversion conversion = DdsConversion::Stored;
    // Masks: the bits of the image's channels in the little-endian pixel word, 0 for a channel the
    // file lacks (read as 1: opaque alpha, white colour); bit i of signedChannels marks channel i as
    // two's complement.
    uint32_t channelMasks[4] = {};
    unsigned signedChannels = 0;
};

// From the 128-byte header of a file without the DX10 extension; false when the layout isn't read.
bool ddsLayoutFromHeader(const unsigned char *header, DdsLayout &layout);
// From the DXGI format of the DX10 extension; false for formats that aren't read.
bool ddsLayoutFromDxgi(uint32_t dxgiFormat, DdsLayout &layout);
