// readObj's throughput next to tinyobjloader's on the same 50 MB file, written when the benchmark
// starts, and the unification that makes a model drawable, with and without face frames.
#include "models/Model.h"
#include "models/ObjReader.h"
#include "tests/models/ObjGenerator.h"

#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A generated grid file, in a folder of its own that goes when the program ends.
class BenchFiles {
public:
    BenchFiles(unsigned columns, unsigned rows) {
        char pattern[] = "/tmp/qv_bench_obj_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        objPath = folder + "/grid.obj";
        mtlPath = folder + "/grid.mtl";
        const std::string obj = objgen::generateObj(columns, rows);
        objBytes = obj.size();
        write(objPath, obj);
        write(mtlPath, objgen::materialLibrary());
    }
    ~BenchFiles() {
        std::remove(objPath.c_str());
        std::remove(mtlPath.c_str());
        rmdir(folder.c_str());
    }

    std::string folder, objPath, mtlPath;
    size_t objBytes = 0;

private:
    static void write(const std::string &path, const std::string &contents) {
        FILE *file = std::fopen(path.c_str(), "wb");
        if (!file) return;
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    }
};

// About 50 MB: 690 x 690 grid cells with their points, texture coordinates and faces.
const BenchFiles &benchFiles() {
    static BenchFiles files(690, 690);
    return files;
}

// 178 x 178 cells of six corners each: 190 104 corners.
const BenchFiles &faceFrameFiles() {
    static BenchFiles files(178, 178);
    return files;
}

void ReadObj(benchmark::State &state) {
    const BenchFiles &files = benchFiles();
    for (auto _ : state) {
        Model model;
        if (!readObj(model, files.objPath.c_str())) state.SkipWithError("readObj failed");
        benchmark::DoNotOptimize(model.getIndexCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.objBytes));
}
BENCHMARK(ReadObj)->Unit(benchmark::kMillisecond);

void TinyObjLoader(benchmark::State &state) {
    const BenchFiles &files = benchFiles();
    const bool triangulate = state.range(0) != 0;
    const std::string folder = files.folder + "/";
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warning, error;
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, files.objPath.c_str(), folder.c_str(),
                              triangulate)) {
            state.SkipWithError("tinyobjloader failed");
        }
        benchmark::DoNotOptimize(attrib.vertices.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.objBytes));
}
BENCHMARK(TinyObjLoader)->ArgName("triangulate")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Hands out handles and keeps nothing.
struct NoDevice : RenderResourceMaker {
    int addVertexFormat(const VertexAttribute *, int) override { return 0; }
    int addVertexBuffer(size_t, const void *) override { return 0; }
    int addIndexBuffer(unsigned, unsigned, const void *) override { return 0; }
};

template <typename T>
T *copyOf(const T *items, size_t count) {
    T *copy = static_cast<T *>(std::malloc(count * sizeof(T) + 1));
    std::memcpy(copy, items, count * sizeof(T));
    return copy;
}

void copyModel(const Model &source, Model &model) {
    model.setIndexCount(source.getIndexCount());
    for (unsigned s = 0; s < source.getStreamCount(); s++) {
        const VertexStream &stream = source.getStream(s);
        model.appendStream(copyOf(stream.values, size_t(stream.valueCount) * stream.componentCount),
                           copyOf(stream.indices, source.getIndexCount()), stream.valueCount, stream.componentCount,
                           stream.type);
    }
    for (unsigned b = 0; b < source.getBatchCount(); b++) {
        const DrawBatch &batch = source.getBatch(b);
        model.appendBatch(batch.firstIndex, batch.indexCount, 0, 0);
    }
}

// Unifying all streams of the read file (positions, texture coordinates, normals), deduplication
// included; the items are the corners unified.
void UnifyForDrawing(benchmark::State &state) {
    Model source;
    if (!readObj(source, benchFiles().objPath.c_str())) state.SkipWithError("readObj failed");
    NoDevice device;
    unsigned vertexCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Model model;
        copyModel(source, model);
        state.ResumeTiming();
        vertexCount = model.createRenderResources(device);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * source.getIndexCount());
    state.counters["unified vertices"] = vertexCount;
}
BENCHMARK(UnifyForDrawing)->Unit(benchmark::kMillisecond);

// Unifying all streams once addFaceFrames has added its three per-triangle streams, which make
// nearly every corner a vertex of its own; the items are the corners unified.
void UnifyAfterFaceFrames(benchmark::State &state) {
    Model source;
    if (!readObj(source, faceFrameFiles().objPath.c_str())) state.SkipWithError("readObj failed");
    unsigned vertexCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Model model;
        copyModel(source, model);
        if (!model.addFaceFrames()) state.SkipWithError("addFaceFrames failed");
        std::vector<unsigned> everyStream(model.getStreamCount());
        for (unsigned s = 0; s < everyStream.size(); s++) everyStream[s] = s;
        state.ResumeTiming();
        float *vertices = nullptr;
        uint32_t *corners = nullptr;
        vertexCount = model.unifyVertices(everyStream.data(), unsigned(everyStream.size()), &vertices, &corners, false);
        std::free(vertices);
        std::free(corners);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * source.getIndexCount());
    state.counters["corners"] = source.getIndexCount();
    state.counters["unified vertices"] = vertexCount;
}
BENCHMARK(UnifyAfterFaceFrames)->Unit(benchmark::kMillisecond);

}  // namespace
