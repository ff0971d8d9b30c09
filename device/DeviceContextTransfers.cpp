// The context's transfers, which act at once rather than at the next draw: clears, updates, maps,
// copies, resolves and mip generation.
#include "device/DeviceContext.h"

#include "device/gl/GlAttachments.h"
#include "device/gl/GlFormats.h"
#include "device/gl/TextureTransfer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Null counts as not a texture, so callers need no separate null check before casting.
bool isTexture(const Resource *resource) { return resource && resource->getType() != ResourceBuffer; }

}  // namespace

// Clears through a framebuffer of its own, so the view need not be among the bound render targets.
// OpenGL clears obey the scissor test and the color mask, while a Direct3D clear covers the whole
// view, so both are opened up first.
void DeviceContext::clearRenderTargetView(RenderTargetView *view, const float color[4]) {
    counters.note(DeviceCall::ClearRenderTargetView);
    if (!view || !color) return;
    attachView(gl.clearColorFramebuffer, GL_COLOR_ATTACHMENT0, view, &view->range);
    glNamedFramebufferDrawBuffer(gl.clearColorFramebuffer, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.clearColorFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    // Index 0 is enough, as the view is attached as the only draw buffer whatever slot it may
    // occupy for draws.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearNamedFramebufferfv(gl.clearColorFramebuffer, GL_COLOR, 0, color);
    // applyFramebuffer does not bind anything, so without this the next draw would go into the
    // clear framebuffer.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.framebuffer);
    // The mask and the scissor test no longer match the recorded state; these flags make the next
    // draw send them again.
    blendDirty = rasterizerDirty = true;
}

// Works like the color clear, with the depth and stencil write masks opened instead, since OpenGL
// applies those to clears too.
void DeviceContext::clearDepthStencilView(DepthStencilView *view, uint32_t clearFlags, float depth, uint8_t stencil) {
    counters.note(DeviceCall::ClearDepthStencilView);
    if (!view) return;
    attachDepthView(gl.clearDepthFramebuffer, view);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.clearDepthFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // The OpenGL call reads a GLint through a pointer, so the 8-bit value is widened into a
    // variable of that type.
    GLint stencilValue = stencil;
    // When both parts are wanted they are cleared in one call. A stencil request on a view without
    // stencil is dropped: with both flags set such a view falls through to the depth-only branch,
    // and with ClearStencil alone nothing is cleared.
    if ((clearFlags & ClearDepth) && (clearFlags & ClearStencil) && view->hasStencil)
        glClearNamedFramebufferfi(gl.clearDepthFramebuffer, GL_DEPTH_STENCIL, 0, depth, stencilValue);
    else if (clearFlags & ClearDepth)
        glClearNamedFramebufferfv(gl.clearDepthFramebuffer, GL_DEPTH, 0, &depth);
    else if ((clearFlags & ClearStencil) && view->hasStencil)
        glClearNamedFramebufferiv(gl.clearDepthFramebuffer, GL_STENCIL, 0, &stencilValue);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.framebuffer);
    // Depth and stencil masks come back through applyDepthStencil, the scissor test through
    // applyRasterizer.
    depthStencilDirty = rasterizerDirty = true;
}

