/*
 * Drives the application object from start-up to deletion. runApplication registers the window
 * class, reads the joystick and the settings, then repeats device cycles: prepare, open, load,
 * main loop. An iteration of the loop handles window messages first, then joystick changes, then
 * the clock and the frame. The steps share the global `app`, which must be set before the call and
 * is null afterwards. `quitRequested` decides whether a finished loop ends the program or leads to
 * another cycle.
 */
#include "framework/EntrySequence.h"

#include "framework/BaseApp.h"
#include "framework/WindowProcedure.h"
#include "platform/Joystick.h"
#include "platform/MessageQueue.h"
#include "platform/SystemServices.h"
#include "platform/WindowClass.h"

#include <cstring>

namespace {

// The program's data files are found relative to its own folder.
void enterProgramFolder() {
    char path[260];
    if (!getModuleFileName(path, sizeof(path))) return;
    char *slash = std::strrchr(path, '/');
    if (!slash) return;
    *slash = 0;
    setCurrentDirectory(path);
}

void pollJoystick() {
    JoystickPoll &poll = app->joystick;
    JoystickPosition position;
    position.flags = poll.flags;
    if (!getJoystickPosition(0, position)) return;
    // XOR leaves the buttons that differ from the last poll: 0101 followed by 0110 gives 0011, so
    // button 0 is reported released and button 1 pressed.
    uint32_t changed = position.buttons ^ poll.lastButtons;
    for (unsigned i = 0; i < poll.buttonCount; i++)
        if (changed & (1u << i)) app->onJoystickButton(int(i), (position.buttons >> i) & 1);
    poll.lastButtons = position.buttons;
    for (unsigned axis = 0; axis < JoystickAxisCount; axis++) {
        // An axis whose raw value hasn't moved is skipped, so a resting stick sends no events.
        if (!(poll.flags & (JoystickReturnX << axis)) || position.axes[axis] == poll.lastAxes[axis]) continue;
        app->onJoystickAxis(int(axis), poll.offset[axis] + poll.scale[axis] * float(position.axes[axis]));
        poll.lastAxes[axis] = position.axes[axis];
    }
}

// Runs the main loop of one device cycle until its window's quit message arrives.
int runMainLoop() {
    int exitCode = 0;
    while (runLoopIteration(exitCode)) {
    }
    return exitCode;
}

}  // namespace

void queryJoystick() {
    JoystickCaps caps;
    if (!getJoystickCaps(0, caps)) return;
    JoystickPoll &poll = app->joystick;
    poll.flags = JoystickReturnX | JoystickReturnY | JoystickReturnButtons;
    const unsigned optional[] = {JoystickHasZ, JoystickHasR, JoystickHasU, JoystickHasV};
    for (unsigned i = 0; i < 4; i++)
        if (caps.optionalAxes & optional[i]) poll.flags |= JoystickReturnZ << i;
    poll.buttonCount = caps.buttonCount;
    // offset + scale * raw takes the axis's range onto -1 ... 1.
    for (unsigned axis = 0; axis < JoystickAxisCount; axis++) {
        // An empty range would divide by zero. A range of 0 to 65535 gives scale 2/65535 and
        // offset -1, so raw 0 maps to -1 and 65535 to 1.
        if (!(poll.flags & (JoystickReturnX << axis)) || caps.axisMax[axis] == caps.axisMin[axis]) continue;
        poll.scale[axis] = 2.0f / float(caps.axisMax[axis] - caps.axisMin[axis]);
        poll.offset[axis] = 1.0f - poll.scale[axis] * float(caps.axisMax[axis]);
    }
}

bool runLoopIteration(int &exitCode) {
    if (app->window) invalidateWindow(app->window);
    Message message;
    bool quit = false;
    while (peekMessage(message)) {
        quit = message.message == WM_QUIT;
        if (quit) exitCode = int(message.wParam);
        dispatchMessage(message);
    }
    if (quit) return false;
    // The wait keeps an idle loop from spinning; messages are still taken about ten times a
    // second, and the clock isn't ticked meanwhile.
    if (!app->input.active || !app->canDrawFrame()) {
        sleepMilliseconds(100);
        return true;
    }
    if (app->joystick.flags) pollJoystick();
    app->tickClock();
    app->runFrame();
    return true;
}

int runApplication() {
    enterProgramFolder();
    WindowClass windowClass;
    windowClass.name = "Talvo";
    windowClass.procedure = windowProcedure;
    if (!registerWindowClass(windowClass)) {
        delete app;
        app = nullptr;
        return 0;
    }
    queryJoystick();
    app->startClock();
    // Comes before the dialog is built, since its boxes start from the application's setting
    // fields.
    app->loadConfig();
    app->buildOptionsDialog();
    pinThreadToFirstProcessor();

    // A start or restart that fails ends the program with status 1, after its own message.
    int exitCode = 0;
    // Stays true until a load succeeds, so a failed init, prepareDevice or openDevice also returns
    // 1.
    bool failed = true;
    if (app->init()) {
        app->resetCamera();
        app->loadConfig();
        if (app->prepareDevice()) {
            while (app->openDevice()) {
                failed = !app->load();
                if (failed) {
                    // The destroyed window's quit message ends the loop below at once.
                    app->quitRequested = true;
                    app->closeDevice();
                }
                exitCode = runMainLoop();
                // Without the flag the loop ended for a restart: the settings are read again
                // below, with what the options dialog stored.
                if (app->quitRequested) break;
                failed = true;  // until the next cycle has started
                releaseFreeMemory();
                app->loadConfig();
                if (!app->prepareDevice()) break;
            }
        }
        app->exit();
    }
    delete app;
    app = nullptr;
    unregisterWindowClass("Talvo");
    return failed ? 1 : exitCode;
}
