// What a soak run keeps between frames and device cycles: when each periodic change last happened,
// the counts, the resident memory after the first restart and the OpenGL errors seen.
#pragma once

#include <chrono>
#include <string>

// The process's resident memory now and at its peak, in KiB, from /proc/self/status; 0 when unknown.
struct ResidentMemory {
    long current = 0, peak = 0;
};
ResidentMemory readResidentMemory();

struct Soak {
    using Clock = std::chrono::steady_clock;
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
