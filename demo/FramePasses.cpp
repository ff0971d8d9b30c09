// The frame: fill the G-buffer, ambient light, one additive sphere per light, then the edge pass.
#include "demo/App.h"

#include "demo/PassTimer.h"
#include "device/Device.h"
#include "device/DeviceContext.h"
#include "gui/CheckBox.h"
#include "math/CameraMatrices.h"
#include "models/Model.h"
#include "renderer/Renderer.h"

#include <algorithm>

namespace {

constexpr float NearPlane = 20;

float clampDepth(float depth) { return std::min(std::max(depth, 0.0f), 1.0f); }

}  // namespace

// The range of depth-buffer values a light's sphere can cover. Depth is p22 + p23 / distance and
// runs reversed, nearer surfaces having the larger values, so farDepth is the smaller of the two.
LightBounds lightDepthBounds(const mat4 &projection, float viewDepth, float radius) {
    // A sphere that ends before the near plane shows nothing: centre at 10 and radius 5 reach only
    // 15, short of 20.
    if (viewDepth + radius <= NearPlane) return {false, 0, 0};
    const float p22 = projection.at(2, 2), p23 = projection.at(2, 3);
    const float farDepth = clampDepth(p22 + p23 / (viewDepth + radius));
    // With the camera inside the sphere the near end could be zero or negative, which would spoil
    // the division; distance 100 and radius 90 give 10, raised to 20.
    const float nearDepth = clampDepth(p22 + p23 / std::max(viewDepth - radius, NearPlane));
    return {true, farDepth, nearDepth};
}

// Scale in x and y, then bias, taking clip coordinates to pixels with y running down. At 1280 by
// 720 this is (640, -360, 640, 360), so x = 1 gives 1280 and y = 1 gives 0.
vec4 App::edgeScaleBias() const {
    return vec4(float(width) * 0.5f, float(height) * -0.5f, float(width) * 0.5f, float(height) * 0.5f);
}

void App::edgePixelSize(float (&size)[2]) const {
    size[0] = 1.0f / float(width);
    size[1] = 1.0f / float(height);
}

// The driver counts a frame only here; calling drawPasses directly draws without counting.
void App::drawFrame() {
    drawPasses();
    driver.frameDrawn();
}

