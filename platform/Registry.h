// The settings store, modelled on the registry under the current user: keys hold named values,
// DWORDs are read and written, values of other types are listed but left alone. The store is one
// text file in ".reg" syntax, $XDG_CONFIG_HOME/Talvo/registry.reg (~/.config/Talvo/registry.reg
// by default; QV_REGISTRY_FILE names another file, as tests do). Every write rewrites the file
// atomically from its current contents, so settings written by others meanwhile are kept.
#pragma once

#include "platform/RegistryText.h"

#include <cstdint>

struct RegistryKeyState;
using RegistryKey = RegistryKeyState *;

enum class RegistryStatus { Ok, NoMoreItems, MoreData, Failed };

// The file the store lives in; false when no location can be found.
bool getRegistryFilePath(char *buffer, unsigned bufferSize);

// Key paths are below the current user, e.g. "SOFTWARE\\Talvo". Opening for reading fails when
// the file or the key does not exist or the file cannot be read; the key's values are those of
// that moment.
bool openRegistryKeyForReading(const char *subKey, RegistryKey &key);
// Opens the key for writing, creating it when it does not exist.
bool createRegistryKey(const char *subKey, RegistryKey &key);
void closeRegistryKey(RegistryKey key);

// The name and type of value number index. MoreData when the name does not fit the buffer
// (with its terminating zero); NoMoreItems past the last value.
RegistryStatus enumerateRegistryValue(RegistryKey key, unsigned index, char *nameBuffer, unsigned nameBufferSize,
                                      uint32_t &type);
// False when there is no value of that name (ignoring case) or it is not a DWORD.
bool readRegistryDword(RegistryKey key, const char *name, uint32_t &value);
// Needs a key opened with createRegistryKey. A name already present, in any case, keeps its
// spelling and its place.
bool writeRegistryDword(RegistryKey key, const char *name, uint32_t value);
