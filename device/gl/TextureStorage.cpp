/*
 * Gives a new texture its memory, in client memory, in OpenGL or in both, depending on its usage.
 * Staging textures get a zeroed byte array with a table of offsets, filled from the initial data
 * by row copies, and return before any OpenGL call. Other textures get immutable OpenGL storage
 * for their target, then their initial data one subresource at a time through writeTextureRegion;
 * dynamic ones get the client array as well. Both paths number subresources as slice * mipLevels +
 * mip.
 */
#include "device/gl/TextureStorage.h"

#include "device/gl/GlFormats.h"
#include "device/gl/TextureTransfer.h"

#include <epoxy/gl.h>

#include <cstring>

namespace {

// Lays out the client copy of a staging texture: every subresource tight, one after another.
void allocateClientTexture(Texture &texture, const GlFormat &format) {
    const TextureShape &shape = texture.shape();
    size_t offset = 0;
    for (uint32_t slice = 0; slice < shape.arraySize; slice++)
        for (uint32_t mip = 0; mip < shape.mipLevels; mip++) {
            texture.clientOffsets.push_back(offset);
            offset += size_t(rowPitchOf(format, shape.mipWidth(mip))) * rowCountOf(format, shape.mipHeight(mip)) * shape.mipDepth(mip);
        }
    // One offset more than there are subresources, so entry i + 1 marks the end of subresource i.
    // With two slices of two mips taking 64 and 16 bytes, the table reads 0, 64, 80, 144, 160.
    texture.clientOffsets.push_back(offset);
    texture.clientBytes.assign(offset, 0);
}

void copyIntoClient(Texture &texture, const GlFormat &format, uint32_t subresource, const SubresourceData &data) {
    const TextureShape &shape = texture.shape();
    uint32_t mip = subresource % shape.mipLevels;
    uint32_t rowPitch = rowPitchOf(format, shape.mipWidth(mip)), rows = rowCountOf(format, shape.mipHeight(mip));
    uint32_t sourceRowPitch = data.rowPitch ? data.rowPitch : rowPitch;
    // A zero slice pitch falls back on the source's own row pitch, not the tight one, so padded
    // rows still step correctly from one depth slice to the next.
    uint32_t sourceSlicePitch = data.slicePitch ? data.slicePitch : sourceRowPitch * rows;
    unsigned char *target = &texture.clientBytes[texture.clientOffsets[subresource]];
    for (uint32_t z = 0; z < shape.mipDepth(mip); z++)
        for (uint32_t y = 0; y < rows; y++)
            std::memcpy(target + (size_t(z) * rows + y) * rowPitch,
                        static_cast<const unsigned char *>(data.data) + size_t(z) * sourceSlicePitch + size_t(y) * sourceRowPitch, rowPitch);
}

}  // namespace

bool createTextureStorage(Texture &texture, const SubresourceData *initialData) {
    const TextureShape &shape = texture.shape();
    const GlFormat *format = glFormatOf(shape.format);
    if (shape.usage == UsageStaging) {
        allocateClientTexture(texture, *format);
        if (initialData)
            for (uint32_t i = 0; i < shape.subresourceCount(); i++) copyIntoClient(texture, *format, i, initialData[i]);
        return true;
    }
    // Drains errors left by earlier calls, so that the check after the switch reports only this
    // texture's creation.
    while (glGetError() != GL_NO_ERROR) {
    }
    glCreateTextures(texture.glTarget, 1, &texture.glName);
    GLuint name = texture.glName;
    switch (texture.glTarget) {
    case GL_TEXTURE_1D: glTextureStorage1D(name, shape.mipLevels, format->internalFormat, shape.width); break;
    case GL_TEXTURE_1D_ARRAY: glTextureStorage2D(name, shape.mipLevels, format->internalFormat, shape.width, shape.arraySize); break;
    case GL_TEXTURE_2D:
    case GL_TEXTURE_CUBE_MAP: glTextureStorage2D(name, shape.mipLevels, format->internalFormat, shape.width, shape.height); break;
    // The last argument counts layers, which for a cube map array means faces: two cubes need an
    // arraySize of 12.
    case GL_TEXTURE_2D_ARRAY:
    case GL_TEXTURE_CUBE_MAP_ARRAY:
        glTextureStorage3D(name, shape.mipLevels, format->internalFormat, shape.width, shape.height, shape.arraySize);
        break;
    case GL_TEXTURE_2D_MULTISAMPLE:
        glTextureStorage2DMultisample(name, shape.samples, format->internalFormat, shape.width, shape.height, GL_TRUE);
        break;
    case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
        glTextureStorage3DMultisample(name, shape.samples, format->internalFormat, shape.width, shape.height, shape.arraySize, GL_TRUE);
        break;
    case GL_TEXTURE_3D: glTextureStorage3D(name, shape.mipLevels, format->internalFormat, shape.width, shape.height, shape.depth); break;
    }
    if (glGetError() != GL_NO_ERROR) return false;
    // Levels count from 0, so ten mips give a maximum level of 9.
    if (texture.glTarget != GL_TEXTURE_2D_MULTISAMPLE && texture.glTarget != GL_TEXTURE_2D_MULTISAMPLE_ARRAY)
        glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, GLint(shape.mipLevels - 1));
    if (initialData)
        for (uint32_t slice = 0; slice < shape.arraySize; slice++)
            for (uint32_t mip = 0; mip < shape.mipLevels; mip++) {
                const SubresourceData &data = initialData[slice * shape.mipLevels + mip];
                if (data.data) writeTextureRegion(texture, mip, slice, wholeMip(texture, mip), data.data, data.rowPitch, data.slicePitch);
            }
    if (shape.usage == UsageDynamic) allocateClientTexture(texture, *format);
    // The check after the switch left no error pending, so this one covers the steps since then,
    // uploads included.
    return glGetError() == GL_NO_ERROR;
}
