// The light fixtures' material: a glowing diffuser divided by a louvre grid, framed in brushed metal.
#include "tools/Noise.h"
#include "tools/TexturePainters.h"

#include <cmath>

namespace {

constexpr float FrameWidth = 20, BarHalfWidth = 3;
constexpr int Cells = 4;

const Colour Metal = {0.52f, 0.53f, 0.56f};
const Colour Louvre = {0.86f, 0.86f, 0.87f};
const Colour Glow = {1.0f, 0.98f, 0.92f};

}  // namespace

Texel paintLightPanel(int x, int y) {
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    // The tile's border is the frame shared by neighbouring panels: half of it on each side.
    const float frameDistance = std::fmin(std::fmin(px, TextureSize - px), std::fmin(py, TextureSize - py));
    if (frameDistance < FrameWidth) {
        const float brushed = fractalNoise(px / 64, py / 1, 8, 512, 2, 41);
        const float bevel = smoothStep(FrameWidth - 6, FrameWidth, frameDistance);
        return texel(scale(Metal, 0.9f + 0.2f * brushed - 0.25f * bevel), 1 - 0.35f * bevel);
    }

    const float pitch = (TextureSize - 2 * FrameWidth) / Cells;
    const float cx = (px - FrameWidth) / pitch, cy = (py - FrameWidth) / pitch;
    const float barDistance = std::fmin(std::fmin(fraction(cx), 1 - fraction(cx)), std::fmin(fraction(cy), 1 - fraction(cy))) * pitch;
    if (barDistance < BarHalfWidth) return texel(Louvre, 0.8f - 0.1f * smoothStep(BarHalfWidth - 1.5f, BarHalfWidth, barDistance));

    // Brightest in the middle of each cell; a fine prism pattern gives the diffuser its relief.
    const float toCentreX = fraction(cx) - 0.5f, toCentreY = fraction(cy) - 0.5f;
    const float falloff = 1 - 0.5f * (toCentreX * toCentreX + toCentreY * toCentreY);
    const float prismX = std::fabs(fraction(px / 8) - 0.5f), prismY = std::fabs(fraction(py / 8) - 0.5f);
    return texel(scale(Glow, falloff), 0.3f + 0.08f * (prismX + prismY));
}
