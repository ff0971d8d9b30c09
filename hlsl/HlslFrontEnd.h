// The glslang half of the HLSL compiler: parsing, linking and SPIR-V generation with the settings the
// device expects, before any of our reflection runs. The shader compiler's fuzzer checks inputs with
// it alone, so that crashes inside glslang are told apart from crashes in our code.
#pragma once

#include <glslang/Public/ShaderLang.h>

#include <cstdint>
#include <string>
#include <vector>

// Translates the source for the shader's stage; the shader and program must outlive the SPIR-V's
// use, since the parse tree stays in them. False with the compiler's messages in `log` (naming the
// file) when the source is rejected.
bool translateHlsl(glslang::TShader &shader, glslang::TProgram &program, EShLanguage language, const std::string &text,
                   const char *name, const char *entryPoint, uint32_t flags, std::vector<uint32_t> &spirv,
                   std::string &log);
