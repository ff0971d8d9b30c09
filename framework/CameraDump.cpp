// The camera pose copied to the clipboard as source text, ready to paste into code as a start pose.
#include "framework/BaseApp.h"

#include "platform/Clipboard.h"

#include <cstdio>

void BaseApp::copyCameraToClipboard() {
    if (!openClipboard(window)) return;
    emptyClipboard();
    // Five floats of at most 56 characters each at 15 decimals, and the words around them.
    char text[512];
    std::snprintf(text, sizeof(text), "camPos = vec3(%.15ff, %.15ff, %.15ff);\r\nwx = %.15ff;\r\nwy = %.15ff;\r\n",
                  double(camPos.x), double(camPos.y), double(camPos.z), double(wx), double(wy));
    setClipboardText(text);
    closeClipboard();
}
