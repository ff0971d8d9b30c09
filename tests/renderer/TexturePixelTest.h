// Texture tests on the device: a full-viewport quad shaded by a test pixel shader into a fresh RGBA8
// target, read back texel by texel, and files in the test's temporary folder.
#pragma once

#include "RendererDeviceTest.h"

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <string>
#include <vector>

class TexturePixelTest : public RendererDeviceTest {
protected:
    void SetUp() override {
        RendererDeviceTest::SetUp();
        ASSERT_EQ(renderer->addRasterizerState(CullNone, FillSolid, false, false, 0, 0), 0);
        depthOff = renderer->addDepthState(false, false, ComparisonLessEqual);
        static const float corners[8] = {-1, -1, -1, 1, 1, -1, 1, 1};
        quad = renderer->addVertexBuffer(sizeof(corners), BufferStatic, corners);
        pointSampler = renderer->addSamplerState(FilterNearest, Renderer::AddressClamp, Renderer::AddressClamp,
                                                 Renderer::AddressClamp, 0, 1, 0, nullptr);
    }

    // Tests run side by side in processes of their own: each process names its files apart.
    static std::string tempPath(const char *name) {
        return ::testing::TempDir() + "qv" + std::to_string(getpid()) + "_" + name;
    }

    // Shades a new width x height RGBA8 target with `pixelShader`, which reads the texture "Tex"
    // (slice -1: all of it) through the point sampler "Filter"; `select` sets further constants.
    std::vector<uint32_t> shade(const char *pixelShader, int texture, int width, int height, int slice = -1,
                                const std::function<void()> &select = nullptr) {
        int shader = addShader(positionVertexShader, pixelShader);
        EXPECT_GE(shader, 0);
        if (shader < 0) return {};
        int target = renderer->addRenderTarget(width, height, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        drawShaded(shader, texture, slice, select);
        return readTexels(target);
    }

    // The draw of shade into the targets that are bound, with a shader made by addShader.
    void drawShaded(int shader, int texture, int slice = -1, const std::function<void()> &select = nullptr) {
        const VertexAttribute position[] = {{0, AttributePosition, AttributeFloat, 2}};
        int format = renderer->addVertexFormat(position, 1, shader);
        renderer->reset(ResetAll);
        renderer->setShader(shader);
        if (slice < 0) renderer->setTexture("Tex", texture);
        else renderer->setTextureArraySlice("Tex", texture, slice);
        renderer->setSamplerState("Filter", pointSampler);
        if (select) select();
        renderer->setVertexFormat(format);
        renderer->setVertexBuffer(0, quad);
        renderer->setDepthState(depthOff);
        renderer->apply();
        renderer->drawArrays(PrimTriangleStrip, 0, 4);
    }

    // The texels of one subresource of a 2D texture of 4-byte texels, rows top to bottom.
    std::vector<uint32_t> readTexels(int texture, uint32_t subresource = 0) {
        Texture2D *source = static_cast<Texture2D *>(renderer->getTextureResource(texture));
        if (!source) return {};
        Texture2DDesc desc = source->getDesc();
        desc.usage = UsageStaging;
        desc.bindFlags = 0;
        desc.miscFlags = 0;
        desc.cpuAccessFlags = CpuAccessRead;
        Texture2D *staging = nullptr;
        EXPECT_EQ(device->createTexture2D(desc, nullptr, &staging), Result::Ok);
        if (!staging) return {};
        context->copyResource(staging, source);
        std::vector<uint32_t> texels;
        MappedSubresource mapped;
        if (context->map(staging, subresource, MapRead, 0, &mapped) == Result::Ok) {
            uint32_t mip = subresource % staging->shape().mipLevels;
            uint32_t width = staging->shape().mipWidth(mip), height = staging->shape().mipHeight(mip);
            for (uint32_t y = 0; y < height; y++) {
                const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<char *>(mapped.data) + y * mapped.rowPitch);
                texels.insert(texels.end(), row, row + width);
            }
            context->unmap(staging, subresource);
        }
        staging->release();
        return texels;
    }

    // A new RGBA8 target, bound and cleared to black, with a 2D space of its size in pixels.
    int clearedTarget(int width, int height) {
        int texture = renderer->addRenderTarget(width, height, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
        renderer->bindRenderTargets(&texture, 1, -1, -1, nullptr);
        const float black[4] = {0, 0, 0, 0};
        renderer->clear(true, false, false, black, 1, 0);
        renderer->set2DTransform(0, float(width), 0, float(height));
        return texture;
    }

    // The texels of a 2D texture as rows of one character each.
    std::string texelMap(int texture, const std::function<char(uint32_t)> &letter) {
        std::vector<uint32_t> texels = readTexels(texture);
        int width = renderer->textures[unsigned(texture)].width;
        std::string rows;
        for (size_t i = 0; i < texels.size(); i++) {
            rows += letter(texels[i]);
            if ((i + 1) % size_t(width) == 0) rows += '\n';
        }
        return rows;
    }

    int depthOff = -1, quad = -1, pointSampler = -1;
};

// RGBA8 texels as the device stores them: red in the low byte.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return r | g << 8 | b << 16 | a << 24; }
// A texel as a letter of texelMap: 'r' for opaque red, 'g' for opaque green, '.' for anything else.
inline char redOrGreen(uint32_t texel) { return texel == rgba(255, 0, 0) ? 'r' : texel == rgba(0, 255, 0) ? 'g' : '.'; }
