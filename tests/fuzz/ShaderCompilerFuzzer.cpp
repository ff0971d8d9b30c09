// libFuzzer target for our side of shader compilation: slot assignment, constant-buffer packing,
// signatures and reflection, on whatever HLSL glslang turns into SPIR-V. The first byte of an input
// picks the stage and the matrix packing, the rest is the source.
//
// glslang's front end is not ours and crashes on some invalid sources. So each input first goes
// through glslang alone (translateHlsl, exactly the compiler's front half) in a forked child; an
// input the child does not survive is glslang's fault and is skipped. Only inputs glslang handles
// reach compileShader in this process, and since glslang is deterministic, a crash here is in our
// code. The seeds are the demo's shaders and the HLSL dictionary keeps mutations close to the
// language, so most inputs get past glslang.
#include "hlsl/HlslFrontEnd.h"
#include "hlsl/ShaderCompiler.h"
#include "hlsl/ShaderReflection.h"

#include <sanitizer/common_interface_defs.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const profiles[3] = {"vs_4_0", "gs_4_0", "ps_4_0"};
const EShLanguage languages[3] = {EShLangVertex, EShLangGeometry, EShLangFragment};

// True when glslang translates the source, or rejects it, without crashing or hanging: it gets well
// under the fuzzer's timeout, so that a slow input is skipped here and not blamed on our code.
bool glslangSurvives(EShLanguage language, const std::string &text, uint32_t flags) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Whatever kills the child must not look like a crash of the fuzzer: no report, no artifact.
        __sanitizer_set_death_callback([] { _exit(1); });
        for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGALRM}) std::signal(signal, SIG_DFL);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        alarm(3);
        glslang::TShader shader(language);
        glslang::TProgram program;
        std::vector<uint32_t> spirv;
        std::string log;
        translateHlsl(shader, program, language, text, "fuzz.hlsl", "main", flags, spirv, log);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void reflectAll(ShaderCode *code) {
    ShaderReflection *reflection = nullptr;
    if (succeeded(reflectShader(code, &reflection))) {
        ShaderDesc desc;
        reflection->getDesc(desc);
        for (uint32_t b = 0; b <= desc.constantBuffers; b++) {
            ShaderBufferDesc buffer;
            if (!succeeded(reflection->getConstantBufferDesc(b, buffer))) continue;
            ShaderVariableDesc variable;
            for (uint32_t v = 0; v <= buffer.variables; v++) reflection->getVariableDesc(b, v, variable);
        }
        ShaderInputBindDesc binding;
        for (uint32_t r = 0; r <= desc.boundResources; r++) reflection->getResourceBindingDesc(r, binding);
        SignatureParameterDesc parameter;
        for (uint32_t p = 0; p <= desc.inputParameters; p++) reflection->getInputParameterDesc(p, parameter);
        for (uint32_t p = 0; p <= desc.outputParameters; p++) reflection->getOutputParameterDesc(p, parameter);
        reflection->release();
    }
    InputSignature *signature = nullptr;
    if (succeeded(getInputSignature(code, &signature))) signature->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int stage = data[0] % 3;
    const uint32_t flags = data[0] & 0x80 ? CompilePackMatrixColumnMajor : CompilePackMatrixRowMajor | CompileEnableStrictness;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    // Not worth keeping in the corpus: glslang's crashes are not what this target looks for.
    if (!glslangSurvives(languages[stage], text, flags)) return -1;

    ShaderCode *code = nullptr;
    Blob *errors = nullptr;
    if (succeeded(compileShader(text.data(), text.size(), "fuzz.hlsl", "main", profiles[stage], flags, &code, &errors)) &&
        code) {
        reflectAll(code);
        code->release();
    }
    if (errors) errors->release();
    return 0;
}
