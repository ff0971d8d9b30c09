// The demo on the device, offscreen with the generated scene data: the cost of one frame of its
// passes at two window sizes, with the edge pass off and on.
#include "demo/App.h"
#include "framework/EntrySequence.h"
#include "framework/WindowProcedure.h"
#include "gui/CheckBox.h"
#include "platform/WindowClass.h"
#include "renderer/Renderer.h"
#include "tests/platform/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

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
    for (auto _ : state) loaded.drawFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)
    ->ArgNames({"width", "height", "edges"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
