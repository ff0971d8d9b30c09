// The application object's platform-independent part: the virtual interface the entry sequence and
// the window procedure drive, the settings fields, the camera and input handling, the frame clock and
// the top-level widget list. D3D10App adds the window and the device; the demo derives from that.
#pragma once

#include "framework/Config.h"
#include "framework/FrameRateDisplay.h"
#include "framework/Notice.h"
#include "gui/CheckBoxListener.h"
#include "gui/DropDownListener.h"
#include "gui/PushButtonListener.h"
#include "gui/SliderListener.h"
#include "gui/WidgetList.h"
#include "math/Vector.h"
#include "platform/OutputFile.h"
#include "platform/WindowMessages.h"

#include <cstdint>

class CheckBox;
class Dialog;
class DropDownList;
class Image;
class PushButton;
class Renderer;
class Slider;

constexpr unsigned KeyCount = 65536;
constexpr unsigned JoystickAxisSlots = 8;
constexpr unsigned JoystickButtonSlots = 32;

// What the window procedure keeps between messages.
struct WindowInputState {
    int active = 1;  // the last WM_PAINT found something to paint
    int lastMouseX = 0;
    int lastMouseY = 0;
    int wheelRemainder = 0;  // wheel units short of a whole step
};

// Joystick 0 as the main loop polls it: which parts are read, the linear map of each axis from its
// raw range onto -1 ... 1, and the last raw readings, so only changes become events.
struct JoystickPoll {
    unsigned flags = 0;  // 0: no joystick, never polled
    unsigned buttonCount = 0;
    float scale[6] = {};
    float offset[6] = {};
    uint32_t lastButtons = 0;
    uint32_t lastAxes[6] = {};
};

class BaseApp : public SliderListener, public CheckBoxListener, public DropDownListener, public PushButtonListener {
public:
    BaseApp();
    ~BaseApp() override;

    void onSliderChanged(Slider *slider) override;
    virtual const char *getTitle() const = 0;
    virtual bool init() { return true; }
    virtual void exit() {}
    virtual bool prepareDevice() = 0;
    virtual bool openDevice() = 0;
    virtual void closeDevice() = 0;
    virtual bool load() { return true; }
    virtual void unload() {}
    virtual void beginFrame() = 0;
    virtual void drawFrame() = 0;
    virtual void endFrame() = 0;
    virtual void resetCamera();
    virtual void moveCamera(const vec3 &direction);
    virtual void updateControls();
    virtual bool onMouseMove(int x, int y, int dx, int dy);
    virtual bool onMouseButton(int x, int y, int button, bool pressed);
    virtual bool onMouseWheel(int x, int y, int steps);
    virtual bool onKey(unsigned key, bool pressed);
    virtual bool onJoystickAxis(int axis, float value);
    virtual bool onJoystickButton(int button, bool pressed);
    virtual void onSize(int width, int height);
    // False while the frame has nothing to be drawn into (after a resize whose targets couldn't be
    // made): the main loop then makes no frames, as while the window is minimised.
    virtual bool canDrawFrame() const { return true; }
    virtual void onClose();
    virtual bool readBackBuffer(Image &image) = 0;

    void onCheckBoxClicked(CheckBox *box) override;
    void onDropDownChanged(DropDownList *list) override;
    void onButtonClicked(PushButton *button) override;

    void loadConfig();
    void saveConfig();
    // Puts the key and joystick bindings into the store and writes what changed to the settings
    // file at once, so that a binding just made outlives a crash.
    void saveBindings();
    // Back from a full screen that didn't take: the window mode with the windowed size the settings
    // keep, and full screen no longer chosen, neither in the dialog nor in the settings file.
    void returnToWindowedSettings();
    // The options dialog, hidden, at the front of the widget list: mouse, display and
    // anti-aliasing settings, with the buttons that open the binding dialogs.
    void buildOptionsDialog();

    void startClock();
    void tickClock();
    void runFrame();
    void drawGUI();
    // Opens "Benchmark.xls" in the program's folder, to which runFrame adds the frame rate every
    // tenth of a second, or closes it. A failed write ends the log with a message, and the log cut
    // short is removed.
    void toggleBenchmark();
    // ScreenshotNN.dds and ScreenshotNN.png of the back buffer on the desktop, printed and noticed
    // on the frame. False, after the message "Couldn't save screenshot" with the folder or file and
    // the reason (in a box, on standard error and as the notice), when the desktop can't take the
    // files, no number from 00 to 99 is free, the path is too long, or the capture or a write fails.
    bool saveScreenshot();
    // The camera pose as source text on the clipboard; nothing happens when it can't be opened.
    void copyCameraToClipboard();
    // Ends the device cycle: quit ends the program, otherwise the cycle restarts with the stored
    // settings.
    void closeWindow(bool quit);
    void toggleFullscreen();
    void captureMouse(bool on);
    // Shows or hides the options dialog together with the binding dialogs that exist.
    void toggleOptions();

