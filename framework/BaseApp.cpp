#include "framework/BaseApp.h"

#include "gui/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/SystemServices.h"
#include "platform/Window.h"
#include "renderer/Renderer.h"

#include <cstdio>
#include <initializer_list>

BaseApp *app = nullptr;

BaseApp::BaseApp() { config.loadFromRegistry(); }

BaseApp::~BaseApp() {
    config.saveToRegistry();
    if (benchmarkFile.isOpen()) closeBenchmark();
}

void BaseApp::startClock() {
    secondsPerCount = 1.0 / double(getPerformanceFrequency());
    startCount = lastCount = getPerformanceCounter();
    time = frameTime = 0;
}

void BaseApp::tickClock() {
    int64_t now = getPerformanceCounter();
    frameTime = float(double(now - lastCount) * secondsPerCount);
    lastCount = now;
    time = float(double(now - startCount) * secondsPerCount);
}

void BaseApp::runFrame() {
    if (!optionsDialog || !optionsDialog->visible) updateControls();
    beginFrame();
    drawFrame();
    drawGUI();
    endFrame();
    if (benchmarkFile.isOpen()) {
        benchmarkFrames++;
        benchmarkTime += frameTime;
        if (benchmarkTime >= 0.1f) {
            // Each line is flushed, so that the log can be read while it grows and a full disk is
            // met (and reported, once) at the line that doesn't fit.
            if (!benchmarkFile.print("%f\n", benchmarkFrames / benchmarkTime) || !benchmarkFile.flush())
                closeBenchmark();
            benchmarkFrames = 0;
            benchmarkTime = 0;
        }
    } else {
        benchmarkFrames = 0;
        benchmarkTime = 0;
    }
}

void BaseApp::toggleBenchmark() {
    if (benchmarkFile.isOpen()) {
        closeBenchmark();
        return;
    }
    // Without the file benchmarking just stays off.
    if (benchmarkFile.open("Benchmark.xls") && !benchmarkFile.print("Frames/s\n")) closeBenchmark();
}

void BaseApp::closeBenchmark() {
    if (!benchmarkFile.finish()) showError(writeFailureText("Benchmark.xls").c_str());
}

void BaseApp::drawGUI() {
    renderer->set2DTransform(0, float(width), 0, float(height));
    // A dialog that closed for good is forgotten before the list deletes it.
    for (Dialog **dialog : {&keysDialog, &joystickDialog})
        if (*dialog && (*dialog)->dead) *dialog = nullptr;
    widgets.draw(renderer, mainFont, clampLinearSampler, alphaBlendState, depthOffState);
    if (showFPS) {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", frameRate.step(frameTime));
        renderer->drawText(text, 8, 8, 30, 38, mainFont, clampLinearSampler, alphaBlendState, depthOffState);
    }
    notice.draw(renderer, frameTime, width, height, mainFont, clampLinearSampler, alphaBlendState, depthOffState);
}

// The GUI's shared textures (check mark, panel corner) belong to the renderer of each device cycle,
// which makes them again on first use, so a closing window has no GUI textures to reset.
void BaseApp::closeWindow(bool quit) {
    quitRequested = quit;
    onClose();
    unload();
    closeDevice();
}

void BaseApp::toggleFullscreen() {
    bool wasFullscreen = fullscreen;
    closeWindow(false);
    config.setInteger("Fullscreen", !wasFullscreen);
}

void BaseApp::onSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    char caption[256];
    std::snprintf(caption, sizeof(caption), "%s (%dx%d)", getTitle(), width, height);
    if (window) setWindowCaption(window, caption);
}

void BaseApp::onClose() {
    saveConfig();
    releaseMouse();
}
