// Bitmap fonts: loading a ".font" glyph table with its texture, measuring text, and drawing it as
// textured quads.
#include "renderer/Renderer.h"

#include <cstring>

namespace {

// The file holds the glyphs exactly as the record does: five little-endian floats each.
static_assert(sizeof(FontGlyph) == 20, "a glyph record is five floats");
// 4 + 256 * 20 = 5124 bytes; anything after them in the file is not read.
constexpr size_t FontFileBytes = 4 + 256 * sizeof(FontGlyph);

// Building the bits by shifts gives the same value on hosts of either byte order, and memcpy
// reinterprets them without breaking aliasing rules.
float readFloatLE(const unsigned char *p) {
    uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

int Renderer::addFont(const char *textureFile, FILE *fontFile, int samplerState) {
    if (!fontFile) return -1;
    unsigned char bytes[FontFileBytes];
    size_t read = std::fread(bytes, 1, sizeof(bytes), fontFile);
    std::fclose(fontFile);
    // A short file is treated like a missing one: the program then runs without text.
    if (read != sizeof(bytes)) return -1;

    FontRecord font;
    const unsigned char *glyphBytes = bytes + 4;  // after the header word, which carries nothing
    for (int i = 0; i < 256; i++, glyphBytes += sizeof(FontGlyph)) {
        FontGlyph &glyph = font.glyphs[i];
        glyph.s0 = readFloatLE(glyphBytes);
        glyph.t0 = readFloatLE(glyphBytes + 4);
        glyph.s1 = readFloatLE(glyphBytes + 8);
        glyph.t1 = readFloatLE(glyphBytes + 12);
        glyph.widthRatio = readFloatLE(glyphBytes + 16);
    }
    // The texture comes before the table entry, so a failed load adds no font.
    font.texture = addTextureFromFile(textureFile, false, samplerState, 0);
    if (font.texture < 0) return -1;
    return int(fonts.add(font));
}

float Renderer::getTextWidth(int font, const char *text) const {
    // The cast turns -1 into a huge number, so one comparison rejects negative and too large
    // handles alike.
    if (unsigned(font) >= fonts.getCount() || !text) return 0;
    const FontGlyph *glyphs = fonts[unsigned(font)].glyphs;
    float width = 0;
    // Reading through unsigned char keeps codes above 127 within 128 to 255 instead of giving
    // negative indices. A newline gets no special treatment here: its own widthRatio is added to
    // the sum.
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; c++) width += glyphs[*c].widthRatio;
    return width;
}

bool Renderer::drawText(const char *text, float x, float y, float charWidth, float charHeight, int font,
                        int samplerState, int blendState, int depthState) {
    if (unsigned(font) >= fonts.getCount()) return false;
    if (!text) return true;
    // Counting first gives the exact vertex total, so the storage grows before the write pointer
    // is taken and cannot move during filling. "AB\nC" has 3 glyphs and needs 18 vertices.
    unsigned glyphCount = 0;
    for (const char *c = text; *c; c++)
        if (*c != '\n') glyphCount++;
    if (glyphCount == 0) return true;

    const unsigned vertexCount = 6 * glyphCount;
    if (vertexCount > textVertices.getCapacity()) textVertices.reserve(vertexCount);
    const FontRecord &record = fonts[unsigned(font)];
    // Vertices are written straight into the reserved capacity. The array's own count is not
    // updated, which is why vertexCount is passed on separately.
    TextVertex *v = textVertices.data();
    float penX = x, penY = y;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; c++) {
        if (*c == '\n') {
            penX = x;
            penY += charHeight;
            continue;
        }
        const FontGlyph &glyph = record.glyphs[*c];
        // With penX 100, widthRatio 0.5 and charWidth 16 the right edge is 108, where the next
        // glyph starts.
        const float right = penX + glyph.widthRatio * charWidth, bottom = penY + charHeight;
        // Two triangles: top-left, top-right, bottom-left, then bottom-left, top-right, bottom-right.
        *v++ = {penX, penY, glyph.s0, glyph.t0};
        *v++ = {right, penY, glyph.s1, glyph.t0};
        *v++ = {penX, bottom, glyph.s0, glyph.t1};
        *v++ = {penX, bottom, glyph.s0, glyph.t1};
        *v++ = {right, penY, glyph.s1, glyph.t0};
        *v++ = {right, bottom, glyph.s1, glyph.t1};
        penX = right;
    }
    // The vertices are handed over as a flat run of floats, four per vertex in the order x, y, s,
    // t, so the layout of TextVertex must not change alone.
    drawTextured2D(PrimTriangles, &textVertices.data()->x, int(vertexCount), record.texture, samplerState, blendState,
                   depthState, nullptr);
    return true;
}
