// Reflection of compiled shader code, with the questions the renderer asks: constant buffers and
// their variables (name, Direct3D offset, size), bound resources (name, type, slot), signatures.
#pragma once

#include "hlsl/DeviceObject.h"
#include "hlsl/Result.h"
#include "hlsl/ShaderCode.h"

struct ShaderDesc {
    uint32_t constantBuffers = 0;
    uint32_t boundResources = 0;
    uint32_t inputParameters = 0;
    uint32_t outputParameters = 0;
};

struct ShaderBufferDesc {
    const char *name = nullptr;
    uint32_t variables = 0;
    uint32_t size = 0;
};

struct ShaderVariableDesc {
    const char *name = nullptr;
    uint32_t startOffset = 0;
    uint32_t size = 0;
};

struct ShaderInputBindDesc {
    const char *name = nullptr;
    ShaderInputType type = ShaderInputTexture;
    uint32_t bindPoint = 0;
    uint32_t bindCount = 1;
};

struct SignatureParameterDesc {
    const char *semanticName = nullptr;
    uint32_t semanticIndex = 0;
    uint32_t registerIndex = 0;
    RegisterComponentType componentType = ComponentFloat32;
    uint32_t componentCount = 4;
};

class ShaderReflection : public DeviceObject {
public:
    explicit ShaderReflection(ShaderCode *code) : code(code) { code->addRef(); }

    void getDesc(ShaderDesc &desc) const;
    // Out-of-range indices give InvalidArgument and leave the description alone.
    Result getConstantBufferDesc(uint32_t buffer, ShaderBufferDesc &desc) const;
    Result getVariableDesc(uint32_t buffer, uint32_t variable, ShaderVariableDesc &desc) const;
    Result getResourceBindingDesc(uint32_t resource, ShaderInputBindDesc &desc) const;
    Result getInputParameterDesc(uint32_t parameter, SignatureParameterDesc &desc) const;
    Result getOutputParameterDesc(uint32_t parameter, SignatureParameterDesc &desc) const;

protected:
    ~ShaderReflection() override { code->release(); }

private:
    ShaderCode *code;
};

// The input signature of a vertex stage: what input layouts are matched with.
class InputSignature : public DeviceObject {
public:
    explicit InputSignature(ShaderCode *code) : code(code) { code->addRef(); }
    const std::vector<SignatureParameter> &parameters() const { return code->inputs; }

protected:
    ~InputSignature() override { code->release(); }

private:
    ShaderCode *code;
};

// Reflection and input signature of compiled code, as the Direct3D helper functions give them.
Result reflectShader(ShaderCode *code, ShaderReflection **reflection);
Result getInputSignature(ShaderCode *code, InputSignature **signature);
