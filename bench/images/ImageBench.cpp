/*
 * Times image work on 2048x2048 pseudo-random pixels: building mip chains, turning heights into
 * normals and reading a DDS file. The two computing benchmarks report megapixels per second. The
 * two reading ones share one temporary file, made by whichever asks for it first, and report bytes
 * per second, so that their speeds can be compared directly.
 */
#include "images/Image.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Size = 2048;

// The fixed seed gives the same bytes on every run. Each byte is the top one of the state, because
// the low bits of such a generator repeat after short periods.
std::vector<unsigned char> noise(size_t count) {
    std::vector<unsigned char> bytes(count);
    uint32_t state = 12345;
    for (auto &b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return bytes;
}

void setMegapixelRate(benchmark::State &state, double pixelsPerIteration) {
    // kIsRate divides the total by the measured time: 2048 * 2048 pixels are about 4.19 MP, so 10
    // ms per iteration gives about 419 MP/s.
    state.counters["MP/s"] = benchmark::Counter(pixelsPerIteration * 1e-6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_BuildMipChain(benchmark::State &state) {
    const std::vector<unsigned char> pixels = noise(size_t(Size) * Size * 4);
    Image image;
    image.createFromPixels(PixelFormat::RGBA8, Size, Size, pixels.data());
    // Later calls recompute every level of the chain the first one made.
    for (auto _ : state) {
        image.buildMipChain();
        benchmark::DoNotOptimize(image.getPixels());
    }
    setMegapixelRate(state, double(Size) * Size);
}
BENCHMARK(BM_BuildMipChain)->Unit(benchmark::kMillisecond);

void BM_HeightToNormalMap(benchmark::State &state) {
    const std::vector<unsigned char> heights = noise(size_t(Size) * Size);
    Image image;
    for (auto _ : state) {
        // The conversion replaces the image's own contents, so each iteration needs the heights
        // afresh, and that copy is kept out of the time.
        state.PauseTiming();
        image.createFromPixels(PixelFormat::R8, Size, Size, heights.data());
        state.ResumeTiming();
        image.heightToNormalMap();
        benchmark::DoNotOptimize(image.getPixels());
    }
    setMegapixelRate(state, double(Size) * Size);
}
BENCHMARK(BM_HeightToNormalMap)->Unit(benchmark::kMillisecond);

// A 2048x2048 RGBA8 file with its whole mip chain, written once.
const std::string &ddsFile() {
    static std::string path;
    if (path.empty()) {
        path = "/tmp/qv_bench_" + std::to_string(std::rand()) + ".dds";
        const std::vector<unsigned char> pixels = noise(size_t(Size) * Size * 4);
        Image image;
        image.createFromPixels(PixelFormat::RGBA8, Size, Size, pixels.data());
        image.buildMipChain();
        image.writeDds(path.c_str());
        // Registered after path was constructed, so at exit it runs before the string is
        // destroyed.
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

void BM_ReadDds(benchmark::State &state) {
    const std::string &path = ddsFile();
    Image image;
    size_t bytes = 0;
    for (auto _ : state) {
        if (!image.readDds(path.c_str())) state.SkipWithError("readDds failed");
        // A DDS file starts with 128 bytes of magic number and header, added here to the size of
        // the pixels.
        bytes += image.byteSize() + 128;
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ReadDds)->Unit(benchmark::kMillisecond);

// The same file read into a buffer of its size: the speed the DDS reader is held to.
void BM_ReadFileOnly(benchmark::State &state) {
    const std::string &path = ddsFile();
    size_t bytes = 0;
    for (auto _ : state) {
        FILE *file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const size_t size = size_t(std::ftell(file));
        // The seek to the end only measured the length; without going back, fread would find
        // nothing to read.
        std::fseek(file, 0, SEEK_SET);
        unsigned char *buffer = static_cast<unsigned char *>(std::malloc(size));
        bytes += std::fread(buffer, 1, size, file);
        std::fclose(file);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);

}  // namespace
