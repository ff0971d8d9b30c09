// spirv.hpp tells which instructions have a result and a result type only with this set.
#define SPV_ENABLE_UTILITY_CODE
#include "hlsl/SpirvModule.h"

namespace {

// Magic number, version, generator, id bound and schema.
constexpr uint32_t SpirvHeaderWords = 5;

}  // namespace

// Expects a fresh object: instructions are appended, and definitions already in the map are kept.
bool SpirvModule::parse(const std::vector<uint32_t> &spirv) {
    if (spirv.size() < SpirvHeaderWords) return false;
    header.assign(spirv.begin(), spirv.begin() + SpirvHeaderWords);
    bound = spirv[3];
    for (size_t at = SpirvHeaderWords; at < spirv.size();) {
        uint32_t count = spirv[at] >> 16;
        // A count of 0 would never advance the loop, and one past the end would copy beyond the
        // vector. The word 0x0004002B, for example, is opcode 43 (OpConstant) with 4 words, so the
        // next instruction starts at at + 4.
        if (count == 0 || at + count > spirv.size()) return false;
        instructions.push_back(SpirvInstruction{spv::Op(spirv[at] & 0xffff),
                                                std::vector<uint32_t>(spirv.begin() + at, spirv.begin() + at + count)});
        at += count;
    }
    firstFunction = instructions.size();
    for (size_t index = 0; index < instructions.size(); index++) {
        const SpirvInstruction &instruction = instructions[index];
        if (instruction.op == spv::OpFunction && firstFunction == instructions.size()) firstFunction = index;
        bool hasResult = false, hasResultType = false;
        spv::HasResultAndType(instruction.op, &hasResult, &hasResultType);
        // A result type comes before the result id: OpConstant has its id in word 2, while
        // OpTypeInt, which has no result type, has it in word 1.
        size_t resultWord = hasResultType ? 2 : 1;
        if (hasResult && resultWord < instruction.words.size()) definitions.emplace(instruction.words[resultWord], index);
    }
    return true;
}

const SpirvInstruction *SpirvModule::definition(uint32_t id) const {
    // Covers parsed instructions only, not addedGlobals. The pointer and the stored indices hold
    // only while the instructions vector is left unchanged.
    auto found = definitions.find(id);
    return found == definitions.end() ? nullptr : &instructions[found->second];
}

uint32_t SpirvModule::findOrAddType(spv::Op op, const std::vector<uint32_t> &operands) {
    // SPIR-V forbids declaring the same non-aggregate type twice, so both lists are searched
    // before a new id is taken.
    for (const std::vector<SpirvInstruction> *list : {&instructions, &addedGlobals})
        for (const SpirvInstruction &instruction : *list)
            if (instruction.op == op && std::vector<uint32_t>(instruction.words.begin() + 2, instruction.words.end()) == operands)
                return instruction.words[1];
    uint32_t id = fresh();
    std::vector<uint32_t> words{id};
    words.insert(words.end(), operands.begin(), operands.end());
    addedGlobals.push_back(spirvInstruction(op, words));
    return id;
}

uint32_t SpirvModule::uintType() {
    if (uintTypeId) return uintTypeId;
    uintTypeId = findOrAddType(spv::OpTypeInt, {32, 0});
    for (const SpirvInstruction &instruction : instructions)
        if (instruction.op == spv::OpConstant && instruction.words[1] == uintTypeId)
            uintConstants.emplace(instruction.words[3], instruction.words[2]);
    return uintTypeId;
}

uint32_t SpirvModule::uintConstant(uint32_t value) {
    // Must come before the lookup, since the first call loads the module's own constants into the
    // map.
    uint32_t type = uintType();
    auto found = uintConstants.find(value);
    if (found != uintConstants.end()) return found->second;
    uint32_t id = fresh();
    addedGlobals.push_back(spirvInstruction(spv::OpConstant, {type, id, value}));
    uintConstants.emplace(value, id);
    return id;
}

std::vector<uint32_t> SpirvModule::assemble(const std::vector<SpirvInstruction> &rewritten) const {
    std::vector<uint32_t> words = header;
    // Ids from fresh() have raised the bound since parsing. addedGlobals is not inserted here, so
    // the caller has to place it in the rewritten list.
    words[3] = bound;
    for (const SpirvInstruction &instruction : rewritten) words.insert(words.end(), instruction.words.begin(), instruction.words.end());
    return words;
}
