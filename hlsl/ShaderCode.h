// Compiled shader code: the SPIR-V of one HLSL stage together with what the compiler learned about
// it (constant-buffer layouts with Direct3D offsets, resource slots, input and output signatures).
// Devices turn it into stage objects; reflection and input signatures read it.
#pragma once

#include "hlsl/DeviceObject.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ShaderStage { Vertex, Geometry, Pixel };

enum ShaderInputType : uint32_t { ShaderInputCBuffer = 0, ShaderInputTBuffer = 1, ShaderInputTexture = 2, ShaderInputSampler = 3 };

enum RegisterComponentType : uint32_t { ComponentUnknown = 0, ComponentUint32 = 1, ComponentSint32 = 2, ComponentFloat32 = 3 };

struct SignatureParameter {
    std::string semanticName;  // upper case, without the index: "POSITION", "SV_POSITION"
    uint32_t semanticIndex = 0;
    uint32_t location = 0;  // attribute or varying location; for built-ins unused
    RegisterComponentType componentType = ComponentFloat32;
    uint32_t componentCount = 4;
    bool builtIn = false;
    uint32_t spirvId = 0;
};

struct ShaderVariable {
    std::string name;
    uint32_t offset = 0;  // Direct3D packing
    uint32_t size = 0;
};

struct ShaderConstantBuffer {
    std::string name;  // "$Globals" for the globals
    uint32_t size = 0;
    uint32_t bindPoint = 0;
    std::vector<ShaderVariable> variables;
    uint32_t spirvId = 0;
    uint32_t blockTypeId = 0;
};

struct ShaderBinding {
    std::string name;
    ShaderInputType type = ShaderInputTexture;
    uint32_t bindPoint = 0;
    uint32_t bindCount = 1;
    uint32_t spirvId = 0;
};

// A struct member moved to its Direct3D offset, with the bytes it spans from there.
struct MemberOffset {
    uint32_t typeId = 0;
    uint32_t member = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

class ShaderCode : public DeviceObject {
public:
    ShaderStage stage = ShaderStage::Vertex;
    std::vector<uint32_t> spirv;
    std::vector<ShaderConstantBuffer> constantBuffers;  // in bind-point order
    std::vector<ShaderBinding> bindings;                // samplers, textures, then constant buffers
    std::vector<SignatureParameter> inputs, outputs;
    std::vector<MemberOffset> memberOffsets;
};
