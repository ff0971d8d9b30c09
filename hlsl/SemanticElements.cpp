/*
 * Splits stage input and output arrays that carry a semantic into one variable for each element,
 * with the locations and semantic indices counted on from the array's own. A first pass gathers
 * names, semantics and the geometry primitive; a second chooses the variables and declares their
 * replacements; a third writes the module again, changing the entry point's interface, the
 * decorations and each use in the functions. The map of splits ties the last two together. Arrays
 * whose element is chosen at run time, or whose pointer is handed on, are left in one piece.
 */
#include "hlsl/SemanticElements.h"

#include "hlsl/SpirvModule.h"

#include <cctype>
#include <map>
#include <set>

namespace {

// SPIR-V packs four characters to a word, the first in the lowest byte, so "AB" is 0x00004241.
// Reading stops at the first zero byte, which leaves out the padding and whatever operands follow.
std::string literalString(const std::vector<uint32_t> &words, size_t first) {
    std::string text;
    for (size_t i = first; i < words.size(); i++)
        for (int byte = 0; byte < 4; byte++) {
            char c = char((words[i] >> (8 * byte)) & 0xff);
            if (!c) return text;
            text += c;
        }
    return text;
}

// The index of the first word after the literal string that starts at `first`.
size_t afterString(const std::vector<uint32_t> &words, size_t first) {
    size_t i = first;
    while (i < words.size()) {
        uint32_t word = words[i++];
        // A zero byte anywhere in a word marks the string's last word. "main" fills one word
        // exactly and so is followed by a word of zeros: starting at 3, the result is 5.
        if (!(word & 0xff) || !(word & 0xff00) || !(word & 0xff0000) || !(word & 0xff000000)) break;
    }
    return i;
}

std::vector<uint32_t> stringWords(const std::string &text) {
    // The extra word leaves room for the terminating zero: three characters need 3 / 4 + 1 = 1
    // word, four need 2.
    std::vector<uint32_t> words(text.size() / 4 + 1, 0);
    for (size_t i = 0; i < text.size(); i++) words[i / 4] |= uint32_t(uint8_t(text[i])) << (8 * (i % 4));
    return words;
}

// "TEXCOORD1" with `add` 2 gives "TEXCOORD3"; no trailing digits count as index 0.
std::string movedSemantic(const std::string &semantic, uint32_t add) {
    // Scans back over the digits at the end, so that digits inside the name stay part of it.
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) digits--;
    uint32_t index = digits < semantic.size() ? uint32_t(std::stoul(semantic.substr(digits))) : 0;
    return semantic.substr(0, digits) + std::to_string(index + add);
}

// The element index glslang puts at the end of the name of a split struct member: "In.m[1]".
bool trailingElement(const std::string &name, uint32_t &element) {
    if (name.size() < 3 || name.back() != ']') return false;
    // The last bracket counts, so "a[1][2]" gives 2. Empty brackets are refused before the number
    // is read, since std::stoul throws on an empty string.
    size_t open = name.rfind('[');
    if (open == std::string::npos || open + 2 > name.size() - 1) return false;
    std::string digits = name.substr(open + 1, name.size() - open - 2);
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    element = uint32_t(std::stoul(digits));
    return true;
}

bool isSemanticDecoration(const SpirvInstruction &instruction) {
    // More than three words means that at least one word of text follows the target and the
    // decoration.
    return instruction.op == spv::OpDecorateStringGOOGLE && instruction.words.size() > 3 &&
           instruction.words[2] == spv::DecorationHlslSemanticGOOGLE;
}

// An array variable being split: the variables of its elements and what they hold.
struct Split {
    uint32_t elementType = 0;       // of the array's elements
    uint32_t variableType = 0;      // what each element variable holds
    uint32_t elementPointer = 0;    // pointer type of each element variable
    uint32_t perVertexLength = 0;   // geometry inputs: the vertex array around the semantic array, else 0
    // In element order, so that a constant index into the old array is also the index here.
    std::vector<uint32_t> variables;
};

// Works on one module for one call of run. The choice of what to split is complete before any
// function code is rewritten, because rewriteUse relies on the promises splittable has checked.
class Splitter {
public:
    explicit Splitter(std::vector<uint32_t> &spirv) : spirv(spirv) {}
    bool run(std::string &error);

private:
    bool splittable(uint32_t variable, size_t indexWord) const;
    bool rewriteUse(const SpirvInstruction &instruction, std::vector<SpirvInstruction> &body, std::string &error);

    std::vector<uint32_t> &spirv;
    SpirvModule module;
    // Keyed by the id of the old array variable, which no longer exists in the rewritten module.
    std::map<uint32_t, Split> splits;
    std::set<uint32_t> retyped;  // variables declared again with their right type
};

