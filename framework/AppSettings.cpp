// The settings table: which stored value feeds which field, with its default.
#include "framework/BaseApp.h"

#include "gui/CheckBox.h"
#include "gui/DropDownList.h"

#include <cstring>

namespace {

// The key and joystick bindings, which the binding dialogs change.
template <typename Visit> void forEachBinding(BaseApp &app, Visit visit) {
    visit("KeyLeft", app.leftKey, 37u);
    visit("KeyRight", app.rightKey, 39u);
    visit("KeyUp", app.upKey, 17u);
    visit("KeyDown", app.downKey, 16u);
    visit("KeyForward", app.forwardKey, 38u);
    visit("KeyBackward", app.backwardKey, 40u);
    visit("KeyReset", app.resetKey, 13u);
    visit("KeyFPS", app.fpsKey, 32u);
    visit("KeyOptions", app.optionsKey, 112u);
    visit("KeyScreenshot", app.screenshotKey, 120u);
    visit("StrafeXAxis", app.strafeXAxis, 0);
    visit("StrafeYAxis", app.strafeYAxis, 1);
    visit("StrafeZAxis", app.strafeZAxis, 2);
    visit("TurnXAxis", app.turnXAxis, 3);
    visit("TurnYAxis", app.turnYAxis, 4);
    visit("StrafeXAxisInvert", app.invertStrafeX, false);
    visit("StrafeYAxisInvert", app.invertStrafeY, true);
    visit("StrafeZAxisInvert", app.invertStrafeZ, true);
    visit("TurnXAxisInvert", app.invertTurnX, false);
    visit("TurnYAxisInvert", app.invertTurnY, true);
    visit("OptionsButton", app.optionsButton, 7);
}

// Hands every stored setting, with the field it feeds and its default, to visit, in the order they
// are written. The windowed size is only stored while the window is not full-screen; the flag is
// visited before it, so loading and saving take the same branch.
template <typename Visit> void forEachSetting(BaseApp &app, Visit visit) {
    visit("ShowFPS", app.showFPS, true);
    visit("InvertMouse", app.invertMouse, false);
    visit("MouseSensibility", app.mouseSensibility, 0.003f);
    visit("Fullscreen", app.fullscreen, false);
    visit("FullscreenWidth", app.fullscreenWidth, 640);
    visit("FullscreenHeight", app.fullscreenHeight, 480);
    if (!app.fullscreen) {
        visit("WindowedWidth", app.width, 640);
        visit("WindowedHeight", app.height, 480);
    }
    visit("AntiAliasSamples", app.antiAliasSamples, 0);
    visit("VSync", app.vSync, false);
    forEachBinding(app, visit);
}

void readSetting(const Config &config, const char *name, bool &field, bool byDefault) {
    field = config.getBool(name, byDefault);
}
void readSetting(const Config &config, const char *name, int &field, int byDefault) {
    field = config.getInteger(name, byDefault);
}
void readSetting(const Config &config, const char *name, unsigned &field, unsigned byDefault) {
    field = unsigned(config.getInteger(name, int(byDefault)));
}
void readSetting(const Config &config, const char *name, float &field, float byDefault) {
    field = config.getFloat(name, byDefault);
}

void writeSetting(Config &config, const char *name, float field) { config.setFloat(name, field); }
void writeSetting(Config &config, const char *name, int field) { config.setInteger(name, field); }
void writeSetting(Config &config, const char *name, unsigned field) { config.setInteger(name, int(field)); }
void writeSetting(Config &config, const char *name, bool field) { config.setInteger(name, field); }

}  // namespace

void BaseApp::loadConfig() {
    std::memset(keys, 0, sizeof(keys));
    std::memset(joystickAxes, 0, sizeof(joystickAxes));
    std::memset(joystickButtons, 0, sizeof(joystickButtons));
    quitRequested = false;

    forEachSetting(*this, [this](const char *name, auto &field, auto byDefault) {
        readSetting(config, name, field, byDefault);
    });
    if (fullscreen) {
        width = fullscreenWidth;
        height = fullscreenHeight;
    }
    // The benchmark key is only ever set from outside, so it is read but never written back.
    benchmarkKey = unsigned(config.getInteger("KeyBenchmark", 121));
}

void BaseApp::saveConfig() {
    forEachSetting(*this, [this](const char *name, auto &field, auto) { writeSetting(config, name, field); });
}

void BaseApp::saveBindings() {
    forEachBinding(*this, [this](const char *name, auto &field, auto) { writeSetting(config, name, field); });
    config.saveToRegistry();
}

void BaseApp::returnToWindowedSettings() {
    fullscreen = false;
    forEachSetting(*this, [this](const char *name, auto &field, auto byDefault) {
        if (!std::strncmp(name, "Windowed", 8)) readSetting(config, name, field, byDefault);
    });
    config.setInteger("Fullscreen", 0);
    fullscreenBox->checked = false;
    resolutionList->enabled = false;
    config.saveToRegistry();
}
