// One independent stream of a model's vertex data: its values and one index per triangle corner.
#pragma once

#include <cstdint>

struct VertexStream {
    float *values;          // valueCount × componentCount floats, owned (malloc)
    uint32_t *indices;      // one per corner of the model, each below valueCount, owned (malloc)
    unsigned valueCount;
    unsigned componentCount;
    int type;               // AttributeType
    bool deduplicated;      // no two values are equal; set by Model::dedupStream
};
