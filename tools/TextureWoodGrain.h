// Wood grain shared by the wooden materials: growth rings seen from the side of a board, warped and
// streaked with fibres.
#pragma once

#include <cstdint>

struct Grain {
    float ring;   // 0 in the light early wood, rising to 1 on the dark late-wood line
    float fibre;  // fine streaks along the board, in [0, 1]
};

// Grain of a board running along u at (u, v) in pixels. `rings` whole rings fit across one period of
// v; the pattern tiles with a period of 512 pixels in both directions.
Grain woodGrain(float u, float v, int rings, uint32_t seed);
