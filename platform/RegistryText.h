// The text form of the settings store: the ".reg" export syntax, one key per [section] and one
// value per line, e.g. "KeyLeft"=dword:00000025. Parsing keeps every line as it was; only DWORD
// lines are understood in full, and a change rewrites just the line of the value it sets, so
// values of other types, comments and lines that are not valid at all survive untouched.
#pragma once

#include "math/Array.h"

#include <cstdint>

enum : uint32_t { RegistryTypeNone = 0, RegistryTypeString = 1, RegistryTypeBinary = 3, RegistryTypeDword = 4 };

enum class RegistryLineKind { Blank, Comment, Header, Section, Value, Continuation, Invalid };

struct RegistryLine {
    unsigned start = 0;   // into the text; the length excludes the line break
    unsigned length = 0;
    RegistryLineKind kind = RegistryLineKind::Blank;
    int section = -1;     // index of the Section line the line belongs to, -1 before the first
    unsigned nameStart = 0;  // Value lines: the decoded name, in RegistryDocument::names
    unsigned nameLength = 0;
    unsigned dataStart = 0;  // Value lines: where the data after '=' begins, from the line's start
    uint32_t type = RegistryTypeNone;
    uint32_t dword = 0;   // for RegistryTypeDword
    bool continued = false;  // ends in a backslash, so the next line carries on its data
};

struct RegistryDocument {
    const char *text = nullptr;  // borrowed
    unsigned textLength = 0;
    Array<RegistryLine> lines;
    Array<char> names;
};

void parseRegistryText(const char *text, unsigned length, RegistryDocument &document);

// True when a Section line names the key, compared ignoring ASCII case.
bool isSectionOf(const RegistryDocument &document, const RegistryLine &line, const char *keyPath);
bool hasSection(const RegistryDocument &document, const char *keyPath);
bool nameEquals(const RegistryDocument &document, const RegistryLine &line, const char *name);

// Names that can be stored: no line breaks or other control characters.
bool isStorableValueName(const char *name);

struct RegistryDword {
    const char *name;
    uint32_t value;
};

// The document's text with the DWORD values set in the key, all in one pass: each value replaces
// the data of the first line of its name (of any type), keeping the name as spelled there; the
// others follow the key's last line, in their order, or come with the key, added at the end. Of
// a name given twice the last value counts. With no values only the key is ensured.
void writeRegistryDwordsText(const RegistryDocument &document, const char *keyPath, const RegistryDword *values,
                             unsigned count, Array<char> &out);
