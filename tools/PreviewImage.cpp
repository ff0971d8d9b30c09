/*
 * Saves preview pictures as PNG files and assembles the contact sheet from files saved earlier.
 * writeContactSheet allocates the sheet, fills its background, and has pastePreview load each
 * picture, choose a whole shrink factor and paste the result at a fixed place. The previews must
 * therefore be in the folder before it runs; one that can't be read ends the work without a sheet
 * being written.
 */
#include "tools/PreviewImage.h"

#include "images/Image.h"
#include "platform/OutputFile.h"

#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The sheet: the five base textures in the first row, their height maps below, then the font atlas
// at full size with a sample of text drawn from it.
const char *const baseRow[] = {"wood", "Tx_imp_wall_01_small", "floor_wood_3", "light2", "floor_wood_4"};
// Entry i belongs under entry i of baseRow. The names don't all follow from the base names, so
// both tables are written out, and each must have Columns entries.
const char *const heightRow[] = {"woodBump", "Tx_imp_wall_01Bump", "floor_wood_3Bump", "light2Bump", "floor_wood_4Bump"};
constexpr int Columns = 5, Thumb = 256, Gap = 8;

// Pastes the RGB picture at (left, top), shrunk by a whole factor with a box filter.
void paste(Image &sheet, const unsigned char *picture, int width, int height, int shrink, int left, int top) {
    // Each target pixel is the mean of a shrink by shrink block, rounded down. Source rows and
    // columns left over after the division are dropped, and whatever passes the sheet's right or
    // bottom edge is cut off; left and top must not be negative.
    for (int y = 0; y < height / shrink; y++) {
        for (int x = 0; x < width / shrink; x++) {
            if (left + x >= sheet.getWidth() || top + y >= sheet.getHeight()) continue;
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int dy = 0; dy < shrink; dy++)
                    for (int dx = 0; dx < shrink; dx++)
                        sum += picture[((size_t(y * shrink + dy) * size_t(width)) + size_t(x * shrink + dx)) * 3 + size_t(c)];
                sheet.getPixels()[(size_t(top + y) * size_t(sheet.getWidth()) + size_t(left + x)) * 3 + size_t(c)] =
                    static_cast<unsigned char>(sum / (shrink * shrink));
            }
        }
    }
}

// Reads previewFolder/name.png and pastes it; fitWidth > 0 shrinks it until it is no wider.
bool pastePreview(Image &sheet, const char *previewFolder, const char *name, int fitWidth, int left, int top) {
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s.png", previewFolder, name);
    int width, height, channels;
    // The final 3 asks for RGB whatever the file holds, which is the layout paste reads; channels
    // receives the file's own count and isn't used.
    unsigned char *picture = stbi_load(path, &width, &height, &channels, 3);
    if (!picture) {
        std::fprintf(stderr, "Couldn't read \"%s\"\n", path);
        return false;
    }
    // Takes the smallest factor that fits: a width of 1000 into 256 gives 333 at 3 and 250 at 4,
    // so 4. Only the width is fitted, never the height.
    int shrink = 1;
    while (fitWidth > 0 && width / shrink > fitWidth) shrink++;
    paste(sheet, picture, width, height, shrink, left, top);
    stbi_image_free(picture);
    return true;
}

}  // namespace

bool writePreviewPng(const char *path, const Image &picture) {
    if (!picture.writePng(path)) {
        std::fprintf(stderr, "%s\n", writeFailureText(path).c_str());
        return false;
    }
    return true;
}

bool writeContactSheet(const char *previewFolder) {
    // The two rows of thumbnails end at 8 + 2 * 264 = 536. The sheet is 8 + 5 * 264 = 1328 wide
    // and 536 + 512 + 8 = 1056 high.
    const int fontTop = Gap + 2 * (Thumb + Gap);
    Image sheet;
    if (!sheet.allocate(PixelFormat::RGB8, Gap + Columns * (Thumb + Gap), fontTop + 2 * Thumb + Gap, 1, 1)) {
        std::fprintf(stderr, "Out of memory for the contact sheet\n");
        return false;
    }
    for (size_t i = 0; i < sheet.byteSize(); i++) sheet.getPixels()[i] = PreviewBackground[i % 3];

    for (int column = 0; column < Columns; column++) {
        const int left = Gap + column * (Thumb + Gap);
        if (!pastePreview(sheet, previewFolder, baseRow[column], Thumb, left, Gap) ||
            !pastePreview(sheet, previewFolder, heightRow[column], Thumb, left, Gap + Thumb + Gap))
            return false;
    }
    // The sample starts at 528, right of the atlas, and has 1328 - 528 - 8 = 792 pixels of width,
    // so the 784 that writeSample draws stay unshrunk.
    const int sampleLeft = Gap + 2 * Thumb + Gap;
    if (!pastePreview(sheet, previewFolder, "Future", 2 * Thumb, Gap, fontTop) ||
        !pastePreview(sheet, previewFolder, "FutureSample", sheet.getWidth() - sampleLeft - Gap, sampleLeft, fontTop))
        return false;

    char path[1024];
    std::snprintf(path, sizeof(path), "%s/contact-sheet.png", previewFolder);
    return writePreviewPng(path, sheet);
}
