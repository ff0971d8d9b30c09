#include "demo/App.h"

#include "demo/EdgeExtraction.h"
#include "demo/LightSphere.h"
#include "device/DeviceResources.h"
#include "gui/CheckBox.h"
#include "gui/Dialog.h"
#include "gui/DropDownList.h"
#include "math/CameraCollision.h"
#include "models/Model.h"
#include "models/ObjReader.h"
#include "platform/MessageBox.h"
#include "platform/UserDirectories.h"
#include "renderer/ModelResources.h"
#include "renderer/Renderer.h"
#include "renderer/ShaderFile.h"

#include <initializer_list>
#include <string>

namespace {

constexpr unsigned F5Key = 116;

void showFileError(const char *file, const char *problem) {
    const std::string message = std::string("Couldn't load \"") + file + "\": " + problem;
    showError(message.c_str());
}

// Every program of the demo has a vertex and a fragment stage. The renderer takes a file without
// any stage section silently, and one without either section as a program of fewer stages, so the
// demo names such a file itself. A file that cannot be read is the renderer's to report.
bool hasBothStages(const char *file) {
    Array<char> text;
    if (readWholeFile(file, 1u << 24, text) != FileReadResult::Read) return true;
    const ShaderFile parts = ShaderFile::split(text.data());
    if (parts.vertex && parts.fragment) return true;
    showFileError(file, "it needs a [Vertex shader] and a [Fragment shader] section");
    return false;
}

}  // namespace

App::~App() {
    delete bsp;
}

bool App::init() {
    sceneModel = new Model();
    {
        StartUpStep step(startUpTimes.sceneRead);
        if (!readObj(*sceneModel, SceneModelFile)) return false;
    }
    // A cut file can still read as a smaller model; the scene is whole only with all its materials.
    if (sceneModel->getBatchCount() < unsigned(SceneMaterialCount)) {
        const std::string problem = "it has faces of " + std::to_string(sceneModel->getBatchCount()) + " of the scene's " +
                                    std::to_string(SceneMaterialCount) + " materials";
        showFileError(SceneModelFile, problem.c_str());
        return false;
    }
    // The scene file is authored for the other handedness.
    const float mirror[3] = {1, 1, -1};
    sceneModel->scaleFirstStream(mirror);
    driver.warnIfCameraOutside(sceneModel->getStream(0));

    {
        StartUpStep step(startUpTimes.bspBuild);
        bsp = new BspTree();
        const VertexStream &positions = sceneModel->getStream(0);
        auto corner = [&](unsigned i) {
            const float *p = positions.values + 3 * positions.indices[i];
            return vec3(p[0], p[1], p[2]);
        };
        for (unsigned t = 0; t + 2 < sceneModel->getIndexCount(); t += 3)
            bsp->addTriangle(corner(t), corner(t + 1), corner(t + 2));
        bsp->build(3, 1, 0.001f);
    }
    {
        StartUpStep step(startUpTimes.faceFrames);
        if (!sceneModel->addFaceFrames()) {
            showFileError(SceneModelFile, "it has no texture coordinates to build surface frames from");
            return false;
        }
    }

    sphereModel = new Model();
    buildLightSphere(*sphereModel);
    for (int i = 0; i < LightCount; i++) lights[i] = LightTable[i];

    // The demo draws with one sample and anti-aliases with its edge pass, so the options dialog's
    // sample count would change nothing: the list stays, greyed, and shows "None" (openDevice).
    antiAliasList->enabled = false;
    int tab = optionsDialog->addTab("ZORM");
    edgeCheckBox = new CheckBox("Use ZORM", 0, 0, 150, true);
    optionsDialog->addWidget(tab, edgeCheckBox);
    if (driver.plan.edgePass >= 0) edgeCheckBox->checked = driver.plan.edgePass == 1;
    return true;
}

void App::exit() {
    delete sphereModel;
    sphereModel = nullptr;
    delete sceneModel;
    sceneModel = nullptr;
}

bool App::openDevice() {
    driver.takeWindowSettings();
    // Asked for one sample with the setting kept, the device never takes a stored sample count.
    if (!D3D10App::openDevice(FormatR8G8B8A8UnormSrgb, FormatUnknown, 1, KeepSampleSetting | SampleBackBuffer))
        return false;
    antiAliasList->selected = 0;
    return true;
}

