// The immutable pipeline states: sampler, blend, depth-stencil and rasterizer. Each keeps its
// description; the context turns them into OpenGL state when it draws.
#pragma once

#include "device/DeviceTypes.h"
#include "hlsl/DeviceObject.h"

class SamplerState : public DeviceObject {
public:
    explicit SamplerState(const SamplerDesc &desc) : desc(desc) {}
    const SamplerDesc &getDesc() const { return desc; }

    unsigned glSampler = 0;  // the layer's own OpenGL sampler object

protected:
    ~SamplerState() override;

private:
    SamplerDesc desc;
};

class BlendState : public DeviceObject {
public:
    explicit BlendState(const BlendDesc &desc) : desc(desc) {}
    const BlendDesc &getDesc() const { return desc; }

private:
    BlendDesc desc;
};

class DepthStencilState : public DeviceObject {
public:
    explicit DepthStencilState(const DepthStencilDesc &desc) : desc(desc) {}
    const DepthStencilDesc &getDesc() const { return desc; }

private:
    DepthStencilDesc desc;
};

class RasterizerState : public DeviceObject {
public:
    explicit RasterizerState(const RasterizerDesc &desc) : desc(desc) {}
    const RasterizerDesc &getDesc() const { return desc; }

private:
    RasterizerDesc desc;
};

// A GPU query. The event query tells when the device has finished the work issued before its end; a
// timestamp query records the GPU clock when the work before its end is done; a timestamp-disjoint
// query brackets timestamps and gives their frequency.
class Query : public DeviceObject {
public:
    explicit Query(const QueryDesc &desc) : desc(desc) {}
    const QueryDesc &getDesc() const { return desc; }

    void *glFence = nullptr;  // the layer's own: the fence of the last end() (event, disjoint)
    unsigned glQuery = 0;     // the layer's own OpenGL query object (timestamp)
    bool ended = false;

protected:
    ~Query() override;

private:
    QueryDesc desc;
};
