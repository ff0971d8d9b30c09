// A renderer on the real device layer drawing 2D into an offscreen target, with the GUI's standard
// states and a test font, and the device-call counts that the 2D benchmarks report.
#pragma once

#include "images/Image.h"
#include "device/Device.h"
#include "renderer/Direct3D10Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

struct Screen {
    Device *device = nullptr;
    Direct3D10Renderer *renderer = nullptr;
    int sampler = -1, blend = -1, depth = -1, font = -1;

    explicit Screen(int width = 64, int height = 64) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (createDevice(nullptr, CreateDeviceSingleThreaded, &device) != Result::Ok) return;
        renderer = new Direct3D10Renderer(device);
        renderer->addRasterizerState(CullNone, FillSolid, true, false, 0, 0);
        sampler = renderer->addSamplerState(FilterLinear, 1, 1, 1, 0, 16, 0, nullptr);
        blend = renderer->addBlendState(5, 6, 5, 6, 1, 1, 15, false);
        depth = renderer->addDepthState(false, false, 4);
        int target = renderer->addRenderTarget(width, height, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        renderer->set2DTransform(0, float(width), 0, float(height));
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
inline unsigned drawCalls(Device *device) {
    const DeviceCounters &c = device->counters();
    return c.total() - c.count(DeviceCall::End) - c.count(DeviceCall::Flush) - c.count(DeviceCall::GetData);
}

inline void reportCalls(benchmark::State &state, Device *device, unsigned before, const char *name) {
    state.counters[name] = benchmark::Counter(double(drawCalls(device) - before) / double(state.iterations()));
}
