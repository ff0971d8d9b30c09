// How image pixel formats become device formats for textures and targets, and which typeless
// resource format and readable view format a depth target gets when shaders sample it.
#pragma once

#include "images/PixelFormat.h"
#include "device/DeviceTypes.h"

// FormatUnknown for formats the device has no texture format for (the three-channel 8- and 16-bit
// ones, RGBE8, RGBA4), with which creation fails.
DxgiFormat textureFormatOf(PixelFormat format);
// The sRGB variant of RGBA8 and BC1-BC3; every other format is returned unchanged.
DxgiFormat srgbVariant(DxgiFormat format);

struct SampledDepthFormats {
    DxgiFormat resource;  // typeless, so that both a depth view and a shader view can be made
    DxgiFormat shaderView;
};
// D16, D24S8 and D32F get a typeless resource; other formats are left as they are.
SampledDepthFormats sampledDepthFormats(DxgiFormat depthFormat);
