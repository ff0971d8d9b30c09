// SPIR-V as a list of instructions, for the passes that rewrite compiled shaders before they are
// translated: parsing a module, making instructions and putting a module back together.
#pragma once

#include <spirv_cross/spirv.hpp>

#include <cstdint>
#include <vector>

constexpr uint32_t SpirvHeaderWords = 5;

struct SpirvInstruction {
    spv::Op op;
    std::vector<uint32_t> words;  // the whole instruction, the opcode word first
};

inline SpirvInstruction spirvInstruction(spv::Op op, std::vector<uint32_t> operands) {
    operands.insert(operands.begin(), uint32_t(op) | uint32_t(operands.size() + 1) << 16);
    return SpirvInstruction{op, std::move(operands)};
}

// Splits the module's words after the header into instructions; false if they do not add up.
inline bool parseSpirv(const std::vector<uint32_t> &spirv, std::vector<SpirvInstruction> &instructions) {
    if (spirv.size() < SpirvHeaderWords) return false;
    for (size_t at = SpirvHeaderWords; at < spirv.size();) {
        uint32_t count = spirv[at] >> 16;
        if (count == 0 || at + count > spirv.size()) return false;
        instructions.push_back(SpirvInstruction{spv::Op(spirv[at] & 0xffff),
                                                std::vector<uint32_t>(spirv.begin() + at, spirv.begin() + at + count)});
        at += count;
    }
    return true;
}

// The header of `original` with the id bound given, followed by the instructions.
inline std::vector<uint32_t> assembleSpirv(const std::vector<uint32_t> &original, uint32_t bound,
                                           const std::vector<SpirvInstruction> &instructions) {
    std::vector<uint32_t> words(original.begin(), original.begin() + SpirvHeaderWords);
    words[3] = bound;
    for (const SpirvInstruction &instruction : instructions) words.insert(words.end(), instruction.words.begin(), instruction.words.end());
    return words;
}
