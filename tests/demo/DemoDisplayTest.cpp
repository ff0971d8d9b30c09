// The program itself on the displays it meets: offscreen, where there is no screen to fit and every
// size is drawn as asked; with DISPLAY naming no X server, where it runs as with no display at all;
// and in a window on an X server whose screen is smaller than the size asked for (xvfb-run). Each
// run has a folder and a settings file of its own; pictures are measured with ImageMagick.
#include "tests/demo/CsvCells.h"
#include "tests/platform/RunCommand.h"
#include "tests/platform/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string programFolder = QV_PROGRAM_DIR;

bool exists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// "WxH" of a picture as ImageMagick reads it.
std::string pictureSize(const std::string &path) {
    std::string size;
    return runCommand("identify -format %wx%h '" + path + "'", size) == 0 ? size : "unreadable: " + size;
}

size_t occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

class DemoDisplayTest : public ::testing::Test {
protected:
    // Runs the program started in the test's folder, with `launcher` (environment settings, a
    // wrapper) in front; a run that doesn't end by itself is stopped after 5 minutes (status 124).
    int run(const std::string &launcher, const std::string &options, std::string &output,
            const std::string &program = programFolder + "/quillvane") {
        return runCommand("cd '" + folder.root() + "' && " + launcher + " QV_REGISTRY_FILE='" +
                              folder.path("settings.reg") + "' timeout 300 '" + program + "' " + options,
                          output);
    }
    TemporaryFolder folder;
};

TEST_F(DemoDisplayTest, OffscreenEverySizeIsDrawnAsAsked) {
    for (const char *size : {"1280x720", "1920x1080"}) {
        SCOPED_TRACE(size);
        const std::string picture = folder.path("shot.png");
        std::string output;
        EXPECT_EQ(run("SDL_VIDEODRIVER=offscreen", std::string("--headless --frames 2 --size ") + size +
                                                       " --screenshot " + picture, output),
                  0)
            << output;
        EXPECT_EQ(pictureSize(picture), size);
        EXPECT_EQ(output.find("doesn't fit"), std::string::npos) << output;
    }
}

// On a copy of the program's folder with one camera pose, so that the evaluation is short.
TEST_F(DemoDisplayTest, TheEvaluationRunsAtTheSizeAsked) {
    ASSERT_EQ(mkdir(folder.path("bin").c_str(), 0755), 0);
    for (const char *data : {"Models", "Textures"})
        ASSERT_EQ(symlink((programFolder + "/../" + data).c_str(), folder.path(data).c_str()), 0);
    for (const std::string shader : {"FillBuffers.shd", "Ambient.shd", "Lighting.shd", "ZORM.shd"})
        ASSERT_EQ(symlink((programFolder + "/" + shader).c_str(), (folder.root() + "/bin/" + shader).c_str()), 0);
    // The program finds its data from where its file is, so it is a second name of the same file.
    const std::string program = folder.path("bin/quillvane");
    ASSERT_EQ(link((programFolder + "/quillvane").c_str(), program.c_str()), 0);
    TemporaryFolder::write(folder.path("bin/poses.txt"), "start 1992 30 -432 0.078 0.62\n");

    std::string output;
    ASSERT_EQ(run("SDL_VIDEODRIVER=offscreen", "--evaluate --size 1280x720 --out evaluation", output, program), 0)
        << output;
    EXPECT_NE(output.find("evaluation at 1280x720,"), std::string::npos) << output;
    std::stringstream csv(TemporaryFolder::read(folder.path("evaluation/evaluation.csv")));
    std::string header, row;
    ASSERT_TRUE(std::getline(csv, header) && std::getline(csv, row));
    const std::vector<std::string> names = csvCells(header), cells = csvCells(row);
    ASSERT_EQ(names.size(), cells.size());
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2] + "=" + cells[cells.size() - 2], "width=1280");
    EXPECT_EQ(names.back() + "=" + cells.back(), "height=720");
}

// SDL opens its offscreen driver by itself when the X server named isn't there. Without options
// that is the fly-through with its two pictures; with options a run that ends after 60 frames.
TEST_F(DemoDisplayTest, ADisplayWithNoServerRunsAsWithNoDisplay) {
    int number = 90;
    while (exists("/tmp/.X11-unix/X" + std::to_string(number)) || exists("/tmp/.X" + std::to_string(number) + "-lock"))
        number++;
    const std::string display = ":" + std::to_string(number);
    const std::string launcher = "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + display;
    const std::string notice = "quillvane: no display at " + display + "; drawing offscreen\n";

    std::string output;
    EXPECT_EQ(run(launcher, "", output), 0) << output;
    EXPECT_EQ(occurrences(output, notice), 1u) << output;
    EXPECT_NE(output.find("quillvane: 92 frames at 640x480, "), std::string::npos) << output;
    for (const char *picture : {"quillvane-edges-off.png", "quillvane-edges-on.png"})
        EXPECT_EQ(pictureSize(folder.path(picture)), "640x480") << picture;

    EXPECT_EQ(run(launcher, "--size 160x120 --screenshot last.png", output), 0) << output;
    EXPECT_EQ(occurrences(output, notice), 1u) << output;
    EXPECT_NE(output.find("quillvane: 60 frames at 160x120, "), std::string::npos) << output;
    EXPECT_EQ(pictureSize(folder.path("last.png")), "160x120");
}

// The window is shrunk to the 800x600 screen and says so; the frame it draws has the window's size.
TEST_F(DemoDisplayTest, AWindowLargerThanTheScreenIsShrunkAndSaysSo) {
    std::string output;
    EXPECT_EQ(run("xvfb-run -a -s '-screen 0 800x600x24' env -u SDL_VIDEODRIVER",
                  "--size 1280x720 --frames 3 --screenshot window.png", output),
              0)
        << output;
    EXPECT_NE(output.find("Note: a window of 1280x720 doesn't fit on the screen; it is 800x600\n"), std::string::npos)
        << output;
    EXPECT_EQ(pictureSize(folder.path("window.png")), "800x600");
}

}  // namespace
