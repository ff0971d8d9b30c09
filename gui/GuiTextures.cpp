/*
 * Passes the reset on to the check box and dialog classes.
 */
#include "gui/GuiTextures.h"

#include "gui/CheckBox.h"
#include "gui/Dialog.h"

void resetGUITextures() {
    CheckBox::forgetTexture();
    Dialog::forgetTexture();
}