// Whether every use of the array variable names its element by a constant, at word `indexWord` of
// an access chain, or takes the whole array. An array indexed at run time stays one variable.
bool Splitter::splittable(uint32_t variable, size_t indexWord) const {
    for (size_t index = module.firstFunction; index < module.instructions.size(); index++) {
        const SpirvInstruction &instruction = module.instructions[index];
        const std::vector<uint32_t> &words = instruction.words;
        bool chain = instruction.op == spv::OpAccessChain || instruction.op == spv::OpInBoundsAccessChain;
        if (chain && words[3] == variable) {
            // A chain that stops before the element index, as one that picks just a vertex of a
            // geometry input does, points at a whole array that no single new variable holds. It
            // prevents the split too.
            const SpirvInstruction *element = indexWord < words.size() ? module.definition(words[indexWord]) : nullptr;
            if (!element || element->op != spv::OpConstant) return false;
            continue;
        }
        // Whole loads and stores can be taken apart by rewriteUse, and a chain that gets here
        // starts from another variable.
        if (instruction.op == spv::OpLoad || instruction.op == spv::OpStore || chain) continue;
        // These instructions use the pointer itself, for which there would be no single
        // replacement.
        for (size_t i = 1; i < words.size(); i++)
            if (words[i] == variable && (instruction.op == spv::OpFunctionCall || instruction.op == spv::OpCopyMemory ||
                                         instruction.op == spv::OpCopyObject))
                return false;
    }
    return true;
}

bool Splitter::rewriteUse(const SpirvInstruction &instruction, std::vector<SpirvInstruction> &body, std::string &error) {
    const std::vector<uint32_t> &words = instruction.words;
    if ((instruction.op == spv::OpAccessChain || instruction.op == spv::OpInBoundsAccessChain) && splits.count(words[3])) {
        const Split &split = splits[words[3]];
        // Geometry inputs are indexed by vertex first and element second. Variable, vertex, 1,
        // component becomes element variable 1, vertex, component: the element index goes and the
        // other indices keep their order.
        size_t position = split.perVertexLength ? 5 : 4;  // the word of the semantic array's index, a constant
        std::vector<uint32_t> operands{words[1], words[2], split.variables[module.definition(words[position])->words[3]]};
        for (size_t i = 4; i < words.size(); i++)
            if (i != position) operands.push_back(words[i]);
        body.push_back(spirvInstruction(instruction.op, operands));
        return true;
    }
    if (instruction.op == spv::OpLoad && splits.count(words[3])) {
        const Split &split = splits[words[3]];
        std::vector<uint32_t> loaded;
        // Each element variable is loaded whole; for a geometry input that is the element's value
        // at all vertices.
        for (uint32_t variable : split.variables) {
            uint32_t value = module.fresh();
            body.push_back(spirvInstruction(spv::OpLoad, {split.variableType, value, variable}));
            loaded.push_back(value);
        }
        if (!split.perVertexLength) {
            // The rebuilt array keeps the type and id of the old load, so the code after it needs
            // no change.
            std::vector<uint32_t> operands{words[1], words[2]};
            operands.insert(operands.end(), loaded.begin(), loaded.end());
            body.push_back(spirvInstruction(spv::OpCompositeConstruct, operands));
            return true;
        }
        // Vertex by vertex, the elements put back together into that vertex's array.
        uint32_t vertexArrayType = module.definition(words[1])->words[2];
        std::vector<uint32_t> vertices{words[1], words[2]};
        // The split turned the nesting round, from elements within a vertex to vertices within an
        // element, and this turns it back. With three vertices and two elements, two loads feed
        // six extracts, which make three inner arrays and then the outer one.
        for (uint32_t vertex = 0; vertex < split.perVertexLength; vertex++) {
            std::vector<uint32_t> elements{vertexArrayType, module.fresh()};
            for (uint32_t value : loaded) {
                uint32_t part = module.fresh();
                body.push_back(spirvInstruction(spv::OpCompositeExtract, {split.elementType, part, value, vertex}));
                elements.push_back(part);
            }
            body.push_back(spirvInstruction(spv::OpCompositeConstruct, elements));
            vertices.push_back(elements[1]);
        }
        body.push_back(spirvInstruction(spv::OpCompositeConstruct, vertices));
        return true;
    }
    // Stores need no case for vertices: perVertexLength is set for geometry inputs alone, and
    // SPIR-V inputs cannot be written.
    if (instruction.op == spv::OpStore && splits.count(words[1])) {
        const Split &split = splits[words[1]];
        for (uint32_t element = 0; element < split.variables.size(); element++) {
            uint32_t part = module.fresh();
            body.push_back(spirvInstruction(spv::OpCompositeExtract, {split.elementType, part, words[2], element}));
            body.push_back(spirvInstruction(spv::OpStore, {split.variables[element], part}));
        }
        return true;
    }
    // The load's result type still has the old length, which no longer matches the variable
    // declared again with one value for each vertex.
    if (instruction.op == spv::OpLoad && retyped.count(words[3])) {
        error = "an array in a geometry stage's input struct is read whole";
        return false;
    }
    body.push_back(instruction);
    return true;
}

