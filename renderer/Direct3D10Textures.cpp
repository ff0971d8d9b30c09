// Textures made from images, colour and depth render targets, their per-slice views, resizing and
// registering resources made elsewhere.
#include "renderer/Direct3D10Renderer.h"

#include "images/Image.h"
#include "device/Device.h"
#include "platform/MessageBox.h"
#include "renderer/TextureFormats.h"
#include "renderer/TextureSubresources.h"
#include "renderer/TextureViews.h"

#include <cstdlib>

namespace {

// Three-channel formats have no device format of their own and go up to four channels.
PixelFormat fourChannelFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGB8: return PixelFormat::RGBA8;
    case PixelFormat::RGB16: return PixelFormat::RGBA16;
    case PixelFormat::RGB16F: return PixelFormat::RGBA16F;
    case PixelFormat::RGB32F: return PixelFormat::RGBA32F;
    default: return format;
    }
}

// The sRGB flag changes only how the device interprets the stored values, so the pixel data needs
// no conversion for it.
DxgiFormat deviceFormatOf(PixelFormat format, unsigned flags) {
    DxgiFormat deviceFormat = textureFormatOf(format);
    return (flags & TextureSRGB) ? srgbVariant(deviceFormat) : deviceFormat;
}

// Picks the resource type from the image's shape: depth 0 means a cube map, 1 a flat image and
// more a volume. Textures are immutable, so all their data must be supplied here. Returns null if
// the device refuses.
Resource *createImageResource(Device *device, const Image &image, DxgiFormat format,
                              const Array<SubresourceData> &entries) {
    const uint32_t width = uint32_t(image.getWidth()), height = uint32_t(image.getHeight());
    const uint32_t levels = uint32_t(image.getMipLevelCount()), arraySize = uint32_t(image.getArraySize());
    const int depth = image.getDepth();
    Resource *resource = nullptr;
    // A flat image one pixel high becomes a 1D texture, so 256 x 1 never reaches the 2D branch. A
    // cube map has depth 0 and can't be caught here, even with faces of height 1.
    if (depth == 1 && height == 1) {
        Texture1DDesc desc;
        desc.width = width;
        desc.mipLevels = levels;
        desc.arraySize = arraySize;
        desc.format = format;
        desc.usage = UsageImmutable;
        desc.bindFlags = BindShaderResource;
        Texture1D *texture = nullptr;
        if (succeeded(device->createTexture1D(desc, entries.data(), &texture))) resource = texture;
    } else if (depth <= 1) {
        Texture2DDesc desc;
        desc.width = width;
        desc.height = height;
        desc.mipLevels = levels;
        // The device counts cube faces as array slices, so an array of 2 cubes needs 12.
        desc.arraySize = depth == 0 ? arraySize * 6 : arraySize;
        desc.format = format;
        desc.usage = UsageImmutable;
        desc.bindFlags = BindShaderResource;
        desc.miscFlags = depth == 0 ? uint32_t(MiscTextureCube) : 0u;
        Texture2D *texture = nullptr;
        if (succeeded(device->createTexture2D(desc, entries.data(), &texture))) resource = texture;
    } else {
        // Volume textures have no array size in Direct3D 10, so the image's array size is not used
        // here.
        Texture3DDesc desc;
        desc.width = width;
        desc.height = height;
        desc.depth = uint32_t(depth);
        desc.mipLevels = levels;
        desc.format = format;
        desc.usage = UsageImmutable;
        desc.bindFlags = BindShaderResource;
        Texture3D *texture = nullptr;
        if (succeeded(device->createTexture3D(desc, entries.data(), &texture))) resource = texture;
    }
    return resource;
}

