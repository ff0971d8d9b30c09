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
        std::fprintf(stderr, "quillvane: %s\n%s", error.c_str(), demoUsage());
        return 2;
    }
    if (help) {
        std::fputs(demoUsage(), stdout);
        return 0;
    }
    if (run.evaluate) {
        run.headless = true;
        if (run.width == 0) run.width = 640, run.height = 480;
    }
    if (run.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The program runs in its own folder, so names given relative to where it was started are
    // made absolute first.
    const std::string startFolder = currentFolder();
    if (!run.screenshot.empty() && run.screenshot[0] != '/') run.screenshot = startFolder + "/" + run.screenshot;
    if (run.evaluationFolder[0] != '/') run.evaluationFolder = startFolder + "/" + run.evaluationFolder;
    // Whether there is a display is told by the video driver that opened: SDL falls back to its
    // offscreen one by itself when the display named can't be opened.
    if (!run.headless && startVideoSystem() && isHeadless()) {
        if (displayAvailable() && namedDisplay())
            std::fprintf(stderr, "quillvane: no display at %s; drawing offscreen\n", namedDisplay());
        run.headless = true;
        if (argc == 1) {
            run.flyThrough = true;
            run.flyThroughFolder = startFolder;
        }
    }
    // Offscreen nobody can close the window, so such a run ends by itself.
    if (run.headless && !run.flyThrough && !run.soaking() && run.frames == 0) run.frames = 60;
    // A soak run's two window sizes are made from a known one, not from whatever size was stored.
    if (run.soaking() && run.width == 0) {
        run.width = 640;
        run.height = 480;
    }
    app = new App(run);
    return runApplication();
}
