// The data generator on a full disk: the file that can't be written is named with the reason, the
// program ends with status 1, and no file cut short is left for the build to take as made.
#include "tests/platform/FailingWrites.h"
#include "tests/platform/RunCommand.h"
#include "tests/platform/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs the generator into the folder; its exit status and everything it printed.
int runGenerator(const TemporaryFolder &folder, std::string &output) {
    return runCommand(std::string(QV_DATA_GENERATOR) + " '" + folder.root() + "' '" + folder.path("previews") + "'",
                      output);
}

TEST(DataGenerator, AFileThatCantBeWrittenFailsTheRunByName) {
    // The scene as text, the glyph table as bytes, the contact sheet as the last PNG.
    const char *const devices[] = {"Models/Corridor2/MapFixed.obj", "Textures/Fonts/Future.font",
                                   "previews/contact-sheet.png"};
    for (const char *name : devices) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        for (const char *made : {"Models", "Models/Corridor2", "Textures", "Textures/Fonts", "previews"})
            mkdir(folder.path(made).c_str(), 0700);
        const std::string path = folder.path(name);
        ASSERT_TRUE(makeFullDevice(path)) << "no device node can be made here";
        std::string output;
        EXPECT_EQ(runGenerator(folder, output), 1);
        EXPECT_NE(output.find("Couldn't write \"" + path + "\": No space left on device"), std::string::npos)
            << output;
        EXPECT_TRUE(isCharacterDevice(path));
    }

    // The disk fills while the scene is written (it is far larger than the limit).
    TemporaryFolder folder;
    const std::string scene = folder.path("Models/Corridor2/MapFixed.obj");
    std::string output;
    int status;
    {
        FileSizeLimit limit(16384);
        status = runGenerator(folder, output);
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("Couldn't write \"" + scene + "\": File too large"), std::string::npos) << output;
    EXPECT_FALSE(TemporaryFolder::exists(scene)) << "the scene cut short is gone";
}

}  // namespace
