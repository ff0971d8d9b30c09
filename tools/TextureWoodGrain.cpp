#include "tools/TextureWoodGrain.h"

#include "tools/Noise.h"
#include "tools/TextureTexel.h"

Grain woodGrain(float u, float v, int rings, uint32_t seed) {
    // The rings are bent by slow noise along the board, which gives the flame figures of sawn wood.
    const float bend = fractalNoise(u / 128, v / 128, 4, 4, 3, seed) * 2.4f + fractalNoise(u / 32, v / 16, 16, 32, 2, seed + 1) * 0.12f;
    const float fibre = fractalNoise(u / 32, v / 2, 16, 256, 3, seed + 2);
    // Fibres fray the ring boundaries, so the late-wood lines are not drawn with a ruler.
    const float ring = fraction(v * float(rings) / float(TextureSize) + bend + (fibre - 0.5f) * 0.12f);
    // Late wood darkens gradually and ends sharply where the next year's early wood starts.
    const float late = smoothStep(0.5f, 0.9f, ring) * (1 - smoothStep(0.94f, 1.0f, ring));
    return {late, fibre};
}
