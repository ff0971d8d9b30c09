#include "models/ArrayMemory.h"
#include "models/Model.h"
#include "models/ObjReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Copies the items into an array from allocateArray, which appendStream is then given; the tests
// do not free it themselves.
template <typename T>
T *ownedCopy(const std::vector<T> &items) {
    T *copy = allocateArray<T>(items.size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!items.empty()) std::memcpy(copy, items.data(), items.size() * sizeof(T));
    return copy;
}

// Takes whole values, so 12 floats of 3 components become 4 values. An empty index list is passed
// as null, which makes the stream use value i for corner i; the index count must therefore be set
// before.
void addStream(Model &model, const std::vector<float> &values, const std::vector<uint32_t> &indices,
               unsigned components, int type) {
    model.appendStream(ownedCopy(values), indices.empty() ? nullptr : ownedCopy(indices),
                       unsigned(values.size() / components), components, type);
}

std::vector<float> valuesOf(const Model &model, unsigned s) {
    const VertexStream &stream = model.getStream(s);
    // Widened before multiplying, so that the float count is not limited to 32 bits.
    return std::vector<float>(stream.values, stream.values + size_t(stream.valueCount) * stream.componentCount);
}

std::vector<uint32_t> indicesOf(const Model &model, unsigned s) {
    const VertexStream &stream = model.getStream(s);
    // A stream has no index count of its own: all streams of a model have one index per corner,
    // and the model holds that number.
    return std::vector<uint32_t>(stream.indices, stream.indices + model.getIndexCount());
}

// Stands in for the renderer: hands out consecutive handles, or -1 for the call numbered failAt,
// and records what it was given.
struct RecordingMaker : RenderResourceMaker {
    // calls starts at 0, so a failAt of -1 matches no call and nothing is refused.
    int calls = 0, failAt = -1, nextHandle = 0;
    std::vector<VertexAttribute> attributes;
    std::vector<unsigned char> vertexBytes, indexBytes;
    // Kept only to compare addresses, which shows whether two calls were given the same array; the
    // contents are copied into vertexBytes.
    const void *lastVertices = nullptr;
    unsigned indexCount = 0, indexSize = 0;

    // The call is counted even when refused, but a refusal uses up no handle. With failAt = 1 the
    // results run 0, -1, 1.
    int handle() { return calls++ == failAt ? -1 : nextHandle++; }
    int addVertexFormat(const VertexAttribute *list, int count) override {
        attributes.assign(list, list + count);
        return handle();
    }
    int addVertexBuffer(size_t bytes, const void *vertices) override {
        const unsigned char *data = static_cast<const unsigned char *>(vertices);
        vertexBytes.assign(data, data + bytes);
        lastVertices = vertices;
        return handle();
    }
    int addIndexBuffer(unsigned count, unsigned size, const void *indices) override {
        indexCount = count;
        indexSize = size;
        const unsigned char *data = static_cast<const unsigned char *>(indices);
        indexBytes.assign(data, data + size_t(count) * size);
        return handle();
    }
    std::vector<float> vertexFloats() const {
        std::vector<float> floats(vertexBytes.size() / sizeof(float));
        if (!floats.empty()) std::memcpy(floats.data(), vertexBytes.data(), vertexBytes.size());
        return floats;
    }
    // Widens the recorded indices to 32 bits, so that tests can compare them the same way
    // whichever size the model chose.
    std::vector<uint32_t> indices() const {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < indexCount; i++) {
            if (indexSize == 2) {
                uint16_t v;
                // memcpy reads the number out of a byte array without relying on its alignment.
                std::memcpy(&v, &indexBytes[i * 2], 2);
                out.push_back(v);
            } else {
                uint32_t v;
                std::memcpy(&v, &indexBytes[i * 4], 4);
                out.push_back(v);
            }
        }
        return out;
    }
};

