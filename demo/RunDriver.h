// The run the command line asked for, followed frame by frame beside the scene: a number of frames
// with a screenshot of the last, the unattended fly-through, the evaluation of the edge pass or the
// soak. Each run but the soak ends with one line of what it drew and wrote; a failed one ends the
// program with status 1.
#pragma once

#include "demo/DemoRun.h"
#include "demo/SoakRun.h"

#include <chrono>
#include <string>

class App;
struct VertexStream;

class RunDriver {
public:
    RunDriver(App &app, const DemoRun &plan) : plan(plan), app(app), soak(app, this->plan) {}
    RunDriver(const RunDriver &) = delete;
    RunDriver &operator=(const RunDriver &) = delete;

    // A camera given on the command line is drawn also outside the scene, but what it sees of the
    // scene is its outer side, if anything, so the user hears of it.
    void warnIfCameraOutside(const VertexStream &positions) const;
    // The command line's size and window mode take the place of the settings' for this run only,
    // from the device's opening until the window closes, when the settings' come back.
    void takeWindowSettings();
    void restoreWindowSettings();
    // The run's time is its drawing's, from the first device cycle's loading on.
    void loaded();
    // After each frame's passes, and after each presented frame.
    void frameDrawn();
    void framePresented();
    // The destroyed window has asked for the program's end with status 0; a failed run takes that back.
    void deviceClosed();

    int framesDrawn() const { return frames; }

    DemoRun plan;

private:
    void evaluate();
    void flyThrough();
    // False, reported, with the run marked failed, when the frame can't be read back or written.
    // Either way the file is noted for the run's last line.
    bool saveFrame(const std::string &path);
    double secondsSinceDrawingBegan() const;
    // The frames drawn and at what size, with or without the edge pass, for how long, and the files
    // written or not.
    void printLastLine(double seconds) const;
    // The window closes at the next message poll, after this frame has been presented.
    void end();

    App &app;
    SoakRun soak;
    int frames = 0;
    bool failed = false;
    std::chrono::steady_clock::time_point drawingBegan;
    int edgePassFrames = 0;
    std::string filesWritten, filesNotWritten;  // names, each after ", "
    // The window mode and size the settings held before the command line's took their place.
    struct {
        bool fullscreen;
        int width, height;
    } storedWindow = {false, 0, 0};
};
