// The options dialog's controls and what the application does with them: mouse settings take
// effect at once, display settings wait for "Apply", which restarts the device cycle with them.
#include "framework/BaseApp.h"

#include "gui/CheckBox.h"
#include "gui/Dialog.h"
#include "gui/DropDownList.h"
#include "gui/Label.h"
#include "gui/PushButton.h"
#include "gui/Slider.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

void BaseApp::buildOptionsDialog() {
    // Centred in the window the settings describe now; it stays where it is when the window changes.
    optionsDialog = new Dialog((width - 430) * 0.5f, (height - 350) * 0.5f, 430, 350, false, true);
    optionsDialog->visible = false;
    int tab = optionsDialog->addTab("Options");

    invertMouseBox = new CheckBox("Invert mouse", 0, 0, 180, invertMouse);
    invertMouseBox->listener = this;
    optionsDialog->addWidget(tab, invertMouseBox);
    optionsDialog->addWidget(tab, new Label("Mouse sensitivity", 40, 192));
    // The slider shows the stored value clamped into its range; the field keeps it until it moves.
    sensitivitySlider = new Slider(mouseSensibility);
    sensitivitySlider->listener = this;
    optionsDialog->addWidget(tab, sensitivitySlider);

    optionsDialog->addWidget(tab, new Label("Resolution", 120, 128));
    // Each device cycle fills it with the display's modes.
    resolutionList = new DropDownList(160);
    resolutionList->enabled = fullscreen;
    resolutionList->listener = this;
    optionsDialog->addWidget(tab, resolutionList);
    optionsDialog->addWidget(tab, new Label("Anti-aliasing", 200, 128));
    // Item i stands for 2i samples; each device cycle selects the one in use.
    antiAliasList = new DropDownList(240);
    for (const char *item : {"None", "2x", "4x", "6x", "8x"}) antiAliasList->addItem(item);
    antiAliasList->listener = this;
    optionsDialog->addWidget(tab, antiAliasList);

    fullscreenBox = new CheckBox("Fullscreen", 200, 160, 140, fullscreen);
    fullscreenBox->listener = this;
    optionsDialog->addWidget(tab, fullscreenBox);
    vSyncBox = new CheckBox("VSync", 200, 196, 140, vSync);
    vSyncBox->listener = this;
    optionsDialog->addWidget(tab, vSyncBox);

    applyButton = new PushButton("Apply", 260, 240, 100, 36);
    configureKeysButton = new PushButton("Configure keys", 200, 6, 198, 32);
    configureJoystickButton = new PushButton("Configure joystick", 200, 42, 198, 32);
    for (PushButton *button : {applyButton, configureKeysButton, configureJoystickButton}) {
        button->listener = this;
        optionsDialog->addWidget(tab, button);
    }

    widgets.addFirst(optionsDialog);
    keysDialog = joystickDialog = nullptr;
}

void BaseApp::onSliderChanged(Slider *slider) {
    if (slider == sensitivitySlider) mouseSensibility = slider->value;
}

// Full screen only changes through "Apply"; until then the box just says whether a resolution can
// be chosen. Boxes the application does not know (a derived application's) are theirs to handle.
void BaseApp::onCheckBoxClicked(CheckBox *box) {
    if (box == invertMouseBox)
        invertMouse = box->checked;
    else if (box == fullscreenBox)
        resolutionList->enabled = box->checked;
    else if (box == vSyncBox)
        vSync = box->checked;
}

// The lists are only read when "Apply" is clicked.
void BaseApp::onDropDownChanged(DropDownList *) {}

void BaseApp::onButtonClicked(PushButton *button) {
    if (button == applyButton)
        applyOptions();
    else if (button == configureKeysButton)
        openKeysDialog();
    else if (button == configureJoystickButton)
        openJoystickDialog();
}

// closeWindow saves the fields first, so the dialog's choices written after it are what the next
// device cycle reads. They go to the settings file at once, not only at the end of the program.
void BaseApp::applyOptions() {
    closeWindow(false);
    config.setInteger("Fullscreen", fullscreenBox->checked);
    // An item reads "<width>x<height>"; without a selection the stored size stays.
    if (const char *resolution = resolutionList->getItem(resolutionList->selected)) {
        config.setInteger("FullscreenWidth", std::atoi(resolution));
        if (const char *x = std::strchr(resolution, 'x')) config.setInteger("FullscreenHeight", std::atoi(x + 1));
    }
    // A list the application disabled holds no choice of the user's: the stored count stays.
    if (antiAliasList->enabled && antiAliasList->selected >= 0) {
        antiAliasSamples = 2 * antiAliasList->selected;
        config.setInteger("AntiAliasSamples", antiAliasSamples);
    }
    config.saveToRegistry();
}
