// The program's mesh: independent vertex streams with one index per triangle corner, the draw
// batches over those corners, and the unified interleaved form the graphics device draws.
#pragma once

#include "math/Array.h"
#include "models/DrawBatch.h"
#include "models/RenderResourceMaker.h"
#include "models/VertexAttribute.h"
#include "models/VertexStream.h"

#include <cstdint>

class Model {
public:
    Model() = default;
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    ~Model() { clearModel(); }

    // The model takes ownership of both arrays, which must come from malloc. Without indices the
    // identity 0 ... valueCount - 1 is made. Every stream needs getIndexCount() indices, each below
    // its value count.
    void appendStream(float *values, uint32_t *indices, unsigned valueCount, unsigned componentCount, int type);
    void appendBatch(uint32_t firstIndex, uint32_t indexCount, uint32_t firstVertex, uint32_t vertexCount);

    unsigned componentTotal() const;
    unsigned componentTotal(const unsigned *streamNumbers, unsigned streamCount) const;
    // The first stream of that AttributeType, or -1.
    int streamOfType(int type) const;
    // Multiplies component j of every value of stream 0 by factors[j] (one factor per component).
    void scaleFirstStream(const float *factors);

    // Merges equal values of the stream (compared as floats, so -0 equals +0 and NaN equals nothing),
    // numbering them in order of first use, and remaps its indices. Does nothing the second time.
    // False for a stream that doesn't exist and, with an error shown and the stream unchanged, for
    // one with too much data to number.
    bool dedupStream(unsigned streamNumber);

    // Deduplicates the listed streams, then gives every distinct combination of their indices at a
    // corner one vertex, numbered in order of first use. Interleaved, outputs[0] receives the vertices
    // with the listed streams' values one after another; separate, outputs[j] receives stream j's
    // values. *indices receives one vertex number per corner. The caller frees all of them. Returns the
    // vertex count; 0 with nothing allocated and the model unchanged for a model without corners, a
    // stream number that doesn't exist or, with an error shown, for a model with too much data to number.
    unsigned unifyVertices(const unsigned *streamNumbers, unsigned streamCount, float **outputs, uint32_t **indices,
                           bool separate);

    // Appends flat per-triangle tangent, binormal and normal streams, computed from the first position
    // and texture-coordinate streams; false, with the model unchanged, when either is missing or
    // can't be deduplicated.
    bool addFaceFrames();

    // Makes the model drawable: unifies all streams interleaved (the first time) and has the maker
    // create the vertex format, vertex buffer and index buffer, 16-bit indices when the vertex count
    // allows. Later calls, after a device reset, recreate them from the data kept by the first
    // successful call. Returns the unified vertex count, 0 on failure; a model without corners is
    // refused with an error shown.
    unsigned createRenderResources(RenderResourceMaker &maker);

    // Back to empty; the handles are kept since the renderer owns what they name.
    void clearModel();

    unsigned getIndexCount() const { return indexCount; }
    void setIndexCount(unsigned count) { indexCount = count; }
    unsigned getStreamCount() const { return streams.getCount(); }
    const VertexStream &getStream(unsigned i) const { return streams[i]; }
    unsigned getBatchCount() const { return batches.getCount(); }
    const DrawBatch &getBatch(unsigned i) const { return batches[i]; }

    int getVertexFormat() const { return vertexFormat; }
    int getVertexBuffer() const { return vertexBuffer; }
    int getIndexBuffer() const { return indexBuffer; }

    // The drawable data kept by createRenderResources.
    unsigned getUnifiedVertexCount() const { return unifiedVertexCount; }
    const float *getUnifiedVertices() const { return unifiedVertices; }
    const void *getUnifiedIndices() const { return unifiedIndices; }
    unsigned getUnifiedIndexSize() const { return unifiedVertexCount <= 65535 ? 2 : 4; }
    const VertexAttribute *getAttributes() const { return attributes; }
    unsigned getAttributeCount() const { return attributeCount; }

private:
    bool makeDeviceObjects(RenderResourceMaker &maker, const float *vertices, const void *indices,
                           const VertexAttribute *attributeList, unsigned attributeTotal, unsigned vertexCount);
    void releaseUnifiedData();

    unsigned indexCount = 0;
    int vertexFormat = -1;
    int vertexBuffer = -1;
    int indexBuffer = -1;
    Array<VertexStream> streams;
    Array<DrawBatch> batches;

    unsigned unifiedVertexCount = 0;
    float *unifiedVertices = nullptr;
    uint32_t *unifiedIndices = nullptr;  // packed to 16 bits in place when the vertex count allows
    VertexAttribute *attributes = nullptr;
    unsigned attributeCount = 0;         // the stream count when the data was kept
};
