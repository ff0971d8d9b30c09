/*
 * Averages each finished span of frames before counting the new one.
 */
#include "framework/FrameRateDisplay.h"

int FrameRateDisplay::step(float frameTime) {
    if (time > 0.1f) {
        shown = int(frames / time + 0.5f);
        frames = 0;
        time = 0;
    }
    frames++;
    time += frameTime;
    return shown;
}
