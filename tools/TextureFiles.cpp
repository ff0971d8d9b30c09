/*
 * Runs the painter once per pixel, so colour and relief come from the same call and line up, and
 * rounds the results into two images. Each image then goes to disk as a preview and a DDS file,
 * base texture first. The first failure ends the work, and files written before it stay behind.
 */
#include "tools/TextureFiles.h"

#include "images/Image.h"
#include "platform/OutputFile.h"
#include "tools/PreviewImage.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5,
// cut to 255.
unsigned char toByte(float v) { return static_cast<unsigned char>(clampUnit(v) * 255 + 0.5f); }

// The first level as a PNG, then the whole chain as a DDS file.
bool writeTextureFile(Image &image, const char *dataRoot, const char *previewFolder, const char *name) {
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s.png", previewFolder, name);
    if (!writePreviewPng(path, image)) return false;
    std::snprintf(path, sizeof(path), "%s/Textures/%s.dds", dataRoot, name);
    if (!image.buildMipChain()) {
        std::fprintf(stderr, "Out of memory for the mip maps of \"%s\"\n", name);
        return false;
    }
    if (!image.writeDds(path)) {
        std::fprintf(stderr, "%s\n", writeFailureText(path).c_str());
        return false;
    }
    return true;
}

}  // namespace

bool writeTexturePair(const char *dataRoot, const char *previewFolder, const char *baseName, const char *heightName,
                      TexturePainter paint) {
    // RGBA8 with opaque alpha: stored as the renderer samples it, with an sRGB view, so loading needn't widen it.
    Image base, height;
    if (!base.allocate(PixelFormat::RGBA8, TextureSize, TextureSize, 1, 1) ||
        !height.allocate(PixelFormat::R8, TextureSize, TextureSize, 1, 1)) {
        std::fprintf(stderr, "Out of memory for the texture \"%s\"\n", baseName);
        return false;
    }
    // Both pointers advance through tightly packed rows, four bytes and one byte per pixel, so y
    // must stay the outer loop.
    unsigned char *colour = base.getPixels(), *relief = height.getPixels();
    for (int y = 0; y < TextureSize; y++) {
        for (int x = 0; x < TextureSize; x++) {
            const Texel t = paint(x, y);
            *colour++ = toByte(t.red);
            *colour++ = toByte(t.green);
            *colour++ = toByte(t.blue);
            *colour++ = 255;
            *relief++ = toByte(t.height);
        }
    }
    // When the base texture fails, the height map isn't attempted.
    return writeTextureFile(base, dataRoot, previewFolder, baseName) &&
           writeTextureFile(height, dataRoot, previewFolder, heightName);
}

bool makeFolder(const char *path) {
    std::error_code error;
    // With the error code argument a failure is reported there, not thrown; a folder that already
    // exists is no error.
    std::filesystem::create_directories(path, error);
    if (error) std::fprintf(stderr, "Couldn't create the folder \"%s\": %s\n", path, error.message().c_str());
    return !error;
}
