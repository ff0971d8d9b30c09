/*
 * Works out where Direct3D would place each member of a constant buffer, from the SPIR-V types
 * alone. packDirect3DLayout() walks a struct's members, sizes each one through memberSize() and
 * elementSize(), and calls itself for nested structs. All levels append to one shared list keyed
 * by struct type id and member index, which direct3DMember() searches afterwards. Offsets are
 * relative to the struct that holds the member, not to the buffer.
 */
#include "hlsl/ShaderLayout.h"

#include <algorithm>

namespace {

constexpr uint32_t RegisterBytes = 16;

// Rounds up to a multiple of 16 and leaves multiples alone: 20 becomes 32, 32 stays. The mask
// needs RegisterBytes to be a power of two.
uint32_t alignToRegister(uint32_t offset) { return (offset + RegisterBytes - 1) & ~(RegisterBytes - 1); }

// Multiplies all dimensions, so [2][3] gives 6. A dimension of 0 counts as 1, which keeps the
// product from collapsing to zero.
uint32_t elementCount(const spirv_cross::SPIRType &type) {
    uint32_t count = 1;
    for (uint32_t dimension : type.array) count *= dimension ? dimension : 1;
    return count;
}

// Size of one element, leaving out array dimensions; structs are packed as they are met.
uint32_t elementSize(const spirv_cross::Compiler &compiler, const spirv_cross::SPIRType &type, bool rowMajor,
                     std::vector<MemberOffset> &offsets, uint32_t typeId, std::string &error) {
    if (type.basetype == spirv_cross::SPIRType::Struct) return packDirect3DLayout(compiler, typeId, offsets, {}, error);
    // Types narrower than a byte, such as booleans, take four bytes.
    uint32_t scalar = type.width / 8 ? type.width / 8 : 4;
    if (type.columns > 1) {
        // SPIR-V matrices are `columns` vectors of `vecsize`; row-major memory holds vecsize rows.
        uint32_t registers = rowMajor ? type.vecsize : type.columns;
        uint32_t registerLength = rowMajor ? type.columns : type.vecsize;
        // The last register counts only as far as it is filled. With 3 columns of 4 components,
        // row-major gives 16 * 3 + 12 = 60 bytes and column-major 16 * 2 + 16 = 48.
        return RegisterBytes * (registers - 1) + scalar * registerLength;
    }
    return scalar * type.vecsize;
}

// Strips the array levels to reach the element type, sizes that, then multiplies by the element
// count. Nested structs are thereby recorded under the id of the struct itself, not of the array
// around it.
uint32_t memberSize(const spirv_cross::Compiler &compiler, uint32_t typeId, bool rowMajor,
                    std::vector<MemberOffset> &offsets, bool &startsRegister, std::string &error) {
    const spirv_cross::SPIRType &type = compiler.get_type(typeId);
    uint32_t baseId = typeId;
    while (compiler.get_type(baseId).array.size() > 0 && compiler.get_type(baseId).parent_type) baseId = compiler.get_type(baseId).parent_type;
    const spirv_cross::SPIRType &base = compiler.get_type(baseId);
    uint32_t element = elementSize(compiler, base, rowMajor, offsets, baseId, error);
    uint32_t count = elementCount(type);
    // Testing for any dimension also covers arrays of one element, which start a register like
    // longer ones.
    startsRegister = count > 1 || !type.array.empty() || base.columns > 1 || base.basetype == spirv_cross::SPIRType::Struct;
    // For float3[2] the element is 12 bytes, so the size is 16 * 1 + 12 = 28, and a float that
    // follows can sit at offset 28.
    if (type.array.empty()) return element;
    // Every element starts a register; only the last one may leave the rest of its register free.
    return alignToRegister(element) * (count - 1) + element;
}

}  // namespace

uint32_t packDirect3DLayout(const spirv_cross::Compiler &compiler, uint32_t structTypeId, std::vector<MemberOffset> &offsets,
                            const std::vector<int32_t> &packOffsets, std::string &error) {
    const spirv_cross::SPIRType &type = compiler.get_type(structTypeId);
    uint32_t offset = 0, end = 0;
    // Entries before this index come from earlier layouts. A struct type used twice is recorded
    // twice, and without this bound its second layout would seem to overlap its first.
    size_t first = offsets.size();
    for (uint32_t i = 0; i < uint32_t(type.member_types.size()); i++) {
        bool rowMajor = compiler.has_member_decoration(structTypeId, i, spv::DecorationRowMajor);
        bool startsRegister = false;
        uint32_t size = memberSize(compiler, type.member_types[i], rowMajor, offsets, startsRegister, error);
        bool packed = i < packOffsets.size() && packOffsets[i] >= 0;
        if (packed) offset = uint32_t(packOffsets[i]);
        // At offset 12 a float2 would end at 20, so it moves to 16; at offset 4 a float3 ends
        // exactly at 16 and stays.
        bool straddles = (offset % RegisterBytes) + size > RegisterBytes;
        if (!packed && (startsRegister || straddles)) offset = alignToRegister(offset);
        if (packed && offset % RegisterBytes && (startsRegister || straddles))
            error = "packoffset of '" + compiler.get_member_name(structTypeId, i) + "' splits it across registers";
        for (size_t placed = first; placed < offsets.size(); placed++) {
            const MemberOffset &other = offsets[placed];
            // Nested structs add entries of their own with offsets relative to themselves, so only
            // entries of this struct type are compared. Ranges that merely touch do not overlap.
            if (other.typeId == structTypeId && offset < other.offset + other.size && other.offset < offset + size)
                error = "packoffset of '" + compiler.get_member_name(structTypeId, i) + "' overlaps '" +
                        compiler.get_member_name(structTypeId, other.member) + "'";
        }
        offsets.push_back(MemberOffset{structTypeId, i, offset, size});
        offset += size;
        // A packoffset can put a later member before an earlier one, so the size is the furthest
        // end reached, not the end of the last member.
        end = std::max(end, offset);
    }
    return end;
}

MemberOffset direct3DMember(const std::vector<MemberOffset> &offsets, uint32_t structTypeId, uint32_t member) {
    // The first match is enough: a nested struct is laid out without packoffsets each time, so its
    // repeated entries agree.
    for (const MemberOffset &entry : offsets)
        if (entry.typeId == structTypeId && entry.member == member) return entry;
    return MemberOffset{};
}

// Walks nested structs with an explicit stack and stops at the first scalar type that differs from
// the one seen before. A struct without scalars gives Unknown.
spirv_cross::SPIRType::BaseType singleBaseType(const spirv_cross::Compiler &compiler, uint32_t typeId) {
    spirv_cross::SPIRType::BaseType first = spirv_cross::SPIRType::Unknown;
    std::vector<uint32_t> pending{typeId};
    while (!pending.empty()) {
        const spirv_cross::SPIRType &type = compiler.get_type(pending.back());
        pending.pop_back();
        if (type.basetype == spirv_cross::SPIRType::Struct) {
            for (uint32_t member : type.member_types) pending.push_back(member);
            continue;
        }
        if (first == spirv_cross::SPIRType::Unknown) first = type.basetype;
        else if (type.basetype != first) return spirv_cross::SPIRType::Unknown;
    }
    switch (first) {
    case spirv_cross::SPIRType::Float:
    case spirv_cross::SPIRType::Int:
    case spirv_cross::SPIRType::UInt: return first;
    default: return spirv_cross::SPIRType::Unknown;
    }
}