// A 2D colour or depth target; the cube flag makes six faces whatever the array size.
Texture2D *createTarget2D(Device *device, int width, int height, int mipLevels, int arraySize, DxgiFormat format,
                          int samples, uint32_t bindFlags, unsigned textureFlags, uint32_t miscFlags) {
    Texture2DDesc desc;
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    desc.mipLevels = uint32_t(mipLevels);
    desc.arraySize = (textureFlags & TextureCube) ? 6 : uint32_t(arraySize);
    desc.format = format;
    desc.sampleDesc.count = uint32_t(samples);
    desc.sampleDesc.quality = 0;
    // Targets are written by the GPU, which rules out the immutable usage that image textures
    // have.
    desc.usage = UsageDefault;
    desc.bindFlags = bindFlags;
    desc.miscFlags = miscFlags | ((textureFlags & TextureCube) ? uint32_t(MiscTextureCube) : 0u);
    Texture2D *texture = nullptr;
    if (!succeeded(device->createTexture2D(desc, nullptr, &texture))) return nullptr;
    return texture;
}

// The result is never null, even for a count of 0, because a non-null array is how a record shows
// that it wants per-slice views. The slots start null until createSliceViews fills them.
template <typename View>
View **allocateViews(int count) {
    View **views = static_cast<View **>(std::calloc(size_t(count > 0 ? count : 1), sizeof(View *)));
    if (!views) std::abort();
    return views;
}

// Releases the views but keeps the array, so that resizeSliceArray can use it again.
template <typename View>
void releaseViews(View **views, int count) {
    for (int i = 0; i < count; i++) releaseObject(views[i]);
}

// Releases the views of a per-slice array (if there is one) and gives it room for newCount.
template <typename View>
void resizeSliceArray(View **&views, int oldCount, int newCount) {
    // A null array means these slice views were not asked for at creation, and a resize doesn't
    // add them.
    if (!views) return;
    releaseViews(views, oldCount);
    // With an equal count the array is kept although its views are released, so createSliceViews
    // must run afterwards to overwrite every slot. Going from 6 slices to 4 gets a new array
    // instead.
    if (newCount == oldCount) return;
    std::free(views);
    views = allocateViews<View>(newCount);
}

// Fills every per-slice array the record has, `count` views each.
void createSliceViews(Device *device, TextureRecord &record, int count) {
    // The index selects one slice, where the main views made elsewhere pass -1. The count must not
    // exceed what the arrays were allocated for.
    for (int i = 0; i < count; i++) {
        if (record.shaderViewSlices)
            record.shaderViewSlices[i] = createShaderView(device, record.resource, DxgiFormat(record.shaderViewFormat), i);
        if (record.renderTargetViewSlices)
            record.renderTargetViewSlices[i] =
                createRenderTargetView(device, record.resource, DxgiFormat(record.renderTargetFormat), i);
        if (record.depthStencilViewSlices)
            record.depthStencilViewSlices[i] =
                createDepthView(device, record.resource, DxgiFormat(record.depthStencilFormat), i);
    }
}

}  // namespace

// Converts the caller's image in place when it has three channels, so an RGB8 image is RGBA8 on
// return. Gives the texture's index, or -1 on failure.
int Direct3D10Renderer::addTexture(Image &image, int, unsigned flags) {
    PixelFormat wider = fourChannelFormat(image.getFormat());
    if (wider != image.getFormat()) image.convertFormat(wider);

    // Read after the conversion, so the device format describes the pixels as they are now laid
    // out.
    const DxgiFormat format = deviceFormatOf(image.getFormat(), flags);
    Array<SubresourceData> entries;
    Resource *resource = nullptr;
    // A failure to collect the data and a failure to create the resource both leave the pointer
    // null and share the error below.
    if (collectSubresources(image, entries)) resource = createImageResource(device, image, format, entries);
    if (!resource) {
        showError("Couldn't create texture");
        return -1;
    }
    TextureRecord record{};
    record.resource = resource;
    record.shaderView = createShaderView(device, resource, format, -1);
    record.textureFormat = record.shaderViewFormat = format;
    return int(textures.add(record));
}

