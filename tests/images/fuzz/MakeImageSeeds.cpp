// Writes the fuzzer's seed files that ImageMagick can't make: DDS cube maps, volumes and DX10 files from
// our writer, hand-built DDS files of the layouts the reader converts, .qtex files, and small files in
// other layouts convert doesn't write. Each is prefixed with the fuzzer's extension byte.
// Usage: make_image_seeds FOLDER
#include "images/Image.h"
#include "tests/images/DdsFiles.h"

#include <cstring>

namespace {

enum Kind { Qtex = 0, Dds = 1, Hdr = 2, Tga = 3, Bmp = 4 };

void writeSeed(const std::string &folder, const char *name, Kind kind, const Bytes &content) {
    Bytes seed{uint8_t(kind)};
    putBytes(seed, content);
    FILE *f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(seed.data(), 1, seed.size(), f);
    std::fclose(f);
}

void ddsSeed(const std::string &folder, const char *name, PixelFormat format, int w, int h, int d, bool mips) {
    Image image;
    if (!image.allocate(format, w, h, d, 1)) return;
    if (mips && !image.allocate(format, w, h, d, image.levelCountForSize())) return;
    const Bytes fill = pattern(image.byteSize());
    std::memcpy(image.getPixels(), fill.data(), fill.size());
    const std::string path = folder + "/tmp.dds";
    if (!image.writeDds(path.c_str())) return;
    writeSeed(folder, name, Dds, readFile(path));
    std::remove(path.c_str());
}

// A file of a layout the reader converts, with pixels for every level of every face.
Bytes convertedDds(const DdsPixelFields &fields, int w, int h, uint32_t levels, uint32_t caps2, size_t pixels) {
    Bytes b = ddsHeader(w, h, fields, levels, caps2);
    putBytes(b, pattern(pixels * fields.bits / 8 + (fields.flags == 0x20 ? 1024 : 0)));
    return b;
}

Bytes qtex(unsigned version, const char *format, int w, int h, int d, int levels, size_t pixelBytes, size_t extra) {
    Bytes b = qtexHeader(version, format, w, h, d, levels, uint32_t(extra));
    putBytes(b, pattern(pixelBytes + extra));
    return b;
}

// Columns from the right, each from the bottom, with old-style repeats.
Bytes hdrColumns() {
    Bytes b;
    putText(b, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-X 3 +Y 4\n");
    for (int column = 0; column < 3; column++) putBytes(b, {9, 8, 7, 130, 1, 1, 1, 2, 5, 6, 7, 131});
    return b;
}

// Grey and alpha, rows top to bottom and right to left, run-length coded.
Bytes tgaGreyAlpha() {
    Bytes b = {0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 16, 0x38};
    putBytes(b, {0x82, 40, 200, 0x02, 1, 2, 3, 4, 5, 6});
    return b;
}

// 32-bit run-length colours whose descriptor counts 4 attribute bits.
Bytes tgaFourAlphaBits() {
    Bytes b = tgaHeader(0, 0, 10, 0, 0, 2, 2, 32, 4);
    putBytes(b, {0x82, 10, 20, 30, 40, 0x00, 50, 60, 70, 80});
    return b;
}

// 4-bit runs with a move and a literal, and a 16-entry palette.
Bytes bmpRunLength4() {
    return bmpFile(40, 7, 4, 4, 2, pattern(64, 7),
                   {4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 1, 3, 0x77, 0, 0, 0, 7, 0x9A, 0xBC, 0xDE, 0xF0, 0, 1});
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    ddsSeed(folder, "cube.dds", PixelFormat::RGBA8, 4, 4, 0, true);
    ddsSeed(folder, "volume.dds", PixelFormat::R16, 4, 2, 4, true);
    ddsSeed(folder, "rgb32f.dds", PixelFormat::RGB32F, 3, 2, 1, false);
    ddsSeed(folder, "ati2n.dds", PixelFormat::ATI2N, 8, 8, 1, true);
    ddsSeed(folder, "ati1ns.dds", PixelFormat::ATI1NS, 8, 4, 1, true);
    ddsSeed(folder, "rgb10a2.dds", PixelFormat::RGB10A2, 2, 2, 1, false);
    writeSeed(folder, "palette.dds", Dds, convertedDds({0x20, 0, 8, {0, 0, 0, 0}}, 4, 4, 3, 0, 16 + 4 + 1));
    writeSeed(folder, "x1r5g5b5-cube.dds", Dds,
              convertedDds({0x40, 0, 16, {0x7C00, 0x3E0, 0x1F, 0}}, 2, 2, 2, 0xFE00, 6 * (4 + 1)));
    writeSeed(folder, "l6v5u5.dds", Dds, convertedDds({0x40000, 0, 16, {0x1F, 0x3E0, 0xFC00, 0}}, 3, 2, 1, 0, 6));
    writeSeed(folder, "rgba8.qtex", Qtex, qtex(1, "RGBA8", 4, 2, 1, 3, 4 * (8 + 2 + 1), 0));
    writeSeed(folder, "extra.qtex", Qtex, qtex(2, "R16F", 2, 2, 0, 2, 6 * 2 * (4 + 1), 6));
    writeSeed(folder, "dxt5.qtex", Qtex, qtex(0, "DXT5", 8, 4, 1, 2, 16 * 3, 0));
    writeSeed(folder, "ati2n.qtex", Qtex, qtex(0, "ATI2N", 4, 4, 1, 1, 16, 0));
    writeSeed(folder, "columns.hdr", Hdr, hdrColumns());
    writeSeed(folder, "grey-alpha.tga", Tga, tgaGreyAlpha());
    writeSeed(folder, "four-alpha-bits.tga", Tga, tgaFourAlphaBits());
    writeSeed(folder, "rle4.bmp", Bmp, bmpRunLength4());
    return 0;
}
