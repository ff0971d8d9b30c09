// The choices openDevice makes from what the display offers: the resolution list and the refresh
// rate of the full-screen mode, where a window goes on its monitor, and the sample count the device
// supports.
#pragma once

#include "device/Factory.h"
#include "platform/WindowMessages.h"

class Device;
class DropDownList;

// Fills the list with one "WxH" item per mode size of at least 640 x 480, selects the full-screen
// size (telling the list's listener) and returns the refresh rate closest to 85 Hz at that size;
// 60 Hz when the size is not offered.
Rational chooseFullscreenMode(const ModeDesc *modes, unsigned count, int fullscreenWidth, int fullscreenHeight,
                              DropDownList &resolutions);

struct WindowPlacement {
    int x, y, width, height;
};

// A framed window around a client area of width x height, no larger than the work area and centred
// in it.
WindowPlacement placeWindow(int width, int height, uint32_t style, const WindowRect &workArea);

// The largest count, stepping down by 2 from `samples`, for which the device reports quality levels;
// what is left when none is (0 or below).
int findSampleCount(Device *device, DxgiFormat format, int samples);
