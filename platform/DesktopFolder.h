// The current user's desktop folder, where screenshots go: XDG_DESKTOP_DIR of the user-dirs.dirs
// file in the configuration folder, else ~/Desktop. False when the chosen folder does not fit the
// buffer (never another folder instead). The folder is not created.
#pragma once

bool getDesktopFolder(char *buffer, unsigned bufferSize);
