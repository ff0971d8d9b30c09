// The demo on the device, offscreen with the generated scene data: the cost of one frame of its
// passes at two window sizes, with the edge pass off and on, the memory a frame allocates and the
// process's peak, and the time from a fresh application to its first frame.
#include "demo/App.h"
#include "framework/EntrySequence.h"
#include "framework/WindowProcedure.h"
#include "gui/CheckBox.h"
#include "platform/WindowClass.h"
#include "renderer/Renderer.h"
#include "tests/platform/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

// Every allocation through operator new in this program is counted, so a frame's own allocations
// show once the driver's first-use work is over. The address sanitizer keeps its own operator new,
// which libraries built with it pair with its delete, so there the count is not taken.
static std::atomic<long> allocationCount{0};
#ifndef __SANITIZE_ADDRESS__

void *operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }
constexpr bool allocationsCounted = true;
#else
constexpr bool allocationsCounted = false;
#endif

namespace {

// The demo loaded and ready to draw, headless, with its settings in a store of its own; the data
// and shaders are found from the program's folder.
struct LoadedDemo {
    TemporaryFolder folder;
    App *demo = nullptr;
    bool ready = false;

    LoadedDemo(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("QV_REGISTRY_FILE", folder.path("registry.reg").c_str(), 1);
        if (chdir(QV_PROGRAM_DIR) != 0) return;
        WindowClass windowClass;
        windowClass.name = "Talvo";
        windowClass.procedure = windowProcedure;
        registerWindowClass(windowClass);
        DemoRun run;
        run.headless = true;
        run.width = width;
        run.height = height;
        app = demo = new App(run);
        demo->startClock();
        demo->loadConfig();
        demo->buildOptionsDialog();
        if (!demo->init()) return;
        demo->resetCamera();
        ready = demo->openDevice() && demo->load();
    }
    ~LoadedDemo() {
        if (demo->window) demo->closeDevice();
        int exitCode;
        while (runLoopIteration(exitCode)) {
        }
        demo->exit();
        delete demo;
        app = nullptr;
        unregisterWindowClass("Talvo");
        unsetenv("QV_REGISTRY_FILE");
    }
    // One frame of the passes, waited for so the device's work is counted.
    void drawFrame() {
        demo->beginFrame();
        demo->drawFrame();
        demo->renderer->finish();
        demo->endFrame();
    }
};

// Arguments: width, height, edge pass (0 off, 1 on).
void BM_Frame(benchmark::State &state) {
    LoadedDemo loaded(int(state.range(0)), int(state.range(1)));
    if (!loaded.ready) return state.SkipWithError("the demo did not load");
    loaded.demo->edgeCheckBox->checked = state.range(2) != 0;
    for (int i = 0; i < 3; i++) loaded.drawFrame();
    const long allocationsBefore = allocationCount.load();
    for (auto _ : state) loaded.drawFrame();
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    if (allocationsCounted) state.counters["allocs/frame"] = double(allocationCount.load() - allocationsBefore) / frames;
    // The process's peak so far: the largest window size's run is the highest.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak RSS MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Frame)
    ->ArgNames({"width", "height", "edges"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A fresh application at 1280x720, from its construction to its first frame drawn and finished.
void BM_StartUp(benchmark::State &state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LoadedDemo loaded(1280, 720);
        if (!loaded.ready) return state.SkipWithError("the demo did not load");
        loaded.drawFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_StartUp)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
