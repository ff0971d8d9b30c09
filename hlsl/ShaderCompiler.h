// The HLSL compiler: shader model 4 source (profiles "vs_4_0", "gs_4_0", "ps_4_0") to compiled
// code, through glslang. Failures come with the compiler's messages, naming the file and line.
#pragma once

#include "hlsl/Blob.h"
#include "hlsl/Result.h"
#include "hlsl/ShaderCode.h"

enum ShaderCompileFlags : uint32_t {
    CompilePackMatrixRowMajor = 0x8,
    CompilePackMatrixColumnMajor = 0x10,
    CompileEnableStrictness = 0x800,
};

// Compiles `length` bytes of `source`; fileName (may be null) is what messages name. On success
// *code holds the compiled code; on failure *errors (when asked for) holds the message text.
Result compileShader(const char *source, size_t length, const char *fileName, const char *entryPoint,
                     const char *profile, uint32_t flags, ShaderCode **code, Blob **errors);
