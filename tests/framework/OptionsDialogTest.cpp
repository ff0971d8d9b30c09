/*
 * Operates the options dialog and the key and joystick dialogs it opens by simulated clicks and
 * keys, and checks when a choice takes effect. Bindings and the simple boxes change their fields
 * at once, while resolution and full screen wait for Apply, which restarts the device cycle. Tests
 * of a whole run act from a journal script in numbered frames, and those on the open application
 * work on it directly.
 */
#include "RecordingApp.h"
#include "WindowClicks.h"

#include "gui/CheckBox.h"
#include "gui/Dialog.h"
#include "gui/DialogTab.h"
#include "gui/PushButton.h"
#include "gui/Slider.h"

#include <cstring>

namespace {

// The button of the dialog's first tab with this caption.
PushButton *findButton(Dialog *dialog, const char *caption) {
    // The list keeps the position of the walk itself, so a second walk over the same list must not
    // start inside this one. Widgets of other kinds fail the cast and are passed over. The callers
    // use the result without a check, so the caption has to exist in the first tab.
    WidgetList &list = dialog->getTab(0)->widgets;
    for (WidgetNode *node = list.goToFirst(); node; node = list.goToNext()) {
        PushButton *button = dynamic_cast<PushButton *>(node->widget);
        if (button && std::strcmp(button->getText(), caption) == 0) return button;
    }
    return nullptr;
}

constexpr unsigned OptionsKey = 112;

class OptionsDialogRunTest : public AppTest {
protected:
    // The application is deleted before this returns. Scripts therefore copy what they want to
    // check into local variables of the test, and only the journal and the settings file can be
    // read afterwards.
    void run() {
        app = new RecordingApp(journal);
        runApplication();
    }
    Journal journal;
};

// "Apply" also writes the settings file at once, so a crash after it loses nothing.
TEST_F(OptionsDialogRunTest, ApplyStoresTheChosenResolutionAndTheRestartedCycleUsesIt) {
    writeStore("\"Fullscreen\"=dword:00000001\n");
    int widthAfter = 0, heightAfter = 0;
    std::string shownAfter, fileAfterApply;
    journal.script = [&](RecordingApp &self, int frame) {
        if (frame == 1) {
            ASSERT_STREQ(self.resolutionList->getItem(2), "1280x720");
            // All three actions are posted, so they are handled in this order after the script
            // returns. Sent directly, the pick or the click would overtake the key that shows the
            // dialog.
            pressKey(self.window, OptionsKey, Delivery::Post);
            pickItem(self.window, *self.resolutionList, 2, Delivery::Post);
            clickOn(self.window, *self.applyButton, Delivery::Post);
        }
        if (frame == 2) {
            // Frame 2 is the first frame after the restart, so these values and the rebuilt list
            // belong to the new device cycle.
            widthAfter = self.fullscreenWidth;
            heightAfter = self.fullscreenHeight;
            shownAfter = self.resolutionList->getItem(self.resolutionList->selected);
            fileAfterApply = store();
            postMessage(self.window, WM_CLOSE, 0, 0);
        }
    };
    run();
    EXPECT_EQ(journal.calls,
              "init resetCamera prepareDevice openDevice(fullscreen) load unload closeDevice prepareDevice "
              "openDevice(fullscreen) load unload closeDevice exit deleted");
    EXPECT_EQ(widthAfter, 1280);
    EXPECT_EQ(heightAfter, 720);
    EXPECT_EQ(shownAfter, "1280x720");
    // The file holds hexadecimal numbers: 0x500 is 1280 and 0x2d0 is 720.
    EXPECT_NE(fileAfterApply.find("\"FullscreenWidth\"=dword:00000500"), std::string::npos) << fileAfterApply;
    EXPECT_NE(fileAfterApply.find("\"FullscreenHeight\"=dword:000002d0"), std::string::npos);
    EXPECT_NE(fileAfterApply.find("\"KeyLeft\"=dword:00000025"), std::string::npos) << "with the other settings";
    EXPECT_EQ(store(), fileAfterApply) << "nothing changed after Apply";
}

TEST_F(OptionsDialogRunTest, UncheckingFullscreenDisablesTheResolutionsAtOnceAndApplyRestartsWindowed) {
    // 0x320 by 0x258 is 800 by 600, the windowed size expected after the restart.
    writeStore("\"Fullscreen\"=dword:00000001\n\"WindowedWidth\"=dword:00000320\n\"WindowedHeight\"=dword:00000258\n");
    // The flags start with the opposite of what is expected, so a script that does not get as far
    // as setting them makes the test fail.
    bool enabledBefore = false, enabledAfterClick = true, fullscreenAfterClick = false, openedWhileDisabled = true;
    bool fullscreenAfter = true;
    int widthAfter = 0, heightAfter = 0;
    journal.script = [&](RecordingApp &self, int frame) {
        if (frame == 1) {
            // These actions are delivered at once, because their effect is read on the next line.
            // Only the click on Apply is posted, so the restart it asks for comes after the script
            // has returned.
            pressKey(self.window, OptionsKey);
            enabledBefore = self.resolutionList->enabled;
            clickOn(self.window, *self.fullscreenBox);
            enabledAfterClick = self.resolutionList->enabled;
            fullscreenAfterClick = self.fullscreen;
            // A click on the disabled list must not open it.
            clickOn(self.window, *self.resolutionList);
            openedWhileDisabled = self.resolutionList->isOpen;
            clickOn(self.window, *self.applyButton, Delivery::Post);
        }
        if (frame == 2) {
            fullscreenAfter = self.fullscreen;
            widthAfter = self.width;
            heightAfter = self.height;
            postMessage(self.window, WM_CLOSE, 0, 0);
        }
    };
    run();
    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(enabledAfterClick);
    EXPECT_TRUE(fullscreenAfterClick) << "nothing else changes before Apply";
    EXPECT_FALSE(openedWhileDisabled);
    EXPECT_EQ(journal.calls,
              "init resetCamera prepareDevice openDevice(fullscreen) load unload closeDevice prepareDevice "
              "openDevice load unload closeDevice exit deleted");
    EXPECT_FALSE(fullscreenAfter);
    EXPECT_EQ(widthAfter, 800);
    EXPECT_EQ(heightAfter, 600);
    EXPECT_NE(store().find("\"Fullscreen\"=dword:00000000"), std::string::npos) << store();
}

// A binding changes the field as soon as it is captured, and the settings file at once.
TEST_F(OptionsDialogRunTest, BindingsFromTheKeyAndJoystickDialogsWorkAtOnceAndReachTheFileAtOnce) {
    unsigned forwardKey = 0;
    int pitchAxis = 0;
    bool pitchInverted = false;
    std::string afterKey, afterAxis;
    journal.script = [&](RecordingApp &self, int frame) {
        if (frame == 1) {
            pressKey(self.window, OptionsKey);
            clickOn(self.window, *self.configureKeysButton);
            ASSERT_NE(self.keysDialog, nullptr);
            clickOn(self.window, *findButton(self.keysDialog, "Forward"));
            pressKey(self.window, 'W');
            forwardKey = self.forwardKey;
            // The file is read in the same frame as the key press, long before the exit could save
            // anything. The key W is 0x57 in the file.
            afterKey = store();
            pressKey(self.window, 27);  // closes the key dialog, which goes at the next drawing
        }
        if (frame == 2) {
            EXPECT_EQ(self.keysDialog, nullptr);
            clickOn(self.window, *self.configureJoystickButton);
            ASSERT_NE(self.joystickDialog, nullptr);
            clickOn(self.window, *findButton(self.joystickDialog, "Pitch"));
            // The first movement reported while the dialog waits decides the binding: axis 5 is
            // taken, and the negative value sets the invert flag.
            self.onJoystickAxis(5, -0.8f);
            pitchAxis = self.turnXAxis;
            pitchInverted = self.invertTurnX;
            afterAxis = store();
            postMessage(self.window, WM_CLOSE, 0, 0);
        }
    };
    run();
    EXPECT_EQ(forwardKey, unsigned('W'));
    EXPECT_EQ(pitchAxis, 5);
    EXPECT_TRUE(pitchInverted);
    EXPECT_NE(afterKey.find("\"KeyForward\"=dword:00000057"), std::string::npos) << afterKey;
    EXPECT_NE(afterAxis.find("\"TurnXAxis\"=dword:00000005"), std::string::npos) << afterAxis;
    EXPECT_NE(afterAxis.find("\"TurnXAxisInvert\"=dword:00000001"), std::string::npos);
    // Read again after the exit, to see that the final save keeps the bindings written earlier.
    std::string saved = store();
    EXPECT_NE(saved.find("\"KeyForward\"=dword:00000057"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"TurnXAxis\"=dword:00000005"), std::string::npos);
}

using OptionsDialogTest = OpenAppTest;

TEST_F(OptionsDialogTest, InvertMouseAndVSyncBoxesSetTheirFieldsAtOnce) {
    open();
    pressKey(application->window, OptionsKey);
    const struct {
        CheckBox *box;
        bool *field;
    } cases[] = {{application->invertMouseBox, &application->invertMouse}, {application->vSyncBox, &application->vSync}};
    for (const auto &c : cases) {
        // The box has to show the field's value from the start. Two clicks then check both
        // directions and leave the field as it was.
        ASSERT_EQ(c.box->checked, *c.field) << c.box->getText();
        bool before = *c.field;
        clickOn(application->window, *c.box);
        EXPECT_NE(*c.field, before) << c.box->getText();
        clickOn(application->window, *c.box);
        EXPECT_EQ(*c.field, before) << c.box->getText();
    }
}

TEST_F(OptionsDialogTest, AStoredSensitivityOutsideTheSliderIsShownClampedAndUsedUntilTheSliderMoves) {
    // Stored before open, so that the application reads it while starting. The value lies above
    // the slider's range, so the slider stands at its maximum while the field keeps 0.02.
    application->config.setFloat("MouseSensibility", 0.02f);
    open();
    Slider &slider = *application->sensitivitySlider;
    EXPECT_FLOAT_EQ(slider.value, slider.maxValue);
    EXPECT_FLOAT_EQ(application->mouseSensibility, 0.02f);

    // Mouse look with the cursor 10 pixels below the centre of the 640 x 480 window.
    application->captureMouse(true);
    application->onMouseMove(320, 250, 0, 0);
    // The centre is at y 240, so the cursor at 250 turns the view by 10 * 0.02 = 0.2. The slider's
    // clamped value would give less.
    EXPECT_FLOAT_EQ(application->wx, 10 * 0.02f);
    application->onMouseMove(320, 240, 0, 0);
    application->captureMouse(false);

    pressKey(application->window, OptionsKey);
    // A click one pixel inside the left end moves the slider to its minimum, and from then on the
    // field follows the slider.
    clickAt(application->window, slider.x + 1, slider.y + slider.height * 0.5f);
    EXPECT_FLOAT_EQ(application->mouseSensibility, slider.minValue);
}

TEST_F(OptionsDialogTest, EachConfigureKeysClickOpensADialogAndTheOptionsKeyHidesOnlyTheNewest) {
    open();
    WindowHandle window = application->window;
    // In a wider window the key dialogs open clear of the options dialog's button.
    sendMessage(window, WM_SIZE, SizeRestored, makeLParam(1600, 480));
    pressKey(window, OptionsKey);
    clickOn(window, *application->configureKeysButton);
    Dialog *older = application->keysDialog;
    clickOn(window, *application->configureKeysButton);
    Dialog *newer = application->keysDialog;
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, older);
    // The options dialog and two key dialogs. The first widget is the newest one.
    EXPECT_EQ(application->widgets.getCount(), 3u);
    EXPECT_EQ(application->widgets.getFirstWidget(), newer);

    // keysDialog points to the newest key dialog alone, since the second click replaced the
    // pointer. The older dialog is still among the widgets and stays visible.
    pressKey(window, OptionsKey);
    EXPECT_FALSE(application->optionsDialog->visible);
    EXPECT_FALSE(newer->visible);
    EXPECT_TRUE(older->visible);
}

}  // namespace
