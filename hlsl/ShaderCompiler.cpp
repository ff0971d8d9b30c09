/*
 * Turns HLSL text into a ShaderCode in two halves. The first has glslang parse, link and generate
 * SPIR-V in a guarded child process, and brings back the SPIR-V, the log and a map of declared
 * resources keyed by name. The second runs in the calling process: it splits semantic arrays,
 * reads the result with SPIRV-Cross, and joins what it finds with that map to settle slots,
 * constant-buffer layouts and signatures. The order matters, because the ids recorded in
 * ShaderCode refer to the SPIR-V as it stands after the split.
 */
#include "hlsl/ShaderCompiler.h"

#include "hlsl/GuardedCompile.h"
#include "hlsl/HlslFrontEnd.h"
#include "hlsl/SemanticElements.h"
#include "hlsl/ShaderLayout.h"

#include <glslang/Include/intermediate.h>
#include <glslang/MachineIndependent/localintermediate.h>
#include <spirv_cross/spirv_cross.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

namespace {

using Declaration = ResourceDeclaration;

// Resources in the order the source declares them, with the registers it gives: the optimised
// SPIR-V keeps neither (unregistered resources read as slot 0, ids follow first use).
std::map<std::string, Declaration> declaredResources(const glslang::TShader &shader) {
    std::map<std::string, Declaration> declared;
    TIntermNode *root = shader.getIntermediate()->getTreeRoot();
    glslang::TIntermAggregate *top = root ? root->getAsAggregate() : nullptr;
    // Without an aggregate at the root the map stays empty, and assignSlots() then treats every
    // resource as having no register.
    if (!top) return declared;
    unsigned order = 0;
    for (TIntermNode *node : top->getSequence()) {
        glslang::TIntermAggregate *aggregate = node->getAsAggregate();
        // glslang lists the global symbols under this one kind of aggregate; function bodies and
        // other top-level nodes are passed over.
        if (!aggregate || aggregate->getOp() != glslang::EOpLinkerObjects) continue;
        for (TIntermNode *object : aggregate->getSequence()) {
            glslang::TIntermSymbol *symbol = object->getAsSymbolNode();
            if (!symbol) continue;
            const glslang::TType &type = symbol->getType();
            const glslang::TQualifier &qualifier = type.getQualifier();
            // The number is taken before the kind of symbol is known, so globals skipped below
            // leave gaps such as 0, 2, 5. Only the relative order is compared later, so gaps do no
            // harm. A slot of -1 means the source gives no register.
            Declaration declaration{ShaderInputTexture, qualifier.hasBinding() ? int(qualifier.layoutBinding) : -1,
                                    order++, {}};
            std::string name;
            if (type.getBasicType() == glslang::EbtSampler) {
                // glslang uses one basic type for textures and samplers alike; only the sampler
                // description tells them apart.
                declaration.type = type.getSampler().isPureSampler() ? ShaderInputSampler : ShaderInputTexture;
                name = symbol->getName().c_str();
            } else if (type.getBasicType() == glslang::EbtBlock && qualifier.storage == glslang::EvqUniform) {
                declaration.type = ShaderInputCBuffer;
                // A cbuffer goes by the name of its block type, which is also what describe()
                // reads from the SPIR-V; textures and samplers go by their variable name. The two
                // sides must agree or the lookup finds nothing.
                name = type.getTypeName().c_str();
                // Only members given a packoffset keep an offset in the syntax tree.
                for (const glslang::TTypeLoc &member : *type.getStruct()) {
                    const glslang::TQualifier &memberQualifier = member.type->getQualifier();
                    // Members without an offset still add an entry, so that the list index stays
                    // equal to the member index packDirect3DLayout() uses.
                    declaration.packOffsets.push_back(memberQualifier.hasOffset() ? memberQualifier.layoutOffset : -1);
                }
            } else {
                continue;
            }
            // If a name comes twice, emplace keeps the first declaration.
            declared.emplace(name, declaration);
        }
    }
    return declared;
}

// Gives every resource the slot the Direct3D compiler would: its register if it has one, else the
// lowest slot of its class still free, in declaration order.
void assignSlots(std::vector<ShaderBinding> &bindings, const std::map<std::string, Declaration> &declared) {
    // Names missing from the map sort last, and the stable sort keeps them in the order describe()
    // added them.
    auto orderOf = [&](const ShaderBinding &binding) {
        auto found = declared.find(binding.name);
        return found == declared.end() ? ~0u : found->second.order;
    };
    std::stable_sort(bindings.begin(), bindings.end(),
                     [&](const ShaderBinding &a, const ShaderBinding &b) { return orderOf(a) < orderOf(b); });
    // Each class numbers its slots on its own, so sampler 0, texture 0 and constant buffer 0 can
    // exist side by side.
    for (ShaderInputType type : {ShaderInputSampler, ShaderInputTexture, ShaderInputCBuffer}) {
        std::vector<bool> taken;
        auto take = [&](uint32_t slot) {
            if (slot >= taken.size()) taken.resize(slot + 1, false);
            taken[slot] = true;
        };
        // Registers are claimed in a full pass before any implicit slot is given out, so a
        // register named late in the source is still respected. With textures A, B : register(t0)
        // and C, B claims 0, then A gets 1 and C gets 2.
        std::vector<ShaderBinding *> implicit;
        for (ShaderBinding &binding : bindings) {
            if (binding.type != type) continue;
            auto found = declared.find(binding.name);
            if (found != declared.end() && found->second.explicitSlot >= 0) {
                binding.bindPoint = uint32_t(found->second.explicitSlot);
                take(binding.bindPoint);
            } else {
                implicit.push_back(&binding);
            }
        }
        // The search never needs to go back: every slot below `next` is already taken.
        uint32_t next = 0;
        for (ShaderBinding *binding : implicit) {
            while (next < taken.size() && taken[next]) next++;
            binding->bindPoint = next;
            take(next);
        }
    }
    // Descending enum values put samplers (3) before textures (2) before constant buffers (0), the
    // order ShaderCode promises for its bindings.
    std::stable_sort(bindings.begin(), bindings.end(), [](const ShaderBinding &a, const ShaderBinding &b) {
        return a.type != b.type ? a.type > b.type : a.bindPoint < b.bindPoint;
    });
}

// Splits "TEXCOORD1" into "TEXCOORD" and 1; no trailing digits means index 0.
void splitSemantic(const std::string &semantic, SignatureParameter &parameter) {
    // Walks back over the trailing digits only, so digits inside a name stay part of it. The casts
    // to unsigned char are needed because isdigit and toupper are undefined for negative values.
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) digits--;
    parameter.semanticName = semantic.substr(0, digits);
    for (char &c : parameter.semanticName) c = char(std::toupper(static_cast<unsigned char>(c)));
    // An index too large for stoul throws; describe() catches that and reports it as a compile
    // error.
    parameter.semanticIndex = digits < semantic.size() ? uint32_t(std::stoul(semantic.substr(digits))) : 0;
}

