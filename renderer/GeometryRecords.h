// What the renderer keeps for vertex formats, vertex buffers and index buffers.
#pragma once

#include "renderer/RendererTypes.h"

#include <cstdint>

class Buffer;
class InputLayout;

struct VertexFormatRecord {
    InputLayout *inputLayout;
    uint32_t vertexSize[VertexStreamCount];  // the stride of each stream
};

struct VertexBufferRecord {
    Buffer *buffer;
    int size;  // bytes
};

struct IndexBufferRecord {
    Buffer *buffer;
    int indexCount;
    int indexSize;  // bytes per index; below 4 means 16-bit indices
};
