// Sorting and lookup of the shader name tables (constants, textures, samplers). Names compare
// byte by byte as unsigned characters, case-sensitive, a shorter prefix first, which is what strcmp
// does.
#pragma once

#include <algorithm>
#include <cstring>

inline int compareNames(const char *a, const char *b) { return std::strcmp(a, b); }

// Entries are records with a `name` field.
template <typename Entry>
void sortByName(Entry *entries, unsigned count) {
    std::sort(entries, entries + count,
              [](const Entry &a, const Entry &b) { return compareNames(a.name, b.name) < 0; });
}

// Index of the entry called `name` in a table sorted by sortByName, or -1.
template <typename Entry>
int findName(const Entry *entries, unsigned count, const char *name) {
    int low = 0, high = int(count) - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = compareNames(name, entries[middle].name);
        if (order == 0) return middle;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}
