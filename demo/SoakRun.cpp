// The soak run: the camera flies a fixed loop for as long as the run lasts while the edge pass is
// switched, the window resized and the device restarted through the options dialog's Apply, each at
// its own interval; at the end the memory, frame and restart counts and OpenGL errors are printed.
#include "demo/App.h"

#include "demo/ScriptedFlight.h"
#include "device/Device.h"
#include "gui/CheckBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double ToggleSeconds = 2, ResizeSeconds = 5, RestartSeconds = 10;
// A run that counts restarts restarts as soon as a cycle has drawn for this long.
constexpr double QuickRestartSeconds = 0.5;
constexpr double LoopSeconds = 20;  // one lap of the flight
constexpr unsigned KeptErrorMessages = 5;

double secondsBetween(Soak::Clock::time_point from, Soak::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

ResidentMemory readResidentMemory() {
    ResidentMemory memory;
    FILE *file = std::fopen("/proc/self/status", "r");
    if (!file) return memory;
    char line[256];
    while (std::fgets(line, sizeof(line), file)) {
        if (!std::strncmp(line, "VmRSS:", 6)) memory.current = std::atol(line + 6);
        if (!std::strncmp(line, "VmHWM:", 6)) memory.peak = std::atol(line + 6);
    }
    std::fclose(file);
    return memory;
}

void App::endFrame() {
    D3D10App::endFrame();
    if (run.soaking()) followSoak();
}

void App::checkGlErrors() {
    unsigned first = 0;
    unsigned count = device->takeGlErrors(first);
    if (!count) return;
    if (soak.glErrors < KeptErrorMessages) {
        char message[96];
        std::snprintf(message, sizeof(message), "OpenGL error 0x%04X after frame %d (%u raised)\n", first, soak.frames,
                      count);
        soak.glErrorMessages += message;
    }
    soak.glErrors += count;
}

void App::flySoakLoop(double seconds) {
    // Out along the corridor and back, turning a little; collisions keep the camera inside.
    const double lap = std::fmod(seconds, LoopSeconds) / LoopSeconds;
    const float along = float(1 - std::fabs(2 * lap - 1));
    flyFromStart(*this, float(lap) * 6.2831853f, 600 * along);
}

void App::followSoak() {
    const Soak::Clock::time_point now = Soak::Clock::now();
    if (!soak.started) {
        soak.started = true;
        soak.start = soak.lastToggle = soak.lastResize = soak.lastRestart = now;
    }
    soak.frames++;
    soak.cycleFrames++;
    checkGlErrors();
    if (soak.restarts > 0 && soak.cycleFrames == 1) {
        // A cycle's intervals count from its first frame, not from the restart and the loading before it.
        soak.lastRestart = now;
        const long resident = readResidentMemory().current;
        if (soak.restarts == 1) soak.residentAfterFirstRestart = resident;
        if (soak.ending) {
            soak.residentAfterLastRestart = resident;
            return endSoak();
        }
    }
    flySoakLoop(secondsBetween(soak.start, now));

    // The run ends with one more restart, so that its last memory reading is taken where the first
    // was: a new cycle's first frame.
    const bool quick = run.soakRestarts > 0;
    const bool timeUp = run.soakSeconds > 0 && secondsBetween(soak.start, now) >= run.soakSeconds;
    const bool restartDue = secondsBetween(soak.lastRestart, now) >= (quick ? QuickRestartSeconds : RestartSeconds);
    if (timeUp || (restartDue && quick && soak.restarts + 1 >= run.soakRestarts)) {
        soak.ending = true;
        return restartSoakDevice();
    }
    if (restartDue) return restartSoakDevice();

    if (secondsBetween(soak.lastToggle, now) >= (quick ? QuickRestartSeconds / 3 : ToggleSeconds)) {
        soak.lastToggle = now;
        edgeCheckBox->checked = !edgeCheckBox->checked;
    }
    if (secondsBetween(soak.lastResize, now) >= (quick ? QuickRestartSeconds / 2 : ResizeSeconds)) {
        soak.lastResize = now;
        soak.largeSize = !soak.largeSize;
        const int scale = soak.largeSize ? 5 : 4;
        setClientSize(window, run.size.width * scale / 4, run.size.height * scale / 4);
    }
}

// Restarts the device the way the options dialog's Apply does.
void App::restartSoakDevice() {
    soak.restarts++;
    soak.cycleFrames = 0;
    soak.largeSize = false;  // the new window has the size the run asked for
    // Read before the restart, unlike the summary's readings, which are taken at the first frame after one.
    std::printf("Soak: restart %d after %d frames, resident before the restart %ld KiB\n", soak.restarts, soak.frames,
                readResidentMemory().current);
    std::fflush(stdout);
    onButtonClicked(applyButton);
}

// Ends the program as closing the window does, with status 1 when OpenGL reported an error.
void App::endSoak() {
    const ResidentMemory memory = readResidentMemory();
    const double seconds = secondsBetween(soak.start, Soak::Clock::now());
    std::printf("Soak: resident memory at the first frame after the first restart %ld KiB, after the last "
                "%ld KiB (%+.1f %%), at the end %ld KiB, peak %ld KiB\n",
                soak.residentAfterFirstRestart, soak.residentAfterLastRestart,
                100.0 * double(soak.residentAfterLastRestart - soak.residentAfterFirstRestart) /
                    double(soak.residentAfterFirstRestart),
                memory.current, memory.peak);
    // The size is the run's; the window also takes 5/4 of it at times.
    std::printf("%squillvane: soak of %.0f s, %d frames at %dx%d, %d restarts, %.1f frames/s, %u OpenGL errors\n",
                soak.glErrorMessages.c_str(), seconds, soak.frames, run.size.width, run.size.height, soak.restarts,
                seconds > 0 ? soak.frames / seconds : 0.0, soak.glErrors);
    std::fflush(stdout);
    closeWindow(true);
    if (soak.glErrors) postQuitMessage(1);
}
