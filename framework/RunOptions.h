// What the command line asks of a run of any application: drawing offscreen, the window size, the
// camera's start, how many frames to draw and where to save the last one. The options' rows, and
// what follows from them once the run is known.
#pragma once

#include "framework/CommandLine.h"
#include "math/Vector.h"

#include <string>

struct WindowSize {
    int width = 0, height = 0;
};

struct CameraStart {
    bool given = false;
    vec3 position;
    float pitch = 0, yaw = 0;  // radians
};

struct RunOptions {
    bool headless = false;
    WindowSize size;  // 0 x 0: the stored setting
    int frames = 0;   // 0: until the user quits
    CameraStart camera;
    std::string screenshot;  // ending in .png or .dds
};

// --headless, --size, --frames, --camera and --screenshot, for the application's table.
void addRunOptions(Array<CommandLineOption> &options, RunOptions &run);

// A name relative to where the program was started made absolute, as the program runs in its own folder.
std::string absolutePath(const std::string &name, const std::string &startFolder);

// What the command line left open, once the run is known: the screenshot's name made absolute, and
// offscreen, where nobody can close the window, a run that doesn't end by itself ends after 60 frames.
void finishRunOptions(RunOptions &run, const std::string &startFolder, bool endsByItself);
