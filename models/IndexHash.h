// Gives every distinct key of keyLength 32-bit words a consecutive number, for one pass over a known
// number of keys: one allocation up front, keys only ever added, everything released at once.
#pragma once

#include <cstdint>

class IndexHash {
public:
    // Room for maxEntries keys; a tableSize of 0 is taken as 1. A table that fits() refuses holds no
    // entries at all, so callers check first.
    IndexHash(unsigned keyLength, unsigned tableSize, unsigned maxEntries);
    IndexHash(const IndexHash &) = delete;
    IndexHash &operator=(const IndexHash &) = delete;
    ~IndexHash();

    // True when the key was present (index := its number); false when it was added now
    // (index := the new number). A key that no longer fits is not added: false, index := NoIndex.
    bool findOrAdd(const uint32_t *key, uint32_t &index);

    unsigned getCount() const { return count; }
    // The key that got the number (below getCount()), as the table holds it.
    const uint32_t *keyOf(uint32_t number) const {
        return storage + tableSize + uint64_t(number) * (HeaderWords + keyLength) + HeaderWords;
    }

    // The key's bucket is hashKey % tableSize: a multiply-add per word, h := (h + word) * 2049, with
    // 32-bit wrap-around.
    static uint32_t hashKey(const uint32_t *key, unsigned keyLength);
    // Whether the storage of such a table stays within the reach of the 32-bit references.
    static bool fits(unsigned keyLength, unsigned tableSize, unsigned maxEntries);

    static constexpr uint32_t NoIndex = 0xFFFFFFFFu;

private:
    // An entry is [offset of its key, next entry in the bucket, its number, key words...]; references
    // are word offsets into the storage block, NoIndex for none.
    enum { KeyField, NextField, NumberField, HeaderWords };

    static uint64_t storageWords(unsigned keyLength, unsigned tableSize, unsigned maxEntries);

    uint32_t keyLength;
    uint32_t count = 0;
    uint32_t tableSize;
    uint32_t maxEntries;
    uint32_t *storage;  // the bucket heads, then the entries in order of insertion
    uint64_t cursor;
};
