// The demo started the way the program starts it, headless at a given size, with the generated data
// and shaders of the program's folder: window class, settings, options dialog, scene set-up, device
// and resources. Shared by the demo's tests and benchmarks; the settings store is the caller's
// (QV_REGISTRY_FILE), and closing runs the rest of the program's tear-down.
#pragma once

#include "demo/App.h"
#include "framework/EntrySequence.h"
#include "framework/WindowProcedure.h"
#include "images/Image.h"
#include "platform/WindowClass.h"
#include "renderer/Renderer.h"

#include <unistd.h>

class LoadedDemo {
public:
    LoadedDemo() = default;
    ~LoadedDemo() { close(); }
    LoadedDemo(const LoadedDemo &) = delete;
    LoadedDemo &operator=(const LoadedDemo &) = delete;

    // False when a step failed; failedStep then names it.
    bool open(int width, int height) {
        if (chdir(QV_PROGRAM_DIR) != 0) return fail("entering the program's folder");
        WindowClass windowClass;
        windowClass.name = "Talvo";
        windowClass.procedure = windowProcedure;
        if (!registerWindowClass(windowClass)) return fail("registering the window class");
        classRegistered = true;
        DemoRun run;
        run.headless = true;
        run.size = {width, height};
        app = demo = new App(run);
        demo->startClock();
        demo->loadConfig();
        demo->buildOptionsDialog();
        if (!demo->init()) return fail("init");
        demo->resetCamera();
        if (!demo->openDevice()) return fail("openDevice");
        return demo->load() || fail("load");
    }

    void close() {
        if (demo) {
            if (demo->window) demo->closeDevice();
            int exitCode;
            while (runLoopIteration(exitCode)) {
            }
            demo->exit();
            delete demo;
            demo = nullptr;
            app = nullptr;
        }
        if (classRegistered) unregisterWindowClass("Talvo");
        classRegistered = false;
    }

    // One frame of the demo's passes, without the GUI, waited for; read back when asked.
    bool drawFrame(Image *readBack = nullptr) {
        demo->beginFrame();
        demo->drawFrame();
        demo->renderer->finish();
        const bool read = !readBack || demo->readBackBuffer(*readBack);
        demo->endFrame();
        return read;
    }

    App *demo = nullptr;
    const char *failedStep = "";

private:
    bool fail(const char *step) {
        failedStep = step;
        return false;
    }
    bool classRegistered = false;
};