// Writes caller data into a default-usage resource at once. Data points at the first byte of the
// box, not of the resource. Requests that do not fit the resource's usage are ignored without an
// error, as the method returns nothing.
void DeviceContext::updateSubresource(Resource *resource, uint32_t subresource, const Box *box, const void *data,
                                      uint32_t rowPitch, uint32_t depthPitch) {
    counters.note(DeviceCall::UpdateSubresource);
    if (!resource || !data) return;
    if (resource->getType() == ResourceBuffer) {
        Buffer &buffer = static_cast<Buffer &>(*resource);
        uint32_t size = buffer.getDesc().byteWidth;
        // For buffers the box is clipped to the size: with 256 bytes, a box from 240 to 300
        // becomes 240 to 256 and 16 bytes are copied. An empty or reversed range is dropped on the
        // next line.
        uint32_t left = box ? std::min(box->left, size) : 0, right = box ? std::min(box->right, size) : size;
        if (buffer.getDesc().usage != UsageDefault || subresource != 0 || right <= left) return;
        if (buffer.isClientSide()) {
            std::memcpy(buffer.clientBytes.data() + left, data, right - left);
            // The new version is what makes applyConstantBuffers upload the bytes at the next
            // draw.
            buffer.version++;
        } else {
            glNamedBufferSubData(buffer.glName, left, right - left, data);
        }
        return;
    }
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    if (shape.usage != UsageDefault || shape.samples > 1 || subresource >= shape.subresourceCount()) return;
    // Subresources count through the mips of one slice before going on to the next. With 4 mip
    // levels, subresource 6 is mip 6 % 4 = 2 of slice 6 / 4 = 1.
    uint32_t mip = subresource % shape.mipLevels, slice = subresource / shape.mipLevels;
    Box whole = wholeMip(texture, mip);
    Box region = box ? *box : whole;
    // Unlike a buffer range, a texture box that reaches outside the mip is not clipped but
    // rejected whole, and so is an empty one.
    if (region.right > whole.right || region.bottom > whole.bottom || region.back > whole.back || region.left >= region.right ||
        region.top >= region.bottom || region.front >= region.back)
        return;
    writeTextureRegion(texture, mip, slice, region, data, rowPitch, depthPitch);
}

