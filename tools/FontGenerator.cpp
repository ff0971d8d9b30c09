/*
 * Turns one TrueType font into the renderer's font data. renderFontAtlas fills a FontAtlas in
 * memory, its texture is saved as a DDS file and its cells as a binary table, and the same atlas
 * is then drawn into the preview pictures. writeFont runs these steps in order and stops at the
 * first failure, leaving the files written before it in place.
 */
#include "tools/FontGenerator.h"

#include "platform/OutputFile.h"
#include "tools/FontAtlas.h"
#include "tools/FontPreview.h"
#include "tools/TextureFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char *const FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int AtlasSize = 512;

void putWord(unsigned char *&out, uint32_t word) {
    for (int i = 0; i < 4; i++) *out++ = static_cast<unsigned char>(word >> (8 * i));
}

// Copies the bits unchanged into an integer; the shifts in putWord then fix the byte order
// whatever the host's, so that the word 256 becomes the bytes 0, 1, 0, 0.
void putFloat(unsigned char *&out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    putWord(out, bits);
}

// The header word (the glyph count) and the 256 glyph records, five little-endian floats each.
bool writeGlyphTable(const FontAtlas &atlas, const char *path) {
    // This is 5124 bytes, which the puts below fill exactly; a further field in the record needs a
    // larger factor here.
    unsigned char bytes[4 + 256 * 20], *out = bytes;
    putWord(out, 256);
    for (const GlyphCell &cell : atlas.cells) {
        putFloat(out, cell.s0);
        putFloat(out, cell.t0);
        putFloat(out, cell.s1);
        putFloat(out, cell.t1);
        putFloat(out, cell.widthRatio);
    }
    OutputFile file;
    if (!file.open(path)) return false;
    file.write(bytes, sizeof(bytes));
    return file.finish();
}

}  // namespace

bool writeFont(const char *dataRoot, const char *previewFolder) {
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/Textures/Fonts", dataRoot);
    if (!makeFolder(path) || !makeFolder(previewFolder)) return false;
    FontAtlas atlas;
    if (!renderFontAtlas(FontPath, AtlasSize, atlas)) return false;
    std::snprintf(path, sizeof(path), "%s/Textures/Fonts/Future.dds", dataRoot);
    if (!atlas.texture.writeDds(path)) {
        std::fprintf(stderr, "%s\n", writeFailureText(path).c_str());
        return false;
    }
    std::snprintf(path, sizeof(path), "%s/Textures/Fonts/Future.font", dataRoot);
    if (!writeGlyphTable(atlas, path)) {
        std::fprintf(stderr, "%s\n", writeFailureText(path).c_str());
        return false;
    }
    return writeFontPreviews(atlas, previewFolder, "Future");
}