// Two triangles sharing an edge: positions, texture coordinates (corner 3 repeats corner 0's
// position with another texture coordinate) and one normal.
void makeQuad(Model &model) {
    // The corners pair position and texture coordinate as (0,0), (1,1), (2,2), (0,4), (2,2),
    // (3,3). Five of these pairs differ, which is the vertex count of 5 that the tests below
    // expect.
    model.setIndexCount(6);
    addStream(model, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3}, 3, AttributePosition);
    addStream(model, {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f}, {0, 1, 2, 4, 2, 3}, 2, AttributeTexcoord);
    // All corners share the one normal, so it adds components to a vertex but never splits one.
    addStream(model, {0, 0, 1}, {0, 0, 0, 0, 0, 0}, 3, AttributeNormal);
    model.appendBatch(0, 3, 0, 0);
    model.appendBatch(3, 3, 0, 0);
}

}  // namespace

TEST(Model, StreamsBatchesAndLookups) {
    Model model;
    EXPECT_EQ(model.streamOfType(AttributePosition), -1);
    EXPECT_EQ(model.getVertexFormat(), -1);
    makeQuad(model);
    // 3 position, 2 texture coordinate and 3 normal components.
    EXPECT_EQ(model.componentTotal(), 8u);
    const unsigned pair[] = {2, 1};
    // The list holds stream numbers: stream 2 gives 3 components and stream 1 gives 2.
    EXPECT_EQ(model.componentTotal(pair, 2), 5u);
    EXPECT_EQ(model.streamOfType(AttributeTexcoord), 1);
    EXPECT_EQ(model.streamOfType(AttributeTangent), -1);

    const float mirror[] = {1, 1, -1};
    model.scaleFirstStream(mirror);
    EXPECT_EQ(model.getStream(0).values[2], -0.0f);
    // 0 * -1 is -0, which compares equal to 0, so only the sign bit shows that the scaling took
    // place.
    EXPECT_TRUE(std::signbit(model.getStream(0).values[2]));
    EXPECT_THAT(valuesOf(model, 1), ElementsAre(0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f)) << "only stream 0 is scaled";

    Model identity;
    identity.setIndexCount(3);
    addStream(identity, {1, 2, 3}, {}, 1, AttributeGeneric);
    EXPECT_THAT(indicesOf(identity, 0), ElementsAre(0, 1, 2));
}

TEST(Model, DedupMergesEqualValuesInOrderOfFirstUse) {
    const float nan = std::nanf("");
    Model model;
    model.setIndexCount(7);
    // +0 and -0 are equal; NaN equals nothing, not even itself.
    addStream(model, {5, 0, -0.0f, 0, 5, 0, 1, 1, 0.0f, 0, nan, 1, nan, 1}, {6, 5, 4, 3, 2, 1, 0}, 2, AttributePosition);
    model.dedupStream(0);
    // Five values of two components remain: the second (5,0) and the (0,0) were merged away.
    EXPECT_THAT(valuesOf(model, 0).size(), 10u);
    const std::vector<float> values = valuesOf(model, 0);
    // Values are numbered in the order they are stored, not in the order the corners use them:
    // (5,0) becomes value 0 although the last corner is the first in the list to name stored value
    // 0.
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[4], 1);
    EXPECT_TRUE(std::isnan(values[6]) && std::isnan(values[8]));
    // Corner 0 used stored value 6, the second NaN, now value 4. Corners 4 and 6 used the two
    // copies of (5,0) and now share value 0.
    EXPECT_THAT(indicesOf(model, 0), ElementsAre(4, 3, 1, 2, 0, 1, 0));
    EXPECT_TRUE(model.getStream(0).deduplicated);

    // The second time changes nothing, even with the values disturbed behind its back.
    model.getStream(0).values[4] = 5;
    // Value 2 is now (5,0), the same as value 0. A second pass over the values would merge them
    // and leave four; the deduplicated flag prevents it.
    model.getStream(0).values[5] = 0;
    model.dedupStream(0);
    EXPECT_EQ(model.getStream(0).valueCount, 5u);
    EXPECT_THAT(indicesOf(model, 0), ElementsAre(4, 3, 1, 2, 0, 1, 0));
}

