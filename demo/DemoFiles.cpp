/*
 * Constant tables of file paths that the demo looks up by position, so the order of rows matters.
 */
#include "demo/DemoFiles.h"

const char *const SceneModelFile = "../Models/Corridor2/MapFixed.obj";

const char *const ShaderFiles[DemoShaderCount] = {"FillBuffers.shd", "Ambient.shd", "Lighting.shd", "ZORM.shd"};

// With too few rows this would still compile, and the last materials would have null paths.
const MaterialFiles SceneMaterials[SceneMaterialCount] = {
    {"../Textures/wood.dds", "../Textures/woodBump.dds"},
    {"../Textures/Tx_imp_wall_01_small.dds", "../Textures/Tx_imp_wall_01Bump.dds"},
    {"../Textures/floor_wood_3.dds", "../Textures/floor_wood_3Bump.dds"},
    {"../Textures/light2.dds", "../Textures/light2Bump.dds"},
    {"../Textures/floor_wood_4.dds", "../Textures/floor_wood_4Bump.dds"},
};
