// The device: creates resources, views, states, shaders, input layouts and queries, and owns the
// immediate context that draws with them. It runs on an OpenGL 4.5 core context of its own.
#pragma once

#include "device/DeviceCounters.h"
#include "device/DeviceResources.h"
#include "device/DeviceShaders.h"
#include "device/DeviceStates.h"
#include "device/DeviceTypes.h"
#include "device/DeviceViews.h"
#include "hlsl/DeviceObject.h"
#include "hlsl/ShaderReflection.h"

#include <map>
#include <memory>
#include <string>

class Adapter;
class DeviceContext;
struct SDL_Window;

enum DeviceCreateFlags : uint32_t { CreateDeviceSingleThreaded = 0x1, CreateDeviceDebug = 0x2 };

class Device : public DeviceObject {
public:
    // Creation. Null descriptions or outputs give InvalidArgument; `initialData` (when given) has one
    // entry per subresource. Every out pointer receives an object with one reference, or null.
    Result createBuffer(const BufferDesc &desc, const SubresourceData *initialData, Buffer **buffer);
    Result createTexture1D(const Texture1DDesc &desc, const SubresourceData *initialData, Texture1D **texture);
    Result createTexture2D(const Texture2DDesc &desc, const SubresourceData *initialData, Texture2D **texture);
    Result createTexture3D(const Texture3DDesc &desc, const SubresourceData *initialData, Texture3D **texture);
    // A null description views the whole resource in its own format.
    Result createShaderResourceView(Resource *resource, const ShaderResourceViewDesc *desc, ShaderResourceView **view);
    Result createRenderTargetView(Resource *resource, const RenderTargetViewDesc *desc, RenderTargetView **view);
    Result createDepthStencilView(Resource *resource, const DepthStencilViewDesc *desc, DepthStencilView **view);
    // Every element must find its semantic in the signature, and every non-built-in input of the
    // signature must be fed by an element.
    Result createInputLayout(const InputElementDesc *elements, uint32_t count, const InputSignature *signature,
                             InputLayout **layout);
    Result createVertexShader(const ShaderCode *code, VertexShader **shader);
    Result createGeometryShader(const ShaderCode *code, GeometryShader **shader);
    Result createPixelShader(const ShaderCode *code, PixelShader **shader);
    Result createBlendState(const BlendDesc &desc, BlendState **state);
    Result createDepthStencilState(const DepthStencilDesc &desc, DepthStencilState **state);
    Result createRasterizerState(const RasterizerDesc &desc, RasterizerState **state);
    Result createSamplerState(const SamplerDesc &desc, SamplerState **state);
    Result createQuery(const QueryDesc &desc, Query **query);

    // Quality levels of `samples`-fold multisampling in `format`: 1 where supported, else 0.
    Result checkMultisampleQualityLevels(DxgiFormat format, uint32_t samples, uint32_t *levels);
    // The largest width and height of a texture, and so of the frame (what OpenGL 4.5 guarantees).
    static constexpr uint32_t MaxTextureSize = 16384;
    // Whether a 2D texture, and so a back buffer, of that size can be made: 1 to MaxTextureSize a side.
    static bool supportsTextureSize(int width, int height) {
        return width >= 1 && height >= 1 && uint32_t(width) <= MaxTextureSize && uint32_t(height) <= MaxTextureSize;
    }

    DeviceContext *getImmediateContext() { return context.get(); }
    DeviceCounters &counters() { return callCounters; }

    // The layer's own.
    void makeCurrent(SDL_Window *window);
    SDL_Window *window() const { return currentWindow; }
    unsigned nextSerial() { return ++serials; }
    // Where each varying semantic lives, the same for every stage this device makes.
    unsigned varyingLocation(const std::string &semantic);
    // OpenGL polygon-offset units for one Direct3D depth-bias unit on a depth format.
    float depthBiasScale(DxgiFormat depthFormat);
    unsigned loadSampler() const { return plainPointSampler; }
    // Takes every OpenGL error raised since the last look off the context: how many there were,
    // with the first one's code in `first` (untouched when there were none).
    unsigned takeGlErrors(unsigned &first);

    ~Device() override;

private:
    friend Result createDevice(Adapter *adapter, uint32_t flags, Device **device);
    Device() = default;
    bool start();
    Result createShader(const ShaderCode *code, ShaderStage stage, Shader *shader, DeviceCall call);

    SDL_Window *ownWindow = nullptr;
    void *ownWindowHandle = nullptr;
    void *glContext = nullptr;
    SDL_Window *currentWindow = nullptr;
    std::unique_ptr<DeviceContext> context;
    DeviceCounters callCounters;
    std::map<std::string, unsigned> varyingLocations;
    std::map<uint32_t, float> depthBiasScales;
    unsigned plainPointSampler = 0;
    bool anisotropicSampling = false;  // the driver's anisotropic filtering is used
    unsigned serials = 0;
};

// Makes a device on an adapter (null: the default one).
Result createDevice(Adapter *adapter, uint32_t flags, Device **device);
