// The demo: a corridor drawn with deferred shading from a G-buffer, lit by a fixed set of point
// lights, with an optional pass that anti-aliases the scene's edges by blending along them.
#pragma once

#include "demo/DemoFiles.h"
#include "demo/LightTable.h"
#include "demo/RunDriver.h"
#include "demo/StartUpTimes.h"
#include "framework/D3D10App.h"
#include "math/BspTree.h"
#include "math/Matrix.h"

class CheckBox;
class Model;
class PassTimer;

// A light's depth range on the screen with the demo's reversed depth (far ≤ near), or skipped when
// its whole sphere lies nearer than the near plane. viewDepth is the centre's view-space depth.
struct LightBounds {
    bool drawn;
    float farDepth, nearDepth;
};
LightBounds lightDepthBounds(const mat4 &projection, float viewDepth, float radius);

class App : public D3D10App {
public:
    explicit App(const DemoRun &plan = DemoRun()) : driver(*this, plan) {}
    ~App() override;

    const char *getTitle() const override { return "Quillvane"; }
    bool init() override;
    void exit() override;
    bool openDevice() override;
    // A run of the command line's plan that failed ends the program with status 1.
    void closeDevice() override;
    bool load() override;
    void resetCamera() override;
    void moveCamera(const vec3 &direction) override;
    bool onKey(unsigned key, bool pressed) override;
    void onSize(int width, int height) override;
    // Also the G-buffer must have the frame's size.
    bool canDrawFrame() const override;
    void onClose() override;
    void drawFrame() override;
    // The frame's passes alone, without the run's step: what drawFrame draws. Stamped on the
    // timer, when one is given, for their GPU times.
    void drawPasses(PassTimer *timer = nullptr);
    void endFrame() override;

    bool buildEdgeBuffer();
    // The edge pass's "ScaleBias" and "PixelSize" for the current window size.
    vec4 edgeScaleBias() const;
    void edgePixelSize(float (&size)[2]) const;

    int fillBuffersShader = -1, ambientShader = -1, lightingShader = -1, edgeShader = -1;
    int baseTextures[SceneMaterialCount] = {-1, -1, -1, -1, -1};
    int bumpMaps[SceneMaterialCount] = {-1, -1, -1, -1, -1};
    int baseRT = -1, normalRT = -1, depthRT = -1;
    int trilinearAniso = -1, pointClamp = -1;
    int blendAdd = -1, depthGEqual = -1, cullBackBiased = -1;
    Light lights[LightCount];
    Model *sceneModel = nullptr;
    Model *sphereModel = nullptr;
    BspTree *bsp = nullptr;
    int edgeVertexFormat = -1, edgeVertexBuffer = -1;
    int edgeVertexCount = 0;
    CheckBox *edgeCheckBox = nullptr;

    StartUpTimes startUpTimes;
    // The command line's run, told of the scene, the window and each frame.
    RunDriver driver;

private:
    // Whether a G-buffer target has the frame's size.
    bool hasFrameSize(int target) const;
};
