// libFuzzer target for the settings file: the input, after its first byte, is the file. Every value
// of the program's key is listed and read; then one DWORD is written (a value the file names, picked
// by the first byte, or a new one) and the file read again, which must give the value just written
// and leave every other DWORD as it was. A broken promise aborts, so the fuzzer reports it.
#include "platform/Registry.h"

#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const keyPath = "SOFTWARE\\Talvo";

struct Value {
    std::string name;
    bool isDword;
    uint32_t dword;
};

std::vector<Value> readValues() {
    std::vector<Value> values;
    RegistryKey key;
    if (!openRegistryKeyForReading(keyPath, key)) return values;
    char name[256];
    uint32_t type;
    for (unsigned i = 0;; i++) {
        RegistryStatus status = enumerateRegistryValue(key, i, name, sizeof(name), type);
        if (status == RegistryStatus::NoMoreItems || status == RegistryStatus::Failed) break;
        if (status == RegistryStatus::MoreData) continue;
        Value value{name, false, 0};
        value.isDword = readRegistryDword(key, name, value.dword);
        values.push_back(value);
    }
    closeRegistryKey(key);
    return values;
}

bool sameName(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

void check(bool promise) {
    if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("QV_REGISTRY_FILE", fuzz_input::path(".reg").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    if (!fuzz_input::write(".reg", data + 1, size - 1)) return 0;

    const std::vector<Value> before = readValues();
    const unsigned pick = data[0] % (before.size() + 1);
    const std::string name = pick < before.size() ? before[pick].name : "FuzzSetting";
    if (!isStorableValueName(name.c_str())) return 0;
    const uint32_t written = 0x01000193u * data[0];

    RegistryKey key;
    if (!createRegistryKey(keyPath, key)) return 0;
    check(writeRegistryDword(key, name.c_str(), written));
    closeRegistryKey(key);

    const std::vector<Value> after = readValues();
    bool found = false;
    for (const Value &value : after) {
        if (!sameName(value.name, name)) continue;
        // Only the first value of a name counts; later ones are shadowed by it.
        check(value.isDword && value.dword == written);
        found = true;
        break;
    }
    check(found);
    for (const Value &old : before) {
        if (!old.isDword || sameName(old.name, name)) continue;
        uint32_t now = ~old.dword;
        for (const Value &value : after)
            if (sameName(value.name, old.name)) {
                now = value.isDword ? value.dword : ~old.dword;
                break;
            }
        check(now == old.dword);
    }
    return 0;
}
