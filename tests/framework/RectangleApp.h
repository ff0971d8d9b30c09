// The smallest application on the device layer: it clears the back buffer to one colour and draws
// one 2D rectangle near the top-left corner. A script run at each frame plays the user's part, and
// the calls of the device cycle go into a log that outlives the application.
#pragma once

#include "framework/D3D10App.h"
#include "renderer/Renderer.h"

#include <functional>
#include <string>

class RectangleApp;

struct RectangleJournal {
    std::string calls;
    int frames = 0;
    vec3 camPosAtOpen;
    std::function<void(RectangleApp &, int frame)> script;
    void note(const char *call) {
        if (!calls.empty()) calls += " ";
        calls += call;
    }
};

class RectangleApp : public D3D10App {
public:
    static constexpr float ClearColor[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    static constexpr float RectangleColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // The rectangle's corners in window pixels.
    static constexpr int Left = 16, Top = 8, Right = 48, Bottom = 24;

    explicit RectangleApp(RectangleJournal &journal) : journal(journal) {}
    ~RectangleApp() override { journal.note("deleted"); }
    const char *getTitle() const override { return "Quillvane"; }
    bool init() override { return note("init"); }
    void exit() override { note("exit"); }
    bool openDevice() override {
        note(fullscreen ? "openDevice(fullscreen)" : "openDevice");
        journal.camPosAtOpen = camPos;
        return D3D10App::openDevice(FormatR8G8B8A8Unorm, depthFormat, samples, flags);
    }
    void closeDevice() override {
        note("closeDevice");
        D3D10App::closeDevice();
    }
    bool load() override { return note("load", loadResult); }
    void unload() override { note("unload"); }
    void resetCamera() override {
        note("resetCamera");
        D3D10App::resetCamera();
    }
    void drawFrame() override {
        renderer->clear(true, false, false, ClearColor, 0, 0);
        renderer->set2DTransform(0, float(width), 0, float(height));
        const float strip[8] = {Left, Top, Left, Bottom, Right, Top, Right, Bottom};
        renderer->drawColored2D(PrimTriangleStrip, strip, 4, -1, depthOffState, RectangleColor);
        journal.frames++;
        if (journal.script) journal.script(*this, journal.frames);
    }

    bool note(const char *call, bool result = true) {
        journal.note(call);
        return result;
    }

    RectangleJournal &journal;
    bool loadResult = true;
    DxgiFormat depthFormat = FormatUnknown;
    int samples = 1;
    unsigned flags = KeepSampleSetting | SampleBackBuffer;
};