int Direct3D10Renderer::addRenderTarget(int width, int height, int depth, int mipLevels, int arraySize,
                                        PixelFormat format, int msaaSamples, int, unsigned flags) {
    const DxgiFormat deviceFormat = deviceFormatOf(format, flags);
    // Both bindings are needed anyway for the generate-mips flag, which Direct3D 10 accepts only
    // on resources that can be sampled and rendered to.
    const uint32_t bindFlags = BindShaderResource | BindRenderTarget;
    const uint32_t mipFlag = (flags & TextureGenerateMips) ? uint32_t(MiscGenerateMips) : 0u;
    Resource *resource = nullptr;
    // A depth of 1 gives a 2D target, which may be an array, a cube or multisampled. Other depths
    // give a volume, for which the array size, sample count and cube flag have no effect on the
    // resource.
    if (depth == 1) {
        resource = createTarget2D(device, width, height, mipLevels, arraySize, deviceFormat, msaaSamples, bindFlags,
                                  flags, mipFlag);
    } else {
        Texture3DDesc desc;
        desc.width = uint32_t(width);
        desc.height = uint32_t(height);
        desc.depth = uint32_t(depth);
        desc.mipLevels = uint32_t(mipLevels);
        desc.format = deviceFormat;
        desc.usage = UsageDefault;
        desc.bindFlags = bindFlags;
        desc.miscFlags = mipFlag;
        Texture3D *texture = nullptr;
        if (succeeded(device->createTexture3D(desc, nullptr, &texture))) resource = texture;
    }
    if (!resource) {
        showError("Couldn't create render target");
        return -1;
    }
    TextureRecord record{};
    record.resource = resource;
    record.shaderView = createShaderView(device, resource, deviceFormat, -1);
    record.renderTargetView = createRenderTargetView(device, resource, deviceFormat, -1);
    // The formats are remembered because resizeRenderTarget creates the new views from them.
    record.textureFormat = record.shaderViewFormat = record.renderTargetFormat = deviceFormat;
    record.width = width;
    record.height = height;
    record.depth = depth;
    record.arraySize = arraySize;
    record.flags = flags;
    // The slice count is worked out from the record, so its dimensions and flags must be filled in
    // first.
    int slices = sliceCount(record);
    // Sampling and rendering single slices are separate requests; an array left null is skipped
    // when the views are created and when the target is resized.
    if (flags & TextureSampleSlices) record.shaderViewSlices = allocateViews<ShaderResourceView>(slices);
    if (flags & TextureRenderSlices) record.renderTargetViewSlices = allocateViews<RenderTargetView>(slices);
    createSliceViews(device, record, slices);
    return int(textures.add(record));
}

// Depth targets are 2D with a single mip level. The sRGB flag is not applied to their format.
int Direct3D10Renderer::addDepthTarget(int width, int height, int arraySize, PixelFormat format, int msaaSamples,
                                       int, unsigned flags) {
    const DxgiFormat depthFormat = textureFormatOf(format);
    const bool sampled = flags & TextureSampleDepth;
    // Direct3D 10 can't sample a resource created with a depth format, so a sampled target uses
    // one format for the resource, another for its shader view and the depth format for its depth
    // view. Without sampling the depth format serves throughout.
    const SampledDepthFormats readable = sampled ? sampledDepthFormats(depthFormat) : SampledDepthFormats{depthFormat, depthFormat};
    const uint32_t bindFlags = BindDepthStencil | (sampled ? uint32_t(BindShaderResource) : 0u);
    Texture2D *texture = createTarget2D(device, width, height, 1, arraySize, readable.resource, msaaSamples, bindFlags,
                                        flags, 0);
    if (!texture) {
        showError("Couldn't create depth target");
        return -1;
    }
    TextureRecord record{};
    record.resource = texture;
    record.textureFormat = readable.resource;
    // Kept apart from textureFormat, since the two can differ for a sampled target and depth views
    // must be recreated with this one.
    record.depthStencilFormat = depthFormat;
    record.depthStencilView = createDepthView(device, texture, depthFormat, -1);
    if (sampled) {
        record.shaderViewFormat = readable.shaderView;
        record.shaderView = createShaderView(device, texture, readable.shaderView, -1);
    }
    record.width = width;
    record.height = height;
    record.depth = 1;
    record.arraySize = arraySize;
    record.flags = flags;
    // For a depth target, rendering to slices means depth-stencil views; no colour views are made.
    if (flags & TextureRenderSlices) record.depthStencilViewSlices = allocateViews<DepthStencilView>(arraySize);
    // Needs both flags, because without TextureSampleDepth the resource lacks the shader resource
    // binding that such views require.
    if (sampled && (flags & TextureSampleSlices)) record.shaderViewSlices = allocateViews<ShaderResourceView>(arraySize);
    createSliceViews(device, record, arraySize);
    return int(textures.add(record));
}

