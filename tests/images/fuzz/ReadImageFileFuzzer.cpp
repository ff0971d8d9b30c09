// libFuzzer target for the image readers. The first byte of an input picks the file name's extension,
// the rest is the file; whatever a reader accepts is then put through the processing operations.
#include "images/Image.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const char *const extensions[] = {".qtex", ".dds", ".hdr", ".tga", ".bmp", ".pcx"};

std::string paths[6];

void removeInputFiles() {
    for (const std::string &path : paths)
        if (!path.empty()) std::remove(path.c_str());
}

// One file per extension and process, rewritten for every input, in memory where the system allows:
// creating and deleting a file per input would make the run wait on the file system.
const std::string &inputPath(int kind) {
    if (paths[kind].empty()) {
        const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        paths[kind] = std::string(folder) + "/qv_fuzz_" + std::to_string(getpid()) + extensions[kind];
        static const bool registered = std::atexit(removeInputFiles) == 0;
        (void)registered;
    }
    return paths[kind];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 6;
    const std::string &path = inputPath(kind);
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    Image image;
    const bool read = image.readImageFile(path.c_str(), data[0] & 0x80 ? SkipMipLevels : 0);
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
