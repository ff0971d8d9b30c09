// How each DXGI format is stored and read in OpenGL: internal format, pixel transfer format and
// type, size of a pixel or a compressed block, and what kind of data it holds.
#pragma once

#include "device/DeviceTypes.h"

struct GlFormat {
    DxgiFormat dxgi;
    unsigned internalFormat;  // 0: no OpenGL texture form (vertex formats only)
    unsigned transferFormat;  // GL_RGBA, GL_DEPTH_COMPONENT, ... (compressed: 0)
    unsigned transferType;    // GL_UNSIGNED_BYTE, GL_FLOAT, ...
    unsigned bytes;           // per pixel, or per 4x4 block when compressed
    unsigned components;
    bool compressed;
    bool depth;
    bool stencil;
    bool srgb;
    bool integer;     // read as int or uint by shaders
    bool normalized;  // fixed point read as [0, 1] or [-1, 1]
    unsigned vertexType;  // component type as a vertex attribute (0: not a vertex format)
};

// Null for formats the layer does not know.
const GlFormat *glFormatOf(DxgiFormat format);

// The format a typeless one is stored as: depth formats when bound as depth, else the plain variant.
DxgiFormat storageFormatOf(DxgiFormat format, bool boundAsDepth);

// Tight byte sizes of one mip level of a w x h region.
unsigned rowPitchOf(const GlFormat &format, unsigned width);
unsigned rowCountOf(const GlFormat &format, unsigned height);
