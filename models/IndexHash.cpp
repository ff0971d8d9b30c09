#include "IndexHash.h"

#include <cstdlib>
#include <cstring>

IndexHash::IndexHash(unsigned keyLength_, unsigned tableSize_, unsigned maxEntries_)
    : keyLength(keyLength_), tableSize(tableSize_ ? tableSize_ : 1), maxEntries(maxEntries_) {
    uint64_t words = tableSize + uint64_t(maxEntries) * (keyLength + HeaderWords);
    // Entry references are 32-bit word offsets: a table beyond that range holds no entries.
    if (words >= NoIndex) {
        maxEntries = 0;
        words = tableSize;
    }
    storage = static_cast<uint32_t *>(std::malloc(words * sizeof(uint32_t)));
    if (!storage) std::abort();
    std::memset(storage, 0xFF, tableSize * sizeof(uint32_t));
    cursor = tableSize;
}

IndexHash::~IndexHash() { std::free(storage); }

bool IndexHash::findOrAdd(const uint32_t *key, uint32_t &index) {
    uint32_t h = 0;
    for (uint32_t i = 0; i < keyLength; i++) h = (h + key[i]) * 2049u;
    uint32_t &head = storage[h % tableSize];

    for (uint32_t entry = head; entry != NoIndex; entry = storage[entry + NextField]) {
        if (std::memcmp(storage + storage[entry + KeyField], key, keyLength * sizeof(uint32_t)) == 0) {
            index = storage[entry + NumberField];
            return true;
        }
    }

    if (count == maxEntries) {
        index = NoIndex;
        return false;
    }
    uint32_t entry = uint32_t(cursor);
    cursor += HeaderWords + keyLength;
    storage[entry + KeyField] = entry + HeaderWords;
    storage[entry + NextField] = head;
    storage[entry + NumberField] = count;
    std::memcpy(storage + entry + HeaderWords, key, keyLength * sizeof(uint32_t));
    head = entry;
    index = count++;
    return false;
}