TEST(Model, UnifyGivesOneVertexPerDistinctIndexCombination) {
    Model model;
    makeQuad(model);
    const unsigned both[] = {0, 1};
    float *vertices = nullptr;
    uint32_t *corners = nullptr;
    // The same position and texture coordinate make one vertex; the same position with another
    // texture coordinate makes another.
    const unsigned count = model.unifyVertices(both, 2, &vertices, &corners, false);
    EXPECT_EQ(count, 5u);
    // Vertices are numbered as the corners first need them. Corner 3 has position 0 with texture
    // coordinate 4 and becomes vertex 3, which moves position 3 on to vertex 4.
    EXPECT_THAT(std::vector<uint32_t>(corners, corners + 6), ElementsAre(0, 1, 2, 3, 2, 4));
    // Five vertices of five floats, each a position followed by its texture coordinate, in the
    // order the streams are listed.
    EXPECT_THAT(std::vector<float>(vertices, vertices + 25),
                ElementsAre(0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0.5f, 0.5f, 0, 1, 0, 0, 1));
    // The caller owns both arrays after a successful call and releases them with free.
    std::free(vertices);
    std::free(corners);

    // With the last argument true, the vertices come as one array for each listed stream instead
    // of one interleaved array, and each has to be freed by itself.
    float *separate[2];
    EXPECT_EQ(model.unifyVertices(both, 2, separate, &corners, true), 5u);
    EXPECT_THAT(std::vector<float>(separate[0], separate[0] + 15), ElementsAre(0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0));
    EXPECT_THAT(std::vector<float>(separate[1], separate[1] + 10), ElementsAre(0, 0, 1, 0, 1, 1, 0.5f, 0.5f, 0, 1));
    std::free(separate[0]);
    std::free(separate[1]);
    std::free(corners);

    // The quad has streams 0 to 2, so stream 3 does not exist and the result is 0 vertices.
    const unsigned missing[] = {0, 3};
    EXPECT_EQ(model.unifyVertices(missing, 2, &vertices, &corners, false), 0u);
}

TEST(Model, RenderResourcesInterleaveStreamsInOrderAndScanBatches) {
    Model model;
    makeQuad(model);
    // An empty batch that starts right at the end of the six indices is accepted.
    model.appendBatch(6, 0, 7, 7);
    RecordingMaker maker;
    ASSERT_EQ(model.createRenderResources(maker), 5u);

    ASSERT_EQ(maker.attributes.size(), 3u);
    const int types[] = {AttributePosition, AttributeTexcoord, AttributeNormal}, sizes[] = {3, 2, 3};
    for (int a = 0; a < 3; a++) {
        // All attributes read from vertex stream 0, because the values are interleaved in a single
        // buffer.
        EXPECT_EQ(maker.attributes[a].stream, 0);
        EXPECT_EQ(maker.attributes[a].type, types[a]);
        EXPECT_EQ(maker.attributes[a].format, AttributeFloat);
        EXPECT_EQ(maker.attributes[a].size, sizes[a]);
    }
    const std::vector<float> vertices = maker.vertexFloats();
    ASSERT_EQ(vertices.size(), 5u * 8);
    // A vertex is 8 floats long, so vertex 3 starts at float 24.
    EXPECT_THAT(std::vector<float>(vertices.begin() + 24, vertices.begin() + 32), ElementsAre(0, 0, 0, 0.5f, 0.5f, 0, 0, 1))
        << "vertex 3: position, texture coordinate, normal";
    EXPECT_EQ(maker.indexSize, 2u);
    EXPECT_THAT(maker.indices(), ElementsAre(0, 1, 2, 3, 2, 4));

    // A batch's vertex range is found by scanning its corners. Batch 1 uses vertices 3, 2 and 4,
    // so it starts at 2 and spans 3. The empty batch has nothing to scan and gets 0 and 0.
    const uint32_t firstVertex[] = {0, 2, 0}, vertexCount[] = {3, 3, 0};
    for (unsigned b = 0; b < 3; b++) {
        EXPECT_EQ(model.getBatch(b).firstVertex, firstVertex[b]) << "batch " << b;
        EXPECT_EQ(model.getBatch(b).vertexCount, vertexCount[b]) << "batch " << b;
    }
    // Handles are given out in sequence, so 0, 1 and 2 also show the order of creation: format,
    // vertex buffer, index buffer.
    EXPECT_EQ(model.getVertexFormat(), 0);
    EXPECT_EQ(model.getVertexBuffer(), 1);
    EXPECT_EQ(model.getIndexBuffer(), 2);
    EXPECT_TRUE(model.getStream(0).deduplicated) << "the streams stay, deduplicated";
}

