// How the renderer's own enumerations map to device values: vertex attribute semantics and formats,
// sampler filters and address modes, buffer usages and primitive topologies. Values outside a
// table give the device's "none" value, with which creation fails.
#pragma once

#include "device/DeviceTypes.h"

// Semantic name of an AttributeType; null for generic attributes and unknown types.
const char *attributeSemantic(int type);
// Device format of `size` components of an AttributeFormat; FormatUnknown where there is none.
DxgiFormat attributeFormat(int format, int size);
// Bytes per component of an AttributeFormat; 0 for unknown formats.
int attributeFormatBytes(int format);

struct FilterMapping {
    Filter filter;
    bool anisotropic;  // takes the caller's anisotropy; the others use 1
    float maxLod;      // 0 samples the top level only
};
// False for an unknown SamplerFilter.
bool samplerFilter(int filter, FilterMapping &mapping);
TextureAddressMode samplerAddress(int address);  // Renderer::SamplerAddress; 0 when unknown
// Usage and CPU access of a BufferAccess; false when unknown.
bool bufferUsage(int access, Usage &usage, uint32_t &cpuAccess);
PrimitiveTopology primitiveTopology(int primitive);  // TopologyUndefined for kinds that can't be drawn
