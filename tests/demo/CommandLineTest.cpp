// The program's command line, run by run through the real program headless, each in a folder of its
// own: what it refuses before drawing (status 2), what it draws and writes (status 0), and what fails
// with the file and the reason named (status 1); every run that draws ends with one line telling
// what it drew and wrote.
#include "tests/demo/RunProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CommandLineCase {
    const char *name;
    // "@" stands for the run's folder, also in the texts and the file below.
    const char *arguments;
    int status;
    std::vector<const char *> printed;  // each is in the output
    const char *notPrinted = nullptr;    // nor is this, when given
    const char *file = nullptr;          // a file the run writes, or not when `fileStart` is null
    const char *fileStart = nullptr;     // its first bytes
    const char *folderBefore = nullptr;  // a folder made in the run's folder before the run, when given
};

std::string inFolder(const std::string &text, const std::string &folder) {
    std::string result;
    for (char c : text) result += c == '@' ? folder : std::string(1, c);
    return result;
}

// Named by its arguments in the test's name.
void PrintTo(const CommandLineCase &c, std::ostream *out) { *out << '"' << c.arguments << '"'; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, EndsWithTheStatusTheMessageAndTheFiles) {
    const CommandLineCase &c = GetParam();
    TemporaryFolder folder;
    ASSERT_FALSE(folder.root().empty());
    const std::string &root = folder.root();
    if (c.folderBefore) {
        ASSERT_EQ(mkdir(inFolder(c.folderBefore, root).c_str(), 0755), 0);
    }
    std::string output;
    const int status = runProgram(inFolder(c.arguments, root), output, root);
    EXPECT_EQ(status, c.status) << output;
    for (const char *text : c.printed) EXPECT_NE(output.find(inFolder(text, root)), std::string::npos) << output;
    if (c.notPrinted) {
        EXPECT_EQ(output.find(inFolder(c.notPrinted, root)), std::string::npos) << output;
    }
    if (c.status == 2) {
        // Refused before anything was drawn.
        EXPECT_NE(output.find("Usage:"), std::string::npos) << output;
        EXPECT_EQ(output.find(" frames at "), std::string::npos) << output;
    } else {
        const size_t lastLine = output.rfind('\n', output.size() - 2);
        const std::string last = output.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
        EXPECT_EQ(last.rfind("quillvane: ", 0), 0u) << "the run's last line\n" << output;
    }
    if (c.file) {
        const std::string path = inFolder(c.file, root);
        const std::string bytes = TemporaryFolder::read(path);
        if (c.fileStart) {
            EXPECT_EQ(bytes.substr(0, std::string(c.fileStart).size()), c.fileStart) << path;
        } else {
            struct stat about;
            EXPECT_TRUE(stat(path.c_str(), &about) != 0 || S_ISDIR(about.st_mode)) << path << " was written";
        }
    }
}

const char *const Png = "\x89PNG", *const Dds = "DDS ";

