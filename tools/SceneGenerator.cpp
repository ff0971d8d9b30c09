/*
 * Makes the output folder, builds the level's triangles in memory, then hands them to the OBJ
 * writer, whose result it returns.
 */
#include "tools/SceneGenerator.h"

#include "tools/SceneLayout.h"
#include "tools/SceneObjWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

bool writeScene(const char *dataRoot) {
    const std::string folder = std::string(dataRoot) + "/Models/Corridor2";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An existing folder makes create_directories return false without an error, so only the code
    // tells failure.
    if (error) {
        std::fprintf(stderr, "Couldn't create \"%s\": %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    SceneMesh mesh;
    buildCorridorLevel(mesh);
    return writeSceneObj(mesh, (folder + "/MapFixed.obj").c_str());
}
