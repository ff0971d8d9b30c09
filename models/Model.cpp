#include "Model.h"

#include "math/HashFinalizer.h"
#include "models/ArrayMemory.h"
#include "models/FaceFrame.h"
#include "models/IndexHash.h"
#include "platform/MessageBox.h"

#include <cstring>

namespace {

// The hashes that number values and vertices get a bucket for every key they may hold. Fewer would
// do for models whose corners share vertices, but after addFaceFrames nearly every corner is a
// vertex of its own, and chains several entries long cost a cache miss per entry at every corner.
bool numberingFits(unsigned keyLength, unsigned keyCount) { return IndexHash::fits(keyLength, keyCount, keyCount); }

// Whether the hash that dedupStream numbers the values with, a key of components + 1 words per
// value, fits in its 32-bit offsets.
bool dedupHashFits(const VertexStream &stream) { return numberingFits(stream.componentCount + 1, stream.valueCount); }

const char *const TooLargeToMerge = "The model is too large to merge its vertices";

}  // namespace

void Model::appendStream(float *values, uint32_t *indices, unsigned valueCount, unsigned componentCount, int type) {
    if (!indices) {
        indices = allocateArray<uint32_t>(valueCount);
        for (unsigned i = 0; i < valueCount; i++) indices[i] = i;
    }
    streams.add(VertexStream{values, indices, valueCount, componentCount, type, false});
}

void Model::appendBatch(uint32_t firstIndex, uint32_t count, uint32_t firstVertex, uint32_t vertexCount) {
    batches.add(DrawBatch{firstIndex, count, firstVertex, vertexCount});
}

unsigned Model::componentTotal() const {
    unsigned total = 0;
    for (const VertexStream &stream : streams) total += stream.componentCount;
    return total;
}

unsigned Model::componentTotal(const unsigned *streamNumbers, unsigned streamCount) const {
    unsigned total = 0;
    for (unsigned j = 0; j < streamCount; j++) total += streams[streamNumbers[j]].componentCount;
    return total;
}

int Model::streamOfType(int type) const {
    for (unsigned s = 0; s < streams.getCount(); s++) {
        if (streams[s].type == type) return int(s);
    }
    return -1;
}

void Model::scaleFirstStream(const float *factors) {
    if (streams.isEmpty()) return;
    VertexStream &stream = streams[0];
    float *value = stream.values;
    for (unsigned i = 0; i < stream.valueCount; i++) {
        for (unsigned j = 0; j < stream.componentCount; j++) *value++ *= factors[j];
    }
}

bool Model::dedupStream(unsigned streamNumber) {
    if (streamNumber >= streams.getCount()) return false;
    VertexStream &stream = streams[streamNumber];
    if (stream.deduplicated) return true;
    if (!dedupHashFits(stream)) {
        showError(TooLargeToMerge);
        return false;
    }
    const unsigned components = stream.componentCount;

    // A value's key is its components' bits, with both zeros as one, plus a last word that makes every
    // value holding a NaN a key of its own, since NaN equals nothing. The bits are finalized because
    // the low bits of floats are mostly zero and the hash's buckets would go by them; being a
    // bijection, the finalizer keeps distinct values distinct.
    IndexHash hash(components + 1, stream.valueCount, stream.valueCount);
    uint32_t *key = allocateArray<uint32_t>(components + 1);
    uint32_t *remap = allocateArray<uint32_t>(stream.valueCount);
    for (unsigned i = 0; i < stream.valueCount; i++) {
        const float *value = stream.values + size_t(i) * components;
        bool hasNan = false;
        for (unsigned j = 0; j < components; j++) {
            uint32_t bits = 0;
            if (value[j] != 0.0f) std::memcpy(&bits, &value[j], sizeof(bits));
            hasNan |= value[j] != value[j];
            key[j] = finalizeHash(bits);
        }
        key[components] = hasNan ? i + 1 : 0;
        uint32_t unique;
        // A new value's number never exceeds i, so the values are compacted in place.
        if (!hash.findOrAdd(key, unique) && unique != i) {
            std::memcpy(stream.values + size_t(unique) * components, value, components * sizeof(float));
        }
        remap[i] = unique;
    }
    for (unsigned k = 0; k < indexCount; k++) stream.indices[k] = remap[stream.indices[k]];

    stream.valueCount = hash.getCount();
    stream.values = resizeArray(stream.values, size_t(stream.valueCount) * components);
    stream.deduplicated = true;
    std::free(remap);
    std::free(key);
    return true;
}

