// libFuzzer target for the image readers. The first byte of an input picks the file name's extension,
// the rest is the file; whatever a reader accepts is then put through the processing operations.
#include "images/Image.h"

#include "tests/fuzz/FuzzInput.h"

namespace {

const char *const extensions[] = {".qtex", ".dds", ".hdr", ".tga", ".bmp", ".pcx"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 6;
    const char *path = fuzz_input::write(extensions[kind], data + 1, size - 1);
    if (!path) return 0;

    Image image;
    const bool read = image.readImageFile(path, data[0] & 0x80 ? SkipMipLevels : 0);
    if (!read) return 0;
    // Keep the processing to small pictures, so that the run spends its time on the readers.
    if (image.byteSize() > (size_t(1) << 16)) return 0;
    image.unpackFormat();
    image.buildMipChain();
    if (image.getFormat() == PixelFormat::RGB8 || image.getFormat() == PixelFormat::R8) {
        Image copy;
        if (copy.allocate(image.getFormat(), image.getWidth(), image.getHeight(), image.getDepth(),
                          image.getMipLevelCount()))
            copy.heightToNormalMap();
    }
    image.convertFormat(PixelFormat::RGBA8);
    return 0;
}
