// Views of a resource: a shader view (what a shader samples), a render-target view and a
// depth-stencil view (what the output merger writes). A view holds a reference to its resource.
#pragma once

#include "device/DeviceResources.h"
#include "device/DeviceTypes.h"
#include "hlsl/DeviceObject.h"

class View : public DeviceObject {
public:
    Resource *getResource() const { return resource; }

    // The layer's own: the OpenGL texture the view reads or writes (the resource's own texture, or a
    // texture view of it for another format or a slice range) and its target.
    unsigned glTexture = 0;
    unsigned glTarget = 0;
    bool ownsGlTexture = false;

protected:
    explicit View(Resource *resource) : resource(resource) { resource->addRef(); }
    ~View() override;

private:
    Resource *resource;
};

class ShaderResourceView : public View {
public:
    ShaderResourceView(Resource *resource, const ShaderResourceViewDesc &desc) : View(resource), desc(desc) {}
    const ShaderResourceViewDesc &getDesc() const { return desc; }

private:
    ShaderResourceViewDesc desc;
};

// Where an output view attaches: one mip level and a slice range (all slices: layered rendering).
struct AttachmentRange {
    uint32_t mip = 0;
    uint32_t firstSlice = 0;
    uint32_t sliceCount = 1;
    bool layered = false;  // the whole array or volume is attached, gl_Layer picks the slice
    uint32_t width = 0, height = 0;
};

class RenderTargetView : public View {
public:
    RenderTargetView(Resource *resource, const RenderTargetViewDesc &desc) : View(resource), desc(desc) {}
    const RenderTargetViewDesc &getDesc() const { return desc; }

    AttachmentRange range;
    bool srgb = false;

private:
    RenderTargetViewDesc desc;
};

class DepthStencilView : public View {
public:
    DepthStencilView(Resource *resource, const DepthStencilViewDesc &desc) : View(resource), desc(desc) {}
    const DepthStencilViewDesc &getDesc() const { return desc; }

    AttachmentRange range;
    bool hasStencil = false;

private:
    DepthStencilViewDesc desc;
};
