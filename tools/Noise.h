// Deterministic tileable noise for the procedural textures: an integer hash, lattice value noise that
// repeats after a whole number of lattice cells, and octave sums of it. The same inputs give the same
// bits on every machine (no library random numbers, no transcendental functions).
#pragma once

#include <cstdint>

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t hashPoint(int x, int y, uint32_t seed);
// The hash as a value in [0, 1).
float hashUnit(int x, int y, uint32_t seed);

// Smoothly interpolated lattice noise in [0, 1] at (x, y) in lattice units; it repeats every periodX
// cells along x and every periodY cells along y.
float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed);

// Sum of `octaves` layers of value noise, each of twice the frequency and half the weight of the one
// before, normalised to [0, 1]. The first layer has periodX by periodY cells, so the sum repeats there.
float fractalNoise(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);
