// Rewrites SPIR-V so that one constant buffer is read as an array of uvec4 registers holding the
// buffer's bytes as Direct3D packs them; every read becomes register loads, bit casts and composites.
// OpenGL block layouts cannot place members of mixed base types where Direct3D does; raw registers can.
#pragma once

#include "hlsl/ShaderCode.h"

#include <string>
#include <vector>

// Rewrites the buffer variable `variableId` whose members sit at the Direct3D offsets in `offsets`,
// as `registerCount` registers. Gives the new block type in *blockTypeId; false with the reason in
// `error` for reads it does not know how to rewrite.
bool readBufferAsRegisters(std::vector<uint32_t> &spirv, uint32_t variableId, uint32_t registerCount,
                           const std::vector<MemberOffset> &offsets, uint32_t *blockTypeId, std::string &error);
