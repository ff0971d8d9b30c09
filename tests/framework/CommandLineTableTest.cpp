// The command line read and explained by a table of options: values that may be left out, the
// readers' refusals, which runs go together, and the usage written from the same table.
#include "framework/CommandLine.h"
#include "framework/RunOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A value that may be left out, kept as given or as "(none)": a layer's own reader.
bool readOptional(const char *value, void *target, const void *, std::string &) {
    *static_cast<std::string *>(target) = value ? value : "(none)";
    return true;
}

// The general options and a few of a program's own: two runs of their own, one with an option of its
// own and one it has no use for, and an option whose value may be left out.
struct ProgramRun : RunOptions {
    bool measure = false, timings = false;
    int loops = 0;
    std::string split, result = "result.csv";

    Array<CommandLineOption> table() {
        Array<CommandLineOption> options;
        addRunOptions(options, *this);
        static const char *const csv[] = {".csv", nullptr};
        const CommandLineOption rows[] = {
            {"--split", "[X]", "split the screen, at X of its width", {readOptional, &split, nullptr}},
            {"--measure", nullptr, "measure, headless", setsFlag(measure), OptionScope::OwnRun, "--camera",
             "--result"},
            {"--result", "FILE.csv", "the measurement's table", setsFileName(result, csv)},
            {"--loop", "N", "fly N loops", setsCount(loops), OptionScope::OwnRun},
            {"--timings", nullptr, "show the passes' times", setsFlag(timings)},
        };
        for (const CommandLineOption &row : rows) options.add(row);
        return options;
    }
};

// Words separated by spaces, as a shell would pass them.
bool parse(const std::string &line, ProgramRun &run, std::string &error, bool &help) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    std::vector<const char *> argv;
    for (const std::string &word : words) argv.push_back(word.c_str());
    return parseCommandLine(int(argv.size()), argv.data(), run.table(), help, error);
}

std::string errorOf(const std::string &line) {
    ProgramRun run;
    std::string error;
    bool help;
    return parse(line, run, error, help) ? "" : error;
}

