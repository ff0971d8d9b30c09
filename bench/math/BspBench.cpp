// BSP tree: build time, the cost of one splitter classification, and segment queries against brute
// force on the same segments.
#include "math/BspSplitter.h"
#include "math/BspTree.h"
#include "tests/math/RandomTriangles.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct Segment {
    vec3 p0, p1;
};

// Camera-like moves of a few frames' worth of flight at 1000 units per second, each starting
// anywhere (scattered) or where the previous one ended (a flight path, as the camera queries).
std::vector<Segment> cameraSegments(int count, unsigned seed, bool flightPath) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> position(-1000, 1000), step(-30, 30);
    std::vector<Segment> segments(count);
    vec3 at(0, 0, 0);
    for (Segment &s : segments) {
        s.p0 = flightPath ? at : vec3(position(random), position(random), position(random));
        s.p1 = s.p0 + vec3(step(random), step(random), step(random));
        at = s.p1;
    }
    return segments;
}

void fillTree(BspTree &tree, const std::vector<BspTriangle> &triangles) {
    for (const BspTriangle &t : triangles) tree.addTriangle(t.v[0], t.v[1], t.v[2]);
}

void BM_BspBuild(benchmark::State &state) {
    std::vector<BspTriangle> triangles = randomTriangles(int(state.range(0)), 1);
    for (auto _ : state) {
        BspTree tree;
        fillTree(tree, triangles);
        tree.build(3, 1, 0.001f);
        benchmark::DoNotOptimize(tree.getRoot());
    }
}
BENCHMARK(BM_BspBuild)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Every triangle scored as a candidate against all of them, without the early stop of the build:
// the time per (candidate, triangle) pair is the inner loop's cost.
void BM_SplitterClassification(benchmark::State &state) {
    const int count = int(state.range(0));
    std::vector<BspTriangle> triangles = randomTriangles(count, 2);
    Array<BspTriangle> list;
    for (const BspTriangle &t : triangles) list.add(t);
    BspCorners corners(list);
    const SplitterCosts costs{3, 1, 0.001f};
    for (auto _ : state) {
        int total = 0;
        for (const BspTriangle &candidate : list) total += scoreSplitter(candidate.plane, corners, costs);
        benchmark::DoNotOptimize(total);
    }
    const double pairs = double(count) * count;
    state.counters["time_per_classification"] =
        benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplitterClassification)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_SegmentHitsTree(benchmark::State &state) {
    BspTree tree;
    fillTree(tree, randomTriangles(20000, 3, 100));
    tree.build(3, 1, 0.001f);
    std::vector<Segment> segments = cameraSegments(4096, 4, state.range(0) != 0);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Segment &s = segments[i++ & 4095];
        vec3 hit;
        hits += tree.segmentHits(s.p0, s.p1, s.p1 - s.p0, &hit, nullptr);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["queries_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SegmentHitsTree)->ArgName("flightPath")->Arg(0)->Arg(1);

void BM_SegmentHitsBruteForce(benchmark::State &state) {
    std::vector<BspTriangle> triangles = randomTriangles(20000, 3, 100);
    std::vector<Segment> segments = cameraSegments(4096, 4, state.range(0) != 0);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Segment &s = segments[i++ & 4095];
        float nearest = 2;
        for (const BspTriangle &t : triangles) {
            float d0 = t.distance(s.p0), d1 = t.distance(s.p1);
            if ((d0 > 0) == (d1 > 0)) continue;
            float along = d0 / (d0 - d1);
            if (along < nearest && t.isInside(s.p0 + (s.p1 - s.p0) * along)) nearest = along;
        }
        hits += nearest <= 1;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["queries_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SegmentHitsBruteForce)->ArgName("flightPath")->Arg(0)->Arg(1);

}  // namespace
