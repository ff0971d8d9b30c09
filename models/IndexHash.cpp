/*
 * Chains keys per bucket inside a single block, linked by word offsets, and numbers them in order
 * of arrival.
 */
#include "IndexHash.h"

#include <cstdlib>
#include <cstring>

uint64_t IndexHash::storageWords(unsigned keyLength, unsigned tableSize, unsigned maxEntries) {
    // Summed in 64 bits so that fits() sees the true size instead of a wrapped one.
    return uint64_t(tableSize ? tableSize : 1) + uint64_t(maxEntries) * (uint64_t(keyLength) + HeaderWords);
}

bool IndexHash::fits(unsigned keyLength, unsigned tableSize, unsigned maxEntries) {
    // Every word must have an offset below NoIndex, which marks the end of a chain.
    return storageWords(keyLength, tableSize, maxEntries) <= NoIndex;
}

IndexHash::IndexHash(unsigned keyLength_, unsigned tableSize_, unsigned maxEntries_)
    : keyLength(keyLength_), tableSize(tableSize_ ? tableSize_ : 1), maxEntries(maxEntries_) {
    if (!fits(keyLength, tableSize, maxEntries)) maxEntries = 0;
    const uint64_t words = storageWords(keyLength, tableSize, maxEntries);
    storage = static_cast<uint32_t *>(std::malloc(words * sizeof(uint32_t)));
    if (!storage) std::abort();
    // Bytes of 0xFF make every head NoIndex, an empty chain.
    std::memset(storage, 0xFF, tableSize * sizeof(uint32_t));
    cursor = tableSize;
}

IndexHash::~IndexHash() { std::free(storage); }

uint32_t IndexHash::hashKey(const uint32_t *key, unsigned keyLength) {
    uint32_t h = 0;
    // Word order counts: {1, 2} gives (2049 + 2) * 2049 = 4202499, {2, 1} gives 8398851.
    for (unsigned i = 0; i < keyLength; i++) h = (h + key[i]) * 2049u;
    return h;
}

bool IndexHash::findOrAdd(const uint32_t *key, uint32_t &index) {
    // A reference, so that assigning head below relinks the bucket itself.
    uint32_t &head = storage[hashKey(key, keyLength) % tableSize];

    for (uint32_t entry = head; entry != NoIndex; entry = storage[entry + NextField]) {
        if (std::memcmp(storage + storage[entry + KeyField], key, keyLength * sizeof(uint32_t)) == 0) {
            index = storage[entry + NumberField];
            return true;
        }
    }

    // Checked after the search, so a full table still finds the keys it holds.
    if (count == maxEntries) {
        index = NoIndex;
        return false;
    }
    uint32_t entry = uint32_t(cursor);
    // The fixed stride lets keyOf compute positions: with 4 buckets and 2-word keys, entries start
    // at 4 and 9, their keys at 7 and 12.
    cursor += HeaderWords + keyLength;
    storage[entry + KeyField] = entry + HeaderWords;
    storage[entry + NextField] = head;
    storage[entry + NumberField] = count;
    std::memcpy(storage + entry + HeaderWords, key, keyLength * sizeof(uint32_t));
    head = entry;
    index = count++;
    return false;
}