TEST(Model, IndicesAre16BitUpTo65535Vertices) {
    // With 65535 vertices the highest index is 65534, and 0xFFFF stays unused. One vertex more
    // would need it, and the indices become 32 bits wide.
    for (unsigned vertexCount : {65535u, 65536u}) {
        Model model;
        model.setIndexCount(vertexCount + 1);
        std::vector<float> values(vertexCount);
        // Whole numbers this small are exact as floats, so no two values are equal and none are
        // merged.
        for (unsigned i = 0; i < vertexCount; i++) values[i] = float(i);
        std::vector<uint32_t> indices(vertexCount + 1);
        // The corners name the values backwards, so the unified numbering must differ from the
        // stored one: corner 0 uses the last value and makes it vertex 0.
        for (unsigned i = 0; i < vertexCount; i++) indices[i] = vertexCount - 1 - i;
        // One extra corner repeats value 0, which the corner before it has just made the last
        // vertex.
        indices[vertexCount] = 0;
        addStream(model, values, indices, 1, AttributeGeneric);
        model.appendBatch(0, vertexCount + 1, 0, 0);
        RecordingMaker maker;
        ASSERT_EQ(model.createRenderResources(maker), vertexCount);
        EXPECT_EQ(maker.indexSize, vertexCount <= 65535 ? 2u : 4u);
        EXPECT_EQ(model.getUnifiedIndexSize(), maker.indexSize);
        const std::vector<uint32_t> unified = maker.indices();
        ASSERT_EQ(unified.size(), vertexCount + 1);
        EXPECT_EQ(unified[0], 0u);
        EXPECT_EQ(unified[vertexCount - 1], vertexCount - 1);
        EXPECT_EQ(unified[vertexCount], vertexCount - 1) << "the first value was first used last";
        EXPECT_EQ(model.getBatch(0).vertexCount, vertexCount);
    }
}

TEST(Model, ReloadRecreatesDeviceObjectsFromKeptData) {
    Model model;
    makeQuad(model);
    RecordingMaker first;
    ASSERT_EQ(model.createRenderResources(first), 5u);
    // The address is compared after later calls to show that the array was neither freed nor
    // rebuilt.
    const float *kept = model.getUnifiedVertices();

    RecordingMaker reload;
    // Starting at 10 tells the new handles from the first ones; the index buffer, made third, gets
    // 12.
    reload.nextHandle = 10;
    EXPECT_EQ(model.createRenderResources(reload), 5u);
    EXPECT_EQ(reload.lastVertices, kept) << "made from the kept vertices, not unified again";
    EXPECT_EQ(reload.vertexBytes, first.vertexBytes);
    EXPECT_EQ(reload.indexBytes, first.indexBytes);
    EXPECT_EQ(reload.indexSize, 2u);
    EXPECT_EQ(reload.attributes.size(), 3u);
    EXPECT_EQ(model.getIndexBuffer(), 12);

    // A refused object on reload fails the call but keeps the data for the next one.
    RecordingMaker refusing;
    // Call 1 is the vertex buffer, so the format succeeds and the index buffer is not reached.
    refusing.failAt = 1;
    EXPECT_EQ(model.createRenderResources(refusing), 0u);
    EXPECT_EQ(model.getUnifiedVertices(), kept);
    RecordingMaker again;
    EXPECT_EQ(model.createRenderResources(again), 5u);
}

