// The program's settings: named 32-bit values mirrored from the settings store's key
// "SOFTWARE\Talvo". The key is read once, values change in memory, and only the changed ones are
// written back, all in one write, when the program saves its settings.
#pragma once

#include "math/Array.h"

#include <cstdint>

struct ConfigEntry {
    char *name;      // owned copy
    uint32_t value;  // an integer, a bool as 0/1, or a float's bits
    bool dirty;      // changed since it was read from the store or written to it
};

class Config {
public:
    Config();
    Config(const Config &) = delete;
    Config &operator=(const Config &) = delete;
    ~Config();

    // Appends every DWORD value of the key; a key that cannot be opened leaves the store empty. A
    // settings file that is there but can't be read is named in an error message.
    void loadFromRegistry();
    // Writes the dirty entries in one transaction; with none, the store is not touched. A failed
    // write keeps them dirty, for the next save, and is reported in an error message shown once
    // until a save succeeds again, and on standard error every time.
    bool saveToRegistry();

    // Names compare ignoring ASCII case; a missing name gives the default and adds nothing.
    bool getBool(const char *name, bool defaultValue) const;
    int getInteger(const char *name, int defaultValue) const;
    float getFloat(const char *name, float defaultValue) const;

    // An equal value changes nothing; a new name is added as a dirty entry.
    void setInteger(const char *name, int value);
    void setFloat(const char *name, float value);

    const Array<ConfigEntry> &getEntries() const { return entries; }

private:
    ConfigEntry *find(const char *name) const;
    void add(const char *name, uint32_t value, bool dirty);

    Array<ConfigEntry> entries;
    char *keyPath;
    bool saveFailureShown = false;
};
