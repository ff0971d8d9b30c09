// A SPIR-V module as the passes that rewrite compiled shaders see it: its instructions, where each
// id is defined, the id bound, and the types and constants a pass adds; put back together as words.
#pragma once

#include <spirv_cross/spirv.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct SpirvInstruction {
    spv::Op op;
    std::vector<uint32_t> words;  // the whole instruction, the opcode word first
};

inline SpirvInstruction spirvInstruction(spv::Op op, std::vector<uint32_t> operands) {
    operands.insert(operands.begin(), uint32_t(op) | uint32_t(operands.size() + 1) << 16);
    return SpirvInstruction{op, std::move(operands)};
}

class SpirvModule {
public:
    // Splits the module's words after the header into instructions; false if they do not add up.
    bool parse(const std::vector<uint32_t> &spirv);

    // A new id, counted into the bound.
    uint32_t fresh() { return bound++; }
    // The instruction that defines the id; null if none does.
    const SpirvInstruction *definition(uint32_t id) const;
    // The length of an array type, whose length is a constant.
    uint32_t arrayLength(uint32_t arrayType) const { return definition(definition(arrayType)->words[3])->words[3]; }
    // The id of the type declared by `op` with `operands` (the words after the result id) among the
    // module's instructions or the added globals; added with a new id if there is none.
    uint32_t findOrAddType(spv::Op op, const std::vector<uint32_t> &operands);
    // The 32-bit uint type, the module's own if it has one, else added.
    uint32_t uintType();
    // A 32-bit uint constant with the value, the module's own if it has one, else added.
    uint32_t uintConstant(uint32_t value);
    // The module's header with the bound as it is now, followed by the instructions.
    std::vector<uint32_t> assemble(const std::vector<SpirvInstruction> &rewritten) const;

    std::vector<SpirvInstruction> instructions;
    // Types, constants and variables the pass adds, to go among the module's globals.
    std::vector<SpirvInstruction> addedGlobals;
    size_t firstFunction = 0;  // the index of the first OpFunction; the instruction count if there is none

private:
    std::vector<uint32_t> header;
    std::map<uint32_t, size_t> definitions;  // result id to its instruction
    std::map<uint32_t, uint32_t> uintConstants;  // value to id, once uintType is known
    uint32_t bound = 0, uintTypeId = 0;
};
