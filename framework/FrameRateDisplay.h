// The frame rate drawn in the window's corner: frames counted over at least a tenth of a second,
// rounded to a whole number.
#pragma once

struct FrameRateDisplay {
    int shown = 0;
    int frames = 0;
    // Starting at a tenth shows 0 for the first frame and 1 / (0.1 + its time) for the second.
    float time = 0.1f;

    // Counts one frame of frameTime seconds; returns the value to show for it.
    int step(float frameTime);
};
