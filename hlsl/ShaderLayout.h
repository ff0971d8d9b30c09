// Direct3D's constant-buffer packing for SPIR-V block types: members fill 16-byte registers in
// order and move to the next register only when they would straddle one; arrays, matrices and
// structs start on a register, and what follows them may share their last register.
#pragma once

#include "hlsl/ShaderCode.h"

#include <spirv_cross/spirv_cross.hpp>

#include <string>
#include <vector>

// Lays out the struct type (and the structs inside it), appending each member's Direct3D offset and
// size to `offsets`; returns the struct's packed size in bytes. Members with a packoffset (an entry
// of `packOffsets` that is not -1; the list may be empty) go where it says and the rest follow them.
// A packoffset that overlaps another member or splits a value across registers, as the Direct3D
// compiler refuses, leaves the reason in `error`.
uint32_t packDirect3DLayout(const spirv_cross::Compiler &compiler, uint32_t structTypeId, std::vector<MemberOffset> &offsets,
                            const std::vector<int32_t> &packOffsets, std::string &error);

// The offset and size recorded for one member (zeros if none were).
MemberOffset direct3DMember(const std::vector<MemberOffset> &offsets, uint32_t structTypeId, uint32_t member);

// The base type shared by every scalar in the type (float, int or uint), so that it can be read as
// an array of four-component vectors of that type; Unknown when the scalars differ or are of another
// type.
spirv_cross::SPIRType::BaseType singleBaseType(const spirv_cross::Compiler &compiler, uint32_t typeId);
