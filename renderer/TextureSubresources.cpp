/*
 * Computes where each subresource starts in the image's one pixel block, and its row and slice
 * pitch, without copying pixels. The entries borrow the image's memory, so the image has to stay
 * alive and unchanged until they have been used.
 */
#include "renderer/TextureSubresources.h"

#include "images/Image.h"

bool collectSubresources(const Image &image, Array<SubresourceData> &entries) {
    // Released before the pixel check, so a false return leaves the list empty.
    entries.release();
    if (!image.getPixels()) return false;
    const PixelFormat format = image.getFormat();
    const bool compressed = isCompressedFormat(format);
    const int faces = image.isCube() ? 6 : 1;
    const int levels = image.getMipLevelCount();
    const size_t sliceBytes = image.chainByteSize(0, levels);
    entries.reserve(unsigned(image.getArraySize() * faces * levels));
    // The nesting gives index level + levels * (face + faces * slice): in a cube array with 3
    // levels, slice 1, face 2, level 1 is entry 1 + 3 * (2 + 6) = 25.
    for (int slice = 0; slice < image.getArraySize(); slice++) {
        for (int face = 0; face < faces; face++) {
            for (int level = 0; level < levels; level++) {
                const uint32_t width = uint32_t(image.getWidth(level)), height = uint32_t(image.getHeight(level));
                SubresourceData entry;
                if (compressed) {
                    // Rounds up to whole 4x4 blocks: width 5 gives (5 + 3) >> 2 = 2 blocks, and a
                    // 1-pixel level still takes one.
                    entry.rowPitch = uint32_t(bytesPerBlock(format)) * ((width + 3) >> 2);
                    entry.slicePitch = entry.rowPitch * ((height + 3) >> 2);
                } else {
                    entry.rowPitch = uint32_t(bytesPerPixel(format)) * width;
                    entry.slicePitch = entry.rowPitch * height;
                }
                // A level holds all six faces of a cube one after the other, each face its depth slices.
                entry.data = image.getPixels() + size_t(slice) * sliceBytes + image.chainByteSize(0, level) +
                             size_t(face) * entry.slicePitch;
                entries.add(entry);
            }
        }
    }
    return true;
}
