// Textures read from image files.
#include "renderer/Renderer.h"

#include "images/Image.h"
#include "platform/MessageBox.h"

#include <cstdio>

namespace {

void showOpenFailure(const char *path) {
    // A long path is cut so that the message fits in 255 characters plus the terminating zero.
    char text[256];
    std::snprintf(text, sizeof(text), "Couldn't open \"%s\"", path ? path : "");
    showError(text);
}

}  // namespace

int Renderer::addTextureFromFile(const char *path, bool useMipMaps, int samplerState, unsigned flags) {
    Image image;
    if (!image.readImageFile(path, useMipMaps ? 0 : SkipMipLevels)) {
        showOpenFailure(path);
        return -1;
    }
    // Unpacking precedes the mip chain, so that smaller levels are built from plain values and not
    // from shared-exponent ones.
    if (image.getFormat() == PixelFormat::RGBE8) image.unpackFormat();
    if (useMipMaps && image.getMipLevelCount() <= 1) image.buildMipChain();
    return addTexture(image, samplerState, flags);
}

int Renderer::addNormalMapFromFile(const char *path, int samplerState) {
    Image image;
    if (!image.readImageFile(path)) {
        showOpenFailure(path);
        return -1;
    }
    // The chain is built while the image still holds heights; converting to normals comes after.
    if (image.getMipLevelCount() <= 1) image.buildMipChain();
    // This failure shows no message here, unlike a file that can't be read.
    if (!image.heightToNormalMap()) return -1;
    return addTexture(image, samplerState, 0);
}
