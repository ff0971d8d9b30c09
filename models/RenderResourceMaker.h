// What a model needs from a renderer to become drawable: a vertex format, a static vertex buffer
// and a static index buffer. The renderer side implements it over its own add operations (with the
// shader the format is made against); each call returns a handle, or -1 when it failed.
#pragma once

#include "models/VertexAttribute.h"

#include <cstddef>

class RenderResourceMaker {
public:
    virtual ~RenderResourceMaker() = default;
    virtual int addVertexFormat(const VertexAttribute *attributes, int attributeCount) = 0;
    virtual int addVertexBuffer(size_t bytes, const void *vertices) = 0;
    // indexSize is 2 or 4 bytes.
    virtual int addIndexBuffer(unsigned indexCount, unsigned indexSize, const void *indices) = 0;
};