// Booleans count as unsigned integers, and whatever is neither boolean nor a 32-bit integer counts
// as float.
RegisterComponentType componentTypeOf(const spirv_cross::SPIRType &type) {
    switch (type.basetype) {
    case spirv_cross::SPIRType::Int: return ComponentSint32;
    case spirv_cross::SPIRType::UInt:
    case spirv_cross::SPIRType::Boolean: return ComponentUint32;
    default: return ComponentFloat32;
    }
}

// Builds one parameter per interface variable from its decorations, user variables first and
// built-ins after them. The semantic comes from the decoration string, so semantic arrays must be
// split before this runs. A missing location decoration reads as 0, which means nothing for
// built-ins.
std::vector<SignatureParameter> signatureOf(const spirv_cross::Compiler &compiler,
                                            const spirv_cross::SmallVector<spirv_cross::Resource> &variables,
                                            const spirv_cross::SmallVector<spirv_cross::BuiltInResource> &builtIns) {
    std::vector<SignatureParameter> parameters;
    auto add = [&](uint32_t id, uint32_t typeId, bool builtIn) {
        SignatureParameter parameter;
        splitSemantic(compiler.get_decoration_string(id, spv::DecorationHlslSemanticGOOGLE), parameter);
        const spirv_cross::SPIRType &type = compiler.get_type(typeId);
        parameter.componentType = componentTypeOf(type);
        parameter.componentCount = type.vecsize;
        parameter.location = compiler.get_decoration(id, spv::DecorationLocation);
        parameter.builtIn = builtIn;
        parameter.spirvId = id;
        parameters.push_back(parameter);
    };
    for (const spirv_cross::Resource &variable : variables) add(variable.id, variable.type_id, false);
    for (const spirv_cross::BuiltInResource &builtIn : builtIns) add(builtIn.resource.id, builtIn.resource.type_id, true);
    return parameters;
}

