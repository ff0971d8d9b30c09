// The swap chain of a window: one back buffer, a texture the device renders into (and may sample),
// shown by present, which blits it to the window upside down (texture row 0 is the top of the image,
// the window's row 0 its bottom) and swaps with the requested sync interval.
#pragma once

#include "device/DeviceResources.h"
#include "device/DeviceTypes.h"
#include "device/Factory.h"
#include "hlsl/DeviceObject.h"

class Device;

class SwapChain : public DeviceObject {
public:
    // The back buffer as a 2D texture, with a new reference for the caller.
    Result getBuffer(uint32_t index, Texture2D **texture);
    // Sync interval 0 shows at once, 1 waits for the vertical blank.
    Result present(uint32_t syncInterval, uint32_t flags);
    // Makes a new back buffer of the given size (0: the window's client size) and format (0: keep);
    // references to the old one stay valid but no longer reach the window. On failure the old one
    // and the old description stay.
    Result resizeBuffers(uint32_t bufferCount, uint32_t width, uint32_t height, DxgiFormat format, uint32_t flags);
    Result setFullscreenState(bool fullscreen, Output *target);
    Result getFullscreenState(bool *fullscreen, Output **target);
    Result getDesc(SwapChainDesc &desc) const;

    ~SwapChain() override;

private:
    friend class Factory;
    SwapChain(Device *device, const SwapChainDesc &desc);
    Result createBackBuffer(SwapChainDesc wanted);

    Device *device;
    SwapChainDesc desc;
    Texture2D *backBuffer = nullptr;
    Texture2D *resolveBuffer = nullptr;  // single-sampled copy of a multisampled back buffer
    unsigned readFramebuffer = 0;
    int swapInterval = -1;
    bool fullscreen = false;
};