unsigned Model::unifyVertices(const unsigned *streamNumbers, unsigned streamCount, float **outputs,
                              uint32_t **indices, bool separate) {
    for (unsigned j = 0; j < streamCount; j++) {
        if (streamNumbers[j] >= streams.getCount()) return 0;
    }
    // A model without corners has no vertices to make, and nothing is allocated for it.
    if (indexCount == 0) return 0;
    // Everything is checked before the first stream is deduplicated, so a refusal changes nothing.
    bool fits = numberingFits(streamCount, indexCount);
    for (unsigned j = 0; j < streamCount; j++) fits = fits && dedupHashFits(streams[streamNumbers[j]]);
    if (!fits) {
        showError(TooLargeToMerge);
        return 0;
    }
    const unsigned vertexSize = componentTotal(streamNumbers, streamCount);
    for (unsigned j = 0; j < streamCount; j++) dedupStream(streamNumbers[j]);

    uint32_t *corners = allocateArray<uint32_t>(indexCount);
    IndexHash hash(streamCount, indexCount, indexCount);
    uint32_t *key = allocateArray<uint32_t>(streamCount);
    for (unsigned c = 0; c < indexCount; c++) {
        for (unsigned j = 0; j < streamCount; j++) key[j] = streams[streamNumbers[j]].indices[c];
        hash.findOrAdd(key, corners[c]);
    }
    std::free(key);

    // The vertices are written once all are numbered, from the keys the hash keeps in vertex order:
    // the outputs get exactly their size, and writing them doesn't push the buckets out of the cache
    // between lookups.
    const unsigned vertexCount = hash.getCount();
    if (separate) {
        for (unsigned j = 0; j < streamCount; j++) {
            outputs[j] = allocateArray<float>(size_t(vertexCount) * streams[streamNumbers[j]].componentCount);
        }
    } else {
        outputs[0] = allocateArray<float>(size_t(vertexCount) * vertexSize);
    }
    float *out = separate ? nullptr : outputs[0];
    for (unsigned v = 0; v < vertexCount; v++) {
        const uint32_t *vertexKey = hash.keyOf(v);
        for (unsigned j = 0; j < streamCount; j++) {
            const VertexStream &stream = streams[streamNumbers[j]];
            const unsigned components = stream.componentCount;
            if (separate) out = outputs[j] + size_t(v) * components;
            const float *value = stream.values + size_t(vertexKey[j]) * components;
            for (unsigned k = 0; k < components; k++) out[k] = value[k];
            out += components;
        }
    }
    *indices = corners;
    return vertexCount;
}

bool Model::addFaceFrames() {
    const int p = streamOfType(AttributePosition), t = streamOfType(AttributeTexcoord);
    if (p < 0 || t < 0) return false;
    if (!dedupHashFits(streams[unsigned(p)]) || !dedupHashFits(streams[unsigned(t)])) {
        showError(TooLargeToMerge);
        return false;
    }
    dedupStream(unsigned(p));
    dedupStream(unsigned(t));
    const VertexStream &positions = streams[unsigned(p)];
    const VertexStream &texcoords = streams[unsigned(t)];

    // A last triangle short of corners still gets a frame, so that every corner has one.
    const unsigned faceCount = (indexCount + 2) / 3;
    float *frames[3];
    uint32_t *frameIndices[3];
    for (int f = 0; f < 3; f++) {
        frames[f] = allocateArray<float>(size_t(faceCount) * 3);
        frameIndices[f] = allocateArray<uint32_t>(indexCount);
        for (unsigned c = 0; c < indexCount; c++) frameIndices[f][c] = c / 3;
    }
    for (unsigned k = 0; k < faceCount; k++) {
        vec3 corner[3];
        float uv[3][2];
        for (unsigned i = 0; i < 3; i++) {
            const unsigned c = 3 * k + i < indexCount ? 3 * k + i : 3 * k;
            corner[i] = streamValueAsVec3(positions, positions.indices[c]);
            streamValueAsUv(texcoords, texcoords.indices[c], uv[i]);
        }
        const FaceFrame frame = computeFaceFrame(corner, uv);
        std::memcpy(frames[0] + 3 * size_t(k), &frame.tangent, sizeof(vec3));
        std::memcpy(frames[1] + 3 * size_t(k), &frame.binormal, sizeof(vec3));
        std::memcpy(frames[2] + 3 * size_t(k), &frame.normal, sizeof(vec3));
    }
    appendStream(frames[0], frameIndices[0], faceCount, 3, AttributeTangent);
    appendStream(frames[1], frameIndices[1], faceCount, 3, AttributeBinormal);
    appendStream(frames[2], frameIndices[2], faceCount, 3, AttributeNormal);
    return true;
}

