// Where the evaluation's crop goes: the window holding the most marked pixels of a mask.
#include "demo/EvaluationPictures.h"

#include <gtest/gtest.h>

namespace {

TEST(DensestWindow, PicksTheWindowWithTheMostMarkedPixels) {
    const int width = 40, height = 30;
    Array<uint8_t> mask;
    for (int i = 0; i < width * height; i++) mask.add(0);
    auto mark = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) mask[unsigned(y * width + x)] = 1;
    };
    mark(0, 0, 3, 3);     // 9 pixels in the corner
    mark(24, 16, 4, 4);   // 16 pixels further in: the densest
    int x = -1, y = -1;
    densestWindow(mask, width, height, 8, 8, x, y);
    // Windows on the 4-pixel grid that hold the whole block start at x 20 or 24, y 12 or 16; the first
    // in reading order wins.
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 12);

    // A window larger than the picture is cut to it; an empty mask gives the first window.
    densestWindow(mask, width, height, 64, 48, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    Array<uint8_t> empty;
    for (int i = 0; i < width * height; i++) empty.add(0);
    densestWindow(empty, width, height, 8, 8, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
