// The wooden materials: beam wood and the two plank floors.
#include "tools/Noise.h"
#include "tools/TexturePainters.h"
#include "tools/TextureWoodGrain.h"

#include <cmath>

namespace {

// A wood species: the colours of its early and late wood and how strongly boards differ in tone.
struct Species {
    Colour early, late;
    float toneSpread;
};

const Species Pine = {{0.62f, 0.42f, 0.24f}, {0.36f, 0.21f, 0.10f}, 0.0f};
const Species Oak = {{0.80f, 0.62f, 0.42f}, {0.56f, 0.39f, 0.23f}, 0.22f};
const Species Merbau = {{0.52f, 0.29f, 0.17f}, {0.30f, 0.15f, 0.08f}, 0.30f};
const Colour KnotWood = {0.30f, 0.16f, 0.08f};

// One board's face at (u, v) along and across its grain: the board's identity picks its tone and
// where its rings lie. edgeDistance is how far the point is from the nearest joint, in pixels.
Texel paintBoard(const Species &species, float u, float v, int rings, uint32_t board, float edgeDistance) {
    const Grain grain = woodGrain(u + hashUnit(int(board), 1, 11) * TextureSize, v + hashUnit(int(board), 2, 11) * TextureSize,
                                  rings, board * 977u + 5u);
    const float tone = 1 + (hashUnit(int(board), 3, 11) - 0.5f) * species.toneSpread;
    Colour colour = mix(species.early, species.late, clampUnit(grain.ring * 0.75f + (grain.fibre - 0.5f) * 0.9f));
    colour = scale(colour, tone * (0.84f + 0.32f * grain.fibre));
    // Joints: a narrow dark groove with rounded board edges beside it.
    const float edge = smoothStep(0.5f, 3.0f, edgeDistance);
    colour = scale(colour, 0.35f + 0.65f * smoothStep(0.0f, 2.0f, edgeDistance));
    const float height = edge * (0.75f - 0.22f * grain.ring + (grain.fibre - 0.5f) * 0.12f);
    return texel(colour, height);
}

// The shortest offset from b to a on the texture, which wraps around.
float wrappedOffset(float a, float b) { return std::fmod(a - b + 1.5f * TextureSize, float(TextureSize)) - 0.5f * TextureSize; }

float wrappedDistance(float a, float b) { return std::fabs(wrappedOffset(a, b)); }

}  // namespace

Texel paintWood(int x, int y) {
    // Beams show long edge grain without joints, with two knots that the rings flow around; slow
    // blotches keep large faces from looking flat.
    struct Knot {
        float x, y, radius;
    };
    const Knot knots[] = {{150, 170, 9}, {395, 402, 6}};
    float flow = 0, core = 0;
    for (const Knot &knot : knots) {
        const float dx = wrappedOffset(float(x) + 0.5f, knot.x) * 0.4f, dy = wrappedOffset(float(y) + 0.5f, knot.y);
        const float distanceSquared = dx * dx + dy * dy, radiusSquared = knot.radius * knot.radius;
        // Pushes rings above the knot up and those below it down, fading with the cube of the distance
        // so that nothing of it is left where the texture wraps.
        const float reach = distanceSquared + radiusSquared;
        flow -= 8 * knot.radius * radiusSquared * dy / (reach * std::sqrt(reach));
        core = std::fmax(core, 1 - smoothStep(0.6f * radiusSquared, radiusSquared, distanceSquared));
    }
    const Grain grain = woodGrain(float(x), float(y) + flow, 22, 101);
    const float blotch = fractalNoise(float(x) / 128, float(y) / 128, 4, 4, 3, 102);
    Colour colour = mix(Pine.early, Pine.late, clampUnit(grain.ring * 0.8f + (grain.fibre - 0.5f) * 0.9f));
    colour = scale(colour, (0.86f + 0.28f * blotch) * (0.84f + 0.32f * grain.fibre));
    colour = mix(colour, KnotWood, core);
    return texel(colour, 0.7f - 0.3f * grain.ring + (grain.fibre - 0.5f) * 0.16f - 0.15f * core);
}

Texel paintOakPlanks(int x, int y) {
    // Eight rows of planks 64 pixels wide running along x; each row has two joints at its own places.
    constexpr int PlankWidth = 64;
    const int row = y / PlankWidth;
    const float across = float(y % PlankWidth) + 0.5f;
    const float firstJoint = hashUnit(row, 0, 21) * TextureSize;
    const float length = 160 + hashUnit(row, 1, 21) * 192;
    const float along = fraction((float(x) + 0.5f - firstJoint) / TextureSize) * TextureSize;
    const int plank = along < length ? 0 : 1;
    const float jointDistance = std::fmin(wrappedDistance(along, 0), wrappedDistance(along, length));
    const float edgeDistance = std::fmin(jointDistance, std::fmin(across, PlankWidth - across));
    return paintBoard(Oak, along, across, 40, uint32_t(row * 2 + plank + 1), edgeDistance);
}

Texel paintParquet(int x, int y) {
    // Squares of four strips each; neighbouring squares turn their strips by a right angle.
    constexpr int Square = 128, Strip = 32;
    const int column = x / Square, row = y / Square;
    const bool alongX = (column + row) % 2 == 0;
    const int localX = x % Square, localY = y % Square;
    const float along = float(alongX ? localX : localY) + 0.5f, across = float(alongX ? localY : localX) + 0.5f;
    const int strip = int(across) / Strip;
    const float acrossStrip = across - float(strip * Strip);
    const float edgeDistance = std::fmin(std::fmin(along, Square - along), std::fmin(acrossStrip, Strip - acrossStrip));
    const uint32_t board = uint32_t((row * 4 + column) * 4 + strip + 100);
    return paintBoard(Merbau, along, acrossStrip, 48, board, edgeDistance);
}
