// The last step of an integer hash: a bijection of 32-bit words in which every input bit reaches
// every output bit, so that inputs differing in a few bits, or only in their high or low bits, land
// far apart.
#pragma once

#include <cstdint>

inline uint32_t finalizeHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
