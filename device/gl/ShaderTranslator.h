// Turns compiled code into an OpenGL stage: GLSL 4.50 written by SPIRV-Cross with the slots the
// compiler chose, constant buffers laid out as Direct3D packs them, and varyings placed by semantic.
#pragma once

#include "device/DeviceShaders.h"
#include "hlsl/ShaderCode.h"

#include <string>

class Device;

// Fills `shader` (program, samplers, constant-buffer uploads); false with the reason in `log`.
bool translateShader(const ShaderCode &code, Device &device, Shader &shader, std::string &log);
