/*
 * Holds the settings in memory as a flat list of named 32-bit values between one load and any
 * number of saves. Loading adds entries as unchanged; a setter marks an entry dirty only when its
 * value differs, and saving collects just the dirty ones. The marks are cleared only after the
 * whole write has succeeded. An entry doesn't record whether it holds an integer or a float, so a
 * name must be read with the same kind of getter as it was set.
 */
#include "framework/Config.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The result belongs to the caller and is released with std::free, as the destructor does. It is
// never null, because running out of memory ends the program.
char *copyText(const char *text) {
    size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (!copy) std::abort();
    std::memcpy(copy, text, size);
    return copy;
}

// Copies the bits without converting the value, so a float comes back exactly: 1.0f is stored as
// 0x3F800000, not as 1.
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

// "<what> <file>: <reason>", naming the file the store uses.
void describeFailure(char *text, unsigned size, const char *what, const FileError &error) {
    // Leaves about 300 characters of the callers' 4400 for the words and the reason; a longer text
    // is cut off by snprintf.
    char file[4096];
    if (!getRegistryFilePath(file, sizeof(file))) std::snprintf(file, sizeof(file), "the settings file");
    std::snprintf(text, size, "%s %s: %s", what, file, error.reason);
}

}  // namespace

Config::Config() : keyPath(copyText("SOFTWARE\\Talvo")) {}

Config::~Config() {
    for (ConfigEntry &entry : entries) std::free(entry.name);
    std::free(keyPath);
}

// Appends without looking for names already present, so it is meant to run once, on an empty list.
// After a second load `find` would still return the first entry of a name.
void Config::loadFromRegistry() {
    RegistryKey key;
    FileError error;
    if (!openRegistryKeyForReading(keyPath, key, &error)) {
        // A missing file or key is the first run; anything else the user should know of.
        if (!error.failed()) return;
        char message[4400];
        describeFailure(message, sizeof(message), "Couldn't read the settings from", error);
        showAndPrintError(message);
        return;
    }
    char name[256];
    for (unsigned index = 0;; index++) {
        uint32_t type = 0;
        RegistryStatus status = enumerateRegistryValue(key, index, name, sizeof(name), type);
        // Only the end of the list stops the loop. A value that can't be read, or is of another
        // type, is skipped and the index moves on.
        if (status == RegistryStatus::NoMoreItems) break;
        uint32_t value;
        if (status != RegistryStatus::Ok || type != RegistryTypeDword || !readRegistryDword(key, name, value)) continue;
        add(name, value, false);
    }
    closeRegistryKey(key);
}

bool Config::saveToRegistry() {
    Array<RegistryDword> changes;
    for (const ConfigEntry &entry : entries)
        if (entry.dirty) changes.add(RegistryDword{entry.name, entry.value});
    if (changes.isEmpty()) return true;
    // Null from the start, so that the close below gets a defined value even if the key was never
    // created.
    RegistryKey key = nullptr;
    FileError error;
    bool saved = createRegistryKey(keyPath, key, &error) &&
                 writeRegistryDwords(key, changes.data(), changes.getCount(), &error);
    closeRegistryKey(key);
    if (!saved) {
        char message[4400];
        describeFailure(message, sizeof(message), "Couldn't save the settings to", error);
        if (saveFailureShown) {
            printError(message);
        } else {
            showAndPrintError(message);
            saveFailureShown = true;
        }
        return false;
    }
    // Reached only after a complete write; on the failure path the marks stay, so the next save
    // tries the same entries again.
    for (ConfigEntry &entry : entries) entry.dirty = false;
    saveFailureShown = false;
    return true;
}

ConfigEntry *Config::find(const char *name) const {
    // The first match wins. The search is linear, and the cast lets the setters change the entry
    // through this const method.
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
    // The bits go back unchanged: -1 is stored as 0xFFFFFFFF and read as -1.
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
    // Compares as floats, not as bits: 0.0 and -0.0 count as equal and cause no write, while a NaN
    // equals nothing and marks the entry dirty each time.
    if (floatOf(entry->value) == value) return;
    entry->value = bitsOf(value);
    entry->dirty = true;
}
