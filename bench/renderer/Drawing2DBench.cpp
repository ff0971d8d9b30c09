// Cost of the GUI's drawing on the real device layer: a coloured quad, a line of text, and making
// and removing a texture from an image.
#include "Screen2D.h"

namespace {

void DrawColoredQuad(benchmark::State &state) {
    Screen screen;
    if (!screen.renderer) return state.SkipWithError("no device");
    // Four x, y pairs in strip order: the triangles share the edge from (60, 4) to (4, 20) and
    // make a 56 x 16 quad, inside the default 64 x 64 target.
    const float quad[8] = {4, 4, 60, 4, 4, 20, 60, 20};
    const float color[4] = {1, 0.5f, 0, 0.75f};
    unsigned i = 0, before = drawCalls(screen.device);
    for (auto _ : state) {
        screen.renderer->drawColored2D(PrimTriangleStrip, quad, 4, screen.blend, screen.depth, color);
        // Counting up before the call puts the first wait after the 64th draw rather than before
        // any work has queued.
        screen.settle(state, ++i);
    }
    reportCalls(state, screen.device, before, "device calls/draw");
}
BENCHMARK(DrawColoredQuad);

void DrawTextLine(benchmark::State &state) {
    Screen screen;
    if (!screen.renderer) return state.SkipWithError("no device");
    screen.loadFont();
    if (screen.font < 0) return state.SkipWithError("no font");
    // The starting count is read after loadFont, so the calls that create the font aren't charged
    // to the text.
    unsigned i = 0, before = drawCalls(screen.device);
    for (auto _ : state) {
        screen.renderer->drawText("Frames per second: 59.94 (16.7ms)", 2, 2, 8, 12, screen.font, screen.sampler,
                                  screen.blend, screen.depth);
        screen.settle(state, ++i);
    }
    reportCalls(state, screen.device, before, "device calls/text");
}
BENCHMARK(DrawTextLine);

// The image and its mip chain are made once, outside the timing. Each new texture's handle goes
// straight to removeTexture, so textures don't pile up over the iterations.
void AddAndRemoveTexture(benchmark::State &state) {
    Screen screen;
    if (!screen.renderer) return state.SkipWithError("no device");
    const int size = int(state.range(0));
    Image image;
    std::vector<uint32_t> texels(size_t(size) * size, 0xFF336699);
    image.createFromPixels(PixelFormat::RGBA8, size, size, texels.data());
    image.buildMipChain();
    for (auto _ : state) screen.renderer->removeTexture(screen.renderer->addTexture(image, screen.sampler, 0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.byteSize()));
}
BENCHMARK(AddAndRemoveTexture)->Arg(64)->Arg(512);

}  // namespace
