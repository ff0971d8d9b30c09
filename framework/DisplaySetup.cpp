/*
 * Turns what the display and device report into the choices for opening the device. The three
 * functions share no state: one fills the resolution list while picking a refresh rate, one fits a
 * window into the work area, and one searches for a sample count.
 */
#include "framework/DisplaySetup.h"

#include "device/Device.h"
#include "gui/DropDownList.h"
#include "gui/DropDownListener.h"
#include "platform/WindowGeometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Rational chooseFullscreenMode(const ModeDesc *modes, unsigned count, int fullscreenWidth, int fullscreenHeight,
                              DropDownList &resolutions) {
    resolutions.clearItems();
    Rational chosen{60, 1};
    int chosenValue = 60;
    for (unsigned i = 0; i < count; i++) {
        const ModeDesc &mode = modes[i];
        if (mode.width < 640 || mode.height < 480) continue;
        char text[32];
        std::snprintf(text, sizeof(text), "%ux%u", mode.width, mode.height);
        int item = resolutions.addUniqueItem(text);
        if (int(mode.width) != fullscreenWidth || int(mode.height) != fullscreenHeight) continue;
        // Whole hertz, rounded down: 59940/1000 counts as 59. A zero denominator counts as 0, too
        // far from 85 to be chosen.
        int value = mode.refreshRate.denominator ? int(mode.refreshRate.numerator / mode.refreshRate.denominator) : 0;
        // The starting 60 is 25 away from 85, so 75 (10 away) replaces it; a tie keeps the earlier
        // mode.
        if (std::abs(value - 85) < std::abs(chosenValue - 85)) {
            chosen = mode.refreshRate;
            chosenValue = value;
        }
        resolutions.selected = item;
        if (resolutions.listener) resolutions.listener->onDropDownChanged(&resolutions);
    }
    return chosen;
}

WindowPlacement placeWindow(int width, int height, uint32_t style, const WindowRect &workArea) {
    WindowRect outer{0, 0, width, height};
    adjustWindowRect(outer, style);
    int outerWidth = std::min(outer.right - outer.left, workArea.right - workArea.left);
    int outerHeight = std::min(outer.bottom - outer.top, workArea.bottom - workArea.top);
    // Adding both edges keeps the centring right on a monitor that doesn't start at 0: edges 1920
    // and 3840 with an outer width of 800 give x = 2480.
    return WindowPlacement{(workArea.left + workArea.right - outerWidth) / 2,
                           (workArea.top + workArea.bottom - outerHeight) / 2, outerWidth, outerHeight};
}

int findSampleCount(Device *device, DxgiFormat format, int samples) {
    for (; samples > 0; samples -= 2) {
        uint32_t levels = 0;
        if (device->checkMultisampleQualityLevels(format, uint32_t(samples), &levels) == Result::Ok && levels > 0) break;
    }
    return samples;
}