TEST(CommandLineTableTest, AValueThatMayBeLeftOutIsNotTheNextOption) {
    const struct {
        const char *line, *split;
        bool timings;
    } cases[] = {
        {"--split 0.25 --timings", "0.25", true},
        {"--split --timings", "(none)", true},
        {"--timings --split", "(none)", true},
        {"--split", "(none)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        ProgramRun run;
        std::string error;
        bool help;
        ASSERT_TRUE(parse(c.line, run, error, help)) << error;
        EXPECT_EQ(run.split, c.split);
        EXPECT_EQ(run.timings, c.timings);
    }
    // A value that must be given is taken whatever it looks like.
    ProgramRun run;
    std::string error;
    bool help;
    ASSERT_TRUE(parse("--measure --result --x.CSV", run, error, help)) << error;
    EXPECT_EQ(run.result, "--x.CSV");
    EXPECT_TRUE(run.measure);
}

TEST(CommandLineTableTest, ValuesAreReadOrRefusedWithWhatTheOptionNeeds) {
    ProgramRun run;
    std::string error;
    bool help;
    ASSERT_TRUE(parse("--size 16x100000 --frames 100000 --camera 1,-2,3e2,0.5,-0.25 --screenshot a.DdS",
                      run, error, help))
        << error;
    EXPECT_EQ(run.size.width, 16);
    EXPECT_EQ(run.size.height, 100000);
    EXPECT_EQ(run.frames, 100000);
    EXPECT_TRUE(run.camera.given);
    EXPECT_EQ(run.camera.position.z, 300);
    EXPECT_EQ(run.camera.yaw, -0.25f);
    EXPECT_EQ(run.screenshot, "a.DdS");
    EXPECT_FALSE(help);

    const std::pair<const char *, const char *> refused[] = {
        {"--frames 0", "--frames needs a positive count"},
        {"--frames 100001", "--frames needs a positive count"},
        {"--loop 3x", "--loop needs a positive count"},
        {"--size 15x480", "--size needs WxH, for example 640x480"},
        {"--size 640x480x2", "--size needs WxH, for example 640x480"},
        {"--camera 1,2,3,4,inf", "--camera needs x,y,z,pitch,yaw, five finite numbers"},
        {"--camera 1,2,3,4,5,", "--camera needs x,y,z,pitch,yaw, five finite numbers"},
        {"--screenshot", "--screenshot needs a file name"},
        {"--screenshot shot.jpeg", "--screenshot needs a name ending in .png or .dds, not \"shot.jpeg\""},
        {"--measure --result table.txt", "--result needs a name ending in .csv, not \"table.txt\""},
        {"--headless --play", "unknown option --play"},
    };
    for (const auto &[line, message] : refused) EXPECT_EQ(errorOf(line), message) << line;
}

TEST(CommandLineTableTest, ARunOfItsOwnGoesWithNoneOfTheOptionsItWouldIgnore) {
    const std::pair<const char *, const char *> cases[] = {
        {"--measure --result m.csv --split --headless --size 64x48", ""},
        {"--loop 2 --camera 0,0,0,0,0", ""},
        {"--frames 3 --screenshot s.png --camera 0,0,0,0,0", ""},
        {"--loop 2 --measure", "--measure and --loop can't be combined: each is a run of its own"},
        {"--measure --frames 3", "--frames doesn't apply to --measure"},
        {"--loop 1 --screenshot s.png", "--screenshot doesn't apply to --loop"},
        {"--measure --camera 0,0,0,0,0", "--camera doesn't apply to --measure"},
        // What the frames run takes is named first, then what the chosen run has no use for.
        {"--measure --camera 0,0,0,0,0 --screenshot s.png", "--screenshot doesn't apply to --measure"},
        {"--loop 1 --result m.csv", "--result doesn't apply to --loop"},
        {"--result m.csv", "--result is for --measure only"},
    };
    for (const auto &[line, message] : cases) EXPECT_EQ(errorOf(line), message) << line;

    // With --help nothing is run, so nothing is refused for going together; a bad option still is.
    ProgramRun run;
    std::string error;
    bool help;
    EXPECT_TRUE(parse("--measure --loop 2 --help", run, error, help)) << error;
    EXPECT_TRUE(help);
    EXPECT_FALSE(parse("--help --size 1", run, error, help));
}

TEST(CommandLineTableTest, TheUsageListsEveryOptionWithItsHelpWrappedAndTheRunsOfTheirOwn) {
    ProgramRun run;
    const std::string usage = commandLineUsage("program", run.table(), "Notes after the options, wrapped as well.");
    const std::string expected =
        "Usage: program [options]\n"
        "  --help                     show this text\n"
        "  --headless                 draw offscreen, without a window on the display\n"
        "  --size WxH                 window size in pixels\n"
        "  --frames N                 end after N frames (60 when headless)\n"
        "  --camera x,y,z,pitch,yaw   camera start pose (angles in radians)\n"
        "  --screenshot FILE          save the last frame; FILE ends in .png or .dds\n"
        "  --split [X]                split the screen, at X of its width\n"
        "  --measure                  measure, headless\n"
        "  --result FILE.csv          the measurement's table\n"
        "  --loop N                   fly N loops\n"
        "  --timings                  show the passes' times\n"
        "--measure and --loop are runs of their own: one of them at a time, without --frames or\n"
        "--screenshot. Notes after the options, wrapped as well.\n";
    EXPECT_EQ(usage, expected);

    // A help longer than a line goes on under its start.
    Array<CommandLineOption> options;
    bool flag;
    const std::string help(30, 'h');
    const std::string longHelp = help + " " + help + " " + help;
    options.add({"--long", nullptr, longHelp.c_str(), setsFlag(flag), OptionScope::OwnRun});
    EXPECT_EQ(commandLineUsage("p", options, "Notes."),
              "Usage: p [options]\n"
              "  --help   show this text\n"
              "  --long   " + help + " " + help + "\n" +
              std::string(11, ' ') + help + "\n"
              "--long is a run of its own. Notes.\n");
}

}  // namespace