TEST(Model, RefusedDeviceObjectKeepsNoUnifiedData) {
    // Refuses the format, the vertex buffer and the index buffer in turn.
    for (int failAt = 0; failAt < 3; failAt++) {
        Model model;
        makeQuad(model);
        RecordingMaker maker;
        maker.failAt = failAt;
        EXPECT_EQ(model.createRenderResources(maker), 0u);
        EXPECT_EQ(maker.calls, failAt + 1) << "nothing is asked for after a refusal";
        // On a first creation the unified arrays are dropped after a refusal, unlike on a reload,
        // where they already existed.
        EXPECT_EQ(model.getUnifiedVertices(), nullptr);
        EXPECT_EQ(model.getUnifiedVertexCount(), 0u);
        const int handles[] = {model.getVertexFormat(), model.getVertexBuffer(), model.getIndexBuffer()};
        // Handles obtained before the refusal stay in the model; the refused one and those after
        // it are -1. With failAt = 1 they read 0, -1, -1.
        for (int h = 0; h < 3; h++) EXPECT_EQ(handles[h], h < failAt ? h : -1) << "failing at " << failAt;

        RecordingMaker retry;
        EXPECT_EQ(model.createRenderResources(retry), 5u);
        // The retry has to unify again, and the whole vertex buffer must come out: 5 vertices of 8
        // floats.
        EXPECT_EQ(retry.vertexBytes.size(), 5u * 8 * sizeof(float));
    }
}

TEST(Model, ModelWithoutFacesIsRefusedKeepingNothing) {
    // Files of points, lines or faces of two corners read into streams with values but no corners.
    std::vector<std::string> files;
    for (const char *name : {"only-a-point.obj", "points-lines-and-two-corner-faces.obj", "fuzz-no-faces.obj"}) {
        files.push_back(std::string(QV_MODELS_TEST_DATA) + "/" + name);
    }
    files.push_back("");  // a model without streams
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        Model model;
        if (!file.empty()) {
            // These assertions make sure that the file really gives values without corners;
            // otherwise the refusal below could have another cause.
            ASSERT_TRUE(readObj(model, file.c_str()));
            ASSERT_GT(model.getStreamCount(), 0u);
            ASSERT_GT(model.getStream(0).valueCount, 0u);
            ASSERT_EQ(model.getIndexCount(), 0u);
        }
        RecordingMaker maker;
        // The capture has to start before the call and ends when the text is fetched.
        testing::internal::CaptureStderr();
        EXPECT_EQ(model.createRenderResources(maker), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: The model has no faces to draw\n");
        EXPECT_EQ(maker.calls, 0);
        EXPECT_EQ(model.getUnifiedVertices(), nullptr);
        EXPECT_EQ(model.getUnifiedIndices(), nullptr);
        EXPECT_EQ(model.getAttributes(), nullptr);
        EXPECT_EQ(model.getUnifiedVertexCount(), 0u);
    }
}

TEST(Model, FewerThanEightCornersStillUnify) {
    Model model;
    model.setIndexCount(3);
    // Corners 0 and 2 lie at the same point, so three corners give two vertices.
    addStream(model, {0, 0, 0, 1, 0, 0, 0, 0, 0}, {}, 3, AttributePosition);
    model.appendBatch(0, 3, 0, 0);
    RecordingMaker maker;
    EXPECT_EQ(model.createRenderResources(maker), 2u);
    EXPECT_THAT(maker.indices(), ElementsAre(0, 1, 0));
}

