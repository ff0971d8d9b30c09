// Replacing a file's contents all at once: the bytes go to a temporary file beside it, which is
// flushed to disk and renamed over the old one, and the folder is flushed after it. A writer that
// dies half-way leaves the old file as it was; the temporary file it leaves behind is removed by a
// later write. Writers that share the file keep apart by holding its FileLock.
#pragma once

#include "platform/FileError.h"

// The file that path stands for: a symbolic link there is followed to its final target, which need
// not exist yet, so that writing replaces the target and keeps the link. Other paths stand for
// themselves.
bool resolveFileLinks(const char *path, char *target, unsigned targetSize, FileError &error);

// Writes to path, which resolveFileLinks gave. A new file gets mode 0600, a replaced one keeps its
// mode. Removes first the temporary files of earlier writes whose writer no longer runs. False,
// with the reason and the old file untouched, when any step fails.
bool writeFileAtomically(const char *path, const char *bytes, unsigned length, FileError &error);

// Creates a folder and any missing parents (mode 0700); true when it exists afterwards, else
// errno says why.
bool makeFolders(const char *path);
