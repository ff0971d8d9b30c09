// An application without a device for the lifecycle, window-procedure and input tests: its device
// cycle makes a real "Talvo" window (headless) and a recording renderer and fills the options
// dialog's lists from a fixed set of display modes as the device layer does, it writes every call of
// the virtual interface into a journal that outlives it, and a script run at each frame plays the
// user's part.
#pragma once

#include "framework/BaseApp.h"
#include "framework/DisplaySetup.h"
#include "framework/EntrySequence.h"
#include "framework/WindowProcedure.h"
#include "gui/DropDownList.h"
#include "images/Image.h"
#include "platform/WindowClass.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "tests/framework/TemporaryStore.h"
#include "tests/renderer/RecordingRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

class RecordingApp;

struct Journal {
    std::string calls;
    int frames = 0;
    int joystickEvents = 0;
    std::vector<std::pair<int, float>> axisEvents;
    vec3 camPosAtOpen;  // at the last openDevice
    std::vector<std::string> sizes;
    std::vector<int> wheelSteps;
    std::vector<std::string> mouseEvents;  // "move x,y dx,dy" and "button b x,y down/up"
    std::function<void(RecordingApp &, int frame)> script;

    void note(const char *call) {
        if (!calls.empty()) calls += " ";
        calls += call;
    }
};

class RecordingApp : public BaseApp {
public:
    explicit RecordingApp(Journal &journal) : journal(journal) {}
    ~RecordingApp() override { journal.note("deleted"); }
    const char *getTitle() const override { return title.c_str(); }
    bool init() override { return note("init", initResult); }
    void exit() override { note("exit"); }
    bool prepareDevice() override { return note("prepareDevice"); }
    bool openDevice() override {
        note(fullscreen ? "openDevice(fullscreen)" : "openDevice");
        journal.camPosAtOpen = camPos;
        window = createWindow("Talvo", "Quillvane", WindowStyleOverlapped, 0, 0, width, height);
        renderer = new RecordingRenderer;
        if (resolutionList) {
            const ModeDesc modes[] = {{640, 480, {60, 1}}, {800, 600, {60, 1}}, {1280, 720, {60, 1}}};
            chooseFullscreenMode(modes, 3, fullscreenWidth, fullscreenHeight, *resolutionList);
            antiAliasList->selected = antiAliasSamples / 2;
        }
        return window != nullptr;
    }
    void closeDevice() override {
        note("closeDevice");
        delete renderer;
        renderer = nullptr;
        destroyWindow(window);
        window = nullptr;
    }
    bool load() override { return note("load", loadResult); }
    void unload() override { note("unload"); }
    void beginFrame() override {}
    void drawFrame() override {
        journal.frames++;
        if (journal.script) journal.script(*this, journal.frames);
    }
    void endFrame() override {}
    void resetCamera() override {
        note("resetCamera");
        BaseApp::resetCamera();
    }
    void onSize(int w, int h) override {
        journal.sizes.push_back(std::to_string(w) + "x" + std::to_string(h));
        BaseApp::onSize(w, h);
    }
    bool onMouseMove(int x, int y, int dx, int dy) override {
        journal.mouseEvents.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(dx) +
                                      "," + std::to_string(dy));
        return BaseApp::onMouseMove(x, y, dx, dy);
    }
    bool onMouseButton(int x, int y, int button, bool pressed) override {
        journal.mouseEvents.push_back("button " + std::to_string(button) + " " + std::to_string(x) + "," +
                                      std::to_string(y) + (pressed ? " down" : " up"));
        return BaseApp::onMouseButton(x, y, button, pressed);
    }
    bool onMouseWheel(int x, int y, int steps) override {
        journal.wheelSteps.push_back(steps);
        return BaseApp::onMouseWheel(x, y, steps);
    }
    bool onJoystickButton(int button, bool pressed) override {
        journal.joystickEvents++;
        return BaseApp::onJoystickButton(button, pressed);
    }
    bool onJoystickAxis(int axis, float value) override {
        journal.axisEvents.push_back({axis, value});
        return BaseApp::onJoystickAxis(axis, value);
    }
    // Without a device the back buffer is a small picture of its own: 3 x 2 pixels, each byte its offset.
    bool readBackBuffer(Image &image) override {
        const uint8_t pixels[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        return backBufferReadable && image.createFromPixels(PixelFormat::RGB8, 3, 2, pixels);
    }

    bool note(const char *call, bool result = true) {
        journal.note(call);
        return result;
    }

    Journal &journal;
    std::string title = "Quillvane";
    bool initResult = true, loadResult = true, backBufferReadable = true;
};

using AppTest = TemporaryStoreTest;

// The window class of a device cycle opened by hand, as the entry sequence registers it.
inline void registerAppWindowClass() {
    WindowClass windowClass;
    windowClass.name = "Talvo";
    windowClass.procedure = windowProcedure;
    ASSERT_TRUE(registerWindowClass(windowClass));
}

// Ends a device cycle opened by hand as the program would: the device closed, the loop run until the
// quit message, the application deleted and the window class gone.
inline void endOpenedApp(BaseApp *application) {
    if (application->window) application->closeDevice();
    int exitCode;
    while (runLoopIteration(exitCode)) {
    }
    delete application;
    app = nullptr;
    unregisterWindowClass("Talvo");
}

// A device cycle opened by hand, whose main-loop iterations the test runs one by one.
class OpenAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        registerAppWindowClass();
        app = application = new RecordingApp(journal);
    }
    void open() {
        queryJoystick();
        application->startClock();
        application->loadConfig();
        application->buildOptionsDialog();
        ASSERT_TRUE(application->openDevice());
    }
    void TearDown() override {
        endOpenedApp(application);
        AppTest::TearDown();
    }
    void iterate(int times) {
        int exitCode;
        for (int i = 0; i < times; i++) ASSERT_TRUE(runLoopIteration(exitCode));
    }
    void pushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(sdlWindowOf(application->window));
        event.window.event = Uint8(id);
        SDL_PushEvent(&event);
    }
    Journal journal;
    RecordingApp *application = nullptr;
};

