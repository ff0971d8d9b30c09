// What the command line asks of one run of the demo: the options of any run, the edge pass, and the
// runs of the demo's own, the evaluation and the soak; or, unasked, the unattended fly-through.
#pragma once

#include "framework/RunOptions.h"

#include <string>

struct DemoRun : RunOptions {
    int edgePass = -1;  // -1: as the check box starts, 0 off, 1 on
    bool flyThrough = false;  // two screenshots, edge pass off then on
    std::string flyThroughFolder;
    bool evaluate = false;  // the edge pass's quality and cost over the poses of PoseFileName
    std::string evaluationFolder = "evaluation";
    // The soak run: a flight that goes on, with the edge pass, the window size and the device changed
    // at intervals, until soakSeconds have passed or, given, soakRestarts restarts are done.
    int soakSeconds = 0, soakRestarts = 0;
    bool soaking() const { return soakSeconds > 0 || soakRestarts > 0; }
    // Asked on the command line to draw offscreen: the evaluation always is.
    bool offscreenAsked() const { return headless || evaluate; }
};

// The evaluation's camera poses, beside the program.
extern const char *const PoseFileName;

// Reads the arguments after the program name. False with a message in `error` for a bad option or
// value, and for options that can't go together: two of --evaluate, --soak and --restarts, or an
// option that the chosen run would ignore. `help` is set for --help.
bool parseDemoRun(int argc, const char *const *argv, DemoRun &run, bool &help, std::string &error);
std::string demoUsage();

// What the command line left open, decided in one place once it is known whether a display could be
// opened: the program started without arguments and without a display flies through the scene, the
// evaluation and the soak have a size of their own, and the names are made absolute.
void finishDemoRun(DemoRun &run, bool noDisplay, bool noArguments, const std::string &startFolder);
