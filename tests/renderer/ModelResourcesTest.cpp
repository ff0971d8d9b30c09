// A model made drawable on the real device and drawn batch by batch.
#include "RendererDeviceTest.h"
#include "models/ArrayMemory.h"
#include "renderer/ModelResources.h"

#include <cstring>

namespace {

// Two triangles over the whole viewport, corners sharing positions: 4 unified vertices, 6 indices.
void makeQuad(Model &model) {
    // Clip-space x, y pairs: bottom left, top left, bottom right, top right. The second triangle
    // reuses corners 1 and 2, the shared diagonal.
    const float corners[] = {-1, -1, -1, 1, 1, -1, 1, 1};
    const uint32_t triangles[] = {0, 1, 2, 2, 1, 3};
    float *values = allocateArray<float>(8);
    uint32_t *indices = allocateArray<uint32_t>(6);
    std::memcpy(values, corners, sizeof(corners));
    std::memcpy(indices, triangles, sizeof(triangles));
    model.setIndexCount(6);
    // Four vertices of two floats each, matching the eight values allocated above.
    model.appendStream(values, indices, 4, 2, AttributePosition);
    model.appendBatch(0, 6, 0, 0);
}

class ModelResourcesTest : public RendererDeviceTest {};

TEST_F(ModelResourcesTest, DrawsEveryBatchAndReloadsFromKeptData) {
    // The state has to get index 0. CullNone keeps the winding of the triangles from mattering.
    ASSERT_EQ(renderer->addRasterizerState(CullNone, FillSolid, false, false, 0, 0), 0);
    int shader = addShader(positionVertexShader, colorPixelShader);
    ASSERT_GE(shader, 0);
    Model model;
    makeQuad(model);
    // The result is the number of unified vertices; 0 means failure.
    ASSERT_EQ(createRenderResources(model, renderer, shader), 4u);
    EXPECT_GE(model.getVertexFormat(), 0);
    EXPECT_GE(model.getVertexBuffer(), 0);
    EXPECT_GE(model.getIndexBuffer(), 0);
    const float *kept = model.getUnifiedVertices();

    int target = addTexture(4, 4, {}, true);
    // Alpha is cleared to 0 too, so a pixel that no triangle covers reads 0 and can't pass for
    // opaque green.
    const float black[4] = {0, 0, 0, 0};
    renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
    renderer->clear(true, false, false, black, 1, 0);
    renderer->reset(ResetAll);
    renderer->setShader(shader);
    renderer->setConstant("color", vec4(0, 1, 0, 1));
    renderer->setVertexFormat(model.getVertexFormat());
    renderer->setVertexBuffer(0, model.getVertexBuffer());
    renderer->setIndexBuffer(model.getIndexBuffer());
    renderer->setDepthState(renderer->addDepthState(false, false, ComparisonLessEqual));
    // Comes after all the set calls and before the first draw.
    renderer->apply();
    for (unsigned b = 0; b < model.getBatchCount(); b++) {
        const DrawBatch &batch = model.getBatch(b);
        renderer->drawElements(PrimTriangles, int(batch.firstIndex), int(batch.indexCount), int(batch.firstVertex),
                               int(batch.vertexCount));
    }
    // Green with full alpha: red is the lowest byte and alpha the highest.
    for (uint32_t pixel : readBack(target)) EXPECT_EQ(pixel, 0xFF00FF00u);

    // After a device reset the same data gives new objects, without unifying again.
    int oldBuffer = model.getVertexBuffer();
    EXPECT_EQ(createRenderResources(model, renderer, shader), 4u);
    // The same pointer as before shows that the vertex data was kept rather than rebuilt.
    EXPECT_EQ(model.getUnifiedVertices(), kept);
    // A higher index means a new buffer was added instead of the old index being used again.
    EXPECT_GT(model.getVertexBuffer(), oldBuffer);
}

TEST_F(ModelResourcesTest, RefusedVertexFormatFailsTheModel) {
    MessageCapture messages;
    Model model;
    makeQuad(model);
    // With -1 there is no shader to match the vertex format against, so its creation fails and the
    // model is left without unified vertices.
    EXPECT_EQ(createRenderResources(model, renderer, -1), 0u);
    EXPECT_EQ(model.getVertexFormat(), -1);
    EXPECT_EQ(model.getUnifiedVertexCount(), 0u);
    EXPECT_EQ(messages.errors(), std::vector<std::string>{"Couldn't create vertex declaration"});

    Model empty;
    // A model without geometry and a null renderer both return 0 as well.
    EXPECT_EQ(createRenderResources(empty, renderer, -1), 0u);
    EXPECT_EQ(createRenderResources(model, nullptr, -1), 0u);
}

}  // namespace
