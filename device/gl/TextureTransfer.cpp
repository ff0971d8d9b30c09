/*
 * Moves one subresource, or a box of it, between client memory and an OpenGL texture, naming the
 * texture directly instead of binding it. Writing first packs padded input into tight rows, then
 * picks the upload call by target; reading fetches a whole mip into a tight buffer. Both turn the
 * array slice into whichever OpenGL coordinate the target uses for layers.
 */
#include "device/gl/TextureTransfer.h"

#include "device/gl/GlFormats.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

Box wholeMip(const Texture &texture, uint32_t mip) {
    const TextureShape &shape = texture.shape();
    Box box;
    box.right = shape.mipWidth(mip);
    // OpenGL addresses the layers of a 1D array through y, so one slice has to come out as a
    // single row.
    box.bottom = texture.getType() == ResourceTexture1D ? 1 : shape.mipHeight(mip);
    box.back = shape.mipDepth(mip);
    return box;
}

void writeTextureRegion(const Texture &texture, uint32_t mip, uint32_t slice, const Box &region, const void *data,
                        uint32_t rowPitch, uint32_t slicePitch) {
    const GlFormat &format = *glFormatOf(texture.shape().format);
    // The edges are unsigned and the far ones exclusive, so right, bottom and back must not be
    // less than left, top and front, or the size wraps round.
    uint32_t width = region.right - region.left, height = region.bottom - region.top, depth = region.back - region.front;
    uint32_t tightRow = rowPitchOf(format, width), rows = rowCountOf(format, height);
    if (!rowPitch) rowPitch = tightRow;
    if (!slicePitch) slicePitch = rowPitch * rows;
    std::vector<unsigned char> packed;
    const unsigned char *source = static_cast<const unsigned char *>(data);
    // The upload calls are given no pitch, so padded rows are first copied together. With a tight
    // row of 12 bytes and a pitch of 256, the second row moves from byte 256 to byte 12. The slice
    // pitch counts only when there is a second depth slice to step to.
    if (rowPitch != tightRow || (depth > 1 && slicePitch != tightRow * rows)) {
        packed.resize(size_t(tightRow) * rows * depth);
        for (uint32_t z = 0; z < depth; z++)
            for (uint32_t y = 0; y < rows; y++)
                std::memcpy(&packed[(size_t(z) * rows + y) * tightRow], source + size_t(z) * slicePitch + size_t(y) * rowPitch, tightRow);
        source = packed.data();
    }
    GLsizei bytes = GLsizei(size_t(tightRow) * rows * depth);
    GLuint name = texture.glName;
    switch (texture.glTarget) {
    case GL_TEXTURE_1D:
        if (format.compressed) glCompressedTextureSubImage1D(name, mip, region.left, width, format.internalFormat, bytes, source);
        else glTextureSubImage1D(name, mip, region.left, width, format.transferFormat, format.transferType, source);
        break;
    case GL_TEXTURE_1D_ARRAY:
        glTextureSubImage2D(name, mip, region.left, slice, width, 1, format.transferFormat, format.transferType, source);
        break;
    case GL_TEXTURE_2D:
        if (format.compressed) glCompressedTextureSubImage2D(name, mip, region.left, region.top, width, height, format.internalFormat, bytes, source);
        else glTextureSubImage2D(name, mip, region.left, region.top, width, height, format.transferFormat, format.transferType, source);
        break;
    default: {
        // Arrays and cube maps address the slice as a layer; volumes take their own depth range.
        bool volume = texture.glTarget == GL_TEXTURE_3D;
        GLint z = volume ? GLint(region.front) : GLint(slice);
        GLsizei layers = volume ? GLsizei(depth) : 1;
        if (format.compressed)
            glCompressedTextureSubImage3D(name, mip, region.left, region.top, z, width, height, layers, format.internalFormat, bytes, source);
        else
            glTextureSubImage3D(name, mip, region.left, region.top, z, width, height, layers, format.transferFormat, format.transferType, source);
    }
    }
}

void readTextureSubresource(const Texture &texture, uint32_t mip, uint32_t slice, void *out) {
    const TextureShape &shape = texture.shape();
    const GlFormat &format = *glFormatOf(shape.format);
    Box box = wholeMip(texture, mip);
    uint32_t bytes = rowPitchOf(format, box.right) * rowCountOf(format, box.bottom) * box.back;
    bool volume = texture.glTarget == GL_TEXTURE_3D;
    GLint y = texture.glTarget == GL_TEXTURE_1D_ARRAY ? GLint(slice) : 0;
    // Slice 3 becomes y = 3 in a 1D array but z = 3 in a 2D array or cube map; a volume starts at
    // z = 0 and is read through its whole depth.
    GLint z = volume || texture.glTarget == GL_TEXTURE_1D || texture.glTarget == GL_TEXTURE_1D_ARRAY || texture.glTarget == GL_TEXTURE_2D ? 0 : GLint(slice);
    GLsizei depth = volume ? GLsizei(box.back) : 1;
    // The byte count is the limit for out: OpenGL raises an error instead of writing more than
    // that.
    if (format.compressed)
        glGetCompressedTextureSubImage(texture.glName, mip, 0, y, z, box.right, box.bottom, depth, bytes, out);
    else
        glGetTextureSubImage(texture.glName, mip, 0, y, z, box.right, box.bottom, depth, format.transferFormat,
                             format.transferType, bytes, out);
}
