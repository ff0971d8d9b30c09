// Saving the settings at exit: every one of the program's 31 settings written as a DWORD, each
// write an atomic rewrite of the store's file.
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

void BM_SaveAllSettings(benchmark::State &state) {
    char folder[] = "/tmp/qv-registry-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string file = std::string(folder) + "/registry.reg";
    setenv("QV_REGISTRY_FILE", file.c_str(), 1);
    char names[31][24];
    for (int i = 0; i < 31; i++) std::snprintf(names[i], sizeof(names[i]), "Setting%02d", i);
    uint32_t round = 0;
    for (auto _ : state) {
        RegistryKey key;
        if (!createRegistryKey("SOFTWARE\\Talvo", key)) {
            state.SkipWithError("store not writable");
            break;
        }
        for (int i = 0; i < 31; i++) writeRegistryDword(key, names[i], round + static_cast<uint32_t>(i));
        closeRegistryKey(key);
        round++;
    }
    std::remove(file.c_str());
    rmdir(folder);
    unsetenv("QV_REGISTRY_FILE");
}
BENCHMARK(BM_SaveAllSettings)->Unit(benchmark::kMillisecond);

}  // namespace
