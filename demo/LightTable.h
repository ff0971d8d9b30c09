// The demo's fixed point lights, in world coordinates (after the scene's mirroring): the table the
// frame lights the corridor with, and that the scene's tests check the level against.
#pragma once

#include "math/Vector.h"

struct Light {
    vec3 position;
    float radius;
};
constexpr int LightCount = 19;

extern const Light LightTable[LightCount];
