// The soak run: the camera flies a fixed loop for as long as the run lasts while the edge pass is
// switched, the window resized and the device restarted through the options dialog's Apply, each at
// its own interval; at the end the memory, frame and restart counts and OpenGL errors are printed.
#pragma once

#include <chrono>
#include <string>

class App;
struct DemoRun;

// The process's resident memory now and at its peak, in KiB, from /proc/self/status; 0 when unknown.
struct ResidentMemory {
    long current = 0, peak = 0;
};
ResidentMemory readResidentMemory();

class SoakRun {
public:
    // The plan's soak seconds or restarts and its window size, read as the run goes.
    SoakRun(App &app, const DemoRun &plan) : app(app), plan(plan) {}
    SoakRun(const SoakRun &) = delete;
    SoakRun &operator=(const SoakRun &) = delete;

    // The run's step after each presented frame: its flight, its error check, its changes and its end.
    void framePresented();

private:
    using Clock = std::chrono::steady_clock;

    void checkGlErrors();
    void restartDevice();
    // Ends the program as closing the window does, with status 1 when OpenGL reported an error.
    void end();

    App &app;
    const DemoRun &plan;
    // When each periodic change last happened.
    Clock::time_point start, lastToggle, lastResize, lastRestart;
    bool started = false;
    bool largeSize = false;  // the window has the second of the two sizes
    bool ending = false;     // the last restart is under way; the run ends at its first frame
    int frames = 0, restarts = 0;
    int cycleFrames = 0;  // drawn since the last restart
    // KiB at the first frame after the first and after the last restart: both at the same point of
    // a device cycle, with the window at its first size.
    long residentAfterFirstRestart = 0, residentAfterLastRestart = 0;
    unsigned glErrors = 0;
    std::string glErrorMessages;  // the first few, one a line
};