TEST(Model, BatchBeyondTheIndicesIsRefused) {
    Model model;
    makeQuad(model);
    // Covers corners 4 to 6, but the last corner of the quad is 5.
    model.appendBatch(4, 3, 0, 0);
    RecordingMaker maker;
    testing::internal::CaptureStderr();
    EXPECT_EQ(model.createRenderResources(maker), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: A draw batch reaches beyond the model's indices\n");
    EXPECT_EQ(maker.calls, 0);
}

TEST(Model, TooMuchDataToNumberIsRefusedWithTheModelUnchanged) {
    // The hashes that number values and vertices address their storage with 32-bit word offsets.
    const std::string message = "Error: The model is too large to merge its vertices\n";
    auto refusedWithMessage = [&](auto operation) {
        testing::internal::CaptureStderr();
        // Works for operations that return a bool and for those that return a vertex count, since
        // both false and 0 mean refusal.
        const bool refused = !operation();
        return refused && testing::internal::GetCapturedStderr() == message;
    };

    // Values of 2^26 components: 64 keys of that length are beyond reach. Nothing is read before the
    // refusal, so the stream claims more values than it holds.
    Model wide;
    wide.setIndexCount(64);
    // 64 entries of 2^26 + 3 words are 2^32 + 192 words, beyond what a 32-bit offset reaches.
    wide.appendStream(allocateArray<float>(1), nullptr, 64, 1u << 26, AttributePosition);
    // Gives the model texture coordinates, without which addFaceFrames would fail for a different
    // reason.
    addStream(wide, {0, 0}, std::vector<uint32_t>(64, 0), 2, AttributeTexcoord);
    float *vertices = nullptr;
    uint32_t *corners = nullptr;
    const unsigned positions = 0;
    RecordingMaker maker;
    EXPECT_TRUE(refusedWithMessage([&] { return wide.dedupStream(0); }));
    EXPECT_TRUE(refusedWithMessage([&] { return wide.unifyVertices(&positions, 1, &vertices, &corners, false); }));
    EXPECT_TRUE(refusedWithMessage([&] { return wide.addFaceFrames(); }));
    EXPECT_TRUE(refusedWithMessage([&] { return wide.createRenderResources(maker); }));
    EXPECT_EQ(maker.calls, 0);
    EXPECT_EQ(wide.getStreamCount(), 2u);
    EXPECT_EQ(wide.getStream(0).valueCount, 64u);
    EXPECT_FALSE(wide.getStream(0).deduplicated);
    // This stream is small enough to be merged by itself, so its flag shows that the sizes are
    // checked before any merging starts.
    EXPECT_FALSE(wide.getStream(1).deduplicated) << "no stream is touched before the refusal";

    // 2^20 corners whose keys are 4096 indices long (one stream listed 4096 times).
    Model many;
    many.setIndexCount(1u << 20);
    addStream(many, {5}, std::vector<uint32_t>(1u << 20, 0), 1, AttributeGeneric);
    // 2^20 entries of 4096 + 3 words exceed 2^32. The stream has a single value and could be
    // merged, so here it is the vertex hash that is too large.
    const std::vector<unsigned> list(4096, 0);
    EXPECT_TRUE(refusedWithMessage([&] { return many.unifyVertices(list.data(), 4096, &vertices, &corners, false); }));
    EXPECT_FALSE(many.getStream(0).deduplicated);
    // A refused call leaves the output pointers as they were, so there is nothing to free.
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(corners, nullptr);
}

TEST(Model, FaceFramesFollowTheTextureDirections) {
    Model model;
    model.setIndexCount(6);
    // Triangle 0: u along x, v along y. Triangle 1: u along -z, v along x, duplicate positions.
    addStream(model, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, -1, 1, 0, 0}, {}, 3, AttributePosition);
    addStream(model, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 2, 3, 4, 5}, 2, AttributeTexcoord);
    model.appendBatch(0, 6, 0, 0);
    ASSERT_TRUE(model.addFaceFrames());
    ASSERT_EQ(model.getStreamCount(), 5u);
    EXPECT_EQ(model.getStream(0).valueCount, 5u) << "positions stay deduplicated";
    EXPECT_TRUE(model.getStream(1).deduplicated);
    const int types[] = {AttributeTangent, AttributeBinormal, AttributeNormal};
    // Each row holds the vectors of face 0 and then face 1. Edge lengths 2 and 3 in triangle 0
    // still give vectors of length 1. The normal is the tangent crossed with the binormal: for
    // triangle 1, -z cross x is -y.
    const std::vector<float> expected[] = {{1, 0, 0, 0, 0, -1}, {0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, -1, 0}};
    for (unsigned f = 0; f < 3; f++) {
        EXPECT_EQ(model.getStream(2 + f).type, types[f]);
        EXPECT_EQ(model.getStream(2 + f).valueCount, 2u);
        // A frame belongs to a face, so its three corners share one value.
        EXPECT_THAT(indicesOf(model, 2 + f), ElementsAre(0, 0, 0, 1, 1, 1));
        const std::vector<float> values = valuesOf(model, 2 + f);
        for (unsigned i = 0; i < 6; i++) EXPECT_NEAR(values[i], expected[f][i], 1e-6f) << "frame stream " << f;
    }

    Model untextured;
    untextured.setIndexCount(3);
    addStream(untextured, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, 3, AttributePosition);
    // Without texture coordinates there is no tangent direction to follow; the call fails and
    // appends no stream.
    EXPECT_FALSE(untextured.addFaceFrames());
    EXPECT_EQ(untextured.getStreamCount(), 1u);
}