// Reads everything the device and the reflection need out of the SPIR-V.
bool describe(ShaderCode &code, const std::map<std::string, Declaration> &declared, std::string &error) {
    // SPIRV-Cross reports SPIR-V it cannot handle by throwing, so the whole reading sits in one
    // try block. On failure `code` may be half filled, and the caller has to discard it. `error`
    // must be empty on entry, since any text in it counts as a layout failure below.
    try {
        spirv_cross::Compiler compiler(code.spirv);
        // Limiting the resources to the active variables means that one the entry point doesn't
        // use is neither reflected nor given a slot.
        spirv_cross::ShaderResources resources = compiler.get_shader_resources(compiler.get_active_interface_variables());
        for (const spirv_cross::Resource &buffer : resources.uniform_buffers) {
            std::string name = compiler.get_name(buffer.base_type_id);
            code.bindings.push_back(ShaderBinding{name, ShaderInputCBuffer, 0, 1, buffer.id});
        }
        for (const spirv_cross::Resource &image : resources.separate_images)
            code.bindings.push_back(ShaderBinding{compiler.get_name(image.id), ShaderInputTexture, 0, 1, image.id});
        for (const spirv_cross::Resource &sampler : resources.separate_samplers)
            code.bindings.push_back(ShaderBinding{compiler.get_name(sampler.id), ShaderInputSampler, 0, 1, sampler.id});
        // Slots have to be settled before the loop below, which copies each constant buffer's slot
        // out of its binding.
        assignSlots(code.bindings, declared);

        for (ShaderBinding &binding : code.bindings) {
            if (binding.type != ShaderInputCBuffer) continue;
            uint32_t typeId = compiler.get_type_from_variable(binding.spirvId).self;
            ShaderConstantBuffer buffer;
            // glslang calls the block of loose globals "$Global", Direct3D "$Globals". The binding
            // is renamed too, so that both lists show the same name, but only after assignSlots()
            // has looked up the old one.
            buffer.name = binding.name == "$Global" ? "$Globals" : binding.name;
            binding.name = buffer.name;
            buffer.bindPoint = binding.bindPoint;
            buffer.spirvId = binding.spirvId;
            buffer.blockTypeId = typeId;
            auto declaration = declared.find(binding.name);
            std::vector<int32_t> packOffsets;
            if (declaration != declared.end()) packOffsets = declaration->second.packOffsets;
            // Appends to the list shared by all buffers; entries are told apart by their struct
            // type id.
            uint32_t size = packDirect3DLayout(compiler, typeId, code.memberOffsets, packOffsets, error);
            if (!error.empty()) {
                error = "cbuffer " + buffer.name + ": " + error;
                return false;
            }
            // Buffer sizes are whole registers: a packed size of 60 becomes 64, and 64 stays. The
            // variables keep their unrounded sizes.
            buffer.size = (size + 15) & ~15u;
            const spirv_cross::SPIRType &type = compiler.get_type(typeId);
            for (uint32_t i = 0; i < uint32_t(type.member_types.size()); i++) {
                ShaderVariable variable;
                variable.name = compiler.get_member_name(typeId, i);
                MemberOffset packed = direct3DMember(code.memberOffsets, typeId, i);
                variable.offset = packed.offset;
                variable.size = packed.size;
                buffer.variables.push_back(variable);
            }
            code.constantBuffers.push_back(buffer);
        }
        std::sort(code.constantBuffers.begin(), code.constantBuffers.end(),
                  [](const ShaderConstantBuffer &a, const ShaderConstantBuffer &b) { return a.bindPoint < b.bindPoint; });
        code.inputs = signatureOf(compiler, resources.stage_inputs, resources.builtin_inputs);
        code.outputs = signatureOf(compiler, resources.stage_outputs, resources.builtin_outputs);
    } catch (const std::exception &failure) {
        error = failure.what();
        return false;
    }
    return true;
}

