/*
 * Replaces a typed constant buffer in SPIR-V by a block holding one uvec4 array, and rebuilds each
 * value read from it out of 32-bit words. The walk over the functions turns access chains into
 * recorded places (type, byte address, matrix layout) and drops them; a load from a recorded place
 * then expands into register loads and conversions. Constants and types needed on the way gather
 * in the module's added globals while the new function code gathers apart, so the final module is
 * put together after the walk. Loads keep their result ids, which leaves the code that uses them
 * untouched.
 */
#include "hlsl/RegisterBuffer.h"

#include "hlsl/ShaderLayout.h"
#include "hlsl/SpirvModule.h"

#include <map>
#include <set>

namespace {

constexpr uint32_t RegisterBytes = 16;

// Rounds up to whole registers: 20 gives 32, while 16 stays 16. The mask works because
// RegisterBytes is a power of two.
uint32_t alignToRegister(uint32_t bytes) { return (bytes + RegisterBytes - 1) & ~(RegisterBytes - 1); }


// A byte offset into the buffer: a constant part plus index ids (uints) times their strides.
struct Address {
    uint32_t offset = 0;
    std::vector<std::pair<uint32_t, uint32_t>> dynamic;
};

// What a pointer into the buffer points at.
struct Place {
    uint32_t typeId = 0;
    Address address;
    bool rowMajor = false;         // of the matrix (or array of them) the place is in
    uint32_t componentStride = 4;  // between a vector's components: 16 in a row-major matrix's column
};

// Holds the state of one rewrite of one variable. The places, added code and type ids all belong
// to that variable, so an object serves a single call of run.
class Rewriter {
public:
    Rewriter(std::vector<uint32_t> &spirv, const std::vector<MemberOffset> &offsets) : spirv(spirv), offsets(offsets) {}

    bool run(uint32_t variableId, uint32_t registerCount, uint32_t *blockTypeId, std::string &error);

private:
    void emit(std::vector<SpirvInstruction> &into, spv::Op op, std::vector<uint32_t> operands) {
        into.push_back(spirvInstruction(op, std::move(operands)));
    }
    // A `result` of 0 asks for a new id. A non-zero one is the id of the load being replaced, so
    // that its existing uses find the rebuilt value.
    uint32_t emitValue(spv::Op op, uint32_t type, std::vector<uint32_t> operands, uint32_t result = 0) {
        if (!result) result = module.fresh();
        operands.insert(operands.begin(), {type, result});
        emit(body, op, std::move(operands));
        return result;
    }
    uint32_t asUint(uint32_t id);
    uint32_t byteSize(uint32_t typeId, bool rowMajor) const;
    void addIndex(Address &address, uint32_t index, uint32_t stride);
    bool step(Place &place, uint32_t index, std::string &error);
    uint32_t registerWord(const Address &address, uint32_t result);
    uint32_t loadValue(uint32_t typeId, const Address &address, bool rowMajor, uint32_t componentStride, uint32_t result);