// Replaces the resource behind an existing index, so callers can keep using the same texture
// number. Only 2D textures are accepted; 1D and volume textures return false. Old contents are not
// copied over.
bool Direct3D10Renderer::resizeRenderTarget(int texture, int width, int height, int depth, int mipLevels,
                                            int arraySize) {
    if (!validTexture(texture)) return false;
    TextureRecord &record = textures[texture];
    if (!record.resource || record.resource->getType() != ResourceTexture2D) return false;

    // The new resource is made before the old one goes, so a failure leaves the target as it was.
    Texture2DDesc desc = static_cast<Texture2D *>(record.resource)->getDesc();
    // Starting from the old description keeps the format, sample count, bindings and flags; only
    // the size, mip levels and array size change.
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    desc.mipLevels = uint32_t(mipLevels);
    desc.arraySize = uint32_t(arraySize);
    Texture2D *resized = nullptr;
    if (!succeeded(device->createTexture2D(desc, nullptr, &resized)) || !resized) {
        showError("Couldn't create render target");
        return false;
    }
    releaseObject(record.resource);
    record.resource = resized;

    // Views belong to the resource they were made from, so each one present must be made again. A
    // missing view stays missing, which keeps the target's original abilities.
    if (record.renderTargetView) {
        releaseObject(record.renderTargetView);
        record.renderTargetView = createRenderTargetView(device, resized, DxgiFormat(record.renderTargetFormat), -1);
    }
    if (record.depthStencilView) {
        releaseObject(record.depthStencilView);
        record.depthStencilView = createDepthView(device, resized, DxgiFormat(record.depthStencilFormat), -1);
    }
    if (record.shaderView) {
        releaseObject(record.shaderView);
        record.shaderView = createShaderView(device, resized, DxgiFormat(record.shaderViewFormat), -1);
    }

    // Must be taken before the record's size fields change, because it tells how many old views
    // the arrays hold. Computed later it would give the new count, and views could be leaked or
    // read past the end of the array.
    const int oldSlices = sliceCount(record);
    record.width = width;
    record.height = height;
    record.depth = depth;
    record.arraySize = arraySize;
    const int newSlices = sliceCount(record);
    // All three arrays are emptied and sized first; the single call after them then fills
    // whichever exist.
    resizeSliceArray(record.renderTargetViewSlices, oldSlices, newSlices);
    resizeSliceArray(record.depthStencilViewSlices, oldSlices, newSlices);
    resizeSliceArray(record.shaderViewSlices, oldSlices, newSlices);
    createSliceViews(device, record, newSlices);
    return true;
}

// Wraps an existing resource in a record and returns its index, or -1 for null, buffers and
// unknown types.
int Direct3D10Renderer::registerTexture(Resource *resource) {
    if (!resource || resource->getType() == ResourceBuffer || resource->getType() == ResourceUnknown) return -1;
    // The cast depends on the check above having ruled out everything that isn't a texture.
    const TextureShape &shape = static_cast<Texture *>(resource)->shape();
    TextureRecord record{};
    record.resource = resource;
    // An unknown format lets the view take the resource's own format.
    record.shaderView = createShaderView(device, resource, FormatUnknown, -1);
    record.width = int(shape.width);
    // Dimensions that the texture type doesn't have are recorded as 1, so a 1D texture of width
    // 256 is stored as 256 x 1 x 1.
    record.height = resource->getType() == ResourceTexture1D ? 1 : int(shape.height);
    record.depth = resource->getType() == ResourceTexture3D ? int(shape.depth) : 1;
    return int(textures.add(record));
}