// A null timer draws untimed. With one, passDone has to follow a pass's last draw, and both ways
// out have to call endFrame, or the timer's disjoint query stays open.
void App::drawPasses(PassTimer *timer) {
    const CameraMatrices m = cameraMatrices(width, height, wx, wy, camPos);
    if (timer) timer->beginFrame();
    auto passDone = [timer](FramePass pass) {
        if (timer) timer->endPass(pass);
    };

    const int gBuffer[2] = {baseRT, normalRT};
    renderer->bindRenderTargets(gBuffer, 2, depthRT, -1, nullptr);
    const float noColor[4] = {0, 0, 0, 0};
    // Zero is the farthest depth here, matching the greater-or-equal test set below; clearing to 1
    // would hide the scene.
    renderer->clear(false, true, false, noColor, 0, 0);
    renderer->reset(ResetAll);
    renderer->setRasterizerState(cullBackBiased);
    renderer->setShader(fillBuffersShader);
    renderer->setConstant("ViewProj", m.viewProj);
    renderer->setSamplerState("Filter", trilinearAniso);
    renderer->setDepthState(depthGEqual, 0);
    renderer->apply();
    // A scene with more batches than materials draws only the textured ones.
    const unsigned batches = std::min(sceneModel->getBatchCount(), unsigned(SceneMaterialCount));
    for (unsigned i = 0; i < batches; i++) {
        renderer->setTexture("Base", baseTextures[i]);
        renderer->setTexture("Bump", bumpMaps[i]);
        renderer->bindTextures();
        renderer->bindVertexFormat(sceneModel->getVertexFormat());
        renderer->bindVertexBuffer(0, sceneModel->getVertexBuffer(), 0);
        renderer->bindIndexBuffer(sceneModel->getIndexBuffer());
        const DrawBatch &batch = sceneModel->getBatch(i);
        renderer->drawElements(PrimTriangles, int(batch.firstIndex), int(batch.indexCount), int(batch.firstVertex),
                               int(batch.vertexCount));
    }
    passDone(PassFill);

    // The G-buffer stops being the render target before its textures are read, as Direct3D doesn't
    // let a resource be both at once.
    renderer->bindScreenTargets();

    renderer->reset(ResetAll);
    renderer->setRasterizerState(cullNoneState);
    renderer->setDepthState(depthOffState, 0);
    renderer->setShader(ambientShader);
    renderer->setTexture("Base", baseRT);
    renderer->setSamplerState("Filter", pointClamp);
    renderer->apply();
    // The ambient shader makes a screen-covering triangle from the vertex numbers alone.
    DeviceContext *context = device->getImmediateContext();
    context->iaSetPrimitiveTopology(TopologyTriangleList);
    context->draw(3, 0);
    passDone(PassAmbient);

    renderer->reset(ResetAll);
    renderer->setDepthState(depthOffState, 0);
    renderer->setShader(lightingShader);
    // Only the far sides of the spheres are drawn: they stay in view when the camera is inside a
    // light, and a light adds to a pixel just once.
    renderer->setRasterizerState(cullFrontState);
    renderer->setBlendState(blendAdd, 0xFFFFFFFF);
    renderer->setConstant("ViewProj", m.viewProj);
    renderer->setConstant("ViewProjInv", m.pixelToWorld);
    renderer->setConstant("CamPos", camPos);
    renderer->setTexture("Base", baseRT);
    renderer->setTexture("Normal", normalRT);
    renderer->setTexture("Depth", depthRT);
    renderer->apply();
    const int sphereIndices = int(sphereModel->getIndexCount());
    const int sphereVertices = int(sphereModel->getUnifiedVertexCount());
    for (const Light &light : lights) {
        const float viewDepth = dot(m.view.rows[2], vec4(light.position, 1));
        const LightBounds bounds = lightDepthBounds(m.projection, viewDepth, light.radius);
        if (!bounds.drawn) continue;
        // Smaller value first: with reversed depth the far end is the lower bound.
        const float zBounds[2] = {bounds.farDepth, bounds.nearDepth};
        renderer->setConstant("LightPos", light.position);
        renderer->setConstant("Radius", light.radius);
        renderer->setConstant("InvRadius", 1.0f / light.radius);
        renderer->setConstant("ZBounds", zBounds);
        // The apply above ran before the loop, so each light's constants need an upload of their
        // own before its draw.
        renderer->uploadConstants();
        renderer->bindVertexFormat(sphereModel->getVertexFormat());
        renderer->bindVertexBuffer(0, sphereModel->getVertexBuffer(), 0);
        renderer->bindIndexBuffer(sphereModel->getIndexBuffer());
        renderer->drawElements(PrimTriangles, 0, sphereIndices, 0, sphereVertices);
    }
    passDone(PassLights);

    if (!edgeCheckBox || !edgeCheckBox->checked) {
        // Without the edge pass the copy and edge stamps are missing, which PassTimer::read turns
        // into times of 0.
        if (timer) timer->endFrame();
        return;
    }

    const int screen = ScreenTarget;
    // The depth from the fill pass is bound again, so that edges behind nearer surfaces fail the
    // test below.
    renderer->bindRenderTargets(&screen, 1, depthRT, -1, nullptr);
    // The edge shader reads the finished image; baseRT is free again after the light pass.
    context->copyResource(renderer->getTextureResource(baseRT), renderer->getTextureResource(backBufferTexture));
    passDone(PassCopy);
    renderer->reset(ResetAll);
    renderer->setDepthState(depthGEqual, 0);
    renderer->setShader(edgeShader);
    renderer->setRasterizerState(cullNoneState);
    renderer->setConstant("ViewProj", m.viewProj);
    renderer->setConstant("ScaleBias", edgeScaleBias());
    float pixelSize[2];
    edgePixelSize(pixelSize);
    renderer->setConstant("PixelSize", pixelSize);
    renderer->setTexture("BackBuffer", baseRT);
    renderer->setSamplerState("Filter", clampLinearSampler);
    renderer->setVertexFormat(edgeVertexFormat);
    renderer->setVertexBuffer(0, edgeVertexBuffer, 0);
    renderer->apply();
    renderer->drawArrays(PrimLines, 0, edgeVertexCount);
    passDone(PassEdges);
    if (timer) timer->endFrame();
}
