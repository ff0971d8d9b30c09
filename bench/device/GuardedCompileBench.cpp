// What running the HLSL front end in a child process costs: the round trip of the guard around a
// front end that does nothing but hand back a stage-sized result, in a bare process and in one with
// an open device (a GL context and the driver's threads, as in the demo), and a whole guarded
// compile of one stage with the device open. Wall-clock times, as the child's work is the caller's
// wait.
#include "device/Device.h"
#include "hlsl/GuardedCompile.h"
#include "hlsl/ShaderCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

// About the SPIR-V and resources of one of the demo's stages.
void stageSizedResult(FrontEndOutput &output) {
    output.spirv.assign(3000, 0x07230203u);
    for (const char *name : {"Base", "Bump", "baseFilter", "$Global"})
        output.declared[name] = ResourceDeclaration{ShaderInputTexture, -1, unsigned(output.declared.size()), {}};
    output.compiled = true;
}

void guardRoundTrip(benchmark::State &state) {
    FrontEndOutput output;
    for (auto _ : state)
        if (!runGuardedFrontEnd("bench", stageSizedResult, output)) state.SkipWithError(output.log.c_str());
}

Device *openDevice() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Device *device = nullptr;
    return createDevice(nullptr, 0, &device) == Result::Ok ? device : nullptr;
}

void BM_GuardRoundTrip(benchmark::State &state) { guardRoundTrip(state); }
BENCHMARK(BM_GuardRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GuardRoundTripWithDevice(benchmark::State &state) {
    Device *device = openDevice();
    if (!device) return state.SkipWithError("no device");
    guardRoundTrip(state);
    device->release();
}
BENCHMARK(BM_GuardRoundTripWithDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GuardedPixelStageWithDevice(benchmark::State &state) {
    const char *source = "Texture2D Base; SamplerState base; float4 color;"
                         "float4 main(float4 p : SV_Position, float2 t : TexCoord) : SV_Target "
                         "{ return Base.Sample(base, t) * color; }";
    Device *device = openDevice();
    if (!device) return state.SkipWithError("no device");
    for (auto _ : state) {
        ShaderCode *code = nullptr;
        compileShader(source, std::strlen(source), "bench", "main", "ps_4_0", CompilePackMatrixRowMajor, &code, nullptr);
        if (!code) return state.SkipWithError("compile failed");
        code->release();
    }
    device->release();
}
BENCHMARK(BM_GuardedPixelStageWithDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