// Matches the profile exactly, case included. When it returns false, `stage` and `language` are
// left unset, so callers must not read them.
bool stageOfProfile(const char *profile, ShaderStage &stage, EShLanguage &language) {
    if (!profile) return false;
    if (std::strcmp(profile, "vs_4_0") == 0) {
        stage = ShaderStage::Vertex;
        language = EShLangVertex;
    } else if (std::strcmp(profile, "gs_4_0") == 0) {
        stage = ShaderStage::Geometry;
        language = EShLangGeometry;
    } else if (std::strcmp(profile, "ps_4_0") == 0) {
        stage = ShaderStage::Pixel;
        language = EShLangFragment;
    } else {
        return false;
    }
    return true;
}

// glslang's part of a compile: parsing, linking and SPIR-V generation, and the declared resources.
void runFrontEnd(const std::string &text, const char *name, EShLanguage language, const char *entryPoint,
                 uint32_t flags, FrontEndOutput &output) {
    // The program is declared after the shader so that it is destroyed first; glslang requires a
    // linked program to go before its shaders.
    glslang::TShader shader(language);
    glslang::TProgram program;
    if (!translateHlsl(shader, program, language, text, name, entryPoint ? entryPoint : "main", flags, output.spirv,
                       output.log))
        return;
    // Must happen while the shader lives, since it owns the syntax tree. The map holds copies of
    // the names, so nothing in the output points back into glslang.
    output.declared = declaredResources(shader);
    output.compiled = true;
}

// glslang builds its tables of built-in names for a stage at its first compile. A compile in a
// child process would build them anew every time, so a trivial one runs here first.
void prepareFrontEnd(EShLanguage language) {
    static std::once_flag prepared[EShLangCount];
    // One flag per stage, so a process that only compiles pixel shaders never prepares the others.
    // Concurrent callers for the same stage wait until the first has finished.
    std::call_once(prepared[language], [language] {
        const char *source = language == EShLangVertex   ? "float4 main() : SV_Position { return 0; }"
                             : language == EShLangGeometry ? "struct V { float4 p : SV_Position; };"
                                                             "[maxvertexcount(1)] void main(point V v[1], inout "
                                                             "PointStream<V> s) { s.Append(v[0]); }"
                                                           : "float4 main() : SV_Target { return 0; }";
        // The output is dropped; only the tables left in this process matter.
        FrontEndOutput output;
        runFrontEnd(source, "prepare", language, "main", 0, output);
    });
}

}  // namespace

// Checks the arguments, runs the front end, then completes the result. InvalidArgument comes
// without a message; the other failures return Failed with a message blob that the caller owns.
Result compileShader(const char *source, size_t length, const char *fileName, const char *entryPoint,
                     const char *profile, uint32_t flags, ShaderCode **code, Blob **errors) {
    // Cleared before any check, so that every early return leaves null rather than a stale
    // pointer.
    if (code) *code = nullptr;
    if (errors) *errors = nullptr;
    auto fail = [&](std::string message) {
        if (errors) *errors = new Blob(std::move(message));
        return Result::Failed;
    };
    if (!source || !code) return Result::InvalidArgument;
    ShaderStage stage;
    EShLanguage language;
    if (!stageOfProfile(profile, stage, language)) return fail(std::string("unsupported profile ") + (profile ? profile : "(none)"));
    // Has to come before the guarded run, so that the child process starts with the tables already
    // built.
    prepareFrontEnd(language);

    const char *name = fileName ? fileName : "memory";
    // Copies exactly `length` bytes, so the source needs no terminating zero.
    const std::string text(source, length);
    // glslang runs in a child process, since some malformed source crashes it.
    FrontEndOutput front;
    auto frontEnd = [&](FrontEndOutput &output) { runFrontEnd(text, name, language, entryPoint, flags, output); };
    if (!runGuardedFrontEnd(name, frontEnd, front)) return fail(front.log);

    ShaderCode *compiled = new ShaderCode;
    compiled->stage = stage;
    compiled->spirv = std::move(front.spirv);
    std::string error;
    // Short-circuiting keeps the order: the split rewrites the SPIR-V, and only then does
    // describe() record ids from it. Empty SPIR-V sets no `error`, so the front end's log serves
    // as the message below.
    if (compiled->spirv.empty() || !splitSemanticArrays(compiled->spirv, error) ||
        !describe(*compiled, front.declared, error)) {
        // The object has not been handed out yet, so this gives up its only reference.
        compiled->release();
        return fail(std::string(name) + ": " + (error.empty() ? front.log : error));
    }
    *code = compiled;
    // The reference from `new` passes to the caller, who must release it.
    return Result::Ok;
}