const CommandLineCase cases[] = {
    // The name's extension picks the format; another is refused, before any drawing.
    {"OtherExtension", "--headless --frames 2 --screenshot shot.jpg", 2,
     {"quillvane: --screenshot needs a name ending in .png or .dds, not \"shot.jpg\""}, nullptr, "@/shot.jpg"},
    {"NoExtension", "--headless --frames 2 --screenshot shot", 2, {"ending in .png or .dds"}, nullptr, "@/shot"},
    {"FolderWithoutExtension", "--headless --frames 2 --screenshot @", 2, {"ending in .png or .dds"}},
    {"PngAnyCase", "--headless --size 160x120 --frames 2 --screenshot shot.PnG", 0,
     {"quillvane: 2 frames at 160x120, edge pass on, ", " frames/s; wrote @/shot.PnG\n"}, "Error", "@/shot.PnG", Png},
    {"DdsAnyCase", "--headless --size 160x120 --frames 2 --edge-aa off --screenshot SHOT.DDS", 0,
     {"quillvane: 2 frames at 160x120, edge pass off, ", "; wrote @/SHOT.DDS\n"}, "Error", "@/SHOT.DDS", Dds},
    {"NoScreenshot", "--headless --size 160x120 --frames 2", 0, {"quillvane: 2 frames at 160x120, edge pass on, "},
     "wrote"},

    // A picture that can't be written fails the run, naming the file and the reason.
    {"MissingFolder", "--headless --size 160x120 --frames 2 --screenshot @/missing/shot.png", 1,
     {"Error: Couldn't write \"@/missing/shot.png\": No such file or directory",
      "frames/s; couldn't write @/missing/shot.png\n"},
     "wrote", "@/missing/shot.png"},
    {"FolderAsTheName", "--headless --size 160x120 --frames 2 --screenshot shots.png", 1,
     {"Error: Couldn't write \"@/shots.png\": Is a directory", "frames/s; couldn't write @/shots.png\n"}, "wrote",
     "@/shots.png", nullptr, "@/shots.png"},
    // With no display and no options: the fly-through, stopped by its first picture.
    {"FlyThroughPictureFolderAsTheName", "", 1,
     {"Error: Couldn't write \"@/quillvane-edges-off.png\": Is a directory",
      "quillvane: 91 frames at 640x480, edge pass on in 90, ", "; couldn't write @/quillvane-edges-off.png\n"},
     "wrote", "@/quillvane-edges-on.png", nullptr, "@/quillvane-edges-off.png"},

    // A pose that can't be drawn is refused; a finite one outside the scene is drawn with a warning.
    {"NanCamera", "--headless --frames 2 --camera nan,30,0,0,0", 2,
     {"quillvane: --camera needs x,y,z,pitch,yaw, five finite numbers"}},
    {"InfiniteAngle", "--headless --frames 2 --camera 1992,30,-432,inf,0", 2, {"five finite numbers"}},
    {"TooLargeForAFloat", "--headless --frames 2 --camera 1e39,30,0,0,0", 2, {"five finite numbers"}},
    {"CameraOutsideTheScene", "--headless --size 160x120 --frames 2 --camera 99999,30,-1e4,0,0 --screenshot shot.png",
     0,
     {"quillvane: warning: the camera at (99999, 30, -10000) is outside the scene, which spans (",
      "; wrote @/shot.png\n"},
     nullptr, "@/shot.png", Png},
    {"CameraInsideTheScene", "--headless --size 160x120 --frames 2 --camera 1992,30,-432,0,0", 0,
     {"quillvane: 2 frames at 160x120"}, "warning"},

    // A soak that counts restarts: one line at each, the readings to compare, and its last line.
    {"Restarts", "--headless --size 64x48 --restarts 2", 0,
     {"Soak: restart 1 after ", "Soak: restart 2 after ", "Soak: resident memory at the first frame after the first",
      "quillvane: soak of ", " frames at 64x48, 2 restarts, ", " frames/s, 0 OpenGL errors\n"},
     "Soak: restart 3"},

    // Each run does one thing.
    {"EvaluateAndSoak", "--evaluate --soak 5", 2, {"quillvane: --evaluate and --soak can't be combined"}},
    {"EvaluateAndRestarts", "--restarts 3 --evaluate", 2, {"quillvane: --evaluate and --restarts can't be combined"}},
    {"SoakAndRestarts", "--soak 5 --restarts 3", 2, {"quillvane: --soak and --restarts can't be combined"}},
    {"SoakForFrames", "--soak 5 --frames 10", 2, {"quillvane: --frames doesn't apply to --soak"}},
    {"EvaluationScreenshot", "--evaluate --screenshot shot.png", 2, {"quillvane: --screenshot doesn't apply to --evaluate"},
     nullptr, "@/shot.png"},
    {"EvaluationCamera", "--evaluate --camera 0,30,0,0,0", 2, {"quillvane: --camera doesn't apply to --evaluate"}},
    {"OutWithoutEvaluation", "--headless --frames 2 --out results", 2, {"quillvane: --out is for --evaluate only"}},
};

std::string caseName(const ::testing::TestParamInfo<CommandLineCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, CommandLineTest, ::testing::ValuesIn(cases), caseName);

}  // namespace
