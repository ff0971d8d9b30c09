// IndexHash: findOrAdd per key, one table for one pass with about half the keys repeating, with a
// bucket per key as vertex unification sizes it and a bucket per eight as the edge extraction does.
#include "models/IndexHash.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void BM_IndexHashFindOrAdd(benchmark::State &state) {
    const unsigned keyLength = unsigned(state.range(0)), keysPerBucket = unsigned(state.range(1)), keys = 1u << 20;
    std::mt19937 random(5);
    std::uniform_int_distribution<uint32_t> word(0, keys / 2);
    std::vector<uint32_t> data(size_t(keys) * keyLength);
    for (uint32_t &w : data) w = word(random);
    // Corners that share a vertex repeat its key.
    for (unsigned k = 1; k < keys; k += 2)
        for (unsigned w = 0; w < keyLength; w++) data[size_t(k) * keyLength + w] = data[size_t(k - 1) * keyLength + w];

    for (auto _ : state) {
        IndexHash hash(keyLength, keys / keysPerBucket, keys);
        uint32_t index;
        for (unsigned k = 0; k < keys; k++) hash.findOrAdd(&data[size_t(k) * keyLength], index);
        benchmark::DoNotOptimize(hash.getCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * keys);
    state.counters["time_per_key"] =
        benchmark::Counter(double(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IndexHashFindOrAdd)
    ->ArgNames({"key_words", "keys_per_bucket"})
    ->ArgsProduct({{1, 2, 3}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
