// Cost of the GUI's drawing on the real device layer: a coloured quad, a line of text, and making
// and removing a texture from an image.
#include "images/Image.h"
#include "device/Device.h"
#include "renderer/Direct3D10Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct Screen {
    Device *device = nullptr;
    Direct3D10Renderer *renderer = nullptr;
    int sampler = -1, blend = -1, depth = -1, font = -1;

    Screen() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (createDevice(nullptr, CreateDeviceSingleThreaded, &device) != Result::Ok) return;
        renderer = new Direct3D10Renderer(device);
        renderer->addRasterizerState(CullNone, FillSolid, true, false, 0, 0);
        sampler = renderer->addSamplerState(FilterLinear, 1, 1, 1, 0, 16, 0, nullptr);
        blend = renderer->addBlendState(5, 6, 5, 6, 1, 1, 15, false);
        depth = renderer->addDepthState(false, false, 4);
        int target = renderer->addRenderTarget(64, 64, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        renderer->set2DTransform(0, 64, 0, 64);
    }
    ~Screen() {
        delete renderer;
        releaseObject(device);
    }
    // A font of 256 equal cells over a 16x16 texture.
    void loadFont() {
        Image glyphs;
        std::vector<uint32_t> texels(16 * 16, 0xFFFFFFFF);
        glyphs.createFromPixels(PixelFormat::RGBA8, 16, 16, texels.data());
        std::string path = "/tmp/qv_bench_font" + std::to_string(getpid()) + ".dds";
        glyphs.writeDds(path.c_str());
        FILE *file = std::tmpfile();
        const float header = 0;
        std::fwrite(&header, 4, 1, file);
        for (int i = 0; i < 256; i++) {
            const float glyph[5] = {(i % 16) / 16.0f, (i / 16) / 16.0f, (i % 16 + 1) / 16.0f, (i / 16 + 1) / 16.0f, 0.6f};
            std::fwrite(glyph, sizeof(glyph), 1, file);
        }
        std::rewind(file);
        font = renderer->addFont(path.c_str(), file, sampler);
        std::remove(path.c_str());
    }
    // Keeps the device's queue short; not part of what is measured per draw.
    void settle(benchmark::State &state, unsigned i) {
        if (i % 64 != 0) return;
        state.PauseTiming();
        renderer->finish();
        state.ResumeTiming();
    }
};

// Device calls made by the draws themselves, without those of the waits between them.
unsigned drawCalls(Device *device) {
    const DeviceCounters &c = device->counters();
    return c.total() - c.count(DeviceCall::End) - c.count(DeviceCall::Flush) - c.count(DeviceCall::GetData);
}

void reportCalls(benchmark::State &state, Device *device, unsigned before, const char *name) {
    state.counters[name] = benchmark::Counter(double(drawCalls(device) - before) / double(state.iterations()));
}

void DrawColoredQuad(benchmark::State &state) {
    Screen screen;
    if (!screen.renderer) return state.SkipWithError("no device");
    const float quad[8] = {4, 4, 60, 4, 4, 20, 60, 20};
    const float color[4] = {1, 0.5f, 0, 0.75f};
    unsigned i = 0, before = drawCalls(screen.device);
    for (auto _ : state) {
        screen.renderer->drawColored2D(PrimTriangleStrip, quad, 4, screen.blend, screen.depth, color);
        screen.settle(state, ++i);
    }
    reportCalls(state, screen.device, before, "device calls/draw");
}
BENCHMARK(DrawColoredQuad);

void DrawTextLine(benchmark::State &state) {
    Screen screen;
    if (!screen.renderer) return state.SkipWithError("no device");
    screen.loadFont();
    if (screen.font < 0) return state.SkipWithError("no font");
    unsigned i = 0, before = drawCalls(screen.device);
    for (auto _ : state) {
        screen.renderer->drawText("Frames per second: 59.94 (16.7ms)", 2, 2, 8, 12, screen.font, screen.sampler,
                                  screen.blend, screen.depth);
        screen.settle(state, ++i);
    }
    reportCalls(state, screen.device, before, "device calls/text");
}
BENCHMARK(DrawTextLine);

void AddAndRemoveTexture(benchmark::State &state) {
    Screen screen;
    if (!screen.renderer) return state.SkipWithError("no device");
    const int size = int(state.range(0));
    Image image;
    std::vector<uint32_t> texels(size_t(size) * size, 0xFF336699);
    image.createFromPixels(PixelFormat::RGBA8, size, size, texels.data());
    image.buildMipChain();
    for (auto _ : state) screen.renderer->removeTexture(screen.renderer->addTexture(image, screen.sampler, 0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.byteSize()));
}
BENCHMARK(AddAndRemoveTexture)->Arg(64)->Arg(512);

}  // namespace
