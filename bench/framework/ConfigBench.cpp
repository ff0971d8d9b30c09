// Saving the settings when a run has changed 17 of them, into a settings file of 15 MB: the file
// holds the program's key and many values of other programs, all of which a save must keep.
#include "framework/Config.h"
#include "tests/platform/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const unsigned LargeFileBytes = 15u << 20;
const int ChangedSettings = 17;

std::string largeSettingsFile() {
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n";
    char line[96];
    for (int i = 0; i < 31; i++) {
        std::snprintf(line, sizeof(line), "\"Setting%02d\"=dword:%08x\n", i, i);
        text += line;
    }
    text += "\n[HKEY_CURRENT_USER\\SOFTWARE\\Elsewhere]\n";
    for (unsigned i = 0; text.size() < LargeFileBytes; i++) {
        std::snprintf(line, sizeof(line), "\"Value%07u\"=dword:%08x\n", i, i);
        text += line;
    }
    return text;
}

void BM_SaveChangedSettingsIntoALargeFile(benchmark::State &state) {
    TemporaryFolder folder;
    std::string file = folder.path("registry.reg");
    TemporaryFolder::write(file, largeSettingsFile());
    setenv("QV_REGISTRY_FILE", file.c_str(), 1);
    Config config;
    config.loadFromRegistry();
    char names[ChangedSettings][16];
    for (int i = 0; i < ChangedSettings; i++) std::snprintf(names[i], sizeof(names[i]), "Setting%02d", i);
    int round = 1000;
    for (auto _ : state) {
        for (int i = 0; i < ChangedSettings; i++) config.setInteger(names[i], round + i);
        config.saveToRegistry();
        round += ChangedSettings;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LargeFileBytes);
    unsetenv("QV_REGISTRY_FILE");
}
BENCHMARK(BM_SaveChangedSettingsIntoALargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
