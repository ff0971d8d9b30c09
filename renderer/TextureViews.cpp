/*
 * Builds views by checking the resource type, reading the texture's shape, choosing a view
 * dimension from its array size and sample count, and asking the device for the view. The three
 * builders follow the same steps and differ in the resource types they accept and in how they
 * treat cubes and volumes. They keep nothing between calls; the new view is handed to the caller.
 */
#include "renderer/TextureViews.h"

#include "device/Device.h"
#include "platform/MessageBox.h"

namespace {

// The slice range of an array view: everything for slice -1, else the one slice.
void selectSlices(uint32_t &first, uint32_t &count, uint32_t arraySize, int slice) {
    // With 6 slices, -1 selects first 0 and count 6, while 4 selects first 4 and count 1. The
    // slice is not compared with the array size here.
    first = slice < 0 ? 0 : uint32_t(slice);
    count = slice < 0 ? arraySize : 1;
}

}  // namespace

ShaderResourceView *createShaderView(Device *device, Resource *resource, DxgiFormat format, int slice) {
    // Buffers have no texture shape, so they must be turned away before the cast to Texture below.
    if (!resource || resource->getType() == ResourceBuffer || resource->getType() == ResourceUnknown) {
        showError("Unsupported type");
        return nullptr;
    }
    const TextureShape &shape = static_cast<Texture *>(resource)->shape();
    ShaderResourceViewDesc desc;
    desc.format = format;
    desc.mostDetailedMip = 0;
    // A count of -1 means every level from mostDetailedMip down to the smallest.
    desc.mipLevels = uint32_t(-1);
    switch (resource->getType()) {
    case ResourceTexture1D:
        // A 1D array is viewed whole whatever slice was asked for.
        desc.viewDimension = shape.arraySize > 1 ? SrvTexture1DArray : SrvTexture1D;
        desc.firstArraySlice = 0;
        desc.arraySize = shape.arraySize;
        break;
    case ResourceTexture2D:
        if (shape.arraySize == 1) {
            // A single-slice texture has no range to choose, so the slice argument plays no part.
            desc.viewDimension = shape.samples > 1 ? SrvTexture2DMS : SrvTexture2D;
        } else if (shape.miscFlags & MiscTextureCube) {
            // This test comes before the array case because a cube's faces are array slices too;
            // it would otherwise be viewed as a plain 2D array, which shaders can't sample by
            // direction.
            desc.viewDimension = SrvTextureCube;
        } else {
            desc.viewDimension = shape.samples > 1 ? SrvTexture2DMSArray : SrvTexture2DArray;
            selectSlices(desc.firstArraySlice, desc.arraySize, shape.arraySize, slice);
        }
        break;
    default:
        desc.viewDimension = SrvTexture3D;
        break;
    }
    ShaderResourceView *view = nullptr;
    // A call that reports success but leaves the view null is treated as a failure too.
    if (!succeeded(device->createShaderResourceView(resource, &desc, &view)) || !view) {
        showError("CreateShaderResourceView failed");
        return nullptr;
    }
    return view;
}

RenderTargetView *createRenderTargetView(Device *device, Resource *resource, DxgiFormat format, int slice) {
    if (!resource || (resource->getType() != ResourceTexture2D && resource->getType() != ResourceTexture3D)) {
        showError("Unsupported type");
        return nullptr;
    }
    const TextureShape &shape = static_cast<Texture *>(resource)->shape();
    RenderTargetViewDesc desc;
    desc.format = format;
    desc.mipSlice = 0;
    if (resource->getType() == ResourceTexture3D) {
        desc.viewDimension = RtvTexture3D;
        // The range counts depth slices, not array slices: for a volume of depth 8, slice 3 gives
        // first 3 and count 1, and -1 gives all 8.
        selectSlices(desc.firstArraySlice, desc.arraySize, shape.depth, slice);
    } else if (shape.arraySize == 1) {
        desc.viewDimension = shape.samples > 1 ? RtvTexture2DMS : RtvTexture2D;
    } else {
        desc.viewDimension = shape.samples > 1 ? RtvTexture2DMSArray : RtvTexture2DArray;
        // Cubes get no case of their own here, so a cube's slice number picks a single face to
        // draw into.
        selectSlices(desc.firstArraySlice, desc.arraySize, shape.arraySize, slice);
    }
    RenderTargetView *view = nullptr;
    if (!succeeded(device->createRenderTargetView(resource, &desc, &view)) || !view) {
        showError("CreateRenderTargetView failed");
        return nullptr;
    }
    return view;
}

DepthStencilView *createDepthView(Device *device, Resource *resource, DxgiFormat format, int slice) {
    if (!resource || resource->getType() != ResourceTexture2D) {
        showError("Unsupported type");
        return nullptr;
    }
    const TextureShape &shape = static_cast<Texture *>(resource)->shape();
    DepthStencilViewDesc desc;
    desc.format = format;
    desc.mipSlice = 0;
    if (shape.arraySize == 1) {
        desc.viewDimension = shape.samples > 1 ? DsvTexture2DMS : DsvTexture2D;
    } else {
        // As with render targets, one slice of an array, or one cube face, can be bound alone, or
        // all of them together with -1.
        desc.viewDimension = shape.samples > 1 ? DsvTexture2DMSArray : DsvTexture2DArray;
        selectSlices(desc.firstArraySlice, desc.arraySize, shape.arraySize, slice);
    }
    DepthStencilView *view = nullptr;
    if (!succeeded(device->createDepthStencilView(resource, &desc, &view)) || !view) {
        showError("CreateDepthStencilView failed");
        return nullptr;
    }
    return view;
}
