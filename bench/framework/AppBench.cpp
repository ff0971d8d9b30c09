// The rectangle test application on the real device, offscreen: the cost of one main-loop iteration
// while nothing happens, and of one device cycle (openDevice then closeDevice).
#include "device/Device.h"
#include "framework/EntrySequence.h"
#include "framework/WindowProcedure.h"
#include "platform/WindowClass.h"
#include "tests/framework/RectangleApp.h"
#include "tests/platform/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The application as the entry sequence leaves it before its first device cycle, with its settings
// in a store of its own.
struct Application {
    TemporaryFolder folder;
    RectangleJournal journal;
    RectangleApp *application = nullptr;

    Application() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("QV_REGISTRY_FILE", folder.path("registry.reg").c_str(), 1);
        WindowClass windowClass;
        windowClass.name = "Talvo";
        windowClass.procedure = windowProcedure;
        registerWindowClass(windowClass);
        app = application = new RectangleApp(journal);
        application->startClock();
        application->loadConfig();
        application->buildOptionsDialog();
    }
    ~Application() {
        delete application;
        app = nullptr;
        unregisterWindowClass("Talvo");
        unsetenv("QV_REGISTRY_FILE");
    }
};

void BM_IdleFrame(benchmark::State &state) {
    Application running;
    RectangleApp &application = *running.application;
    if (!application.openDevice()) return state.SkipWithError("no device");
    int exitCode;
    runLoopIteration(exitCode);
    application.renderer->finish();
    unsigned before = application.device->counters().total();
    for (auto _ : state) runLoopIteration(exitCode);
    state.counters["device calls/frame"] =
        benchmark::Counter(double(application.device->counters().total() - before) / double(state.iterations()));
    application.closeDevice();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_DeviceCycle(benchmark::State &state) {
    Application running;
    RectangleApp &application = *running.application;
    for (auto _ : state) {
        if (!application.openDevice()) return state.SkipWithError("no device");
        application.closeDevice();
    }
}
BENCHMARK(BM_DeviceCycle)->Unit(benchmark::kMillisecond);

}  // namespace
