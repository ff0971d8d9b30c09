// What the device tests share: a device on Mesa's CPU renderer, the compiler tests' compilation and
// kept objects, small render targets and reading their pixels back.
#pragma once

#include "device/Device.h"
#include "device/DeviceContext.h"
#include "tests/hlsl/HlslTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Fixture that gives each test its own device and immediate context. The helpers report a failed
// creation through EXPECT and still return, so a test that dereferences a result has to check it
// first. Most of what they create goes through keep(), so tests do not release it themselves.
class DeviceTest : public CompileTest {
protected:
    void SetUp() override {
        // A failed creation returns from SetUp at once and leaves context null, which is why
        // TearDown tests it before use.
        ASSERT_EQ(createDevice(nullptr, CreateDeviceSingleThreaded, &device), Result::Ok);
        context = device->getImmediateContext();
    }
    void TearDown() override {
        // The inherited cleanup runs while the device and context still exist. The context's
        // bindings are cleared next, and the device goes last. The context has no release of its
        // own here.
        CompileTest::TearDown();
        if (context) context->clearState();
        releaseObject(device);
    }
    VertexShader *vertexShader(const std::string &source) {
        VertexShader *shader = nullptr;
        // When compilation yields no code, creation is skipped and shader stays null. drawPixel
        // relies on that to give up early.
        ShaderCode *code = compile(source, "vs_4_0");
        if (code) {
            EXPECT_EQ(device->createVertexShader(code, &shader), Result::Ok);
        }
        // Remembered because an input layout is checked against the vertex shader's input
        // signature. bindPositions reads it, so call that after creating the vertex shader it is
        // meant for. Geometry and pixel shaders leave this field alone.
        lastVertexCode = code;
        return keep(shader);
    }
    GeometryShader *geometryShader(const std::string &source) {
        GeometryShader *shader = nullptr;
        ShaderCode *code = compile(source, "gs_4_0");
        if (code) {
            EXPECT_EQ(device->createGeometryShader(code, &shader), Result::Ok);
        }
        return keep(shader);
    }
    PixelShader *pixelShader(const std::string &source) {
        PixelShader *shader = nullptr;
        ShaderCode *code = compile(source, "ps_4_0");
        if (code) {
            EXPECT_EQ(device->createPixelShader(code, &shader), Result::Ok);
        }
        return keep(shader);
    }

    Texture2D *texture2D(uint32_t width, uint32_t height, DxgiFormat format, uint32_t bindFlags, uint32_t samples = 1,
                         const SubresourceData *data = nullptr) {
        // Fields not set here, such as the mip count and array size, keep the defaults of
        // Texture2DDesc.
        Texture2DDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format = format;
        desc.sampleDesc.count = samples;
        desc.bindFlags = bindFlags;
        Texture2D *texture = nullptr;
        EXPECT_EQ(device->createTexture2D(desc, data, &texture), Result::Ok);
        return keep(texture);
    }
    RenderTargetView *targetView(Resource *resource) {
        RenderTargetView *view = nullptr;
        EXPECT_EQ(device->createRenderTargetView(resource, nullptr, &view), Result::Ok);
        return keep(view);
    }
    ShaderResourceView *shaderView(Resource *resource, const ShaderResourceViewDesc *desc = nullptr) {
        ShaderResourceView *view = nullptr;
        EXPECT_EQ(device->createShaderResourceView(resource, desc, &view), Result::Ok);
        return keep(view);
    }
    Buffer *buffer(uint32_t bytes, uint32_t bindFlags, const void *data, Usage usage = UsageDefault) {
        BufferDesc desc;
        desc.byteWidth = bytes;
        desc.usage = usage;
        desc.bindFlags = bindFlags;
        // Direct3D accepts a dynamic buffer only with CPU write access; the other usages ask for
        // no CPU access here.
        desc.cpuAccessFlags = usage == UsageDynamic ? uint32_t(CpuAccessWrite) : 0u;
        SubresourceData initial{data, 0, 0};
        Buffer *made = nullptr;
        // Null data means a buffer without initial contents. The two zero pitches in initial have
        // no meaning for a buffer.
        EXPECT_EQ(device->createBuffer(desc, data ? &initial : nullptr, &made), Result::Ok);
        return keep(made);
    }
    // Direct3D 11 wants constant buffer sizes in multiples of 16 bytes, so pad the data: a single
    // float is passed as four floats with a size of 16.
    Buffer *constants(const void *data, uint32_t bytes) { return buffer(bytes, BindConstantBuffer, data); }

    // Binds `target` alone with a viewport over all of it.
    void bindTarget(RenderTargetView *view, DepthStencilView *depth, uint32_t width, uint32_t height) {
        // A null view binds zero colour targets, which leaves a pass that writes depth alone.
        context->omSetRenderTargets(view ? 1 : 0, &view, depth);
        Viewport viewport;
        viewport.width = width;
        viewport.height = height;
        context->rsSetViewports(1, &viewport);
    }

