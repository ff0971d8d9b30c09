// The scene generator's run time (building the level and writing its OBJ file), and the demo's
// start-up work on the result: the collision tree built from the file's triangles.
#include "tests/tools/SceneTestLevel.h"
#include "tools/SceneLayout.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WriteScene(benchmark::State &state) {
    TemporaryFolder folder;
    for (auto _ : state) {
        if (!writeScene(folder.root().c_str())) state.SkipWithError("writeScene failed");
    }
}
BENCHMARK(BM_WriteScene)->Unit(benchmark::kMillisecond);

// Only the level's geometry, without the file.
void BM_BuildLevel(benchmark::State &state) {
    for (auto _ : state) {
        SceneMesh mesh;
        buildCorridorLevel(mesh);
        benchmark::DoNotOptimize(mesh.getTriangles().getCount());
    }
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

// The demo's build of the collision tree over the scene, with its split and balance costs.
void BM_BuildSceneBsp(benchmark::State &state) {
    const SceneTestLevel level;
    if (!level.loaded) state.SkipWithError("the scene didn't load");
    for (auto _ : state) {
        BspTree tree;
        for (const SceneTriangleCorners &t : level.triangles) tree.addTriangle(t.v[0], t.v[1], t.v[2]);
        tree.build(3, 1, 0.001f);
        benchmark::DoNotOptimize(tree.getRoot());
    }
    state.counters["triangles"] = double(level.triangles.size());
}
BENCHMARK(BM_BuildSceneBsp)->Unit(benchmark::kMillisecond);

}  // namespace
