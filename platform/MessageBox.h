// Modal message boxes with a caption and an icon, owned by no window. With no display to show them
// on, the text goes to standard error as "<caption>: <text>" and the call returns at once. A sink
// set by the caller (tests) receives every message box instead.
#pragma once

#include <string>

enum : unsigned { MessageBoxIconError = 0x10 };
enum : int { MessageBoxOk = 1 };

using MessageBoxSink = void (*)(const char *text, const char *caption, unsigned flags);

// Returns the sink that was set before; null restores the normal behaviour.
MessageBoxSink setMessageBoxSink(MessageBoxSink sink);

// Waits until the box is dismissed; returns MessageBoxOk.
int showMessageBox(const char *text, const char *caption, unsigned flags);

// How every part of the program reports a failure: an error box with the caption "Error".
inline void showError(const char *text) { showMessageBox(text, "Error", MessageBoxIconError); }
// The same for a step that fails with it: `return showErrorAndFail("...")`.
inline bool showErrorAndFail(const char *text) {
    showError(text);
    return false;
}
inline bool showErrorAndFail(const std::string &text) { return showErrorAndFail(text.c_str()); }

// For a failure that must not pass unseen when nobody watches the window: the error box, and the
// line "Error: <text>" on standard error as well (once, also where the box itself goes there).
void showAndPrintError(const char *text);
// Just that line, for a failure the user has already been shown.
void printError(const char *text);
