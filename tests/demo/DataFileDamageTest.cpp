// The program itself with one of its data files missing, empty, truncated or overwritten with
// garbage: each run happens in a folder of its own holding the program and its data (hard links,
// the damaged file written anew), headless, with a settings file of the test's own. A file the demo
// needs ends the program with a message naming it, status 1 and the settings file as it was; the
// font is optional, so without a usable one the program runs on.
#include "demo/DemoFiles.h"
#include "tests/platform/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

enum class Damage { Missing, Empty, Truncated, Garbage };

// The data files by the names the program opens them with, from its own folder.
std::vector<std::string> dataFiles() {
    std::vector<std::string> files = {SceneModelFile, "../Textures/Fonts/Future.font", "../Textures/Fonts/Future.dds"};
    for (const MaterialFiles &material : SceneMaterials) {
        files.push_back(material.baseTexture);
        files.push_back(material.heightMap);
    }
    for (const char *shader : ShaderFiles) files.push_back(shader);
    return files;
}

const char *const settings = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n"
                             "\"ShowFPS\"=dword:00000000\n\"WindowedWidth\"=dword:000000a0\n";

// The bytes the damage leaves of a file: a third of it, or as many bytes of noise.
std::string damaged(const std::string &original, Damage damage) {
    if (damage == Damage::Empty) return "";
    if (damage == Damage::Truncated) return original.substr(0, original.size() / 3);
    std::string noise(original.size(), '\0');
    uint32_t state = 12345;
    for (char &c : noise) c = char((state = state * 1664525u + 1013904223u) >> 24);
    return noise;
}

class DataFileDamageTest : public ::testing::TestWithParam<std::tuple<std::string, Damage>> {
protected:
    // The program's folder and the data beside it, as hard links to the build's copies.
    void SetUp() override {
        ASSERT_FALSE(folder.root().empty());
        for (const char *sub : {"/bin", "/Models", "/Models/Corridor2", "/Textures", "/Textures/Fonts"})
            ASSERT_EQ(mkdir((folder.root() + sub).c_str(), 0755), 0);
        std::vector<std::string> names = dataFiles();
        names.push_back("quillvane");
        for (const std::string &name : names)
            ASSERT_EQ(link(built(name).c_str(), inFolder(name).c_str()), 0) << name;
    }

    static std::string built(const std::string &name) { return std::string(QV_PROGRAM_DIR) + "/" + name; }
    std::string inFolder(const std::string &name) const { return folder.root() + "/bin/" + name; }

    // Runs the program; its status, or -1 when it did not end normally.
    int run(std::string &errors) {
        const std::string command = "QV_REGISTRY_FILE='" + folder.path("settings.reg") + "' SDL_VIDEODRIVER=offscreen '" +
                                    inFolder("quillvane") + "' --headless --frames 2 >/dev/null 2>'" +
                                    folder.path("errors.txt") + "'";
        const int status = std::system(command.c_str());
        errors = TemporaryFolder::read(folder.path("errors.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TemporaryFolder folder;
};

TEST_P(DataFileDamageTest, EndsTheProgramNamingTheFileAndKeepsTheSettings) {
    const auto &[file, damage] = GetParam();
    const std::string path = inFolder(file);
    const std::string original = TemporaryFolder::read(path);
    ASSERT_FALSE(original.empty()) << file;
    // The link goes first, so that the build's own copy stays whole.
    ASSERT_EQ(unlink(path.c_str()), 0);
    if (damage != Damage::Missing) TemporaryFolder::write(path, damaged(original, damage));
    TemporaryFolder::write(folder.path("settings.reg"), settings);

    std::string errors;
    const int status = run(errors);
    if (file == "../Textures/Fonts/Future.font") {
        EXPECT_EQ(status, 0) << errors;
        EXPECT_EQ(errors.find("Future"), std::string::npos) << errors;
        return;
    }
    const bool namesFile = errors.find("\"" + file + "\"") != std::string::npos ||
                           errors.find(" " + file + ":") != std::string::npos;
    EXPECT_TRUE(errors.rfind("Error: ", 0) == 0 && namesFile) << errors;
    if (file == "../Textures/Fonts/Future.dds") {
        EXPECT_EQ(status, 0) << errors;
        return;
    }
    EXPECT_EQ(status, 1) << errors;
    EXPECT_EQ(TemporaryFolder::read(folder.path("settings.reg")), settings);
}

std::string caseName(const ::testing::TestParamInfo<DataFileDamageTest::ParamType> &info) {
    std::string name;
    for (char c : std::get<0>(info.param))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    const char *const damages[] = {"Missing", "Empty", "Truncated", "Garbage"};
    return name + "_" + damages[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DataFileDamageTest,
                         ::testing::Combine(::testing::ValuesIn(dataFiles()),
                                            ::testing::Values(Damage::Missing, Damage::Empty, Damage::Truncated,
                                                              Damage::Garbage)),
                         caseName);

}  // namespace
