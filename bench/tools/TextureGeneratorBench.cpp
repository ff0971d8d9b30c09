// Run time of the demo data generator's pictures: all ten textures and the font with their files and
// previews, and the painting of each material alone.
#include "tools/FontGenerator.h"
#include "tools/TextureGenerator.h"
#include "tools/TexturePainters.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// A scratch data root for the process, removed at its end.
const std::string &outputRoot() {
    static struct Folder {
        std::string path;
        Folder() {
            char name[] = "/tmp/qv_tools_bench_XXXXXX";
            path = mkdtemp(name) ? name : "/tmp";
        }
        ~Folder() {
            if (path != "/tmp") std::system(("rm -rf '" + path + "'").c_str());
        }
    } folder;
    return folder.path;
}

void BM_WriteTextures(benchmark::State &state) {
    const std::string previews = outputRoot() + "/previews";
    for (auto _ : state)
        if (!writeTextures(outputRoot().c_str(), previews.c_str())) state.SkipWithError("writeTextures failed");
}
BENCHMARK(BM_WriteTextures)->Unit(benchmark::kMillisecond);

void BM_WriteFont(benchmark::State &state) {
    const std::string previews = outputRoot() + "/previews";
    for (auto _ : state)
        if (!writeFont(outputRoot().c_str(), previews.c_str())) state.SkipWithError("writeFont failed");
}
BENCHMARK(BM_WriteFont)->Unit(benchmark::kMillisecond);

// Painting one 512 x 512 material, without mip chains or files.
void BM_PaintMaterial(benchmark::State &state) {
    const TexturePainter painters[] = {paintWood, paintStoneWall, paintOakPlanks, paintLightPanel, paintParquet};
    const TexturePainter paint = painters[state.range(0)];
    for (auto _ : state) {
        float sum = 0;
        for (int y = 0; y < TextureSize; y++)
            for (int x = 0; x < TextureSize; x++) sum += paint(x, y).height;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * TextureSize * TextureSize);
}
BENCHMARK(BM_PaintMaterial)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
