/*
 * Works through a table in which each row pairs two file names with the painter that fills both
 * files, stopping at the first row that fails.
 */
#include "tools/TextureGenerator.h"

#include "tools/TextureFiles.h"
#include "tools/TexturePainters.h"

#include <cstdio>

namespace {

struct Material {
    const char *baseName, *heightName;
    TexturePainter paint;
};

// In the order of the scene's materials: wood, wall, floor planks, light fixtures, second floor.
const Material materials[] = {
    {"wood", "woodBump", paintWood},
    {"Tx_imp_wall_01_small", "Tx_imp_wall_01Bump", paintStoneWall},
    {"floor_wood_3", "floor_wood_3Bump", paintOakPlanks},
    {"light2", "light2Bump", paintLightPanel},
    {"floor_wood_4", "floor_wood_4Bump", paintParquet},
};

}  // namespace

bool writeTextures(const char *dataRoot, const char *previewFolder) {
    char textures[1024];
    std::snprintf(textures, sizeof(textures), "%s/Textures", dataRoot);
    // writeTexturePair creates no folders, so both must exist before the first row. The data root
    // itself needn't exist, since it is made as a parent of Textures.
    if (!makeFolder(textures) || !makeFolder(previewFolder)) return false;
    for (const Material &material : materials)
        if (!writeTexturePair(dataRoot, previewFolder, material.baseName, material.heightName, material.paint)) return false;
    return true;
}
