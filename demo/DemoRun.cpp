/*
 * Builds the demo's command line from a table of options whose setters write straight into a
 * DemoRun. Parsing and the usage text share that table, so an option added there reaches both.
 * Settling the run comes after parsing, since it tests what the options left in the fields.
 */
#include "demo/DemoRun.h"

namespace {

// After the options' lines of the usage.
const char *const Notes =
    "With no display and no options, a short fly-through saves quillvane-edges-off.png and "
    "quillvane-edges-on.png in the current folder. A run that ends by itself ends with a line of what it "
    "drew and wrote.";

Array<CommandLineOption> demoOptions(DemoRun &run) {
    Array<CommandLineOption> options;
    addRunOptions(options, run);
    const CommandLineOption rows[] = {
        {"--edge-aa", "on|off", "the edge anti-aliasing pass", setsOnOff(run.edgePass)},
        // It has its own poses and draws each with the pass off and on.
        {"--evaluate", nullptr,
         "measure the edge pass's quality and cost over fixed camera poses, headless (640x480 unless --size is "
         "given)",
         setsFlag(run.evaluate), OptionScope::OwnRun, "--camera --edge-aa", "--out"},
        {"--out", "DIR", "the evaluation's folder for its files (default: evaluation)",
         setsName(run.evaluationFolder, "a folder name")},
        {"--soak", "SECONDS",
         "fly on for SECONDS, toggling the edge pass, resizing the window and restarting the device; prints "
         "memory and GL errors",
         setsCount(run.soakSeconds), OptionScope::OwnRun},
        {"--restarts", "N", "soak with a restart after each half second of frames, until N restarts",
         setsCount(run.soakRestarts), OptionScope::OwnRun},
    };
    for (const CommandLineOption &row : rows) options.add(row);
    return options;
}

}  // namespace

const char *const PoseFileName = "poses.txt";

bool parseDemoRun(int argc, const char *const *argv, DemoRun &run, bool &help, std::string &error) {
    return parseCommandLine(argc, argv, demoOptions(run), help, error);
}

std::string demoUsage() {
    DemoRun run;
    return commandLineUsage("quillvane", demoOptions(run), Notes);
}

void finishDemoRun(DemoRun &run, bool noDisplay, bool noArguments, const std::string &startFolder) {
    // From here on headless also covers a missing display, not just what was asked.
    run.headless = run.offscreenAsked() || noDisplay;
    // An option such as --soak given without a display keeps its own run and gets no fly-through.
    if (noDisplay && noArguments) {
        run.flyThrough = true;
        run.flyThroughFolder = startFolder;
    }
    // The evaluation's frames and a soak run's two window sizes are made from a known size, not from
    // whatever size was stored.
    if ((run.evaluate || run.soaking()) && run.size.width == 0) run.size = {640, 480};
    run.evaluationFolder = absolutePath(run.evaluationFolder, startFolder);
    // Comes last because its third argument reads flyThrough, which is settled above.
    finishRunOptions(run, startFolder, run.flyThrough || run.soaking());
}
