// The settings table: which stored value feeds which field, with its default.
#include "framework/BaseApp.h"

#include <cstring>

void BaseApp::loadConfig() {
    std::memset(keys, 0, sizeof(keys));
    std::memset(joystickAxes, 0, sizeof(joystickAxes));
    std::memset(joystickButtons, 0, sizeof(joystickButtons));
    quitRequested = false;

    showFPS = config.getBool("ShowFPS", true);
    invertMouse = config.getBool("InvertMouse", false);
    mouseSensibility = config.getFloat("MouseSensibility", 0.003f);
    fullscreenWidth = config.getInteger("FullscreenWidth", 640);
    fullscreenHeight = config.getInteger("FullscreenHeight", 480);
    fullscreen = config.getBool("Fullscreen", false);
    if (fullscreen) {
        width = fullscreenWidth;
        height = fullscreenHeight;
    } else {
        width = config.getInteger("WindowedWidth", 640);
        height = config.getInteger("WindowedHeight", 480);
    }
    antiAliasSamples = config.getInteger("AntiAliasSamples", 0);
    vSync = config.getBool("VSync", false);
    leftKey = config.getInteger("KeyLeft", 37);
    rightKey = config.getInteger("KeyRight", 39);
    upKey = config.getInteger("KeyUp", 17);
    downKey = config.getInteger("KeyDown", 16);
    forwardKey = config.getInteger("KeyForward", 38);
    backwardKey = config.getInteger("KeyBackward", 40);
    resetKey = config.getInteger("KeyReset", 13);
    fpsKey = config.getInteger("KeyFPS", 32);
    optionsKey = config.getInteger("KeyOptions", 112);
    screenshotKey = config.getInteger("KeyScreenshot", 120);
    benchmarkKey = config.getInteger("KeyBenchmark", 121);
    strafeXAxis = config.getInteger("StrafeXAxis", 0);
    strafeYAxis = config.getInteger("StrafeYAxis", 1);
    strafeZAxis = config.getInteger("StrafeZAxis", 2);
    turnXAxis = config.getInteger("TurnXAxis", 3);
    turnYAxis = config.getInteger("TurnYAxis", 4);
    invertStrafeX = config.getBool("StrafeXAxisInvert", false);
    invertStrafeY = config.getBool("StrafeYAxisInvert", true);
    invertStrafeZ = config.getBool("StrafeZAxisInvert", true);
    invertTurnX = config.getBool("TurnXAxisInvert", false);
    invertTurnY = config.getBool("TurnYAxisInvert", true);
    optionsButton = config.getInteger("OptionsButton", 7);
}

// The benchmark key is only ever set from outside, so it is not written back.
void BaseApp::saveConfig() {
    config.setInteger("ShowFPS", showFPS);
    config.setInteger("InvertMouse", invertMouse);
    config.setFloat("MouseSensibility", mouseSensibility);
    config.setInteger("Fullscreen", fullscreen);
    config.setInteger("FullscreenWidth", fullscreenWidth);
    config.setInteger("FullscreenHeight", fullscreenHeight);
    if (!fullscreen) {
        config.setInteger("WindowedWidth", width);
        config.setInteger("WindowedHeight", height);
    }
    config.setInteger("AntiAliasSamples", antiAliasSamples);
    config.setInteger("VSync", vSync);
    config.setInteger("KeyLeft", int(leftKey));
    config.setInteger("KeyRight", int(rightKey));
    config.setInteger("KeyUp", int(upKey));
    config.setInteger("KeyDown", int(downKey));
    config.setInteger("KeyForward", int(forwardKey));
    config.setInteger("KeyBackward", int(backwardKey));
    config.setInteger("KeyReset", int(resetKey));
    config.setInteger("KeyFPS", int(fpsKey));
    config.setInteger("KeyOptions", int(optionsKey));
    config.setInteger("KeyScreenshot", int(screenshotKey));
    config.setInteger("StrafeXAxis", strafeXAxis);
    config.setInteger("StrafeYAxis", strafeYAxis);
    config.setInteger("StrafeZAxis", strafeZAxis);
    config.setInteger("TurnXAxis", turnXAxis);
    config.setInteger("TurnYAxis", turnYAxis);
    config.setInteger("StrafeXAxisInvert", invertStrafeX);
    config.setInteger("StrafeYAxisInvert", invertStrafeY);
    config.setInteger("StrafeZAxisInvert", invertStrafeZ);
    config.setInteger("TurnXAxisInvert", invertTurnX);
    config.setInteger("TurnYAxisInvert", invertTurnY);
    config.setInteger("OptionsButton", optionsButton);
}
