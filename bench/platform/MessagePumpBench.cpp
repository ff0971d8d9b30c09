// The messaging of one main-loop iteration (invalidate, then take and dispatch until the queue is
// empty), with and without input waiting, on a headless window.
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowClass.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

// Answers WM_PAINT with an empty beginPaint/endPaint pair, so the timing covers the messaging and
// no drawing. Other messages go to the default procedure.
LResult paintingProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_PAINT) {
        WindowRect area;
        beginPaint(window, area);
        endPaint(window);
        benchmark::DoNotOptimize(area);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

// The class name "Talvo" ties the window to paintingProcedure, so it must match in the
// registration, in createWindow and in the callers' unregisterWindowClass. The caller owns the
// returned window and has to check it for null.
WindowHandle makeWindow() {
    WindowClass windowClass;
    windowClass.name = "Talvo";
    windowClass.procedure = paintingProcedure;
    registerWindowClass(windowClass);
    WindowHandle window = createWindow("Talvo", "Quillvane", WindowStyleOverlapped, 0, 0, 640, 480);
    if (window) showWindow(window, true);
    return window;
}

// Returns how many messages were dispatched; the benchmarks hand that count to DoNotOptimize so
// that the loop has a used result.
unsigned pumpIteration(WindowHandle window) {
    invalidateWindow(window);
    unsigned taken = 0;
    Message message;
    while (peekMessage(message)) {
        dispatchMessage(message);
        taken++;
    }
    return taken;
}

void BM_IdleIteration(benchmark::State &state) {
    WindowHandle window = makeWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(pumpIteration(window));
    // The window goes before its class, the reverse of the order in makeWindow.
    destroyWindow(window);
    unregisterWindowClass("Talvo");
}
BENCHMARK(BM_IdleIteration);

// Mouse-look traffic: a motion and a key event arrive every frame.
void BM_IterationWithInput(benchmark::State &state) {
    WindowHandle window = makeWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Both events carry the SDL ID of the benchmark's own window, so they name it as their target.
    motion.motion.windowID = SDL_GetWindowID(sdlWindowOf(window));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = motion.motion.windowID;
    key.key.keysym.scancode = SDL_SCANCODE_UP;
    key.key.keysym.sym = SDLK_UP;
    for (auto _ : state) {
        motion.motion.x = static_cast<int>(state.iterations() % 640);
        // SDL copies a pushed event into its queue, so the same two structs serve every iteration.
        // The pushes are timed along with the pump.
        SDL_PushEvent(&motion);
        SDL_PushEvent(&key);
        benchmark::DoNotOptimize(pumpIteration(window));
    }
    destroyWindow(window);
    unregisterWindowClass("Talvo");
}
BENCHMARK(BM_IterationWithInput);

}  // namespace
