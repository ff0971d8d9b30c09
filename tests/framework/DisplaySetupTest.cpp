/*
 * Calls the display setup functions directly with made-up modes and work areas, so the input does
 * not depend on the machine's display. chooseFullscreenMode gets the modes and a wanted size,
 * returns a refresh rate and fills a drop-down list with sizes; placeWindow turns a client size
 * and a work area into a window's position and outer size.
 */
#include "framework/DisplaySetup.h"

#include "gui/DropDownList.h"
#include "gui/DropDownListener.h"
#include "platform/Window.h"
#include "platform/WindowGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ModeDesc mode(uint32_t width, uint32_t height, uint32_t numerator, uint32_t denominator = 1) {
    ModeDesc desc;
    desc.width = width;
    desc.height = height;
    desc.refreshRate = Rational{numerator, denominator};
    return desc;
}

struct ListenerCount : DropDownListener {
    void onDropDownChanged(DropDownList *) override { calls++; }
    int calls = 0;
};

// In the first case 75 wins because it is 10 away from 85 while 100 is 15 away, and the 85 of
// 1024x768 does not count at 800x600. 80 and 90 are equally far, so the earlier one stays. 170/2
// is 85 and comes back unreduced.
TEST(DisplaySetup, RefreshRateClosestTo85AtTheFullScreenSize) {
    const struct {
        std::vector<ModeDesc> modes;
        uint32_t numerator, denominator;
    } cases[] = {
        {{mode(800, 600, 100), mode(800, 600, 75), mode(1024, 768, 85)}, 75, 1},
        {{mode(800, 600, 60000, 1001)}, 60, 1},  // 59 Hz: no closer than the 60 it starts with
        {{mode(800, 600, 80), mode(800, 600, 90)}, 80, 1},
        {{mode(1024, 768, 85)}, 60, 1},
        {{mode(800, 600, 170, 2)}, 170, 2},
    };
    for (const auto &c : cases) {
        DropDownList list(0);
        Rational rate = chooseFullscreenMode(c.modes.data(), unsigned(c.modes.size()), 800, 600, list);
        EXPECT_EQ(rate.numerator, c.numerator) << c.modes.size();
        EXPECT_EQ(rate.denominator, c.denominator);
    }
}

TEST(DisplaySetup, ResolutionListHasOneItemPerSizeFromVgaUpAndSelectsTheFullScreenSize) {
    const ModeDesc modes[] = {mode(320, 240, 60), mode(639, 480, 60), mode(640, 479, 60), mode(640, 480, 60),
                              mode(640, 480, 75), mode(800, 600, 60), mode(800, 600, 75), mode(1024, 768, 60)};
    DropDownList list(0);
    // An item from before the call must not survive it: the list is rebuilt, not extended.
    list.addItem("stale");
    ListenerCount listener;
    list.listener = &listener;
    chooseFullscreenMode(modes, 8, 800, 600, list);
    std::vector<std::string> items;
    for (int i = 0; i < list.getItemCount(); i++) items.push_back(list.getItem(i));
    EXPECT_EQ(items, (std::vector<std::string>{"640x480", "800x600", "1024x768"}));
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(listener.calls, 2) << "told once per matching mode";
}

TEST(DisplaySetup, WindowIsShrunkToTheWorkAreaAndCentred) {
    WindowRect frame = frameBordersOf(WindowStyleOverlapped);
    int frameWidth = frame.left + frame.right, frameHeight = frame.top + frame.bottom;
    // The work area starts at y 30, so its height is 1080 - 30 = 1050.
    WindowPlacement big = placeWindow(3000, 2000, WindowStyleOverlapped, WindowRect{0, 30, 1920, 1080});
    EXPECT_EQ(big.width, 1920);
    EXPECT_EQ(big.height, 1050);
    EXPECT_EQ(big.x, 0);
    EXPECT_EQ(big.y, 30);

    WindowPlacement small = placeWindow(640, 480, WindowStyleOverlapped, WindowRect{100, 51, 1381, 851});
    EXPECT_EQ(small.width, 640 + frameWidth);
    EXPECT_EQ(small.height, 480 + frameHeight);
    // Centring uses the sum of the work area's edges: 100 + 1381 = 1481 across and 51 + 851 = 902
    // down.
    EXPECT_EQ(small.x, (1481 - small.width) / 2);
    EXPECT_EQ(small.y, (902 - small.height) / 2);
}

}  // namespace
