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

// The id of the type declared by `op` with `operands` (the words after the result id) among
// `existing` or `added`; declared at the end of `added` with a new id from `bound` if there is none.
inline uint32_t findOrAddSpirvType(const std::vector<SpirvInstruction> &existing, std::vector<SpirvInstruction> &added,
                                   uint32_t &bound, spv::Op op, const std::vector<uint32_t> &operands) {
    for (const std::vector<SpirvInstruction> *list : {&existing, static_cast<const std::vector<SpirvInstruction> *>(&added)})
        for (const SpirvInstruction &instruction : *list)
            if (instruction.op == op && std::vector<uint32_t>(instruction.words.begin() + 2, instruction.words.end()) == operands)
                return instruction.words[1];
    uint32_t id = bound++;
    std::vector<uint32_t> words{id};
    words.insert(words.end(), operands.begin(), operands.end());
    added.push_back(spirvInstruction(op, words));
    return id;
}

// The header of `original` with the id bound given, followed by the instructions.
inline std::vector<uint32_t> assembleSpirv(const std::vector<uint32_t> &original, uint32_t bound,
                                           const std::vector<SpirvInstruction> &instructions) {
    std::vector<uint32_t> words(original.begin(), original.begin() + SpirvHeaderWords);
    words[3] = bound;
    for (const SpirvInstruction &instruction : instructions) words.insert(words.end(), instruction.words.begin(), instruction.words.end());
    return words;
}