// Hands out a pointer to a resource's memory. The result is cleared before the checks, so a
// refused call leaves no stale pointer. Dynamic resources accept the discarding kinds of write,
// staging resources only the other map types.
Result DeviceContext::map(Resource *resource, uint32_t subresource, MapType type, uint32_t, MappedSubresource *mapped) {
    counters.note(DeviceCall::Map);
    if (!resource || !mapped) return Result::InvalidArgument;
    *mapped = MappedSubresource{};
    if (resource->getType() == ResourceBuffer) {
        Buffer &buffer = static_cast<Buffer &>(*resource);
        const BufferDesc &desc = buffer.getDesc();
        bool writable = desc.usage == UsageDynamic && (type == MapWriteDiscard || type == MapWriteNoOverwrite);
        bool staging = desc.usage == UsageStaging;
        if (subresource != 0 || (!writable && !staging) || (staging && (type == MapWriteDiscard || type == MapWriteNoOverwrite)))
            return Result::InvalidArgument;
        if (buffer.isClientSide()) {
            // Client memory is handed out directly, so discard and no-overwrite come to the same
            // here; unmap raises the version afterwards.
            mapped->data = buffer.clientBytes.data();
        } else {
            // Discard lets the driver supply fresh storage while the GPU still reads the old.
            // No-overwrite skips all synchronization, so the caller must not touch bytes that
            // pending draws still use.
            GLbitfield access = GL_MAP_WRITE_BIT | (type == MapWriteDiscard ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
            mapped->data = glMapNamedBufferRange(buffer.glName, 0, desc.byteWidth, access);
        }
        mapped->rowPitch = mapped->depthPitch = desc.byteWidth;
        return mapped->data ? Result::Ok : Result::Failed;
    }
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    bool writable = shape.usage == UsageDynamic && type == MapWriteDiscard;
    bool staging = shape.usage == UsageStaging && type != MapWriteDiscard && type != MapWriteNoOverwrite;
    if (subresource >= shape.subresourceCount() || (!writable && !staging)) return Result::InvalidArgument;
    const GlFormat &format = *glFormatOf(shape.format);
    uint32_t mip = subresource % shape.mipLevels;
    // Textures are mapped in their client copy, and OpenGL is not involved. For a dynamic texture
    // nothing reaches the GPU until unmap.
    mapped->data = texture.clientBytes.data() + texture.clientOffsets[subresource];
    mapped->rowPitch = rowPitchOf(format, shape.mipWidth(mip));
    mapped->depthPitch = mapped->rowPitch * rowCountOf(format, shape.mipHeight(mip));
    return Result::Ok;
}

// Makes mapped writes take effect. A client-side buffer gets a new version, another buffer is
// unmapped in OpenGL, and a dynamic texture is uploaded. A staging texture needs nothing, since
// its client memory is what copies read.
void DeviceContext::unmap(Resource *resource, uint32_t subresource) {
    counters.note(DeviceCall::Unmap);
    if (!resource) return;
    if (resource->getType() == ResourceBuffer) {
        Buffer &buffer = static_cast<Buffer &>(*resource);
        if (buffer.isClientSide()) buffer.version++;
        else glUnmapNamedBuffer(buffer.glName);
        return;
    }
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    if (shape.usage != UsageDynamic || subresource >= shape.subresourceCount()) return;
    uint32_t mip = subresource % shape.mipLevels;
    // The whole mip is uploaded, since nothing records which part of it the caller wrote.
    writeTextureRegion(texture, mip, subresource / shape.mipLevels, wholeMip(texture, mip),
                       texture.clientBytes.data() + texture.clientOffsets[subresource], 0, 0);
}

// Copies a whole resource onto another of the same kind. Copying onto itself is ignored, which
// also keeps memcpy from getting overlapping ranges.
void DeviceContext::copyResource(Resource *destination, Resource *source) {
    counters.note(DeviceCall::CopyResource);
    if (!destination || !source || destination == source || destination->getType() != source->getType()) return;
    if (source->getType() == ResourceBuffer) {
        Buffer &to = static_cast<Buffer &>(*destination), &from = static_cast<Buffer &>(*source);
        uint32_t size = std::min(to.getDesc().byteWidth, from.getDesc().byteWidth);
        // Each side may live in client memory or in OpenGL, which gives four ways to copy. The
        // size is the smaller of the two, so neither side is overrun. Reading from OpenGL into
        // client memory waits for the GPU to finish with the source.
        if (to.isClientSide() && from.isClientSide()) std::memcpy(to.clientBytes.data(), from.clientBytes.data(), size);
        else if (to.isClientSide()) glGetNamedBufferSubData(from.glName, 0, size, to.clientBytes.data());
        else if (from.isClientSide()) glNamedBufferSubData(to.glName, 0, size, from.clientBytes.data());
        else glCopyNamedBufferSubData(from.glName, to.glName, 0, 0, size);
        // A client-side destination needs a new version, or draws would go on using the constants
        // uploaded before the copy.
        if (to.isClientSide()) to.version++;
        return;
    }
    const TextureShape &to = static_cast<Texture *>(destination)->shape();
    const TextureShape &from = static_cast<Texture *>(source)->shape();
    // The shapes must match exactly so that one index means the same mip and slice on both sides.
    // Formats are not compared here; copyRegion does that.
    if (to.width != from.width || to.height != from.height || to.depth != from.depth || to.mipLevels != from.mipLevels ||
        to.arraySize != from.arraySize || to.samples != from.samples)
        return;
    for (uint32_t i = 0; i < to.subresourceCount(); i++) {
        copyRegion(destination, i, 0, 0, 0, source, i, nullptr);
    }
}

// Only counts the call and passes it on. copyResource goes to copyRegion directly, so its copies
// are not counted as calls of this method.
void DeviceContext::copySubresourceRegion(Resource *destination, uint32_t destinationSubresource, uint32_t x, uint32_t y,
                                          uint32_t z, Resource *source, uint32_t sourceSubresource, const Box *sourceBox) {
    counters.note(DeviceCall::CopySubresourceRegion);
    copyRegion(destination, destinationSubresource, x, y, z, source, sourceSubresource, sourceBox);
}

// Copies one box between texture subresources. If neither side is staging the GPU does it;
// otherwise the bytes pass through client memory, where staging textures keep their contents.
void DeviceContext::copyRegion(Resource *destination, uint32_t destinationSubresource, uint32_t x, uint32_t y, uint32_t z,
                               Resource *source, uint32_t sourceSubresource, const Box *sourceBox) {
    if (!isTexture(destination) || !isTexture(source)) return;
    Texture &to = static_cast<Texture &>(*destination), &from = static_cast<Texture &>(*source);
    const TextureShape &toShape = to.shape(), &fromShape = from.shape();
    if (destinationSubresource >= toShape.subresourceCount() || sourceSubresource >= fromShape.subresourceCount()) return;
    const GlFormat &toFormat = *glFormatOf(toShape.format), &fromFormat = *glFormatOf(fromShape.format);
    // Bytes are moved without conversion, so the formats may differ only if their elements have
    // the same size and both or neither are compressed.
    if (toFormat.bytes != fromFormat.bytes || toFormat.compressed != fromFormat.compressed) return;
    uint32_t fromMip = sourceSubresource % fromShape.mipLevels, fromSlice = sourceSubresource / fromShape.mipLevels;
    uint32_t toMip = destinationSubresource % toShape.mipLevels, toSlice = destinationSubresource / toShape.mipLevels;
    Box fromWhole = wholeMip(from, fromMip), toWhole = wholeMip(to, toMip);
    Box box = sourceBox ? *sourceBox : fromWhole;
    uint32_t width = box.right - box.left, height = box.bottom - box.top, depth = box.back - box.front;
    // Nothing is clipped: a box 32 wide placed at x 48 in a mip 64 wide would end at 80, and the
    // whole copy is dropped.
    if (box.right > fromWhole.right || box.bottom > fromWhole.bottom || box.back > fromWhole.back || !width || !height || !depth ||
        x + width > toWhole.right || y + height > toWhole.bottom || z + depth > toWhole.back)
        return;
    bool toClient = toShape.usage == UsageStaging, fromClient = fromShape.usage == UsageStaging;
    if (!toClient && !fromClient) {
        // OpenGL uses one z coordinate for both meanings: the depth within a 3D texture, and the
        // layer of an array otherwise.
        auto layerOf = [](const Texture &t, uint32_t slice, uint32_t front) { return t.glTarget == GL_TEXTURE_3D ? front : slice; };
        glCopyImageSubData(from.glName, from.glTarget, GLint(fromMip), GLint(box.left), GLint(box.top), GLint(layerOf(from, fromSlice, box.front)),
                           to.glName, to.glTarget, GLint(toMip), GLint(x), GLint(y), GLint(layerOf(to, toSlice, z)), GLsizei(width),
                           GLsizei(height), GLsizei(depth));
        return;
    }
    // Through client memory: the source subresource as tight rows, then row by row into place.
    const GlFormat &format = fromFormat;
    std::vector<unsigned char> scratch;
    const unsigned char *fromBytes;
    if (fromClient) {
        fromBytes = from.clientBytes.data() + from.clientOffsets[sourceSubresource];
    } else {
        // Room for the entire source mip, even when the box is small, because the read below
        // fetches the whole subresource. It also makes the CPU wait for the GPU.
        scratch.resize(size_t(rowPitchOf(format, fromWhole.right)) * rowCountOf(format, fromWhole.bottom) * fromWhole.back);
        readTextureSubresource(from, fromMip, fromSlice, scratch.data());
        fromBytes = scratch.data();
    }
    uint32_t fromRowPitch = rowPitchOf(format, fromWhole.right), fromSlicePitch = fromRowPitch * rowCountOf(format, fromWhole.bottom);
    // Compressed data is addressed in blocks of 4 by 4 texels, so texel coordinates are divided
    // before they are turned into bytes.
    uint32_t blockSize = format.compressed ? 4 : 1;
    // Finds the first byte of the box. For a compressed format of 16 bytes a block, left 8 and top
    // 4 give one row pitch plus 2 * 16 = 32 bytes.
    const unsigned char *start = fromBytes + size_t(box.front) * fromSlicePitch + size_t(box.top / blockSize) * fromRowPitch +
                                 size_t(box.left / blockSize) * format.bytes;
    if (!toClient) {
        Box region{x, y, z, x + width, y + height, z + depth};
        // The pitches are those of the full source mip, because start points into the middle of it
        // and the next row of the box lies a full source row further on.
        writeTextureRegion(to, toMip, toSlice, region, start, fromRowPitch, fromSlicePitch);
        return;
    }
    uint32_t toRowPitch = rowPitchOf(format, toWhole.right), toSlicePitch = toRowPitch * rowCountOf(format, toWhole.bottom);
    unsigned char *target = to.clientBytes.data() + to.clientOffsets[destinationSubresource] + size_t(z) * toSlicePitch +
                            size_t(y / blockSize) * toRowPitch + size_t(x / blockSize) * format.bytes;
    uint32_t rowBytes = rowPitchOf(format, width), rows = rowCountOf(format, height);
    // Row by row, since the two mips can have different widths and so different pitches. Only
    // rowBytes of each row are written, which leaves the destination around the box untouched.
    for (uint32_t slice = 0; slice < depth; slice++)
        for (uint32_t row = 0; row < rows; row++)
            std::memcpy(target + size_t(slice) * toSlicePitch + size_t(row) * toRowPitch, start + size_t(slice) * fromSlicePitch + size_t(row) * fromRowPitch, rowBytes);
}

// Averages a multisampled texture into a single-sampled one by a framebuffer blit. The view
// framebuffer is not involved, so the render targets bound for draws stay as they are.
void DeviceContext::resolveSubresource(Resource *destination, uint32_t destinationSubresource, Resource *source,
                                       uint32_t sourceSubresource, DxgiFormat) {
    counters.note(DeviceCall::ResolveSubresource);
    if (!isTexture(destination) || !isTexture(source)) return;
    Texture &to = static_cast<Texture &>(*destination), &from = static_cast<Texture &>(*source);
    // The sizes must agree because a blit from a multisampled framebuffer cannot scale. A
    // multisampled texture has only one mip, so the source subresource is simply its slice and is
    // checked against the array size.
    if (from.shape().samples < 2 || to.shape().samples != 1 || to.shape().width != from.shape().width ||
        to.shape().height != from.shape().height || sourceSubresource >= from.shape().arraySize ||
        destinationSubresource >= to.shape().subresourceCount())
        return;
    uint32_t toMip = destinationSubresource % to.shape().mipLevels, toSlice = destinationSubresource / to.shape().mipLevels;
    auto attach = [](GLuint framebuffer, const Texture &texture, uint32_t mip, uint32_t slice) {
        bool single = texture.glTarget == GL_TEXTURE_2D || texture.glTarget == GL_TEXTURE_2D_MULTISAMPLE;
        // The layer call accepts only textures that have layers, so plain 2D ones are attached
        // whole.
        if (single) glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture.glName, GLint(mip));
        else glNamedFramebufferTextureLayer(framebuffer, GL_COLOR_ATTACHMENT0, texture.glName, GLint(mip), GLint(slice));
    };
    attach(gl.readFramebuffer, from, 0, sourceSubresource);
    // The color clear framebuffer doubles as the target; clearRenderTargetView attaches its own
    // view each time, so nothing left here disturbs it.
    attach(gl.clearColorFramebuffer, to, toMip, toSlice);
    glNamedFramebufferReadBuffer(gl.readFramebuffer, GL_COLOR_ATTACHMENT0);
    glNamedFramebufferDrawBuffer(gl.clearColorFramebuffer, GL_COLOR_ATTACHMENT0);
    // A blit is cut off by the scissor test, which would leave part of the destination unresolved.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLint width = GLint(from.shape().width), height = GLint(from.shape().height);
    glBlitNamedFramebuffer(gl.readFramebuffer, gl.clearColorFramebuffer, 0, 0, width, height, 0, 0, width, height,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    blendDirty = rasterizerDirty = true;
}

// Rebuilds the smaller mips from the view's first one. Textures not created with MiscGenerateMips
// are left alone.
void DeviceContext::generateMips(ShaderResourceView *view) {
    counters.note(DeviceCall::GenerateMips);
    if (!view) return;
    const Texture *texture = static_cast<const Texture *>(view->getResource());
    if (!(texture->shape().miscFlags & MiscGenerateMips)) return;
    glGenerateTextureMipmap(view->glTexture);
}
