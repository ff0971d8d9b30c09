// A Direct3D10Renderer on a real device (Mesa's CPU renderer, offscreen), with its tables open to
// the tests, textures and targets made directly on the device and registered in its texture table,
// and pixel read-back.
#pragma once

#include "MessageCapture.h"
#include "device/Device.h"
#include "device/DeviceContext.h"
#include "renderer/Direct3D10Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class OpenRenderer : public Direct3D10Renderer {
public:
    using Direct3D10Renderer::Direct3D10Renderer;
    using Direct3D10Renderer::blendStates;
    using Direct3D10Renderer::rasterizerStates;
    using Direct3D10Renderer::samplerStates;
    using Direct3D10Renderer::shaders;
    using Direct3D10Renderer::textures;
    using Direct3D10Renderer::vertexFormats;
    using Direct3D10Renderer::scaleBias2D;
    using Direct3D10Renderer::textVertices;

    // Takes over the references of the resource and views.
    int registerRecord(const TextureRecord &record) { return int(textures.add(record)); }
};

class RendererDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(createDevice(nullptr, CreateDeviceSingleThreaded, &device), Result::Ok);
        context = device->getImmediateContext();
        renderer = new OpenRenderer(device);
    }
    void TearDown() override {
        delete renderer;
        for (DeviceObject *object : owned) object->release();
        releaseObject(device);
    }

    DeviceCounters &counters() { return device->counters(); }
    unsigned calls(DeviceCall call) { return counters().count(call); }

    // A width x height RGBA8 texture with the given pixels (or a render target without), registered
    // with the renderer.
    int addTexture(int width, int height, const std::vector<uint32_t> &pixels, bool renderTarget = false) {
        Texture2DDesc desc;
        desc.width = uint32_t(width);
        desc.height = uint32_t(height);
        desc.format = FormatR8G8B8A8Unorm;
        desc.bindFlags = BindShaderResource | (renderTarget ? uint32_t(BindRenderTarget) : 0u);
        SubresourceData data{pixels.data(), uint32_t(width) * 4, 0};
        Texture2D *texture = nullptr;
        EXPECT_EQ(device->createTexture2D(desc, pixels.empty() ? nullptr : &data, &texture), Result::Ok);
        TextureRecord record{};
        record.resource = texture;
        EXPECT_EQ(device->createShaderResourceView(texture, nullptr, &record.shaderView), Result::Ok);
        if (renderTarget) {
            EXPECT_EQ(device->createRenderTargetView(texture, nullptr, &record.renderTargetView), Result::Ok);
        }
        record.width = width;
        record.height = height;
        record.depth = 1;
        record.arraySize = 1;
        return renderer->registerRecord(record);
    }
    int addDepthTexture(int width, int height) {
        Texture2DDesc desc;
        desc.width = uint32_t(width);
        desc.height = uint32_t(height);
        desc.format = FormatD32Float;
        desc.bindFlags = BindDepthStencil;
        Texture2D *texture = nullptr;
        EXPECT_EQ(device->createTexture2D(desc, nullptr, &texture), Result::Ok);
        TextureRecord record{};
        record.resource = texture;
        EXPECT_EQ(device->createDepthStencilView(texture, nullptr, &record.depthStencilView), Result::Ok);
        record.width = width;
        record.height = height;
        record.depth = 1;
        record.arraySize = 1;
        return renderer->registerRecord(record);
    }

    // The RGBA8 pixels of a registered texture, rows top to bottom.
    std::vector<uint32_t> readBack(int texture) {
        Texture2D *source = static_cast<Texture2D *>(renderer->textures[unsigned(texture)].resource);
        Texture2DDesc desc = source->getDesc();
        desc.usage = UsageStaging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = CpuAccessRead;
        Texture2D *staging = nullptr;
        EXPECT_EQ(device->createTexture2D(desc, nullptr, &staging), Result::Ok);
        if (!staging) return {};
        context->copyResource(staging, source);
        MappedSubresource mapped;
        std::vector<uint32_t> pixels;
        if (context->map(staging, 0, MapRead, 0, &mapped) == Result::Ok) {
            for (uint32_t y = 0; y < desc.height; y++) {
                const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<char *>(mapped.data) + y * mapped.rowPitch);
                pixels.insert(pixels.end(), row, row + desc.width);
            }
            context->unmap(staging, 0);
        }
        staging->release();
        return pixels;
    }

    // A shader from one text holding "[Vertex shader]" and "[Fragment shader]" sections.
    int addShader(const char *vertex, const char *fragment, const char *geometry = nullptr) {
        return renderer->addShader(vertex, geometry, fragment, 0, 0, 0, nullptr, nullptr, "test.shd", 0, 0, 0);
    }

    Device *device = nullptr;
    DeviceContext *context = nullptr;
    OpenRenderer *renderer = nullptr;
    std::vector<DeviceObject *> owned;
};

// Position-only vertex stage and a pixel stage of one colour constant.
constexpr const char *positionVertexShader =
    "float4 main(float2 p : Position) : SV_Position { return float4(p, 0.5, 1); }";
constexpr const char *colorPixelShader = "float4 color; float4 main() : SV_Target { return color; }";
