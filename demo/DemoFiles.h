// The files the demo reads, by paths relative to the program's folder (its working directory).
#pragma once

extern const char *const SceneModelFile;

// The four shader programs, in the order the demo loads them.
enum DemoShader { FillBuffersShader, AmbientShader, LightingShader, EdgeShader, DemoShaderCount };
extern const char *const ShaderFiles[DemoShaderCount];

// The surface textures of the scene's draw batches: batch i uses colour texture i and the normal map
// made from height map i.
constexpr int SceneMaterialCount = 5;
struct MaterialFiles {
    const char *baseTexture;
    const char *heightMap;
};
extern const MaterialFiles SceneMaterials[SceneMaterialCount];
