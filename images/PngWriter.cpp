// PNG copies of pictures, for viewers that can't open DDS files, written by stb_image_write.
#include "images/Image.h"
#include "platform/OutputFile.h"

#include <cerrno>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Kept private to this file, so a program that has an encoder of its own still links.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

int byteChannels(PixelFormat format) {
    switch (format) {
        case PixelFormat::R8: return 1;
        case PixelFormat::RGB8: return 3;
        case PixelFormat::RGBA8: return 4;
        default: return 0;
    }
}

// stb_image_write's own file output checks only that the file opens, so the encoded bytes come
// through here to be written and checked.
void writeEncoded(void *file, void *bytes, int byteCount) {
    static_cast<OutputFile *>(file)->write(bytes, size_t(byteCount));
}

}  // namespace

bool Image::writePng(const char *fileName) const {
    errno = EINVAL;
    if (!pixels || depth != 1) return false;
    const int channels = byteChannels(format);
    if (!channels) {
        // Any other format goes through a copy of the first level as 8-bit RGB.
        Image copy;
        if (!copy.createFromPixels(format, width, height, pixels)) return false;
        if (isPackedFormat(format) && !copy.unpackFormat()) return false;
        if (!copy.convertFormat(PixelFormat::RGB8)) return false;
        return copy.writePng(fileName);
    }
    OutputFile file;
    if (!file.open(fileName)) return false;
    // The encoder fails only when it runs out of memory.
    if (!stbi_write_png_to_func(writeEncoded, &file, width, height, channels, pixels, width * channels)) {
        errno = ENOMEM;
        return false;
    }
    return file.finish();
}
