/*
 * Translates small integer codes into device values by indexing constant tables. Each function
 * casts its code to unsigned first, so a negative number becomes a huge one and fails the same
 * upper bound check. The functions share no state and can be called in any order.
 */
#include "renderer/Direct3D10Tables.h"

#include <cfloat>

const char *attributeSemantic(int type) {
    static const char *const names[] = {nullptr, "Position", "Texcoord", "Normal", "Tangent", "Binormal"};
    return unsigned(type) < 6 ? names[type] : nullptr;
}

DxgiFormat attributeFormat(int format, int size) {
    // Rows are formats and columns are component counts less one: format 1 with size 2 gives
    // FormatR16G16Float. The gaps are three-component layouts that have no device format.
    static const DxgiFormat formats[3][4] = {
        {FormatR32Float, FormatR32G32Float, FormatR32G32B32Float, FormatR32G32B32A32Float},
        {FormatR16Float, FormatR16G16Float, FormatUnknown, FormatR16G16B16A16Float},
        {FormatR8Unorm, FormatR8G8Unorm, FormatUnknown, FormatR8G8B8A8Unorm},
    };
    if (unsigned(format) >= 3 || size < 1 || size > 4) return FormatUnknown;
    return formats[format][size - 1];
}

int attributeFormatBytes(int format) {
    // Follows the row order of attributeFormat; format 1 with four components takes 2 * 4 = 8
    // bytes.
    static const int bytes[3] = {4, 2, 1};
    return unsigned(format) < 3 ? bytes[format] : 0;
}

bool samplerFilter(int filter, FilterMapping &mapping) {
    static const FilterMapping filters[6] = {
        {FilterMinMagMipPoint, false, 0.0f},       {FilterMinMagLinearMipPoint, false, 0.0f},
        {FilterMinMagLinearMipPoint, false, FLT_MAX}, {FilterMinMagMipLinear, false, FLT_MAX},
        {FilterAnisotropic, true, FLT_MAX},        {FilterAnisotropic, true, FLT_MAX},
    };
    // On failure the caller's mapping is left untouched.
    if (unsigned(filter) >= 6) return false;
    mapping = filters[filter];
    return true;
}

TextureAddressMode samplerAddress(int address) {
    static const TextureAddressMode modes[3] = {AddressWrap, AddressClamp, AddressBorder};
    return unsigned(address) < 3 ? modes[address] : TextureAddressMode(0);
}

bool bufferUsage(int access, Usage &usage, uint32_t &cpuAccess) {
    static const Usage usages[3] = {UsageImmutable, UsageDefault, UsageDynamic};
    if (unsigned(access) >= 3) return false;
    usage = usages[access];
    // Only dynamic buffers may be written by the CPU through mapping.
    cpuAccess = usage == UsageDynamic ? uint32_t(CpuAccessWrite) : 0u;
    return true;
}

PrimitiveTopology primitiveTopology(int primitive) {
    // Indexed by primitive code, so the undefined entries must stay to keep later codes in place;
    // code 7 is the point list.
    static const PrimitiveTopology topologies[8] = {
        TopologyTriangleList, TopologyUndefined, TopologyTriangleStrip, TopologyUndefined,
        TopologyLineList,     TopologyLineStrip, TopologyUndefined,     TopologyPointList,
    };
    return unsigned(primitive) < 8 ? topologies[primitive] : TopologyUndefined;
}
