// libFuzzer target for the ".font" reader: the input is the file. A font that loads measures and
// draws every character, on a renderer without a device, and is fitted into a box as the GUI does.
#include "gui/WidgetDrawing.h"
#include "images/Image.h"

#include "tests/fuzz/FuzzInput.h"
#include "tests/renderer/RecordingRenderer.h"

namespace {

// Texture files read fine; the textures themselves don't matter here.
class FontRenderer : public RecordingRenderer {
public:
    int addTexture(Image &, int, unsigned) override { return 0; }
};

const char *glyphTexture() {
    static const char *path = [] {
        const std::string &file = fuzz_input::path(".dds");
        Image image;
        const uint32_t texel = 0xFFFFFFFF;
        return image.createFromPixels(PixelFormat::RGBA8, 1, 1, &texel) && image.writeDds(file.c_str()) ? file.c_str()
                                                                                                          : nullptr;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file || !glyphTexture()) {
        if (file) std::fclose(file);
        return 0;
    }
    FontRenderer renderer;
    const int font = renderer.addFont(glyphTexture(), file, 0);
    if (font < 0) return 0;
    char text[256 + 8];
    for (int i = 1; i < 256; i++) text[i - 1] = char(i);
    text[255] = '\n';
    text[256] = 'A';
    text[257] = '\0';
    const float width = renderer.getTextWidth(font, text);
    const float charWidth = fitCharWidth(20, 300, width);
    renderer.drawText(text, 10, 10, charWidth, 20, font, 0, -1, -1);
    return 0;
}
