// Shader stage objects and input layouts made by the device from compiled code. A stage is one
// separable OpenGL program; these records say how its Direct3D slots reach OpenGL bindings.
#pragma once

#include "device/DeviceTypes.h"
#include "hlsl/DeviceObject.h"
#include "hlsl/ShaderCode.h"

#include <vector>

// One OpenGL sampler of a stage: the texture of a t-slot read with the sampler of an s-slot (or with
// the layer's plain point sampler, for Load, which has no sampler).
struct CombinedSampler {
    uint32_t unit = 0;  // texture unit
    uint32_t textureSlot = 0;
    int32_t samplerSlot = -1;
};

// What a uniform array of four-component vectors holds, which decides the call that uploads it.
enum class UniformArrayType { Float, Int, UInt };

// A constant buffer that the stage reads as a uniform vec4 array, uploaded from the buffer's bytes.
struct UniformArrayBuffer {
    uint32_t slot = 0;
    int32_t location = -1;
    uint32_t vec4Count = 0;
    UniformArrayType type = UniformArrayType::Float;
    // Which buffer contents the program holds now, so that unchanged buffers are not sent again.
    unsigned uploadedSerial = 0;
    unsigned uploadedVersion = 0;
};

// A constant buffer that the stage reads as a uniform block (members of mixed base types).
struct UniformBlockBuffer {
    uint32_t slot = 0;
    uint32_t binding = 0;
};

class Shader : public DeviceObject {
public:
    ShaderStage stage = ShaderStage::Vertex;
    unsigned glProgram = 0;
    std::vector<CombinedSampler> samplers;
    std::vector<UniformArrayBuffer> uniformArrays;
    std::vector<UniformBlockBuffer> uniformBlocks;

protected:
    ~Shader() override;
};

class VertexShader : public Shader {};
class GeometryShader : public Shader {};
class PixelShader : public Shader {};

struct VertexAttributeBinding {
    uint32_t location = 0;
    uint32_t inputSlot = 0;
    uint32_t offset = 0;
    DxgiFormat format = FormatUnknown;
    bool perInstance = false;
    uint32_t stepRate = 0;
};

// An input layout: the vertex attributes with the locations the shader's signature gave them.
class InputLayout : public DeviceObject {
public:
    std::vector<VertexAttributeBinding> attributes;
    unsigned glVertexArray = 0;
    uint32_t usedSlots = 0;  // bit i: input slot i feeds an attribute

protected:
    ~InputLayout() override;
};
