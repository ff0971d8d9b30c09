#include "demo/SoakRun.h"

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

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Out along the corridor and back, turning a little; collisions keep the camera inside.
void flyLoop(App &app, double seconds) {
    const double lap = std::fmod(seconds, LoopSeconds) / LoopSeconds;
    const float along = float(1 - std::fabs(2 * lap - 1));
    flyFromStart(app, float(lap) * 6.2831853f, 600 * along);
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

void SoakRun::checkGlErrors() {
    unsigned first = 0;
    unsigned count = app.device->takeGlErrors(first);
    if (!count) return;
    if (glErrors < KeptErrorMessages) {
        char message[96];
        std::snprintf(message, sizeof(message), "OpenGL error 0x%04X after frame %d (%u raised)\n", first, frames,
                      count);
        glErrorMessages += message;
    }
    glErrors += count;
}

void SoakRun::framePresented() {
    const Clock::time_point now = Clock::now();
    if (!started) {
        started = true;
        start = lastToggle = lastResize = lastRestart = now;
    }
    frames++;
    cycleFrames++;
    checkGlErrors();
    if (restarts > 0 && cycleFrames == 1) {
        // A cycle's intervals count from its first frame, not from the restart and the loading before it.
        lastRestart = now;
        const long resident = readResidentMemory().current;
        if (restarts == 1) residentAfterFirstRestart = resident;
        if (ending) {
            residentAfterLastRestart = resident;
            return end();
        }
    }
    flyLoop(app, secondsBetween(start, now));

    // The run ends with one more restart, so that its last memory reading is taken where the first
    // was: a new cycle's first frame.
    const bool quick = plan.soakRestarts > 0;
    const bool timeUp = plan.soakSeconds > 0 && secondsBetween(start, now) >= plan.soakSeconds;
    const bool restartDue = secondsBetween(lastRestart, now) >= (quick ? QuickRestartSeconds : RestartSeconds);
    if (timeUp || (restartDue && quick && restarts + 1 >= plan.soakRestarts)) {
        ending = true;
        return restartDevice();
    }
    if (restartDue) return restartDevice();

    if (secondsBetween(lastToggle, now) >= (quick ? QuickRestartSeconds / 3 : ToggleSeconds)) {
        lastToggle = now;
        app.edgeCheckBox->checked = !app.edgeCheckBox->checked;
    }
    if (secondsBetween(lastResize, now) >= (quick ? QuickRestartSeconds / 2 : ResizeSeconds)) {
        lastResize = now;
        largeSize = !largeSize;
        const int scale = largeSize ? 5 : 4;
        setClientSize(app.window, plan.size.width * scale / 4, plan.size.height * scale / 4);
    }
}

// Restarts the device the way the options dialog's Apply does.
void SoakRun::restartDevice() {
    restarts++;
    cycleFrames = 0;
    largeSize = false;  // the new window has the size the run asked for
    // Read before the restart, unlike the summary's readings, which are taken at the first frame after one.
    std::printf("Soak: restart %d after %d frames, resident before the restart %ld KiB\n", restarts, frames,
                readResidentMemory().current);
    std::fflush(stdout);
    app.onButtonClicked(app.applyButton);
}

void SoakRun::end() {
    const ResidentMemory memory = readResidentMemory();
    const double seconds = secondsBetween(start, Clock::now());
    std::printf("Soak: resident memory at the first frame after the first restart %ld KiB, after the last "
                "%ld KiB (%+.1f %%), at the end %ld KiB, peak %ld KiB\n",
                residentAfterFirstRestart, residentAfterLastRestart,
                100.0 * double(residentAfterLastRestart - residentAfterFirstRestart) /
                    double(residentAfterFirstRestart),
                memory.current, memory.peak);
    // The size is the run's; the window also takes 5/4 of it at times.
    std::printf("%squillvane: soak of %.0f s, %d frames at %dx%d, %d restarts, %.1f frames/s, %u OpenGL errors\n",
                glErrorMessages.c_str(), seconds, frames, plan.size.width, plan.size.height, restarts,
                seconds > 0 ? frames / seconds : 0.0, glErrors);
    std::fflush(stdout);
    app.closeWindow(true);
    if (glErrors) postQuitMessage(1);
}
