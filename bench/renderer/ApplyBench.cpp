// Cost of apply on the real device layer: with nothing changed (only comparisons, no device call),
// and with one constant changed between applies (one constant-buffer upload).
#include "device/Device.h"
#include "renderer/Direct3D10Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A device and a renderer with one shader and its states already set and applied, built afresh for
// each benchmark run. A null renderer means that no device could be created.
struct Scene {
    Device *device = nullptr;
    Direct3D10Renderer *renderer = nullptr;
    int shader = -1;

    Scene() {
        // The final 0 keeps a video driver that the environment already names; "offscreen" is only
        // the default.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (createDevice(nullptr, CreateDeviceSingleThreaded, &device) != Result::Ok) return;
        renderer = new Direct3D10Renderer(device);
        renderer->addRasterizerState(1, 3, true, false, 0, 0);
        shader = renderer->addShader(
            "float4x4 ViewProj; float4 main(float3 p : Position) : SV_Position { return mul(ViewProj, float4(p, 1)); }",
            nullptr, "Texture2D Base; SamplerState Filter; float4 color;\n"
                     "float4 main(float4 q : SV_Position) : SV_Target { return Base.Sample(Filter, q.xy) * color; }",
            0, 0, 0, nullptr, nullptr, "bench.shd", 0, 0, 0);
        const VertexAttribute position[] = {{0, AttributePosition, AttributeFloat, 3}};
        // The format is created against the shader, so the shader has to be added first.
        int format = renderer->addVertexFormat(position, 1, shader);
        int buffer = renderer->addVertexBuffer(1024, BufferDefault, nullptr);
        int blend = renderer->addBlendState(5, 6, 5, 6, 1, 1, 15, false);
        int depth = renderer->addDepthState(true, true, 7);
        int sampler = renderer->addSamplerState(FilterLinear, 1, 1, 1, 0, 1, 0, nullptr);
        renderer->setShader(shader);
        renderer->setVertexFormat(format);
        renderer->setVertexBuffer(0, buffer);
        renderer->setBlendState(blend);
        renderer->setDepthState(depth);
        renderer->setSamplerState("Filter", sampler);
        renderer->setConstant("color", vec4(1, 1, 1, 1));
        // Applies the states set above once, so their device calls fall before the benchmarks read
        // their starting count.
        renderer->apply();
    }
    // The renderer was built on the device, so it is deleted while the device still exists.
    ~Scene() {
        delete renderer;
        releaseObject(device);
    }
};

// Averages the device calls since before over the iterations: 500 more calls in 1000 iterations
// give 0.5, which an integer division would cut to 0.
void reportCalls(benchmark::State &state, Device *device, unsigned before) {
    state.counters["device calls/apply"] =
        benchmark::Counter(double(device->counters().total() - before) / double(state.iterations()));
}

void ApplyNothingChanged(benchmark::State &state) {
    Scene scene;
    if (!scene.renderer) return state.SkipWithError("no device");
    // Read after the Scene is complete, which leaves the set-up's calls out of the average.
    unsigned before = scene.device->counters().total();
    for (auto _ : state) scene.renderer->apply();
    reportCalls(state, scene.device, before);
}
BENCHMARK(ApplyNothingChanged);

void ApplyOneConstantChanged(benchmark::State &state) {
    Scene scene;
    if (!scene.renderer) return state.SkipWithError("no device");
    // Two different matrices, because setting the same one again would leave apply nothing to
    // upload. The lowest bit of i picks them in turn: 0, 1, 0, 1.
    mat4 matrices[2] = {mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                        mat4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1)};
    unsigned i = 0;
    unsigned before = scene.device->counters().total();
    for (auto _ : state) {
        // Setting the constant is inside the timed loop, so the result is the cost of setConstant
        // and apply together.
        scene.renderer->setConstant("ViewProj", matrices[i++ & 1]);
        scene.renderer->apply();
    }
    reportCalls(state, scene.device, before);
}
BENCHMARK(ApplyOneConstantChanged);

}  // namespace
