#include "device/gl/ShaderTranslator.h"

#include "device/Device.h"
#include "hlsl/RegisterBuffer.h"
#include "hlsl/ShaderLayout.h"

#include <epoxy/gl.h>
#include <spirv_cross/spirv_glsl.hpp>

#include <stdexcept>

namespace {

// Each stage gets its own range of OpenGL bindings, so that stages never share one.
constexpr uint32_t TextureUnitsPerStage = 32;
constexpr uint32_t BlockBindingsPerStage = ConstantBufferSlotCount;

uint32_t stageIndex(ShaderStage stage) { return uint32_t(stage); }

GLenum glStageOf(ShaderStage stage) {
    switch (stage) {
    case ShaderStage::Vertex: return GL_VERTEX_SHADER;
    case ShaderStage::Geometry: return GL_GEOMETRY_SHADER;
    default: return GL_FRAGMENT_SHADER;
    }
}

std::string semanticKey(const SignatureParameter &parameter) {
    return parameter.semanticName + std::to_string(parameter.semanticIndex);
}

// Buffers whose members are all floats, all ints or all uints are read as a vec4 array of that
// type; the others are rewritten to read uvec4 registers through bit casts. Either way the bytes
// the application uploads are read where Direct3D packs them.
bool rewriteMixedBuffers(const ShaderCode &code, std::vector<uint32_t> &spirv, std::vector<uint32_t> &blockTypes,
                         std::string &error) {
    spirv_cross::Compiler original(code.spirv);
    for (const ShaderConstantBuffer &buffer : code.constantBuffers) {
        uint32_t blockType = buffer.blockTypeId;
        if (singleBaseType(original, buffer.blockTypeId) == spirv_cross::SPIRType::Unknown &&
            !readBufferAsRegisters(spirv, buffer.spirvId, (buffer.size + 15) / 16, code.memberOffsets, &blockType, error)) {
            error = "cbuffer " + buffer.name + ": " + error;
            return false;
        }
        blockTypes.push_back(blockType);
    }
    return true;
}

// SPIRV-Cross reports its failures by throwing; the caller catches them.
std::string generateGlsl(const ShaderCode &code, std::vector<uint32_t> spirv, const std::vector<uint32_t> &blockTypes,
                         Device &device, Shader &shader, std::vector<std::string> &arrayNames) {
    spirv_cross::CompilerGLSL compiler(std::move(spirv));
    spirv_cross::CompilerGLSL::Options options;
    options.version = 450;
    options.es = false;
    options.vulkan_semantics = false;
    options.separate_shader_objects = true;
    compiler.set_common_options(options);

    // Texture row 0 is the top of the image and window coordinates count rows from there already.
    if (code.stage == ShaderStage::Pixel) compiler.unset_execution_mode(spv::ExecutionModeOriginUpperLeft);

    for (const MemberOffset &offset : code.memberOffsets)
        compiler.set_member_decoration(offset.typeId, offset.member, spv::DecorationOffset, offset.offset);
    for (const ShaderBinding &binding : code.bindings)
        compiler.set_decoration(binding.spirvId, spv::DecorationBinding, binding.bindPoint);

    for (size_t i = 0; i < code.constantBuffers.size(); i++) {
        const ShaderConstantBuffer &buffer = code.constantBuffers[i];
        std::string name = "qv_cb" + std::to_string(buffer.bindPoint);
        compiler.set_name(blockTypes[i], name);
        compiler.set_name(buffer.spirvId, name);
        spirv_cross::SPIRType::BaseType baseType = singleBaseType(compiler, buffer.blockTypeId);
        if (baseType != spirv_cross::SPIRType::Unknown) {
            // A vec4 array holds the buffer's bytes exactly as Direct3D lays them out.
            compiler.flatten_buffer_block(buffer.spirvId);
            UniformArrayBuffer uniform;
            uniform.slot = buffer.bindPoint;
            uniform.type = baseType == spirv_cross::SPIRType::Int    ? UniformArrayType::Int
                           : baseType == spirv_cross::SPIRType::UInt ? UniformArrayType::UInt
                                                                     : UniformArrayType::Float;
            uniform.vec4Count = (buffer.size + 15) / 16;
            shader.uniformArrays.push_back(uniform);
            arrayNames.push_back(name);
        } else {
            // Registers in a block, whose std140 layout of uvec4s is the buffer's bytes as they are.
            UniformBlockBuffer block;
            block.slot = buffer.bindPoint;
            block.binding = stageIndex(code.stage) * BlockBindingsPerStage + buffer.bindPoint;
            compiler.set_decoration(buffer.spirvId, spv::DecorationBinding, block.binding);
            shader.uniformBlocks.push_back(block);
        }
    }

    // Varyings meet by semantic: every stage of this device puts a semantic at the same location.
    bool placeInputs = code.stage != ShaderStage::Vertex;
    bool placeOutputs = code.stage != ShaderStage::Pixel;
    for (const SignatureParameter &input : code.inputs)
        if (placeInputs && !input.builtIn)
            compiler.set_decoration(input.spirvId, spv::DecorationLocation, device.varyingLocation(semanticKey(input)));
    for (const SignatureParameter &output : code.outputs)
        if (placeOutputs && !output.builtIn)
            compiler.set_decoration(output.spirvId, spv::DecorationLocation, device.varyingLocation(semanticKey(output)));

    uint32_t dummySampler = compiler.build_dummy_sampler_for_combined_images();
    compiler.build_combined_image_samplers();
    uint32_t index = 0;
    for (const spirv_cross::CombinedImageSampler &pair : compiler.get_combined_image_samplers()) {
        CombinedSampler sampler;
        sampler.unit = stageIndex(code.stage) * TextureUnitsPerStage + index;
        sampler.textureSlot = compiler.get_decoration(pair.image_id, spv::DecorationBinding);
        sampler.samplerSlot =
            pair.sampler_id == dummySampler ? -1 : int32_t(compiler.get_decoration(pair.sampler_id, spv::DecorationBinding));
        compiler.set_decoration(pair.combined_id, spv::DecorationBinding, sampler.unit);
        compiler.set_name(pair.combined_id, "qv_sampler" + std::to_string(index));
        shader.samplers.push_back(sampler);
        index++;
    }
    return compiler.compile();
}

}  // namespace

bool translateShader(const ShaderCode &code, Device &device, Shader &shader, std::string &log) {
    std::vector<uint32_t> spirv = code.spirv;
    std::vector<uint32_t> blockTypes;
    if (!rewriteMixedBuffers(code, spirv, blockTypes, log)) return false;
    std::string glsl;
    std::vector<std::string> arrayNames;
    try {
        glsl = generateGlsl(code, std::move(spirv), blockTypes, device, shader, arrayNames);
    } catch (const std::exception &failure) {
        log = failure.what();
        return false;
    }
    if (shader.samplers.size() > TextureUnitsPerStage) {
        log = "too many texture and sampler pairs in one stage";
        return false;
    }
    const char *text = glsl.c_str();
    GLuint program = glCreateShaderProgramv(glStageOf(code.stage), 1, &text);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char message[2048] = {};
        glGetProgramInfoLog(program, sizeof(message), nullptr, message);
        log = std::string(message) + "\n" + glsl;
        glDeleteProgram(program);
        return false;
    }
    shader.stage = code.stage;
    shader.glProgram = program;
    for (size_t i = 0; i < shader.uniformArrays.size(); i++)
        shader.uniformArrays[i].location = glGetUniformLocation(program, arrayNames[i].c_str());
    return true;
}
