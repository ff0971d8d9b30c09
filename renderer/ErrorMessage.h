// How the renderer reports a failure: a modal error box with caption "Error".
#pragma once

#include "platform/MessageBox.h"

inline void showError(const char *text) { showMessageBox(text, "Error", MessageBoxIconError); }