    // Made with each device in D3D10App.cpp; the GUI (BaseApp.cpp) and the application draw with it.
    Renderer *renderer = nullptr;

    // The camera's pose and speed: CameraControls.cpp flies it, CameraDump.cpp copies it out.
    vec3 camPos;
    float wx = 0, wy = 0;
    float speed = 1000;

    // The frame clock of BaseApp.cpp, in seconds.
    float time = 0, frameTime = 0;

    // The font and states D3D10App.cpp makes with the renderer, for the GUI and the application.
    int mainFont = -1;
    int clampLinearSampler = -1, alphaBlendState = -1, depthOffState = -1, depthReadOnlyState = -1;
    int cullNoneState = -1, cullBackState = -1, cullFrontState = -1;

    // The frame clock's counter readings (BaseApp.cpp).
    int64_t startCount = 0, lastCount = 0;
    double secondsPerCount = 0;

    // The device cycle's window, opened and closed by D3D10App.cpp.
    WindowHandle window = nullptr;

    // The top-level widgets, front first, to which InputRouting.cpp offers every event.
    WidgetList widgets;

    // The dialogs and the options dialog's controls (OptionsDialog.cpp, BindingDialogs.cpp).
    Dialog *optionsDialog = nullptr;
    Dialog *keysDialog = nullptr;
    Dialog *joystickDialog = nullptr;
    CheckBox *invertMouseBox = nullptr, *fullscreenBox = nullptr, *vSyncBox = nullptr;
    Slider *sensitivitySlider = nullptr;
    DropDownList *resolutionList = nullptr;
    DropDownList *antiAliasList = nullptr;
    PushButton *applyButton = nullptr, *configureKeysButton = nullptr, *configureJoystickButton = nullptr;

    // The held keys and joystick (InputRouting.cpp) and their bindings (AppSettings.cpp, BindingDialogs.cpp).
    uint8_t keys[KeyCount] = {};
    unsigned leftKey = 0, rightKey = 0, upKey = 0, downKey = 0, forwardKey = 0, backwardKey = 0;
    unsigned resetKey = 0, fpsKey = 0, optionsKey = 0, screenshotKey = 0, benchmarkKey = 0;
    float joystickAxes[JoystickAxisSlots] = {};
    uint8_t joystickButtons[JoystickButtonSlots] = {};
    int strafeXAxis = 0, strafeYAxis = 0, strafeZAxis = 0, turnXAxis = 0, turnYAxis = 0;
    bool invertStrafeX = false, invertStrafeY = false, invertStrafeZ = false, invertTurnX = false, invertTurnY = false;
    int optionsButton = 0;

    // The settings store's values, which AppSettings.cpp reads into the fields and back.
    Config config;

    // Display and mouse settings (AppSettings.cpp, D3D10App.cpp), mouse look (CameraControls.cpp), the quit.
    int width = 0, height = 0;
    int fullscreenWidth = 0, fullscreenHeight = 0;
    int antiAliasSamples = 0;
    bool fullscreen = false, mouseCaptured = false, quitRequested = false, invertMouse = false;
    float mouseSensibility = 0;
    bool showFPS = false, vSync = false;

    // The benchmark log and what BaseApp.cpp draws over the frame after the widgets.
    OutputFile benchmarkFile;
    int benchmarkFrames = 0;
    float benchmarkTime = 0;
    FrameRateDisplay frameRate;
    Notice notice;

    // What WindowProcedure.cpp and EntrySequence.cpp keep between messages and polls.
    WindowInputState input;
    JoystickPoll joystick;
    // Mouse look (CameraControls.cpp): where the cursor was, and whether the next move is re-centring's own.
    WindowPoint cursorBeforeCapture;
    bool recentringMoveNext = false;

private:
    // Restarts the device cycle with the dialog's full-screen state, resolution and sample count.
    void applyOptions();
    // The modal binding dialogs, put in front; each call makes a new one.
    void openKeysDialog();
    void openJoystickDialog();
    // After a widget took a key or joystick event: the bindings, when a binding dialog is open.
    void storeBindingsWhileBinding();
    void releaseMouse();
    // Mouse look's answer to a move of the cursor to (x, y): turns the camera by the distance from the
    // window's centre and puts the cursor back there.
    void turnWithMouse(int x, int y);
    void closeBenchmark();
    bool keyHeld(unsigned key) const { return key < KeyCount && keys[key]; }
    template <typename Event>
    bool routeMouseEvent(int x, int y, bool bringToFront, Event event);
    template <typename Event>
    bool routeInputEvent(Event event);
};

// The one application object, made before the entry sequence runs.
extern BaseApp *app;
