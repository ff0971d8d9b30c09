// The quillvane program: reads the command line, picks the offscreen video driver when asked to or
// when no display could be opened, and runs the demo.
#include "demo/App.h"
#include "framework/EntrySequence.h"
#include "platform/VideoSystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string currentFolder() {
    char path[4096];
    return getcwd(path, sizeof(path)) ? std::string(path) : std::string(".");
}

}  // namespace

int main(int argc, char **argv) {
    DemoRun run;
    bool help = false;
    std::string error;
    if (!parseDemoRun(argc - 1, argv + 1, run, help, error)) {
        std::fprintf(stderr, "quillvane: %s\n%s", error.c_str(), demoUsage().c_str());
        return 2;
    }
    if (help) {
        std::fputs(demoUsage().c_str(), stdout);
        return 0;
    }
    // Whether there is a display is told by the video driver that opened: SDL falls back to its
    // offscreen one by itself when the display named can't be opened.
    bool noDisplay = false;
    if (run.offscreenAsked()) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (startVideoSystem() && isHeadless()) {
        if (displayAvailable() && namedDisplay())
            std::fprintf(stderr, "quillvane: no display at %s; drawing offscreen\n", namedDisplay());
        noDisplay = true;
    }
    finishDemoRun(run, noDisplay, argc == 1, currentFolder());
    app = new App(run);
    return runApplication();
}
