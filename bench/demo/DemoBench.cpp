// The demo on the device, offscreen with the generated scene data: the cost of one frame of its
// passes at two window sizes, with the edge pass off and on, the memory a frame allocates and the
// process's peak, and the start-up: from a fresh application to its first frame step by step, and
// from launching the program to the end of a one-frame run.
#include "bench/demo/AllocationCounter.h"
#include "tests/demo/LoadedDemo.h"
#include "tests/platform/TemporaryFolder.h"

#include "gui/CheckBox.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

extern char **environ;

namespace {

// A settings store of the benchmark's own, so that the user's settings are neither read nor written.
struct OwnStore {
    TemporaryFolder folder;
    OwnStore() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("QV_REGISTRY_FILE", folder.path("registry.reg").c_str(), 1);
    }
    ~OwnStore() { unsetenv("QV_REGISTRY_FILE"); }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: width, height, edge pass (0 off, 1 on).
void BM_Frame(benchmark::State &state) {
    OwnStore store;
    LoadedDemo loaded;
    if (!loaded.open(int(state.range(0)), int(state.range(1)))) return state.SkipWithError(loaded.failedStep);
    loaded.demo->edgeCheckBox->checked = state.range(2) != 0;
    // The driver compiles its programs and makes its buffers on first use.
    for (int i = 0; i < 3; i++) loaded.drawFrame();
    const AllocationCount before = allocationsSoFar();
    for (auto _ : state) loaded.drawFrame();
    const AllocationCount after = allocationsSoFar();
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    if (allocationsCounted()) {
        state.counters["new/frame"] = double(after.news - before.news) / frames;
        state.counters["malloc/frame"] = double(after.mallocs - before.mallocs) / frames;
    }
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

// A fresh application at 1280x720, from its construction to its first frame drawn and finished,
// with the time of each start-up step in milliseconds.
void BM_StartUp(benchmark::State &state) {
    StartUpTimes steps;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OwnStore store;
        LoadedDemo loaded;
        if (!loaded.open(1280, 720)) return state.SkipWithError(loaded.failedStep);
        loaded.drawFrame();
        state.SetIterationTime(secondsSince(start));
        const StartUpTimes &times = loaded.demo->startUpTimes;
        steps.sceneRead += times.sceneRead;
        steps.bspBuild += times.bspBuild;
        steps.faceFrames += times.faceFrames;
        steps.shaders += times.shaders;
        steps.textures += times.textures;
        steps.edgeBuffer += times.edgeBuffer;
    }
    const double milliseconds = 1000.0 / double(state.iterations());
    state.counters["scene read ms"] = steps.sceneRead * milliseconds;
    state.counters["BSP ms"] = steps.bspBuild * milliseconds;
    state.counters["face frames ms"] = steps.faceFrames * milliseconds;
    state.counters["shaders ms"] = steps.shaders * milliseconds;
    state.counters["textures ms"] = steps.textures * milliseconds;
    state.counters["edge buffer ms"] = steps.edgeBuffer * milliseconds;
}
BENCHMARK(BM_StartUp)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// The program itself, from its launch to its exit after one frame at 1280x720: an upper bound of
// the time from launch to the first frame, with the loading of its libraries and the driver's.
void BM_LaunchToOneFrameExit(benchmark::State &state) {
    OwnStore store;
    const std::string program = std::string(QV_PROGRAM_DIR) + "/quillvane";
    const char *const argv[] = {program.c_str(), "--headless", "--frames", "1", "--size", "1280x720", nullptr};
    // The run's last line would break up the benchmark's table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char *failure = nullptr;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child;
        if (posix_spawn(&child, program.c_str(), &quiet, nullptr, const_cast<char *const *>(argv), environ) != 0) {
            failure = "the program could not be started";
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        state.SetIterationTime(secondsSince(start));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failure = "the program failed";
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    if (failure) state.SkipWithError(failure);
}
BENCHMARK(BM_LaunchToOneFrameExit)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
