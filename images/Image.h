// An in-memory picture: one buffer holding a whole mip chain of a 2D image, a volume, a cube map or an
// array of them, with its size and pixel format. Readers fill it, the processing operations transform
// it in place, and textures and screenshots are made from it.
#pragma once

#include "images/PixelFormat.h"

#include <cstddef>
#include <cstdint>

// readImageFile / readDds flag: keep only the first mip level of the file.
constexpr unsigned SkipMipLevels = 1;

// Guards against hostile sizes in files and requests: every dimension is at most MaxImageDimension and
// a whole image (all slices, levels and faces) at most MaxImageBytes.
constexpr int MaxImageDimension = 65536;
constexpr size_t MaxImageBytes = size_t(1) << 30;

class Image {
public:
    Image() = default;
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    Image(Image &&other) noexcept;
    Image &operator=(Image &&other) noexcept;
    ~Image();

    // Frees both buffers and sets every field to 0.
    void clear();

    // Frees the old buffers and makes an uninitialised image of the given layout (depth 0: a cube
    // map). Returns false, leaving the image empty, when the layout is out of bounds or the memory
    // can't be had.
    bool allocate(PixelFormat format, int width, int height, int depth, int mipLevelCount, int arraySize = 1);
    // One 2D level of the given format, copied from pixels.
    bool createFromPixels(PixelFormat format, int width, int height, const void *pixels);

    unsigned char *getPixels() const { return pixels; }
    // Start of mip level `level` of the first array slice.
    unsigned char *getPixels(int level) const { return pixels + chainByteSize(0, level); }
    // Level sizes, never below 1; 0 for an empty image.
    int getWidth(int level = 0) const { return width ? shrink(width, level) : 0; }
    int getHeight(int level = 0) const { return height ? shrink(height, level) : 0; }
    int getDepth(int level = 0) const { return depth == 0 ? 0 : shrink(depth, level); }
    int getMipLevelCount() const { return mipLevelCount; }
    int getArraySize() const { return arraySize; }
    PixelFormat getFormat() const { return format; }
    bool isCube() const { return depth == 0 && pixels != nullptr; }
    bool isVolume() const { return depth > 1; }
    int getExtraDataSize() const { return extraDataSize; }
    const unsigned char *getExtraData() const { return extraData; }

    // Number of binary digits of the largest dimension: the length of a full chain down to 1x1x1.
    int levelCountForSize() const;
    // Bytes of levelCount consecutive levels from firstLevel (all six faces of a cube map); format
    // NONE means the image's own format. Gives a level's offset (0, L) and its size (L, 1).
    size_t chainByteSize(int firstLevel, int levelCount, PixelFormat format = PixelFormat::NONE) const;
    // Pixels in the first levelCount levels, cube faces included.
    size_t chainPixelCount(int levelCount) const;
    // Bytes of the whole image: every level of every array slice.
    size_t byteSize() const { return chainByteSize(0, mipLevelCount) * size_t(arraySize); }

    // Reading picks the reader by the file name's extension (.qtex, .dds, .hdr, .tga, .bmp, .pcx,
    // ignoring case). Every reader fills the image completely or returns false with the image empty.
    bool readImageFile(const char *fileName, unsigned flags = 0);
    bool readDds(const char *fileName, unsigned flags = 0);
    bool readQtex(const char *fileName);
    bool readHdr(const char *fileName);
    bool readTga(const char *fileName);
    bool readBmp(const char *fileName);
    bool readPcx(const char *fileName);
    // The writers leave no file cut short: when a write fails the file is removed again. False comes
    // back with errno telling why, EINVAL for an image the format can't hold (no file is made then).
    bool writeDds(const char *fileName) const;
    // The first level as an 8-bit PNG file: grey, RGB or RGBA as the format has them, any other
    // format converted to RGB. False for volumes, cube maps and failed writes.
    bool writePng(const char *fileName) const;

    // In-place processing; each returns false and leaves the image unchanged when it doesn't apply.
    bool buildMipChain();
    bool unpackFormat();
    bool convertFormat(PixelFormat newFormat);
    bool heightToNormalMap();
    bool toLuminance();

private:
    static int shrink(int size, int level) {
        int s = size >> level;
        return s > 1 ? s : 1;
    }
    // Clears the image and answers false: the one way out of a failed read.
    bool fail();
    // The validating half of allocate: sets the fields without allocating, so a reader can compare
    // the size with what its file holds first. False (image empty) for a layout out of bounds.
    bool setLayout(PixelFormat format, int width, int height, int depth, int mipLevelCount, int arraySize = 1);
    // Allocates the pixel buffer for the layout just set.
    bool allocatePixels();
    // Takes ownership of an image-sized buffer of the given format in place of the pixels.
    void replacePixels(unsigned char *newPixels, PixelFormat newFormat);

    unsigned char *pixels = nullptr;
    int width = 0, height = 0, depth = 0;
    int mipLevelCount = 0;
    int arraySize = 0;
    PixelFormat format = PixelFormat::NONE;
    int extraDataSize = 0;
    unsigned char *extraData = nullptr;
};

// IEEE 754 half-precision conversions; floatToHalf rounds to nearest, ties away from zero.
float halfToFloat(uint16_t half);
uint16_t floatToHalf(float value);
// Shared-exponent word: 9-bit mantissas in bits 0-8, 9-17, 18-26 and the exponent in bits 27-31.
uint32_t packRGB9E5(float r, float g, float b);
