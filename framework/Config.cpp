#include "framework/Config.h"

#include "platform/Registry.h"

#include <cstring>
#include <strings.h>

namespace {

char *copyText(const char *text) {
    size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (!copy) std::abort();
    std::memcpy(copy, text, size);
    return copy;
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float floatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

Config::Config() : keyPath(copyText("SOFTWARE\\Talvo")) {}

Config::~Config() {
    for (ConfigEntry &entry : entries) std::free(entry.name);
    std::free(keyPath);
}

void Config::loadFromRegistry() {
    RegistryKey key;
    if (!openRegistryKeyForReading(keyPath, key)) return;
    char name[256];
    for (unsigned index = 0;; index++) {
        uint32_t type = 0;
        RegistryStatus status = enumerateRegistryValue(key, index, name, sizeof(name), type);
        if (status == RegistryStatus::NoMoreItems) break;
        uint32_t value;
        if (status != RegistryStatus::Ok || type != RegistryTypeDword || !readRegistryDword(key, name, value)) continue;
        add(name, value, false);
    }
    closeRegistryKey(key);
}

void Config::saveToRegistry() {
    RegistryKey key = nullptr;
    for (const ConfigEntry &entry : entries) {
        if (!entry.dirty) continue;
        if (!key && !createRegistryKey(keyPath, key)) return;
        writeRegistryDword(key, entry.name, entry.value);
    }
    if (key) closeRegistryKey(key);
}

ConfigEntry *Config::find(const char *name) const {
    for (unsigned i = 0; i < entries.getCount(); i++)
        if (strcasecmp(entries[i].name, name) == 0) return const_cast<ConfigEntry *>(&entries[i]);
    return nullptr;
}

void Config::add(const char *name, uint32_t value, bool dirty) { entries.add(ConfigEntry{copyText(name), value, dirty}); }

bool Config::getBool(const char *name, bool defaultValue) const {
    const ConfigEntry *entry = find(name);
    return entry ? entry->value != 0 : defaultValue;
}

int Config::getInteger(const char *name, int defaultValue) const {
    const ConfigEntry *entry = find(name);
    return entry ? static_cast<int>(entry->value) : defaultValue;
}

float Config::getFloat(const char *name, float defaultValue) const {
    const ConfigEntry *entry = find(name);
    return entry ? floatOf(entry->value) : defaultValue;
}

void Config::setInteger(const char *name, int value) {
    ConfigEntry *entry = find(name);
    if (!entry) return add(name, static_cast<uint32_t>(value), true);
    if (entry->value == static_cast<uint32_t>(value)) return;
    entry->value = static_cast<uint32_t>(value);
    entry->dirty = true;
}

void Config::setFloat(const char *name, float value) {
    ConfigEntry *entry = find(name);
    if (!entry) return add(name, bitsOf(value), true);
    if (floatOf(entry->value) == value) return;
    entry->value = bitsOf(value);
    entry->dirty = true;
}
