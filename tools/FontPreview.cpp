/*
 * Draws a FontAtlas into RGB pictures and saves them as PNG files. One picture copies the atlas
 * texel by texel; the other sets lines of text with drawPreviewText, which walks the pixels under
 * each glyph, samples the atlas's alpha there and blends white over the background. Both go
 * through cover, so the background has to be filled in before any text is drawn.
 */
#include "tools/FontPreview.h"

#include "tools/PreviewImage.h"

#include <cmath>
#include <cstdio>

namespace {

// Fills the picture byte by byte: pixels are three bytes with no padding between them, so i % 3
// picks the matching colour channel.
bool createPicture(Image &picture, int width, int height) {
    if (!picture.allocate(PixelFormat::RGB8, width, height, 1, 1)) {
        std::fprintf(stderr, "Out of memory for a font preview\n");
        return false;
    }
    for (size_t i = 0; i < picture.byteSize(); i++) picture.getPixels()[i] = PreviewBackground[i % 3];
    return true;
}

// White over the pixel with the given coverage.
void cover(Image &picture, int x, int y, float alpha) {
    // Pixels outside the picture are dropped, so text may run over an edge. Inside, half coverage
    // over a channel of 40 gives 40 + 215 * 0.5 + 0.5 = 148, the last 0.5 being there to round.
    if (x < 0 || y < 0 || x >= picture.getWidth() || y >= picture.getHeight()) return;
    unsigned char *p = picture.getPixels() + (size_t(y) * size_t(picture.getWidth()) + size_t(x)) * 3;
    for (int c = 0; c < 3; c++) p[c] = static_cast<unsigned char>(float(p[c]) + (255 - float(p[c])) * alpha + 0.5f);
}

// The one size serves both axes, so the texture must be square, as renderFontAtlas makes it.
float alphaAt(const Image &texture, int x, int y) {
    const int size = texture.getWidth();
    x = x < 0 ? 0 : x >= size ? size - 1 : x;
    y = y < 0 ? 0 : y >= size ? size - 1 : y;
    return float(texture.getPixels()[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3]) / 255;
}

// Bilinear filtering with clamped addressing, as the renderer samples the font.
float sampleAlpha(const Image &texture, float s, float t) {
    // Texel centres lie at half units, hence the 0.5: in a texture 512 wide, s = 10.5 / 512 gives
    // x = 10 and reads texel 10 alone. At s = 0, x is -0.5, which floor takes to -1 where a plain
    // cast would give 0; alphaAt then clamps the index.
    const float x = s * float(texture.getWidth()) - 0.5f, y = t * float(texture.getHeight()) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float ax = x - fx, ay = y - fy;
    const float top = alphaAt(texture, x0, y0) * (1 - ax) + alphaAt(texture, x0 + 1, y0) * ax;
    const float bottom = alphaAt(texture, x0, y0 + 1) * (1 - ax) + alphaAt(texture, x0 + 1, y0 + 1) * ax;
    return top * (1 - ay) + bottom * ay;
}

bool writeSample(const FontAtlas &atlas, const char *path) {
    // The frame-rate counter's size first, then the heights of GUI captions.
    struct Line {
        const char *text;
        float height;
    };
    // The last line holds Latin-1 bytes, one per character, because the cells are indexed by
    // single bytes.
    const Line lines[] = {
        {"60 123 4567 890", 38},
        {"Use ZORM  Mouse sensibility  Apply", 36},
        {"Invert mouse  Full screen  Vertical sync", 30},
        {"Display mode 1920x1080  Multisampling 4x", 24},
        {"Key forward: W   Joystick button 3   OK  Cancel", 20},
        {"The quick brown fox jumps over the lazy dog. 0123456789", 16},
        {"\xc0\xe9\xee\xf5\xfc\xdf \xf1\xe7 \xbf\xa1 \xab\xbb \xa9\xae\xb0 \xbd\xbc\xbe \xd7\xf7", 24},
    };
    constexpr int Width = 784, Margin = 8;
    // Adds a margin above the first line and below each one: 188 pixels of text and 8 margins of 8
    // make 252.
    int height = Margin;
    for (const Line &line : lines) height += int(line.height) + Margin;
    Image picture;
    if (!createPicture(picture, Width, height)) return false;
    float y = Margin;
    for (const Line &line : lines) {
        drawPreviewText(picture, atlas, line.text, Margin, y, NaturalWidthPerHeight * line.height, line.height);
        y += line.height + Margin;
    }
    return writePreviewPng(path, picture);
}

bool writeAtlas(const FontAtlas &atlas, const char *path) {
    const int size = atlas.texture.getWidth();
    Image picture;
    if (!createPicture(picture, size, size)) return false;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) cover(picture, x, y, alphaAt(atlas.texture, x, y));
    return writePreviewPng(path, picture);
}

}  // namespace

void drawPreviewText(Image &picture, const FontAtlas &atlas, const char *text, float x, float y, float charWidth,
                     float charHeight) {
    // Every pixel whose centre the quad covers samples the cell at the matching place.
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; c++) {
        const GlyphCell &cell = atlas.cells[*c];
        const float right = x + cell.widthRatio * charWidth;
        for (int py = int(std::ceil(y - 0.5f)); float(py) + 0.5f < y + charHeight; py++) {
            const float v = (float(py) + 0.5f - y) / charHeight;
            // Starts at the first pixel whose centre isn't left of x and stops before a centre on
            // the right edge, so neighbouring glyphs don't both blend one pixel. A cell of zero
            // width never enters the loop, which keeps the division by right - x valid.
            for (int px = int(std::ceil(x - 0.5f)); float(px) + 0.5f < right; px++) {
                const float u = (float(px) + 0.5f - x) / (right - x);
                cover(picture, px, py, sampleAlpha(atlas.texture, cell.s0 + (cell.s1 - cell.s0) * u, cell.t0 + (cell.t1 - cell.t0) * v));
            }
        }
        x = right;
    }
}

bool writeFontPreviews(const FontAtlas &atlas, const char *previewFolder, const char *name) {
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s.png", previewFolder, name);
    if (!writeAtlas(atlas, path)) return false;
    std::snprintf(path, sizeof(path), "%s/%sSample.png", previewFolder, name);
    return writeSample(atlas, path);
}
