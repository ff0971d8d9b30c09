#include "math/HashFinalizer.h"

#include <gtest/gtest.h>

namespace {

// The finalizer's published inverse: undoing the two multiplications with their inverses modulo 2^32
// and the shifts in reverse order.
uint32_t unfinalizeHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x43021123u;
    x ^= x >> 15 ^ x >> 30;
    x *= 0x1d69e2a5u;
    x ^= x >> 16;
    return x;
}

}  // namespace

TEST(HashFinalizer, GivesTheValuesComputedApart) {
    // Worked out with Python's integers, masked to 32 bits after each step.
    const struct {
        uint32_t in, out;
    } cases[] = {{0, 0},
                 {1, 0x688990c0u},
                 {2, 0xd1132181u},
                 {0x3f800000u, 0xe258db73u},  // 1.0f
                 {0x80000000u, 0xcc4b4124u},
                 {0xffffffffu, 0x6768824au},
                 {12345678, 0x4870a1bau}};
    for (const auto &c : cases) EXPECT_EQ(finalizeHash(c.in), c.out) << std::hex << c.in;
}

TEST(HashFinalizer, IsABijection) {
    for (uint64_t x = 0; x <= 0xffffffffu; x += 4093) ASSERT_EQ(unfinalizeHash(finalizeHash(uint32_t(x))), x);
    EXPECT_EQ(unfinalizeHash(finalizeHash(0xffffffffu)), 0xffffffffu);
}
