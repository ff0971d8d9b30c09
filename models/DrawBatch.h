// A run of a model's corner indices drawn together, and the range of unified vertices it uses.
#pragma once

#include <cstdint>

struct DrawBatch {
    uint32_t firstIndex;
    uint32_t indexCount;
    uint32_t firstVertex;  // smallest unified vertex index of the run
    uint32_t vertexCount;  // largest - smallest + 1; 0 for an empty run
};
