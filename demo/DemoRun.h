// What the command line asks of one run of the demo: window size, camera start, the edge pass, how
// many frames to draw and where to save the last one, or the unattended fly-through.
#pragma once

#include "math/Vector.h"

#include <string>

struct DemoRun {
    bool headless = false;
    int width = 0, height = 0;  // 0: the stored setting
    bool cameraGiven = false;
    vec3 cameraPosition;
    float pitch = 0, yaw = 0;
    int edgePass = -1;  // -1: as the check box starts, 0 off, 1 on
    int frames = 0;     // 0: until the user quits
    std::string screenshot;  // absolute path, ending in .png or .dds
    bool flyThrough = false;  // two screenshots, edge pass off then on
    std::string flyThroughFolder;
    bool evaluate = false;  // the edge pass's quality and cost over the poses of PoseFileName
    std::string evaluationFolder = "evaluation";
    // The soak run: a flight that goes on, with the edge pass, the window size and the device changed
    // at intervals, until soakSeconds have passed or, given, soakRestarts restarts are done.
    int soakSeconds = 0, soakRestarts = 0;
    bool soaking() const { return soakSeconds > 0 || soakRestarts > 0; }
};

// The evaluation's camera poses, beside the program.
extern const char *const PoseFileName;

// Reads the arguments after the program name. False with a message in `error` for a bad option or
// value, and for options that can't go together: two of --evaluate, --soak and --restarts, or an
// option that the chosen run would ignore. `help` is set for --help.
bool parseDemoRun(int argc, const char *const *argv, DemoRun &run, bool &help, std::string &error);
// Whether the name ends in the extension, in any case: "SHOT.DDS" ends in ".dds".
bool hasExtension(const std::string &name, const char *extension);
const char *demoUsage();
