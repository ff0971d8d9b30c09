// Device resources: buffers and 1D, 2D and 3D textures. Each keeps its description and its OpenGL
// object; staging resources live in client memory only, so the CPU can map them.
#pragma once

#include "device/DeviceTypes.h"
#include "hlsl/DeviceObject.h"

#include <vector>

class Resource : public DeviceObject {
public:
    ResourceDimension getType() const { return dimension; }

    // The layer's own: OpenGL object name (0 for staging resources) and texture target.
    unsigned glName = 0;
    unsigned glTarget = 0;
    // Client copy: the bytes of a staging resource, or of a constant buffer, which shaders read from
    // here; `version` grows with every change so that uploads happen only after one.
    std::vector<unsigned char> clientBytes;
    unsigned version = 0;
    unsigned serial = 0;  // unique among the device's resources

protected:
    explicit Resource(ResourceDimension dimension) : dimension(dimension) {}
    ~Resource() override;

private:
    ResourceDimension dimension;
};

class Buffer : public Resource {
public:
    explicit Buffer(const BufferDesc &desc) : Resource(ResourceBuffer), desc(desc) {}
    const BufferDesc &getDesc() const { return desc; }
    bool isClientSide() const { return desc.usage == UsageStaging || (desc.bindFlags & BindConstantBuffer); }

    unsigned glVersion = 0;  // the client version last copied into the OpenGL buffer

private:
    BufferDesc desc;
};

// What textures of every kind share: size, levels, slices and format, for subresource arithmetic.
struct TextureShape {
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipLevels = 1, arraySize = 1, samples = 1;
    DxgiFormat format = FormatUnknown;
    Usage usage = UsageDefault;
    uint32_t bindFlags = 0, cpuAccessFlags = 0, miscFlags = 0;

    uint32_t subresourceCount() const { return mipLevels * arraySize; }
    uint32_t mipWidth(uint32_t mip) const { return width >> mip ? width >> mip : 1; }
    uint32_t mipHeight(uint32_t mip) const { return height >> mip ? height >> mip : 1; }
    uint32_t mipDepth(uint32_t mip) const { return depth >> mip ? depth >> mip : 1; }
};

class Texture : public Resource {
public:
    const TextureShape &shape() const { return textureShape; }

    // Byte offset of each subresource in `clientBytes` (staging textures) and the tight pitches.
    std::vector<size_t> clientOffsets;

protected:
    Texture(ResourceDimension dimension, const TextureShape &shape) : Resource(dimension), textureShape(shape) {}

private:
    TextureShape textureShape;
};

class Texture1D : public Texture {
public:
    Texture1D(const Texture1DDesc &desc, const TextureShape &shape) : Texture(ResourceTexture1D, shape), desc(desc) {}
    const Texture1DDesc &getDesc() const { return desc; }

private:
    Texture1DDesc desc;
};

class Texture2D : public Texture {
public:
    Texture2D(const Texture2DDesc &desc, const TextureShape &shape) : Texture(ResourceTexture2D, shape), desc(desc) {}
    const Texture2DDesc &getDesc() const { return desc; }

private:
    Texture2DDesc desc;
};

class Texture3D : public Texture {
public:
    Texture3D(const Texture3DDesc &desc, const TextureShape &shape) : Texture(ResourceTexture3D, shape), desc(desc) {}
    const Texture3DDesc &getDesc() const { return desc; }

private:
    Texture3DDesc desc;
};
