// libFuzzer target for the settings file: the input, after its first byte, is the file. Every value
// of the program's key is listed and read; then two DWORDs are written in one write (a value the
// file names, picked by the first byte, or a new one, and another new one) and the file read again,
// which must give the values just written and leave every other DWORD as it was. A broken promise
// aborts, so the fuzzer reports it.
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
    const std::string names[2] = {name, sameName(name, "FuzzExtra") ? "FuzzOther" : "FuzzExtra"};
    const RegistryDword written[2] = {{names[0].c_str(), 0x01000193u * data[0]}, {names[1].c_str(), 0x9E3779B9u + data[0]}};

    RegistryKey key;
    if (!createRegistryKey(keyPath, key)) return 0;
    check(writeRegistryDwords(key, written, 2));
    closeRegistryKey(key);

    const std::vector<Value> after = readValues();
    for (const RegistryDword &write : written) {
        bool found = false;
        for (const Value &value : after) {
            if (!sameName(value.name, write.name)) continue;
            // Only the first value of a name counts; later ones are shadowed by it.
            check(value.isDword && value.dword == write.value);
            found = true;
            break;
        }
        check(found);
    }
    for (const Value &old : before) {
        if (!old.isDword || sameName(old.name, names[0]) || sameName(old.name, names[1])) continue;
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
