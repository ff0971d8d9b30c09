// The splitter search of the BSP build: every triangle of a list is scored as the splitting plane
// against every triangle of the list, a quadratic search that decides the demo's start-up time.
#pragma once

#include "Array.h"
#include "BspTriangle.h"

#include <climits>

// The list's corners laid out one coordinate per array, so that scoring one candidate is a straight
// loop over plain floats.
class BspCorners {
public:
    explicit BspCorners(const Array<BspTriangle> &list);
    BspCorners(const BspCorners &) = delete;
    BspCorners &operator=(const BspCorners &) = delete;
    ~BspCorners();

    unsigned count;
    float *coords;  // 9 arrays of count floats: x0, y0, z0, x1, y1, z1, x2, y2, z2
};

struct SplitterCosts {
    int splitCost;
    int balanceCost;
    float epsilon;
};

// The score of one plane: splitCost per straddling triangle plus balanceCost times the difference
// between the triangles wholly behind it and the others. Stops early and returns a value of at least
// `limit` as soon as the score can no longer fall below it.
int scoreSplitter(const vec4 &plane, const BspCorners &corners, const SplitterCosts &costs,
                  int limit = INT_MAX);

// The first triangle with the smallest score; the list must not be empty.
unsigned chooseSplitter(const Array<BspTriangle> &list, const SplitterCosts &costs);