bool Splitter::run(std::string &error) {
    if (!module.parse(spirv)) {
        error = "malformed SPIR-V";
        return false;
    }
    bool geometry = false;
    uint32_t vertexCount = 0;
    std::map<uint32_t, std::string> names;
    std::set<uint32_t> builtIns;
    for (size_t index = 0; index < module.instructions.size(); index++) {
        const SpirvInstruction &instruction = module.instructions[index];
        const std::vector<uint32_t> &words = instruction.words;
        // Execution modes and variables come later in a module than the entry point, so the stage
        // is known by the time they are looked at.
        if (instruction.op == spv::OpEntryPoint) geometry = words[1] == spv::ExecutionModelGeometry;
        if (instruction.op == spv::OpExecutionMode) {
            switch (words[2]) {
            case spv::ExecutionModeInputPoints: vertexCount = 1; break;
            case spv::ExecutionModeInputLines: vertexCount = 2; break;
            case spv::ExecutionModeTriangles: vertexCount = 3; break;
            case spv::ExecutionModeInputLinesAdjacency: vertexCount = 4; break;
            case spv::ExecutionModeInputTrianglesAdjacency: vertexCount = 6; break;
            default: break;
            }
        }
        if (instruction.op == spv::OpName) names[words[1]] = literalString(words, 2);
        // Built-in variables are left whole, since their meaning comes from the built-in and not
        // from a semantic index or a location.
        if (instruction.op == spv::OpDecorate && words[2] == spv::DecorationBuiltIn) builtIns.insert(words[1]);
    }

    // Which variables are split, with the element variables made for them.
    std::map<uint32_t, std::string> semantics;
    // Collected in full before variables are chosen, because having a semantic is a condition for
    // being split.
    for (const SpirvInstruction &instruction : module.instructions)
        if (isSemanticDecoration(instruction)) semantics[instruction.words[1]] = literalString(instruction.words, 3);
    for (size_t index = 0; index < module.firstFunction; index++) {
        const std::vector<uint32_t> &words = module.instructions[index].words;
        if (module.instructions[index].op != spv::OpVariable || builtIns.count(words[2]) || !semantics.count(words[2])) continue;
        uint32_t storage = words[3];
        if (storage != spv::StorageClassInput && storage != spv::StorageClassOutput) continue;
        Split split;
        uint32_t type = module.definition(words[1])->words[3];
        uint32_t element = 0;
        if (geometry && storage == spv::StorageClassInput && trailingElement(names[words[2]], element) &&
            module.definition(type)->op == spv::OpTypeArray && module.arrayLength(type) != vertexCount) {
            // glslang sizes the element variables of an array in a geometry stage's input struct by
            // the array instead of by the vertices; they hold one value for each vertex.
            uint32_t count = module.uintConstant(vertexCount);
            // With triangles and a member array of two, the variable for one element was declared
            // with length 2 and becomes length 3. The element type stays the same.
            uint32_t perVertex = module.findOrAddType(spv::OpTypeArray, {module.definition(type)->words[2], count});
            uint32_t pointer = module.findOrAddType(spv::OpTypePointer, {storage, perVertex});
            // The id is kept, so the entry point and the access chains still refer to it. The old
            // declaration is left out in the last pass.
            module.addedGlobals.push_back(spirvInstruction(spv::OpVariable, {pointer, words[2], storage}));
            retyped.insert(words[2]);
            continue;
        }
        uint32_t vertexLengthId = 0;
        if (geometry && storage == spv::StorageClassInput) {
            // The outer array of a geometry input runs over the vertices. It is peeled off here so
            // that the tests below see the semantic array inside it.
            vertexLengthId = module.definition(type)->words[3];
            split.perVertexLength = module.arrayLength(type);
            type = module.definition(type)->words[2];
        }
        // The index word is 4 in an access chain, or 5 when a vertex index comes before it.
        if (module.definition(type)->op != spv::OpTypeArray || !splittable(words[2], vertexLengthId ? 5 : 4)) continue;
        uint32_t count = module.arrayLength(type);
        split.elementType = split.variableType = module.definition(type)->words[2];
        // The vertex array goes round the element type instead: three vertices of two elements
        // become two variables of three vertices each.
        if (vertexLengthId) split.variableType = module.findOrAddType(spv::OpTypeArray, {split.elementType, vertexLengthId});
        split.elementPointer = module.findOrAddType(spv::OpTypePointer, {storage, split.variableType});
        for (uint32_t element = 0; element < count; element++) {
            uint32_t variable = module.fresh();
            module.addedGlobals.push_back(spirvInstruction(spv::OpVariable, {split.elementPointer, variable, storage}));
            split.variables.push_back(variable);
        }
        splits[words[2]] = split;
    }

    std::vector<SpirvInstruction> rewritten;
    for (size_t index = 0; index < module.instructions.size(); index++) {
        const SpirvInstruction &instruction = module.instructions[index];
        const std::vector<uint32_t> &words = instruction.words;
        // Added types, constants and variables go in ahead of the first function, after all the
        // existing globals they may refer to. rewriteUse takes new ids but adds no globals, so the
        // list is complete by now.
        if (index == module.firstFunction) rewritten.insert(rewritten.end(), module.addedGlobals.begin(), module.addedGlobals.end());
        if (index >= module.firstFunction) {
            if (!rewriteUse(instruction, rewritten, error)) return false;
            continue;
        }
        if (instruction.op == spv::OpEntryPoint) {
            SpirvInstruction entry = instruction;
            // Words 1 and 2 are the stage and the function id, and the name starts at 3. What
            // follows the name is the list of interface variables, in which an array gives way to
            // all its elements.
            entry.words.resize(afterString(words, 3));
            for (size_t i = entry.words.size(); i < words.size(); i++) {
                auto split = splits.find(words[i]);
                if (split == splits.end()) entry.words.push_back(words[i]);
                else entry.words.insert(entry.words.end(), split->second.variables.begin(), split->second.variables.end());
            }
            // The high half of an instruction's first word is its length in words, which changes
            // as the list grows.
            entry.words[0] = uint32_t(spv::OpEntryPoint) | uint32_t(entry.words.size()) << 16;
            rewritten.push_back(entry);
            continue;
        }
        // Each of these has its target id in word 1, so one lookup serves all three.
        bool decorates = (instruction.op == spv::OpName || instruction.op == spv::OpDecorate || isSemanticDecoration(instruction));
        auto split = decorates ? splits.find(words[1]) : splits.end();
        if (split != splits.end()) {
            // Each element variable gets the array's decorations, moved on by its index.
            for (uint32_t element = 0; element < split->second.variables.size(); element++) {
                std::vector<uint32_t> operands(words.begin() + 1, words.end());
                operands[0] = split->second.variables[element];
                if (instruction.op == spv::OpName) {
                    std::vector<uint32_t> name = stringWords(names[words[1]] + "_" + std::to_string(element));
                    // Keeps the target id and replaces the text: an array named "uv" gives "uv_0",
                    // "uv_1" and so on.
                    operands.resize(1);
                    operands.insert(operands.end(), name.begin(), name.end());
                } else if (instruction.op == spv::OpDecorate && words[2] == spv::DecorationLocation) {
                    // An array at location 3 with three elements gives locations 3, 4 and 5.
                    operands[2] += element;
                } else if (isSemanticDecoration(instruction)) {
                    std::vector<uint32_t> semantic = stringWords(movedSemantic(semantics[words[1]], element));
                    // The target and the decoration stay, and the semantic text is written anew:
                    // TEXCOORD2 on the array is TEXCOORD3 for element 1.
                    operands.resize(2);
                    operands.insert(operands.end(), semantic.begin(), semantic.end());
                }
                rewritten.push_back(spirvInstruction(instruction.op, operands));
            }
            continue;
        }
        // The replacements are already among the added globals; a retyped variable kept here would
        // declare its id twice.
        if (instruction.op == spv::OpVariable && (splits.count(words[2]) || retyped.count(words[2]))) continue;
        uint32_t element = 0;
        // Variables that glslang has already split off a struct member were not chosen above, yet
        // their semantic must count on as well: "In.m[1]" with TEXCOORD2 becomes TEXCOORD3.
        if (isSemanticDecoration(instruction) && names.count(words[1]) && trailingElement(names[words[1]], element)) {
            std::vector<uint32_t> operands{words[1], words[2]};
            std::vector<uint32_t> semantic = stringWords(movedSemantic(semantics[words[1]], element));
            operands.insert(operands.end(), semantic.begin(), semantic.end());
            rewritten.push_back(spirvInstruction(instruction.op, operands));
            continue;
        }
        rewritten.push_back(instruction);
    }
    // run assigns the caller's words here and nowhere else, after every use has been rewritten
    // without an error.
    spirv = module.assemble(rewritten);
    return true;
}

}  // namespace

bool splitSemanticArrays(std::vector<uint32_t> &spirv, std::string &error) {
    Splitter splitter(spirv);
    return splitter.run(error);
}
