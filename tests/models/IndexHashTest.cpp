/*
 * Checks a hash that numbers fixed-length keys of 32-bit words in the order they are added.
 * findOrAdd returns true for a known key and false for a new one, and either way writes the key's
 * number through its second argument. The tests cover key order, colliding keys, a full table and
 * the static helpers hashKey and fits.
 */
#include "models/IndexHash.h"

#include <gtest/gtest.h>

#include <vector>

TEST(IndexHash, OrderedPairsAreDistinctKeys) {
    IndexHash hash(2, 16, 8);
    // Starts at a value the hash would not give here, so that reading 0 below proves findOrAdd
    // wrote it.
    uint32_t index = 99;
    const uint32_t a[] = {5, 9}, b[] = {9, 5};
    EXPECT_FALSE(hash.findOrAdd(a, index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(hash.findOrAdd(b, index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(hash.findOrAdd(a, index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(hash.getCount(), 2u);
}

TEST(IndexHash, EveryKeyIsFoundAgainWhateverTheBucketCount) {
    // One bucket puts every key in one chain; 0 buckets is taken as one. keyOf gives each number's
    // key back.
    for (unsigned tableSize : {0u, 1u, 3u, 16u, 1024u}) {
        for (unsigned keyLength : {1u, 2u, 3u}) {
            const unsigned keys = 500;
            IndexHash hash(keyLength, tableSize, keys * 2);
            std::vector<uint32_t> key(keyLength);
            auto makeKey = [&](unsigned k) {
                // The first word alone tells the 500 keys apart: the largest, 499 * 7919, is far
                // from wrapping.
                for (unsigned w = 0; w < keyLength; w++) key[w] = k * 7919u + w * 31u;
            };
            uint32_t index;
            for (unsigned k = 0; k < keys; k++) {
                makeKey(k);
                ASSERT_FALSE(hash.findOrAdd(key.data(), index));
                ASSERT_EQ(index, k);
            }
            // Reads back from key 499 to key 0; the test before the decrement keeps the unsigned
            // counter from running past zero.
            for (unsigned k = keys; k-- > 0;) {
                makeKey(k);
                ASSERT_TRUE(hash.findOrAdd(key.data(), index)) << tableSize << " buckets, key " << k;
                ASSERT_EQ(index, k);
                ASSERT_EQ(std::vector<uint32_t>(hash.keyOf(k), hash.keyOf(k) + keyLength), key);
            }
            EXPECT_EQ(hash.getCount(), keys);
        }
    }
}

TEST(IndexHash, HashIsMultiplyAddPerWordInKeyOrder) {
    // h := (h + word) * 2049 mod 2^32: every word counts, in order, and the result wraps.
    const struct {
        std::vector<uint32_t> key;
        uint32_t hash;
    } cases[] = {
        {{1, 2}, 4202499},  // 2051 * 2049
        {{2, 1}, 8398851},
        {{2}, 4098},
        {{3}, 6147},
        {{0xFFFFFFFF}, 4294965247},
        {{1, 2, 3}, 20992006},
        {{7, 0}, 29388807},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IndexHash::hashKey(c.key.data(), unsigned(c.key.size())), c.hash) << "key of " << c.key.size()
                                                                                     << " words from " << c.key[0];
    }
}

TEST(IndexHash, KeysOfTheSameBucketAreAllFound) {
    // Keys 3 and 19 share bucket 3 of 16; 4 is in another one.
    IndexHash hash(1, 16, 8);
    uint32_t index;
    const uint32_t k3 = 3, k19 = 19, k4 = 4;
    // 3 * 2049 = 6147 and 19 * 2049 = 38931 both leave 3 modulo 16.
    ASSERT_EQ(IndexHash::hashKey(&k3, 1) % 16, 3u);
    ASSERT_EQ(IndexHash::hashKey(&k19, 1) % 16, 3u);
    EXPECT_FALSE(hash.findOrAdd(&k3, index));
    EXPECT_FALSE(hash.findOrAdd(&k19, index));
    EXPECT_FALSE(hash.findOrAdd(&k4, index));
    EXPECT_TRUE(hash.findOrAdd(&k3, index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(hash.findOrAdd(&k19, index));
    EXPECT_EQ(index, 1u);
}

TEST(IndexHash, FullTableRefusesNewKeysButFindsOldOnes) {
    IndexHash hash(1, 1, 2);
    uint32_t index;
    const uint32_t a = 1, b = 2, c = 3;
    EXPECT_FALSE(hash.findOrAdd(&a, index));
    EXPECT_FALSE(hash.findOrAdd(&b, index));
    // A refused key returns false just as a new one does; only NoIndex tells the two apart.
    EXPECT_FALSE(hash.findOrAdd(&c, index));
    EXPECT_EQ(index, IndexHash::NoIndex);
    EXPECT_EQ(hash.getCount(), 2u);
    EXPECT_TRUE(hash.findOrAdd(&b, index));
    EXPECT_EQ(index, 1u);
}

TEST(IndexHash, FitsOnlyWhatThirtyTwoBitOffsetsReach) {
    // A table takes max(tableSize, 1) + maxEntries * (keyLength + 3) words, each of which needs an
    // offset below 2^32 - 1.
    const struct {
        unsigned keyLength, tableSize, maxEntries;
        bool fits;
    } cases[] = {
        {2, 1000, 8000, true},
        {1, 3, 0x3FFFFFFF, true},               // 2^32 - 1 words, the last at offset 2^32 - 2
        {1, 4, 0x3FFFFFFF, false},              // one word more
        {1, 0, 0x40000000, false},              // 2^32 + 1 words
        {4093, 0, 1 << 20, false},              // exactly 2^32 words of entries
        {0xFFFFFFFE, 0, 1, false},              // the key length alone is beyond reach
        {0, 0xFFFFFFFF, 0, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IndexHash::fits(c.keyLength, c.tableSize, c.maxEntries), c.fits)
            << c.keyLength << " words, " << c.tableSize << " buckets, " << c.maxEntries << " entries";
    }
}
