// Random soups of collision triangles for the BSP tests and benchmarks: triangles up to `size` units
// across, spread through a cube 2000 units wide, slivers left out.
#pragma once

#include "math/BspTriangle.h"

#include <random>
#include <vector>

inline vec3 randomPoint(std::mt19937 &random, float extent) {
    std::uniform_real_distribution<float> coordinate(-extent, extent);
    float x = coordinate(random), y = coordinate(random);
    return vec3(x, y, coordinate(random));
}

inline std::vector<BspTriangle> randomTriangles(int count, unsigned seed, float size = 300) {
    std::mt19937 random(seed);
    std::vector<BspTriangle> triangles;
    while (int(triangles.size()) < count) {
        vec3 centre = randomPoint(random, 1000);
        vec3 a = centre + randomPoint(random, size / 2), b = centre + randomPoint(random, size / 2);
        vec3 c = centre + randomPoint(random, size / 2);
        if (length(cross(b - a, c - a)) < size * size / 900) continue;
        triangles.push_back(makeBspTriangle(a, b, c));
    }
    return triangles;
}
