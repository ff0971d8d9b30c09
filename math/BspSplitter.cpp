#include "BspSplitter.h"

#include <cstdlib>

BspCorners::BspCorners(const Array<BspTriangle> &list) : count(list.getCount()) {
    coords = static_cast<float *>(std::malloc(sizeof(float) * 9 * (count ? count : 1)));
    if (!coords) std::abort();
    for (unsigned i = 0; i < count; i++) {
        for (int c = 0; c < 3; c++) {
            coords[(3 * c + 0) * count + i] = list[i].v[c].x;
            coords[(3 * c + 1) * count + i] = list[i].v[c].y;
            coords[(3 * c + 2) * count + i] = list[i].v[c].z;
        }
    }
}

BspCorners::~BspCorners() { std::free(coords); }

namespace {

// Counts, over [begin, end), the triangles straddling the plane and those with a corner behind it.
// Compiled for AVX2 as well where the processor has it; without contraction into fused multiply-adds
// both versions compute the same distances, so the chosen splitter does not depend on the machine.
__attribute__((target_clones("avx2", "default")))
void classifyRange(const vec4 &p, const BspCorners &corners, float eps, unsigned begin, unsigned end,
                   int &straddling, int &behind) {
    const unsigned n = corners.count;
    const float *__restrict x0 = corners.coords, *__restrict y0 = x0 + n, *__restrict z0 = y0 + n;
    const float *__restrict x1 = z0 + n, *__restrict y1 = x1 + n, *__restrict z1 = y1 + n;
    const float *__restrict x2 = z1 + n, *__restrict y2 = x2 + n, *__restrict z2 = y2 + n;
    int splits = 0, back = 0;
    for (unsigned i = begin; i < end; i++) {
        float d0 = p.x * x0[i] + p.y * y0[i] + p.z * z0[i] + p.w;
        float d1 = p.x * x1[i] + p.y * y1[i] + p.z * z1[i] + p.w;
        float d2 = p.x * x2[i] + p.y * y2[i] + p.z * z2[i] + p.w;
        float nearest = d0 < d1 ? d0 : d1, farthest = d0 > d1 ? d0 : d1;
        nearest = nearest < d2 ? nearest : d2;
        farthest = farthest > d2 ? farthest : d2;
        int hasBack = nearest < -eps;
        splits += hasBack & (farthest > eps);
        back += hasBack;
    }
    straddling += splits;
    behind += back;
}

}  // namespace

int scoreSplitter(const vec4 &plane, const BspCorners &corners, const SplitterCosts &costs, int limit) {
    // The split term only grows, so once it alone reaches the limit the candidate has lost.
    const unsigned block = 512;
    int straddling = 0, behind = 0;
    for (unsigned begin = 0; begin < corners.count; begin += block) {
        unsigned end = begin + block < corners.count ? begin + block : corners.count;
        classifyRange(plane, corners, costs.epsilon, begin, end, straddling, behind);
        if (straddling * costs.splitCost >= limit) return limit;
    }
    // A triangle with no corner behind counts +1, one wholly behind -1, a straddling one 0.
    int balance = int(corners.count) - 2 * behind + straddling;
    return straddling * costs.splitCost + std::abs(balance) * costs.balanceCost;
}

unsigned chooseSplitter(const Array<BspTriangle> &list, const SplitterCosts &costs) {
    BspCorners corners(list);
    unsigned best = 0;
    int bestScore = INT_MAX;
    for (unsigned c = 0; c < list.getCount(); c++) {
        int score = scoreSplitter(list[c].plane, corners, costs, bestScore);
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}
