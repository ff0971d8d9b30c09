/*
 * Owns an image's pixel memory and the layout that gives it meaning. setLayout checks and stores a
 * layout without taking memory, and allocatePixels must follow it, as allocate does; readers can
 * do their own checks in between. A failure in either step leaves the image empty. Sizes come from
 * walking the mip chain, where depth 0 means a cube map of six faces.
 */
#include "images/Image.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// Assignment starts by freeing the members, so their initial values must already be null pointers
// here.
Image::Image(Image &&other) noexcept { *this = std::move(other); }

Image &Image::operator=(Image &&other) noexcept {
    if (this != &other) {
        // Emptying this image first means the swaps leave the other one empty.
        clear();
        std::swap(pixels, other.pixels);
        std::swap(width, other.width);
        std::swap(height, other.height);
        std::swap(depth, other.depth);
        std::swap(mipLevelCount, other.mipLevelCount);
        std::swap(arraySize, other.arraySize);
        std::swap(format, other.format);
        std::swap(extraDataSize, other.extraDataSize);
        std::swap(extraData, other.extraData);
    }
    return *this;
}

Image::~Image() { clear(); }

void Image::clear() {
    std::free(pixels);
    std::free(extraData);
    pixels = nullptr;
    extraData = nullptr;
    width = height = depth = 0;
    mipLevelCount = arraySize = 0;
    format = PixelFormat::NONE;
    extraDataSize = 0;
}

// Returns false so that a caller can empty the image and report failure in one statement.
bool Image::fail() {
    clear();
    return false;
}

bool Image::setLayout(PixelFormat newFormat, int newWidth, int newHeight, int newDepth, int newLevels,
                      int newArraySize) {
    clear();
    if (newFormat == PixelFormat::NONE || channelCount(newFormat) == 0) return false;
    if (newWidth < 1 || newHeight < 1 || newDepth < 0 || newArraySize < 1) return false;
    if (newWidth > MaxImageDimension || newHeight > MaxImageDimension || newDepth > MaxImageDimension ||
        newArraySize > MaxImageDimension)
        return false;

    width = newWidth;
    height = newHeight;
    depth = newDepth;
    format = newFormat;
    arraySize = newArraySize;
    if (newLevels < 1 || newLevels > levelCountForSize()) return fail();
    mipLevelCount = newLevels;

    size_t chain = chainByteSize(0, mipLevelCount);
    // Dividing the limit by the chain size avoids a product of size and array count that could
    // overflow.
    if (chain == 0 || chain > MaxImageBytes || size_t(arraySize) > MaxImageBytes / chain) return fail();
    return true;
}

bool Image::allocatePixels() {
    std::free(pixels);
    pixels = static_cast<unsigned char *>(std::malloc(byteSize()));
    return pixels ? true : fail();
}

bool Image::allocate(PixelFormat newFormat, int newWidth, int newHeight, int newDepth, int newLevels,
                     int newArraySize) {
    return setLayout(newFormat, newWidth, newHeight, newDepth, newLevels, newArraySize) && allocatePixels();
}

// The source must hold one whole level and must not lie in this image's own pixels, which allocate
// frees before the copy.
bool Image::createFromPixels(PixelFormat newFormat, int newWidth, int newHeight, const void *source) {
    if (!allocate(newFormat, newWidth, newHeight, 1, 1)) return false;
    std::memcpy(pixels, source, chainByteSize(0, 1));
    return true;
}

// Takes ownership of a buffer that must come from malloc, since std::free releases it. Dimensions
// and levels stay, so it must fit them in the new format.
void Image::replacePixels(unsigned char *newPixels, PixelFormat newFormat) {
    std::free(pixels);
    pixels = newPixels;
    format = newFormat;
}

// The bit length of the largest dimension: 640 x 480 gives 10 levels, from 640 down to 1.
int Image::levelCountForSize() const {
    int largest = width > height ? width : height;
    if (depth > largest) largest = depth;
    int bits = 0;
    while (largest > 0) {
        bits++;
        largest >>= 1;
    }
    return bits;
}

size_t Image::chainByteSize(int firstLevel, int levelCount, PixelFormat chainFormat) const {
    if (chainFormat == PixelFormat::NONE) chainFormat = format;
    const bool blocks = isCompressedFormat(chainFormat);
    size_t w = size_t(shrink(width, firstLevel)), h = size_t(shrink(height, firstLevel));
    size_t d = size_t(shrink(depth, firstLevel));
    size_t units = 0;
    for (int level = 0; level < levelCount; level++) {
        // Partial blocks count as whole ones: 10 x 6 pixels take 3 * 2 blocks.
        units += blocks ? ((w + 3) >> 2) * ((h + 3) >> 2) * d : w * h * d;
        // Levels past 1 x 1 x 1 add nothing. This also keeps the loop short when readSurfaces
        // passes a huge level count taken from a file.
        if (w == 1 && h == 1 && d == 1) break;
        if (w > 1) w >>= 1;
        if (h > 1) h >>= 1;
        if (d > 1) d >>= 1;
    }
    size_t bytes = units * size_t(blocks ? bytesPerBlock(chainFormat) : bytesPerPixel(chainFormat));
    return depth == 0 ? bytes * 6 : bytes;
}

// Counts pixels even for block formats; 4 x 2 with three levels gives 8 + 2 + 1 = 11, or 66 for a
// cube.
size_t Image::chainPixelCount(int levelCount) const {
    size_t w = size_t(shrink(width, 0)), h = size_t(shrink(height, 0)), d = size_t(shrink(depth, 0));
    size_t count = 0;
    for (int level = 0; level < levelCount; level++) {
        count += w * h * d;
        if (w == 1 && h == 1 && d == 1) break;
        if (w > 1) w >>= 1;
        if (h > 1) h >>= 1;
        if (d > 1) d >>= 1;
    }
    return depth == 0 ? count * 6 : count;
}
