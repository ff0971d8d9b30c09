// Gives every distinct key of keyLength 32-bit words a consecutive number, for one pass over a known
// number of keys: one allocation up front, keys only ever added, everything released at once.
#pragma once

#include <cstdint>

class IndexHash {
public:
    // Room for maxEntries keys; a tableSize of 0 is taken as 1.
    IndexHash(unsigned keyLength, unsigned tableSize, unsigned maxEntries);
    IndexHash(const IndexHash &) = delete;
    IndexHash &operator=(const IndexHash &) = delete;
    ~IndexHash();

    // True when the key was present (index := its number); false when it was added now
    // (index := the new number). A key that no longer fits is not added: false, index := NoIndex.
    bool findOrAdd(const uint32_t *key, uint32_t &index);

    unsigned getCount() const { return count; }

    static constexpr uint32_t NoIndex = 0xFFFFFFFFu;

private:
    // An entry is [offset of its key, next entry in the bucket, its number, key words...]; references
    // are word offsets into the storage block, NoIndex for none.
    enum { KeyField, NextField, NumberField, HeaderWords };

    uint32_t keyLength;
    uint32_t count = 0;
    uint32_t tableSize;
    uint32_t maxEntries;
    uint32_t *storage;  // the bucket heads, then the entries in order of insertion
    uint64_t cursor;
};