bool App::load() {
    int *shaders[DemoShaderCount] = {&fillBuffersShader, &ambientShader, &lightingShader, &edgeShader};
    {
        StartUpStep step(startUpTimes.shaders);
        for (int i = 0; i < DemoShaderCount; i++)
            if (!hasBothStages(ShaderFiles[i]) || (*shaders[i] = renderer->addShaderFromFile(ShaderFiles[i])) < 0)
                return false;
    }

    trilinearAniso = renderer->addSamplerState(FilterTrilinearAniso, Renderer::AddressWrap, Renderer::AddressWrap,
                                               Renderer::AddressWrap, 0, 16, 0, nullptr);
    pointClamp = renderer->addSamplerState(FilterNearest, Renderer::AddressClamp, Renderer::AddressClamp,
                                           Renderer::AddressClamp, 0, 16, 0, nullptr);
    if (trilinearAniso < 0 || pointClamp < 0) return false;

    baseRT = renderer->addRenderTarget(width, height, 1, 1, 1, PixelFormat::RGBA8, 1, -1, TextureSRGB);
    normalRT = renderer->addRenderTarget(width, height, 1, 1, 1, PixelFormat::RGBA8S, 1, -1, 0);
    depthRT = renderer->addDepthTarget(width, height, 1, PixelFormat::D16, 1, -1, TextureSampleDepth);
    if (baseRT < 0 || normalRT < 0 || depthRT < 0) return false;

    {
        StartUpStep step(startUpTimes.textures);
        for (int i = 0; i < SceneMaterialCount; i++) {
            baseTextures[i] =
                renderer->addTextureFromFile(SceneMaterials[i].baseTexture, true, trilinearAniso, TextureSRGB);
            if (baseTextures[i] < 0) return false;
            bumpMaps[i] = renderer->addNormalMapFromFile(SceneMaterials[i].heightMap, trilinearAniso);
            if (bumpMaps[i] < 0) return false;
        }
    }

    blendAdd = renderer->addBlendState(BlendOne, BlendOne, BlendOne, BlendOne, BlendOpAdd, BlendOpAdd, 15, false);
    depthGEqual = renderer->addDepthState(true, true, ComparisonGreaterEqual);
    cullBackBiased = renderer->addRasterizerState(CullBack, FillSolid, false, false, -1, -1);
    if (blendAdd < 0 || depthGEqual < 0 || cullBackBiased < 0) return false;

    if (!createRenderResources(*sceneModel, renderer, fillBuffersShader)) return false;
    if (!createRenderResources(*sphereModel, renderer, lightingShader)) return false;

    const VertexAttribute edgeAttributes[2] = {{0, AttributePosition, AttributeFloat, 3},
                                               {0, AttributePosition, AttributeFloat, 3}};
    if ((edgeVertexFormat = renderer->addVertexFormat(edgeAttributes, 2, edgeShader)) < 0) return false;
    if (!buildEdgeBuffer()) return false;
    driver.loaded();
    return true;
}

bool App::buildEdgeBuffer() {
    StartUpStep step(startUpTimes.edgeBuffer);
    Array<EdgeLineVertex> lines;
    if (!extractEdgeLines(*sceneModel, lines)) return false;
    edgeVertexCount = int(lines.getCount());
    edgeVertexBuffer = renderer->addVertexBuffer(int(lines.getCount() * sizeof(EdgeLineVertex)), BufferStatic,
                                                 lines.data());
    return edgeVertexBuffer >= 0;
}

void App::resetCamera() {
    const CameraStart &start = driver.plan.camera;
    if (start.given) {
        camPos = start.position;
        wx = start.pitch;
        wy = start.yaw;
        return;
    }
    camPos = vec3(1992, 30, -432);
    wx = 0.078f;
    wy = 0.62f;
}

void App::moveCamera(const vec3 &direction) {
    vec3 next = camPos + direction * (frameTime * speed);
    camPos = bsp ? moveWithCollision(*bsp, camPos, next) : next;
}

bool App::onKey(unsigned key, bool pressed) {
    if (BaseApp::onKey(key, pressed)) return true;
    if (pressed && key == F5Key && edgeCheckBox) edgeCheckBox->checked = !edgeCheckBox->checked;
    return false;
}

void App::onClose() {
    driver.restoreWindowSettings();
    D3D10App::onClose();
}

void App::closeDevice() {
    D3D10App::closeDevice();
    driver.deviceClosed();
}

void App::endFrame() {
    D3D10App::endFrame();
    driver.framePresented();
}

// The G-buffer follows the frame's targets: it keeps its size when the new one was refused and while
// they are missing. It stops at the first target that can't be resized (the renderer says so), which
// keeps frames from being drawn until a later resize makes all three.
void App::onSize(int newWidth, int newHeight) {
    D3D10App::onSize(newWidth, newHeight);
    if (!D3D10App::canDrawFrame()) return;
    for (int target : {baseRT, normalRT, depthRT})
        if (!hasFrameSize(target) && !renderer->resizeRenderTarget(target, width, height, 1, 1, 1)) return;
}

bool App::canDrawFrame() const {
    return D3D10App::canDrawFrame() && hasFrameSize(baseRT) && hasFrameSize(normalRT) && hasFrameSize(depthRT);
}

bool App::hasFrameSize(int target) const {
    const Resource *resource = renderer->getTextureResource(target);
    if (!resource || resource->getType() != ResourceTexture2D) return false;
    const Texture2DDesc &desc = static_cast<const Texture2D *>(resource)->getDesc();
    return desc.width == uint32_t(width) && desc.height == uint32_t(height);
}