    // Copies a texture's top mip into a staging texture and returns its bytes, rows top to bottom.
    std::vector<unsigned char> readBack(Texture2D *texture) {
        // Starting from the source's own description keeps size and format equal, as a copy
        // between textures needs. Staging textures may not have bind flags, and CPU read access is
        // what permits the map below.
        Texture2DDesc desc = texture->getDesc();
        desc.usage = UsageStaging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = CpuAccessRead;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.miscFlags = 0;
        Texture2D *staging = nullptr;
        EXPECT_EQ(device->createTexture2D(desc, nullptr, &staging), Result::Ok);
        if (!staging) return {};
        // The null box copies the whole of subresource 0 to the origin of the staging texture.
        context->copySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, nullptr);
        MappedSubresource mapped;
        EXPECT_EQ(context->map(staging, 0, MapRead, 0, &mapped), Result::Ok);
        // The length is the mapped depthPitch, so any padding between rows comes along with the
        // pixels. The copy is made before unmap because the mapped pointer is valid only until
        // then.
        std::vector<unsigned char> bytes(static_cast<unsigned char *>(mapped.data),
                                         static_cast<unsigned char *>(mapped.data) + mapped.depthPitch);
        context->unmap(staging, 0);
        // Released directly instead of being kept, so repeated reads in one test do not pile up
        // staging textures.
        staging->release();
        return bytes;
    }

    // A pass-through vertex stage for float2 positions in clip space.
    VertexShader *positionShader() {
        // Depth 0.5 with w = 1 lies inside Direct3D's 0 to 1 clip range, so the depth never clips
        // the geometry.
        return vertexShader("float4 main(float2 p : Position) : SV_Position { return float4(p, 0.5, 1); }");
    }
    // Vertex buffer and layout for float2 clip-space positions.
    void bindPositions(const std::vector<float> &xy, PrimitiveTopology topology) {
        Buffer *vertices = buffer(uint32_t(xy.size() * sizeof(float)), BindVertexBuffer, xy.data());
        InputElementDesc element;
        element.semanticName = "Position";
        element.format = FormatR32G32Float;
        InputSignature *signature = nullptr;
        // ASSERT_EQ needs a function returning void, and it leaves only this function: a caller
        // continues with whatever was bound before.
        ASSERT_EQ(getInputSignature(lastVertexCode, &signature), Result::Ok);
        keep(signature);
        InputLayout *layout = nullptr;
        ASSERT_EQ(device->createInputLayout(&element, 1, signature, &layout), Result::Ok);
        keep(layout);
        // One vertex is two 4-byte floats, hence 8 bytes; six floats make three vertices.
        uint32_t stride = 8, offset = 0;
        context->iaSetInputLayout(layout);
        context->iaSetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->iaSetPrimitiveTopology(topology);
    }

    // Draws a full-target triangle with `pixelSource` into a 2x2 float target and returns pixel 0.
    std::vector<float> drawPixel(const std::string &pixelSource, const std::vector<Buffer *> &buffers,
                                 const std::vector<ShaderResourceView *> &views, const char *vertexSource = nullptr) {
        Texture2D *target = texture2D(2, 2, FormatR32G32B32A32Float, BindRenderTarget);
        bindTarget(targetView(target), nullptr, 2, 2);
        // Whichever source is used, the shader must take a float2 Position, since bindPositions
        // always describes that layout.
        VertexShader *vertex = vertexSource ? vertexShader(vertexSource) : positionShader();
        PixelShader *pixel = pixelShader(pixelSource);
        if (!vertex || !pixel) return {};
        // The corners (-1, -1), (-1, 3) and (3, -1) enclose the clip square from -1 to 1: the long
        // edge runs along x + y = 2 and just touches its corner (1, 1). One triangle thus covers
        // all four pixels with no inner edge.
        bindPositions({-1, -1, -1, 3, 3, -1}, TopologyTriangleList);
        RasterizerDesc desc;
        // Without culling the winding of the triangle does not matter.
        desc.cullMode = CullNone;
        RasterizerState *state = nullptr;
        device->createRasterizerState(desc, &state);
        context->rsSetState(keep(state));
        context->vsSetShader(vertex);
        context->psSetShader(pixel);
        // Only pixel stage slots are set here, so a test can bind vertex stage constants before
        // calling drawPixel and they stay in effect.
        context->psSetConstantBuffers(0, uint32_t(buffers.size()), buffers.data());
        context->psSetShaderResources(0, uint32_t(views.size()), views.data());
        context->draw(3, 0);
        std::vector<unsigned char> bytes = readBack(target);
        std::vector<float> pixel0(4);
        // Pixel 0 is the top left one; its four 32-bit floats are the first 16 bytes.
        std::memcpy(pixel0.data(), bytes.data(), 16);
        return pixel0;
    }
    ShaderResourceView *solidTexture(const unsigned char rgba[4]) {
        unsigned char texels[16];
        for (int i = 0; i < 16; i++) texels[i] = rgba[i % 4];
        // Two texels of 4 bytes give a row pitch of 8, and two rows give 16 bytes in total.
        SubresourceData data{texels, 8, 16};
        return shaderView(texture2D(2, 2, FormatR8G8B8A8Unorm, BindShaderResource, 1, &data));
    }

    Device *device = nullptr;
    DeviceContext *context = nullptr;
    ShaderCode *lastVertexCode = nullptr;
};
