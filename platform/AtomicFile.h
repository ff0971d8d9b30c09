// Replacing a file's contents all at once: the bytes go to a temporary file beside it, which is
// flushed to disk and then renamed over the old one. A writer that dies half-way leaves the old
// file as it was.
#pragma once

// Creates the file (mode 0600) when it does not exist. False, with the old file untouched, when
// any step fails.
bool writeFileAtomically(const char *path, const char *bytes, unsigned length);

// Creates a folder and any missing parents (mode 0700); true when it exists afterwards.
bool makeFolders(const char *path);
