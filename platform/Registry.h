// The settings store, modelled on the registry under the current user: keys hold named values,
// DWORDs are read and written, values of other types are listed but left alone. The store is one
// text file in ".reg" syntax, $XDG_CONFIG_HOME/Talvo/registry.reg (~/.config/Talvo/registry.reg
// by default; QV_REGISTRY_FILE names another file, as tests do). A symbolic link there is written
// through. Every write is one transaction among the programs that share the file: under the file's
// lock it is read again, changed and replaced atomically, so settings written by others meanwhile
// are kept, and a write killed half-way leaves the file as it was.
#pragma once

#include "platform/FileError.h"
#include "platform/RegistryText.h"

#include <cstdint>

struct RegistryKeyState;
using RegistryKey = RegistryKeyState *;

enum class RegistryStatus { Ok, NoMoreItems, MoreData, Failed };

// The file the store lives in; false when no location can be found.
bool getRegistryFilePath(char *buffer, unsigned bufferSize);

// Key paths are below the current user, e.g. "SOFTWARE\\Talvo". Opening for reading fails when
// the file or the key does not exist or the file cannot be read; the key's values are those of
// that moment. Only a file that is there but can't be used (not a regular file, unreadable, too
// large) says why in error; a missing file or key leaves it empty.
bool openRegistryKeyForReading(const char *subKey, RegistryKey &key, FileError *error = nullptr);
// Opens the key for writing; a key that does not exist yet comes into the file with the first
// value written to it. Fails, saying why, when the file is there but can't be read.
bool createRegistryKey(const char *subKey, RegistryKey &key, FileError *error = nullptr);
void closeRegistryKey(RegistryKey key);

// The name and type of value number index. MoreData when the name does not fit the buffer
// (with its terminating zero); NoMoreItems past the last value.
RegistryStatus enumerateRegistryValue(RegistryKey key, unsigned index, char *nameBuffer, unsigned nameBufferSize,
                                      uint32_t &type);
// False when there is no value of that name (ignoring case) or it is not a DWORD.
bool readRegistryDword(RegistryKey key, const char *name, uint32_t &value);
// Writes the values into a key opened with createRegistryKey as one transaction: all of them or,
// when it fails (saying why), none. A name already present, in any case, keeps its spelling and
// its place.
bool writeRegistryDwords(RegistryKey key, const RegistryDword *values, unsigned count, FileError *error = nullptr);
// The same for one value.
bool writeRegistryDword(RegistryKey key, const char *name, uint32_t value, FileError *error = nullptr);
