// Runs the quillvane program the build made, offscreen, with a settings store of its own, for the
// tests of the program's command line and of its runs.
#pragma once

#include "tests/platform/RunCommand.h"
#include "tests/platform/TemporaryFolder.h"

#include <string>

// Runs the program with these options, started in `startFolder` when one is given; its exit status,
// and what it printed on standard output and error.
inline int runProgram(const std::string &options, std::string &output, const std::string &startFolder = "") {
    TemporaryFolder folder;
    return runCommand((startFolder.empty() ? "" : "cd '" + startFolder + "' && ") +
                          "SDL_VIDEODRIVER=offscreen QV_REGISTRY_FILE='" + folder.path("settings.reg") + "' " +
                          std::string(QV_PROGRAM_DIR) + "/quillvane " + options,
                      output);
}