// Faces without area, in space or in texture coordinates, give no usable directions: dividing by
// that area or normalizing a zero vector would give NaN or infinity. Each frame vector must still
// have length 1, and the tangent must be perpendicular to the normal.
TEST(Model, DegenerateFacesGetFiniteUnitFrames) {
    struct Case {
        std::vector<float> positions, texcoords;
    } cases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}},        // texture coordinates without area
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 2, 2}},        // texture coordinates on a line
        {{0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 1, 0, 0, 1}},        // positions on a line
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}},        // a point
    };
    for (const Case &c : cases) {
        Model model;
        model.setIndexCount(3);
        addStream(model, c.positions, {}, 3, AttributePosition);
        addStream(model, c.texcoords, {0, 1, 2}, 2, AttributeTexcoord);
        ASSERT_TRUE(model.addFaceFrames());
        float frame[3][3];
        for (unsigned f = 0; f < 3; f++) {
            // The three frame streams are the last ones: tangent, binormal, normal.
            const VertexStream &stream = model.getStream(model.getStreamCount() - 3 + f);
            std::memcpy(frame[f], stream.values, sizeof(frame[f]));
            float lengthSquared = 0;
            for (float v : frame[f]) lengthSquared += v * v;
            // A NaN fails this comparison too, so it also checks that the values are finite.
            EXPECT_NEAR(lengthSquared, 1.0f, 1e-5f) << "frame stream " << f;
        }
        const float tangentDotNormal = frame[0][0] * frame[2][0] + frame[0][1] * frame[2][1] + frame[0][2] * frame[2][2];
        EXPECT_NEAR(tangentDotNormal, 0.0f, 1e-5f);
    }
}

TEST(Model, ClearModelEmptiesAllButTheHandles) {
    Model model;
    makeQuad(model);
    RecordingMaker maker;
    ASSERT_EQ(model.createRenderResources(maker), 5u);
    model.clearModel();
    EXPECT_EQ(model.getIndexCount(), 0u);
    EXPECT_EQ(model.getStreamCount(), 0u);
    EXPECT_EQ(model.getBatchCount(), 0u);
    EXPECT_EQ(model.getUnifiedVertexCount(), 0u);
    EXPECT_EQ(model.getUnifiedVertices(), nullptr);
    EXPECT_EQ(model.getAttributes(), nullptr);
    // The handles outlive the data: the vertex buffer still has the number from the first
    // creation.
    EXPECT_EQ(model.getVertexBuffer(), 1);

    // Loaded again, the model is unified afresh rather than drawn from old data.
    makeQuad(model);
    RecordingMaker again;
    EXPECT_EQ(model.createRenderResources(again), 5u);
    // Clearing must also forget the kept vertices; the same bytes as before show that the rebuilt
    // model is complete.
    EXPECT_EQ(again.vertexBytes, maker.vertexBytes);
}
