// The wall material: courses of cut sandstone blocks set in mortar.
#include "tools/Noise.h"
#include "tools/TexturePainters.h"

#include <cmath>

namespace {

constexpr int CourseHeight = 64, BlocksPerCourse = 4;
constexpr float MortarHalfWidth = 2.5f;

const Colour Sandstone = {0.68f, 0.61f, 0.50f};
const Colour WarmStone = {0.72f, 0.55f, 0.40f};
const Colour GreyStone = {0.58f, 0.57f, 0.54f};
const Colour Mortar = {0.40f, 0.38f, 0.35f};

// Where a course's blocks start, measured from its first joint: evenly spaced with some jitter.
float blockStart(int course, int block) {
    if (block == 0) return 0;
    if (block == BlocksPerCourse) return TextureSize;
    return float(block * TextureSize / BlocksPerCourse) + (hashUnit(course, block, 31) - 0.5f) * 48;
}

}  // namespace

Texel paintStoneWall(int x, int y) {
    const int course = y / CourseHeight;
    const float across = float(y % CourseHeight) + 0.5f;
    const float firstJoint = hashUnit(course, 0, 31) * TextureSize;
    const float along = std::fmod(float(x) + 0.5f - firstJoint + TextureSize, float(TextureSize));
    int block = 0;
    while (block + 1 < BlocksPerCourse && along >= blockStart(course, block + 1)) block++;
    const float jointDistance = std::fmin(along - blockStart(course, block), blockStart(course, block + 1) - along);
    // Chipped arrises: the block edge wanders by a few pixels.
    const float chipping = (fractalNoise(float(x) / 16, float(y) / 16, 32, 32, 4, 32) - 0.5f) * 6;
    const float edgeDistance = std::fmin(jointDistance, std::fmin(across, CourseHeight - across)) + chipping;

    const float grit = hashUnit(x, y, 33);
    if (edgeDistance < MortarHalfWidth) {
        const float sand = fractalNoise(float(x) / 4, float(y) / 4, 128, 128, 2, 34);
        return texel(scale(Mortar, 0.85f + 0.25f * sand + 0.08f * grit), 0.08f + 0.1f * sand);
    }

    const uint32_t id = uint32_t(course * BlocksPerCourse + block);
    Colour stone = mix(Sandstone, hashUnit(int(id), 1, 35) < 0.5f ? WarmStone : GreyStone, hashUnit(int(id), 2, 35) * 0.8f);
    stone = scale(stone, 0.88f + 0.22f * hashUnit(int(id), 3, 35));
    // Weathering pits dot the face.
    const float mottle = fractalNoise(float(x) / 32, float(y) / 32, 16, 16, 5, 36);
    const float pits = smoothStep(0.7f, 0.8f, fractalNoise(float(x) / 4, float(y) / 4, 128, 128, 2, 38));
    // Faint bedding layers of the sandstone run along the courses.
    const float layers = fractalNoise(float(x) / 64, float(y) / 4, 8, 128, 2, 37);
    stone = scale(stone, (0.82f + 0.3f * mottle + 0.06f * layers + 0.1f * grit) * (1 - 0.12f * pits));
    const float bevel = smoothStep(MortarHalfWidth, MortarHalfWidth + 7, edgeDistance);
    // The arris darkens a little where the block face turns towards the joint.
    stone = scale(stone, 0.8f + 0.2f * bevel);
    const float height = 0.3f + (0.45f + 0.25f * mottle - 0.12f * pits) * bevel + 0.03f * grit;
    return texel(stone, height);
}
