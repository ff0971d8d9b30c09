// The current user's home and configuration folders (XDG_CONFIG_HOME, else ~/.config), and
// reading a small text file from one, which the desktop folder and the settings store build on.
#pragma once

#include "math/Array.h"
#include "platform/FileError.h"

bool getHomeDirectory(char *buffer, unsigned bufferSize);
bool getUserConfigDirectory(char *buffer, unsigned bufferSize);

// Joins a folder and a name with one '/'; false when the result does not fit.
bool joinPath(char *buffer, unsigned bufferSize, const char *folder, const char *name);

enum class FileReadResult { Read, Missing, Failed };
// The whole file, with a terminating zero after its bytes (not counted). Files larger than
// maxBytes, and anything that is not a regular file, are refused as Failed, without waiting on
// it: a FIFO under the name gives no writer the chance to hold the caller up. Failed says why in
// error, when given.
FileReadResult readWholeFile(const char *path, unsigned maxBytes, Array<char> &contents, FileError *error = nullptr);
