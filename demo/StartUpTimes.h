// How long each step of the demo's start-up took, in seconds: what makes the wait before the first
// frame, for the start-up benchmark.
#pragma once

#include <chrono>

struct StartUpTimes {
    double sceneRead = 0, bspBuild = 0, faceFrames = 0, shaders = 0, textures = 0, edgeBuffer = 0;
};

// Adds the time from its construction to its end to one of the record's steps.
class StartUpStep {
public:
    explicit StartUpStep(double &step) : step(step), start(std::chrono::steady_clock::now()) {}
    ~StartUpStep() { step += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    StartUpStep(const StartUpStep &) = delete;
    StartUpStep &operator=(const StartUpStep &) = delete;

private:
    double &step;
    std::chrono::steady_clock::time_point start;
};
