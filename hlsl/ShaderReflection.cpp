/*
 * Answers reflection queries by copying fields out of the ShaderCode that the compiler filled in;
 * nothing is computed here. The names in the descriptions are borrowed pointers into that code's
 * strings. They stay valid while the code lives unchanged, which the reflection object ensures by
 * holding a reference to it.
 */
#include "hlsl/ShaderReflection.h"

namespace {

void describeParameter(const SignatureParameter &parameter, SignatureParameterDesc &desc) {
    desc.semanticName = parameter.semanticName.c_str();
    desc.semanticIndex = parameter.semanticIndex;
    // The location decoration serves as the register index. For built-ins it carries no meaning,
    // and the description does not say which parameters are built in.
    desc.registerIndex = parameter.location;
    desc.componentType = parameter.componentType;
    desc.componentCount = parameter.componentCount;
}

}  // namespace

// These counts are the exclusive upper bounds for the indices the other queries accept.
void ShaderReflection::getDesc(ShaderDesc &desc) const {
    desc.constantBuffers = uint32_t(code->constantBuffers.size());
    desc.boundResources = uint32_t(code->bindings.size());
    desc.inputParameters = uint32_t(code->inputs.size());
    desc.outputParameters = uint32_t(code->outputs.size());
}

// The index is a position in bind-point order, not a slot: a lone buffer in slot 3 has index 0.
Result ShaderReflection::getConstantBufferDesc(uint32_t buffer, ShaderBufferDesc &desc) const {
    if (buffer >= code->constantBuffers.size()) return Result::InvalidArgument;
    const ShaderConstantBuffer &found = code->constantBuffers[buffer];
    desc.name = found.name.c_str();
    desc.variables = uint32_t(found.variables.size());
    desc.size = found.size;
    return Result::Ok;
}

Result ShaderReflection::getVariableDesc(uint32_t buffer, uint32_t variable, ShaderVariableDesc &desc) const {
    // The buffer index is tested first, because the second test already reads that buffer.
    if (buffer >= code->constantBuffers.size() || variable >= code->constantBuffers[buffer].variables.size())
        return Result::InvalidArgument;
    const ShaderVariable &found = code->constantBuffers[buffer].variables[variable];
    desc.name = found.name.c_str();
    desc.startOffset = found.offset;
    desc.size = found.size;
    return Result::Ok;
}

// Indices run over samplers, then textures, then constant buffers. With one sampler and two
// textures, the first constant buffer has index 3.
Result ShaderReflection::getResourceBindingDesc(uint32_t resource, ShaderInputBindDesc &desc) const {
    if (resource >= code->bindings.size()) return Result::InvalidArgument;
    const ShaderBinding &found = code->bindings[resource];
    desc.name = found.name.c_str();
    desc.type = found.type;
    desc.bindPoint = found.bindPoint;
    desc.bindCount = found.bindCount;
    return Result::Ok;
}

Result ShaderReflection::getInputParameterDesc(uint32_t parameter, SignatureParameterDesc &desc) const {
    if (parameter >= code->inputs.size()) return Result::InvalidArgument;
    describeParameter(code->inputs[parameter], desc);
    return Result::Ok;
}

Result ShaderReflection::getOutputParameterDesc(uint32_t parameter, SignatureParameterDesc &desc) const {
    if (parameter >= code->outputs.size()) return Result::InvalidArgument;
    describeParameter(code->outputs[parameter], desc);
    return Result::Ok;
}

// The new object takes its own reference to the code, so the caller may release theirs afterwards.
// Null code stores null in the result.
Result reflectShader(ShaderCode *code, ShaderReflection **reflection) {
    if (!reflection) return Result::InvalidArgument;
    *reflection = code ? new ShaderReflection(code) : nullptr;
    return code ? Result::Ok : Result::InvalidArgument;
}

// Only vertex code has a signature to match input layouts with; code of another stage gives null
// and InvalidArgument.
Result getInputSignature(ShaderCode *code, InputSignature **signature) {
    if (!signature) return Result::InvalidArgument;
    *signature = code && code->stage == ShaderStage::Vertex ? new InputSignature(code) : nullptr;
    return *signature ? Result::Ok : Result::InvalidArgument;
}
