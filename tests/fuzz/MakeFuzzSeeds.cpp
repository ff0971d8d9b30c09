// Writes the seed corpora of the fuzz targets, each into its own folder under FOLDER: OBJ files from
// the tests' grid generator, settings files written through the settings store, the stages of the
// demo's shaders as the renderer hands them to the compiler, and the font of the data generator.
// Usage: make_fuzz_seeds FOLDER SHADER_FILES...
#include "platform/Registry.h"
#include "renderer/ShaderFile.h"
#include "tests/models/ObjGenerator.h"
#include "tools/FontGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

bool readFile(const std::string &path, std::string &contents) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[4096];
    contents.clear();
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) contents.append(buffer, n);
    std::fclose(file);
    return true;
}

bool writeFile(const std::string &path, const std::string &contents) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    return std::fclose(file) == 0 && written;
}

std::string folderIn(const std::string &root, const char *name) {
    const std::string folder = root + "/" + name;
    mkdir(folder.c_str(), 0755);
    return folder;
}

bool writeObjSeeds(const std::string &folder) {
    // Our own tangent lines and a material switch inside a face list, on a single textured quad.
    const std::string quad =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
        "#_#tangent 1 0 0\n#_#tangent 1 0 0\n#_#tangent 1 0 0\n#_#tangent 1 0 0\n"
        "#_#binormal 0 1 0\n#_#binormal 0 1 0\n#_#binormal 0 1 0\n#_#binormal 0 1 0\n"
        "usemtl Stone\nf 1/1/1 2/2/1 3/3/1\nusemtl Metal\nf -4/-4/-1 -2/-2/-1 -1/-1/-1\n";
    return writeFile(folder + "/grid.obj", objgen::generateObj(4, 8)) &&
           writeFile(folder + "/grid-crlf.obj", objgen::generateObj(3, 4, "\r\n")) && writeFile(folder + "/quad.obj", quad);
}

// The file the store writes for the program's settings, and the same followed by values of the
// other types, a second key and a continued line, which the store must keep as they are. The first
// byte of a seed picks the value the target writes.
bool writeSettingsSeeds(const std::string &folder) {
    const std::string store = folder + "/store.tmp";
    std::remove(store.c_str());
    setenv("QV_REGISTRY_FILE", store.c_str(), 1);
    RegistryKey key;
    if (!createRegistryKey("SOFTWARE\\Talvo", key)) return false;
    const struct {
        const char *name;
        uint32_t value;
    } values[] = {{"Width", 1280}, {"Height", 720}, {"Fullscreen", 0}, {"KeyLeft", 0x25}, {"Invert mouse \"Y\"", 1}};
    for (const auto &value : values)
        if (!writeRegistryDword(key, value.name, value.value)) return false;
    closeRegistryKey(key);
    std::string text;
    const bool read = readFile(store, text);
    std::remove(store.c_str());
    return read && writeFile(folder + "/settings.reg", "\x01" + text) &&
           writeFile(folder + "/mixed.reg", "\x05Windows Registry Editor Version 5.00\r\n\r\n; kept as written\r\n" + text +
                                                "\"Name\"=\"Quill\\\\vane\"\r\n\"Colour\"=hex:01,02,\\\r\n  03,04\r\n"
                                                "@=dword:00000007\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\r\n"
                                                "\"Width\"=dword:00000010\r\n");
}

// One seed per stage of each shader file: its first byte picks the stage, as in the target.
bool writeShaderStageSeeds(const std::string &folder, int count, char **shaderFiles) {
    for (int f = 0; f < count; f++) {
        std::string text;
        if (!readFile(shaderFiles[f], text)) return false;
        ShaderFile file = ShaderFile::split(&text[0]);
        const char *stages[3] = {file.vertex, file.geometry, file.fragment};
        const int lines[3] = {file.vertexLine, file.geometryLine, file.fragmentLine};
        std::string name = shaderFiles[f];
        name = name.substr(name.find_last_of('/') + 1);
        for (int s = 0; s < 3; s++) {
            if (!stages[s]) continue;
            TextBuffer source = ShaderFile::stageSource(nullptr, file.header, lines[s], stages[s]);
            if (!writeFile(folder + "/" + name + "." + std::to_string(s), std::string(1, char(s)) + source.str()))
                return false;
        }
    }
    return true;
}

bool writeFontSeed(const std::string &root, const std::string &folder) {
    const std::string data = folderIn(root, "font-data");
    std::string font;
    return writeFont(data.c_str(), data.c_str()) && readFile(data + "/Textures/Fonts/Future.font", font) &&
           writeFile(folder + "/Future.font", font);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    if (!writeObjSeeds(folderIn(root, "obj")) || !writeSettingsSeeds(folderIn(root, "settings")) ||
        !writeShaderStageSeeds(folderIn(root, "shader_compiler"), argc - 2, argv + 2) ||
        !writeFontSeed(root, folderIn(root, "font"))) {
        std::fprintf(stderr, "make_fuzz_seeds: couldn't write the seeds\n");
        return 1;
    }
    return 0;
}