bool Model::makeDeviceObjects(RenderResourceMaker &maker, const float *vertices, const void *indices,
                              const VertexAttribute *attributeList, unsigned attributeTotal, unsigned vertexCount) {
    unsigned vertexSize = 0;
    for (unsigned a = 0; a < attributeTotal; a++) vertexSize += unsigned(attributeList[a].size);
    vertexFormat = maker.addVertexFormat(attributeList, int(attributeTotal));
    if (vertexFormat < 0) return false;
    vertexBuffer = maker.addVertexBuffer(size_t(vertexCount) * vertexSize * sizeof(float), vertices);
    if (vertexBuffer < 0) return false;
    indexBuffer = maker.addIndexBuffer(indexCount, vertexCount <= 65535 ? 2 : 4, indices);
    return indexBuffer >= 0;
}

unsigned Model::createRenderResources(RenderResourceMaker &maker) {
    // Points, lines and faces of two corners leave a model with values but no corners; nothing of
    // it could be drawn, and a caller that takes 0 as a failure must learn why.
    if (streams.isEmpty() || indexCount == 0) {
        showError("The model has no faces to draw");
        return 0;
    }
    if (unifiedVertices) {
        const bool made = makeDeviceObjects(maker, unifiedVertices, unifiedIndices, attributes, attributeCount,
                                            unifiedVertexCount);
        return made ? unifiedVertexCount : 0;
    }
    for (const DrawBatch &batch : batches) {
        if (batch.firstIndex > indexCount || batch.indexCount > indexCount - batch.firstIndex) {
            showError("A draw batch reaches beyond the model's indices");
            return 0;
        }
    }

    const unsigned streamCount = streams.getCount();
    unsigned *everyStream = allocateArray<unsigned>(streamCount);
    for (unsigned s = 0; s < streamCount; s++) everyStream[s] = s;
    float *vertices = nullptr;
    uint32_t *corners = nullptr;
    const unsigned vertexCount = unifyVertices(everyStream, streamCount, &vertices, &corners, false);
    std::free(everyStream);
    // Corners always make at least one vertex: none means a refusal, which allocated nothing.
    if (vertexCount == 0) return 0;

    for (DrawBatch &batch : batches) {
        uint32_t lowest = 0xFFFFFFFFu, highest = 0;
        for (uint32_t c = batch.firstIndex; c < batch.firstIndex + batch.indexCount; c++) {
            if (corners[c] < lowest) lowest = corners[c];
            if (corners[c] > highest) highest = corners[c];
        }
        batch.firstVertex = batch.indexCount ? lowest : 0;
        batch.vertexCount = batch.indexCount ? highest - lowest + 1 : 0;
    }

    VertexAttribute *attributeList = allocateArray<VertexAttribute>(streamCount);
    for (unsigned s = 0; s < streamCount; s++) {
        attributeList[s] = VertexAttribute{0, streams[s].type, AttributeFloat, int(streams[s].componentCount)};
    }

    if (vertexCount <= 65535) {
        // In place: the 16-bit value c lands in bytes 2c and 2c + 1, which no unread index still holds.
        unsigned char *packed = reinterpret_cast<unsigned char *>(corners);
        for (unsigned c = 0; c < indexCount; c++) {
            const uint16_t low = uint16_t(corners[c]);
            std::memcpy(packed + 2 * size_t(c), &low, sizeof(low));
        }
        corners = resizeArray(corners, (size_t(indexCount) + 1) / 2);
    }

    if (!makeDeviceObjects(maker, vertices, corners, attributeList, streamCount, vertexCount)) {
        std::free(vertices);
        std::free(corners);
        std::free(attributeList);
        return 0;
    }
    releaseUnifiedData();
    unifiedVertexCount = vertexCount;
    unifiedVertices = vertices;
    unifiedIndices = corners;
    attributes = attributeList;
    attributeCount = streamCount;
    return vertexCount;
}

void Model::releaseUnifiedData() {
    std::free(unifiedVertices);
    std::free(unifiedIndices);
    std::free(attributes);
    unifiedVertices = nullptr;
    unifiedIndices = nullptr;
    attributes = nullptr;
    unifiedVertexCount = 0;
    attributeCount = 0;
}

void Model::clearModel() {
    indexCount = 0;
    for (VertexStream &stream : streams) {
        std::free(stream.values);
        std::free(stream.indices);
    }
    streams.release();
    batches.release();
    releaseUnifiedData();
}
