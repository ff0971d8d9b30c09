// The one place where the models library tells the user that something failed, so that every such
// message can be shown the same way.
#pragma once

// Shows `text` as an error; for now it goes to stderr as "Error: <text>".
void showModelError(const char *text);
