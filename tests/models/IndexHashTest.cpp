#include "models/IndexHash.h"

#include <gtest/gtest.h>

#include <vector>

TEST(IndexHash, OrderedPairsAreDistinctKeys) {
    IndexHash hash(2, 16, 8);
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
    // One bucket puts every key in one chain; 0 buckets is taken as one.
    for (unsigned tableSize : {0u, 1u, 3u, 16u, 1024u}) {
        for (unsigned keyLength : {1u, 2u, 3u}) {
            const unsigned keys = 500;
            IndexHash hash(keyLength, tableSize, keys * 2);
            std::vector<uint32_t> key(keyLength);
            auto makeKey = [&](unsigned k) {
                for (unsigned w = 0; w < keyLength; w++) key[w] = k * 7919u + w * 31u;
            };
            uint32_t index;
            for (unsigned k = 0; k < keys; k++) {
                makeKey(k);
                ASSERT_FALSE(hash.findOrAdd(key.data(), index));
                ASSERT_EQ(index, k);
            }
            for (unsigned k = keys; k-- > 0;) {
                makeKey(k);
                ASSERT_TRUE(hash.findOrAdd(key.data(), index)) << tableSize << " buckets, key " << k;
                ASSERT_EQ(index, k);
            }
            EXPECT_EQ(hash.getCount(), keys);
        }
    }
}

TEST(IndexHash, HashIsMultiplyAddPerWord) {
    // (1, 2) hashes to 2051 * 2049 = 4202499, bucket 3 of 16; so does any key with that hash.
    // Keys 3 and 19 (3 * 2049 and 19 * 2049 mod 16 are both 3) share bucket 3 with it.
    IndexHash hash(1, 16, 8);
    uint32_t index;
    const uint32_t k3 = 3, k19 = 19, k4 = 4;
    EXPECT_EQ((3u * 2049u) % 16u, 3u);
    EXPECT_EQ(((1u + 0u) * 2049u + 2u) * 2049u % 16u, 3u);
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
    EXPECT_FALSE(hash.findOrAdd(&c, index));
    EXPECT_EQ(index, IndexHash::NoIndex);
    EXPECT_EQ(hash.getCount(), 2u);
    EXPECT_TRUE(hash.findOrAdd(&b, index));
    EXPECT_EQ(index, 1u);
}