    std::vector<uint32_t> &spirv;
    const std::vector<MemberOffset> &offsets;
    SpirvModule module;
    // Pairs of struct type id and member index. SPIR-V puts the matrix layout on the member, not
    // on the matrix type, so it has to be looked up when a member is entered.
    std::set<std::pair<uint32_t, uint32_t>> rowMajorMembers;
    // Kept apart because SPIR-V fixes the order of its sections: annotations come before types,
    // and function code after both. run joins them at the end.
    std::vector<SpirvInstruction> addedAnnotations, body;
    std::map<uint32_t, uint32_t> registerLoads;  // constant register to its loaded value, within one read
    // Pointer id to what it points at, starting with the buffer variable itself and growing with
    // each access chain that is followed.
    std::map<uint32_t, Place> places;
    uint32_t uintType = 0, uvec4Type = 0, registerPointerType = 0, variable = 0;
};

// Instructions that could carry a pointer into the buffer elsewhere, which the rewrite cannot follow.
bool passesPointers(spv::Op op) {
    switch (op) {
    case spv::OpFunctionCall:
    case spv::OpCopyObject:
    case spv::OpPhi:
    case spv::OpSelect:
    case spv::OpStore:
    case spv::OpCopyMemory:
    case spv::OpPtrAccessChain: return true;
    default: return false;
    }
}

// Index arithmetic is done on uints; signed indices are reinterpreted (they are never negative).
uint32_t Rewriter::asUint(uint32_t id) {
    const SpirvInstruction *value = module.definition(id);
    if (!value) return id;
    const SpirvInstruction &typeDefinition = *module.definition(value->words[1]);
    // Word 3 of an integer type is its signedness. The cast is emitted at the point of the access
    // chain, where the index is known to be available.
    if (typeDefinition.op == spv::OpTypeInt && typeDefinition.words[3] == 1) return emitValue(spv::OpBitcast, uintType, {id});
    return id;
}

// The bytes a value of the type spans in the buffer, without the padding after its last register.
uint32_t Rewriter::byteSize(uint32_t typeId, bool rowMajor) const {
    const SpirvInstruction &type = *module.definition(typeId);
    switch (type.op) {
    case spv::OpTypeVector: return 4 * type.words[3];
    case spv::OpTypeMatrix: {
        uint32_t columns = type.words[3], rows = module.definition(type.words[2])->words[3];
        // Three rows by four columns take 16 * 2 + 16 = 48 bytes row-major, a register for each
        // row, and 16 * 3 + 12 = 60 column-major, a register for each column.
        return rowMajor ? RegisterBytes * (rows - 1) + 4 * columns : RegisterBytes * (columns - 1) + 4 * rows;
    }
    case spv::OpTypeArray: {
        uint32_t element = byteSize(type.words[2], rowMajor);
        uint32_t length = module.arrayLength(typeId);
        // Each element starts on a register, but the last is not padded: three floats span 16 * 2
        // + 4 = 36 bytes.
        return alignToRegister(element) * (length - 1) + element;
    }
    case spv::OpTypeStruct: {
        uint32_t end = 0;
        for (uint32_t member = 0; member + 2 < type.words.size(); member++) {
            MemberOffset packed = direct3DMember(offsets, typeId, member);
            // The furthest end counts, not that of the last member, so members need not be
            // declared in the order of their offsets.
            end = std::max(end, packed.offset + packed.size);
        }
        return end;
    }
    default: return 4;
    }
}

void Rewriter::addIndex(Address &address, uint32_t index, uint32_t stride) {
    const SpirvInstruction *found = module.definition(index);
    // A constant index folds into the fixed offset: index 2 with stride 16 adds 32. Other indices
    // stay as terms for registerWord to compute in the shader.
    if (found && found->op == spv::OpConstant) address.offset += found->words[3] * stride;
    else address.dynamic.emplace_back(asUint(index), stride);
}

bool Rewriter::step(Place &place, uint32_t index, std::string &error) {
    const SpirvInstruction &type = *module.definition(place.typeId);
    switch (type.op) {
    case spv::OpTypeStruct: {
        // SPIR-V demands a constant for a struct index, so its value can be read straight from the
        // definition.
        uint32_t member = module.definition(index)->words[3];
        place.address.offset += direct3DMember(offsets, place.typeId, member).offset;
        // The layout found here stays with the place through later array steps, until the matrix
        // is reached.
        place.rowMajor = rowMajorMembers.count({place.typeId, member}) > 0;
        place.typeId = type.words[2 + member];
        place.componentStride = 4;
        return true;
    }
    case spv::OpTypeArray:
        addIndex(place.address, index, alignToRegister(byteSize(type.words[2], place.rowMajor)));
        place.typeId = type.words[2];
        return true;
    case spv::OpTypeMatrix:
        // In a row-major matrix the next column starts 4 bytes on, and its components lie 16 bytes
        // apart. Column 1, component 2 is thus at 4 + 32 = 36, against 16 + 8 = 24 when
        // column-major.
        addIndex(place.address, index, place.rowMajor ? 4 : RegisterBytes);
        place.typeId = type.words[2];
        place.componentStride = place.rowMajor ? RegisterBytes : 4;
        return true;
    case spv::OpTypeVector:
        addIndex(place.address, index, place.componentStride);
        place.typeId = type.words[2];
        return true;
    default: error = "an access into a constant buffer that cannot be rewritten"; return false;
    }
}

// The 32-bit word at the address, as a uint.
uint32_t Rewriter::registerWord(const Address &address, uint32_t result) {
    bool whole = true;  // every index moves by whole registers, so the component is known
    for (const auto &term : address.dynamic) whole = whole && term.second % RegisterBytes == 0;
    // Positions are counted in registers when the component is fixed, else in bytes. Offset 36
    // with an index of stride 16 gives register 2 + index, component 1; with a stride of 4 it
    // gives byte 36 + 4 * index.
    uint32_t unit = whole ? RegisterBytes : 1;
    uint32_t position = module.uintConstant(address.offset / unit);
    for (const auto &term : address.dynamic) {
        uint32_t scaled = term.second == unit ? term.first
                                              : emitValue(spv::OpIMul, uintType, {term.first, module.uintConstant(term.second / unit)});
        position = emitValue(spv::OpIAdd, uintType, {position, scaled});
    }
    uint32_t registerIndex = whole ? position : emitValue(spv::OpShiftRightLogical, uintType, {position, module.uintConstant(4)});
    uint32_t value = 0;
    auto cached = registerLoads.find(address.offset / RegisterBytes);
    // Reuse is limited to constant addresses, as a run-time index has no register number to look
    // up. Loading a row-major matrix of three rows and four columns takes twelve words out of
    // three loaded registers this way.
    if (address.dynamic.empty() && cached != registerLoads.end()) {
        value = cached->second;
    } else {
        uint32_t pointer = emitValue(spv::OpAccessChain, registerPointerType, {variable, module.uintConstant(0), registerIndex});
        value = emitValue(spv::OpLoad, uvec4Type, {pointer});
        if (address.dynamic.empty()) registerLoads[address.offset / RegisterBytes] = value;
    }
    if (whole) return emitValue(spv::OpCompositeExtract, uintType, {value, (address.offset % RegisterBytes) / 4}, result);
    // The byte position becomes a word number, whose low two bits choose the component: byte 36 is
    // word 9, component 1 of register 2.
    uint32_t word = emitValue(spv::OpShiftRightLogical, uintType, {position, module.uintConstant(2)});
    uint32_t component = emitValue(spv::OpBitwiseAnd, uintType, {word, module.uintConstant(3)});
    return emitValue(spv::OpVectorExtractDynamic, uintType, {value, component}, result);
}

// Builds a value by recursion down to single words, then composes the parts on the way back. Parts
// are loaded with result 0 and get new ids; `result` goes to the outermost instruction alone.
uint32_t Rewriter::loadValue(uint32_t typeId, const Address &address, bool rowMajor, uint32_t componentStride, uint32_t result) {
    const SpirvInstruction &type = *module.definition(typeId);
    auto at = [&](uint32_t offset) {
        Address moved = address;
        moved.offset += offset;
        return moved;
    };
    std::vector<uint32_t> parts;
    switch (type.op) {
    case spv::OpTypeVector:
        // The stride matters when the vector is a column of a row-major matrix: its components
        // then come from consecutive registers instead of from one.
        for (uint32_t i = 0; i < type.words[3]; i++) parts.push_back(loadValue(type.words[2], at(i * componentStride), rowMajor, 4, 0));
        break;
    case spv::OpTypeMatrix:
        for (uint32_t i = 0; i < type.words[3]; i++)
            parts.push_back(loadValue(type.words[2], at(i * (rowMajor ? 4 : RegisterBytes)), rowMajor, rowMajor ? RegisterBytes : 4, 0));
        break;
    case spv::OpTypeArray: {
        uint32_t stride = alignToRegister(byteSize(type.words[2], rowMajor));
        for (uint32_t i = 0; i < module.arrayLength(typeId); i++)
            parts.push_back(loadValue(type.words[2], at(i * stride), rowMajor, 4, 0));
        break;
    }
    case spv::OpTypeStruct:
        for (uint32_t member = 0; member + 2 < type.words.size(); member++)
            parts.push_back(loadValue(type.words[2 + member], at(direct3DMember(offsets, typeId, member).offset),
                                      rowMajorMembers.count({typeId, member}) > 0, 4, 0));
        break;
    case spv::OpTypeFloat: return emitValue(spv::OpBitcast, typeId, {registerWord(address, 0)}, result);
    // A bool takes a whole 32-bit word in the buffer, and any non-zero word reads as true.
    case spv::OpTypeBool: return emitValue(spv::OpINotEqual, typeId, {registerWord(address, 0), module.uintConstant(0)}, result);
    default:
        if (type.words[3] == 1) return emitValue(spv::OpBitcast, typeId, {registerWord(address, 0)}, result);
        // A uint needs no conversion, so the extracted word itself takes the requested id.
        return registerWord(address, result);
    }
    return emitValue(spv::OpCompositeConstruct, typeId, parts, result);
}

bool Rewriter::run(uint32_t variableId, uint32_t registerCount, uint32_t *blockTypeId, std::string &error) {
    if (!module.parse(spirv)) {
        error = "malformed SPIR-V";
        return false;
    }
    variable = variableId;
    const std::vector<SpirvInstruction> &instructions = module.instructions;
    size_t lastAnnotation = 0, firstFunction = module.firstFunction, variableIndex = 0;
    for (size_t index = 0; index < instructions.size(); index++) {
        const SpirvInstruction &instruction = instructions[index];
        spv::Op op = instruction.op;
        if (op == spv::OpDecorate || op == spv::OpMemberDecorate || op == spv::OpDecorateStringGOOGLE ||
            op == spv::OpMemberDecorateStringGOOGLE || op == spv::OpDecorationGroup || op == spv::OpGroupDecorate)
            lastAnnotation = index;
        if (op == spv::OpMemberDecorate && instruction.words[3] == spv::DecorationRowMajor)
            rowMajorMembers.emplace(instruction.words[1], instruction.words[2]);
        if (op == spv::OpVariable && instruction.words[2] == variableId) variableIndex = index;
    }
    // Index 0 can stand for "not found" because a SPIR-V module opens with its capabilities, never
    // with a variable.
    if (firstFunction == instructions.size() || !variableIndex) {
        error = "constant buffer variable not found";
        return false;
    }

    uintType = module.uintType();
    uvec4Type = module.findOrAddType(spv::OpTypeVector, {uintType, 4});
    // A new array type is made even if an equal one exists, since the stride decoration below
    // would otherwise also land on a type that other variables may use.
    uint32_t arrayType = module.fresh();
    emit(module.addedGlobals, spv::OpTypeArray, {arrayType, uvec4Type, module.uintConstant(registerCount)});
    *blockTypeId = module.fresh();
    emit(module.addedGlobals, spv::OpTypeStruct, {*blockTypeId, arrayType});
    uint32_t blockPointerType = module.fresh();
    emit(module.addedGlobals, spv::OpTypePointer, {blockPointerType, spv::StorageClassUniform, *blockTypeId});
    registerPointerType = module.findOrAddType(spv::OpTypePointer, {spv::StorageClassUniform, uvec4Type});
    emit(addedAnnotations, spv::OpDecorate, {arrayType, spv::DecorationArrayStride, RegisterBytes});
    emit(addedAnnotations, spv::OpDecorate, {*blockTypeId, spv::DecorationBlock});
    emit(addedAnnotations, spv::OpMemberDecorate, {*blockTypeId, 0, spv::DecorationOffset, 0});

    uint32_t oldPointerType = instructions[variableIndex].words[1];
    // Every path into the buffer starts here, at offset 0 of the type the old pointer pointed at.
    places[variableId] = Place{module.definition(oldPointerType)->words[3], Address{}, false, 4};
    for (size_t index = firstFunction; index < instructions.size(); index++) {
        const SpirvInstruction &instruction = instructions[index];
        const std::vector<uint32_t> &words = instruction.words;
        // The chain is not copied to the new code. Its place is stored under its result id, so a
        // chain built on that pointer goes on from there.
        if ((instruction.op == spv::OpAccessChain || instruction.op == spv::OpInBoundsAccessChain) && places.count(words[3])) {
            Place place = places[words[3]];
            for (size_t i = 4; i < words.size(); i++)
                if (!step(place, words[i], error)) return false;
            places[words[2]] = place;
            continue;
        }
        if (instruction.op == spv::OpLoad && places.count(words[3])) {
            const Place &place = places[words[3]];
            // A register loaded for one read may sit in a branch that does not lead to the next
            // read, so nothing is carried over between reads.
            registerLoads.clear();
            loadValue(words[1], place.address, place.rowMajor, place.componentStride, words[2]);
            continue;
        }
        for (size_t i = 1; i < words.size(); i++)
            if (passesPointers(instruction.op) && places.count(words[i])) {
                // Letting the pointer through would leave code that expects the old type, so the
                // whole rewrite is refused.
                error = "a constant buffer read that cannot be rewritten (opcode " + std::to_string(instruction.op) + ")";
                return false;
            }
        body.push_back(instruction);
    }

    std::vector<SpirvInstruction> rewritten;
    for (size_t index = 0; index < firstFunction; index++) {
        if (index != variableIndex) rewritten.push_back(instructions[index]);
        if (index == lastAnnotation) rewritten.insert(rewritten.end(), addedAnnotations.begin(), addedAnnotations.end());
    }
    rewritten.insert(rewritten.end(), module.addedGlobals.begin(), module.addedGlobals.end());
    // The variable moves behind the added globals because its new pointer type must be declared
    // before it.
    rewritten.push_back(instructions[variableIndex]);
    rewritten.back().words[1] = blockPointerType;
    rewritten.insert(rewritten.end(), body.begin(), body.end());
    spirv = module.assemble(rewritten);
    return true;
}

}  // namespace

bool readBufferAsRegisters(std::vector<uint32_t> &spirv, uint32_t variableId, uint32_t registerCount,
                           const std::vector<MemberOffset> &offsets, uint32_t *blockTypeId, std::string &error) {
    Rewriter rewriter(spirv, offsets);
    return rewriter.run(variableId, registerCount, blockTypeId, error);
}
