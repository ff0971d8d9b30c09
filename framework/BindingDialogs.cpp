// The key and joystick binding dialogs: one capture button per action, each writing what it
// captures straight into the application's field, so a binding works at once and is saved with
// the other fields at the next close.
#include "framework/BaseApp.h"

#include "gui/AxisWaiterButton.h"
#include "gui/ButtonWaiterButton.h"
#include "gui/Dialog.h"
#include "gui/KeyWaiterButton.h"

namespace {

const float BindingDialogColor[4] = {0.2f, 0.3f, 1.0f, 0.8f};

// Centred in the window as it is now; closing deletes it.
Dialog *makeBindingDialog(int windowWidth, int windowHeight, float width, float height) {
    // Half the leftover space goes on each side: a dialog 480 wide in a window 1280 wide starts at
    // x = 400. In a window narrower than the dialog the result is negative, and both sides
    // overhang equally.
    Dialog *dialog = new Dialog((windowWidth - width) * 0.5f, (windowHeight - height) * 0.5f, width, height, true, false);
    dialog->setColor(BindingDialogColor[0], BindingDialogColor[1], BindingDialogColor[2], BindingDialogColor[3]);
    return dialog;
}

}  // namespace

void BaseApp::openKeysDialog() {
    Dialog *dialog = makeBindingDialog(width, height, 480, 410);
    int tab = dialog->addTab("Keys");
    const struct {
        const char *caption;
        float x, y, width, height;
        // A reference, so that the row stands for the application's field itself: `&button.key`
        // below is then the field's address, which outlives this local table. A plain `unsigned`
        // would hand the button a pointer into the table.
        unsigned &key;
    } buttons[] = {
        {"Left", 210, 60, 100, 40, leftKey},
        {"Right", 340, 60, 100, 40, rightKey},
        {"Forward", 260, 10, 130, 40, forwardKey},
        {"Backward", 260, 110, 130, 40, backwardKey},
        {"Up/Jump", 10, 30, 180, 40, upKey},
        {"Down/Crouch", 10, 90, 180, 40, downKey},
        {"Reset camera", 10, 180, 190, 35, resetKey},
        {"Toggle FPS", 10, 220, 190, 35, fpsKey},
        {"Options dialog", 10, 260, 190, 35, optionsKey},
        {"Screenshot", 10, 300, 190, 35, screenshotKey},
    };
    for (const auto &button : buttons)
        dialog->addWidget(tab, new KeyWaiterButton(&button.key, button.caption, button.x, button.y,
                                                   button.width, button.height));
    // The dialog joins the window's widgets once its buttons are in place; `keysDialog` is a
    // second pointer to the same object.
    widgets.addFirst(dialog);
    keysDialog = dialog;
}

void BaseApp::openJoystickDialog() {
    Dialog *dialog = makeBindingDialog(width, height, 270, 320);
    int tab = dialog->addTab("Joystick");
    const struct {
        const char *caption;
        float x, y, width;
        // updateControls compares the axis as unsigned with JoystickAxisSlots, so a negative
        // number is out of range and the motion simply gets no joystick input.
        int &axis;
        bool &invert;
    } axes[] = {
        {"Left/Right", 10, 10, 220, strafeXAxis, invertStrafeX},
        {"Up/Down", 10, 50, 220, strafeYAxis, invertStrafeY},
        {"Forward/backward", 10, 90, 220, strafeZAxis, invertStrafeZ},
        {"Pitch", 10, 150, 105, turnXAxis, invertTurnX},
        {"Yaw", 125, 150, 105, turnYAxis, invertTurnY},
    };
    // Both addresses are those of the application's fields, again through the references, so one
    // button can set the axis and its direction together.
    for (const auto &axis : axes)
        dialog->addWidget(tab, new AxisWaiterButton(&axis.axis, axis.caption, axis.x, axis.y, axis.width, &axis.invert));
    dialog->addWidget(tab, new ButtonWaiterButton(&optionsButton, "Options dialog", 30, 220, 180, 35));
    widgets.addFirst(dialog);
    joystickDialog = dialog;
}
