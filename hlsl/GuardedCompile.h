// Runs the HLSL front end (glslang) in a forked child process, so that a crash or a hang of the
// front end on bad source becomes a failed compile instead of the end of the program. The child
// hands its findings back through a pipe.
#pragma once

#include "hlsl/ShaderCode.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A resource as the source declares it: its kind, the register it names (-1: none), its place among
// the declarations and, for a constant buffer, each member's packoffset in bytes (-1: none).
struct ResourceDeclaration {
    ShaderInputType type;
    int explicitSlot;
    unsigned order;
    std::vector<int32_t> packOffsets;
};

// What the front end found for one stage: the SPIR-V and the declared resources, or the messages
// of a failed compile.
struct FrontEndOutput {
    bool compiled = false;
    std::string log;
    std::vector<uint32_t> spirv;
    std::map<std::string, ResourceDeclaration> declared;
};

// How long the front end may take on one stage before it counts as hung.
constexpr int FrontEndTimeLimitMs = 60000;

// Runs frontEnd in a child process and fills `output` from what it hands back. The child only runs
// frontEnd and ends with _exit: no OpenGL, no exit handlers, no other threads. When the child
// crashes, runs past timeLimitMs (and is killed) or hands back nothing whole, output.log says so,
// naming fileName, and the result is false, as it is for a failed compile.
bool runGuardedFrontEnd(const char *fileName, const std::function<void(FrontEndOutput &)> &frontEnd,
                        FrontEndOutput &output, int timeLimitMs = FrontEndTimeLimitMs);
