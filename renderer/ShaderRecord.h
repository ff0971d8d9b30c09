// What the renderer keeps for one shader handle: the stage objects, each stage's constant buffers
// with their CPU copies and dirty flags, and the name tables through which constants, textures and
// samplers are set (each sorted by name for binary search).
#pragma once

#include <cstdint>

class Buffer;
class GeometryShader;
class InputSignature;
class PixelShader;
class VertexShader;

enum ShaderStageIndex { StageVertex = 0, StageGeometry = 1, StagePixel = 2, StageCount = 3 };

// One shader variable; a stage that does not use it has a null pointer and buffer -1.
struct ConstantEntry {
    char *name;
    unsigned char *data[StageCount];  // where the variable starts in the stage's CPU copy
    int buffer[StageCount];           // which of the stage's constant buffers holds it
    uint32_t room[StageCount];        // bytes from the variable's start to the end of its buffer
};

// One texture or sampler name and its slot in each stage (-1 where unused).
struct StageBinding {
    char *name;
    int slot[StageCount];
};

struct ShaderRecord {
    VertexShader *vertexShader;
    PixelShader *pixelShader;
    GeometryShader *geometryShader;
    InputSignature *inputSignature;
    Buffer **constantBuffers[StageCount];
    uint32_t constantBufferCount[StageCount];
    ConstantEntry *constants;
    StageBinding *textures;
    StageBinding *samplers;
    uint32_t constantCount, textureCount, samplerCount;
    unsigned char **constantCopies[StageCount];  // one block per buffer, as large as the buffer
    uint8_t *dirty[StageCount];                  // one flag per buffer
    bool anyDirty;                               // some buffer's flag is set
};
