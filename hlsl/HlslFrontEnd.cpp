/*
 * Takes one HLSL stage through glslang in three steps: parse the text, link it as part of the
 * caller's program, generate SPIR-V from the linked tree. A step runs once the one before it has
 * succeeded, and a failure returns at once with the messages of the object that failed.
 */
#include "hlsl/HlslFrontEnd.h"

#include "hlsl/ShaderCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>

namespace {

void startGlslang() {
    static std::once_flag started;
    // glslang's process-wide setup has to come before the first parse. Threads that arrive
    // together wait here until one of them has done it.
    std::call_once(started, [] { glslang::InitializeProcess(); });
}

}  // namespace

bool translateHlsl(glslang::TShader &shader, glslang::TProgram &program, EShLanguage language, const std::string &text,
                   const char *name, const char *entryPoint, uint32_t flags, std::vector<uint32_t> &spirv,
                   std::string &log) {
    startGlslang();
    const char *texts[] = {text.c_str()};
    const int lengths[] = {int(text.size())};
    const char *names[] = {name};
    // glslang keeps these pointers instead of copying the text, so the three arrays and `text`
    // must stay alive until parse has run.
    shader.setStringsWithLengthsAndNames(texts, lengths, names, 1);
    // The matrix packing the loader asks for, ahead of the source so that its line numbers stay.
    if (flags & CompilePackMatrixRowMajor) shader.setPreamble("#pragma pack_matrix(row_major)\n");
    shader.setEntryPoint(entryPoint);
    shader.setSourceEntryPoint(entryPoint);
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setHlslIoMapping(true);
    // Makes glslang write the HLSL semantics into the SPIR-V as string decorations;
    // splitSemanticArrays looks for them.
    shader.setEnvTargetHlslFunctionality1();
    shader.setDxPositionW(true);
    EShMessages messages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        log = shader.getInfoLog();
        return false;
    }
    program.addShader(&shader);
    if (!program.link(messages)) {
        log = program.getInfoLog();
        return false;
    }
    glslang::SpvOptions options;
    // The optimiser is what keeps a texture passed to a helper function tied to its variable.
    options.disableOptimizer = false;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv, &logger, &options);
    // Linking can succeed and still give no words, so empty output counts as a failure.
    if (!spirv.empty()) return true;
    log = std::string(name) + ": " + logger.getAllMessages();
    return false;
}
