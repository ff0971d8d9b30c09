// The application layer on the Direct3D-10-style device: it makes the window, the device, the swap
// chain and the renderer for each device cycle, with the standard states and the font every
// application draws with, presents frames, follows resizes and reads the back buffer back.
#pragma once

#include "framework/BaseApp.h"
#include "device/DeviceTypes.h"

class DepthStencilView;
class Device;
class Direct3D10Renderer;
class RenderTargetView;
class SwapChain;
class Texture2D;

enum OpenDeviceFlags : unsigned {
    KeepSampleSetting = 0x1,  // the sample count found is not written back to the setting
    SampleBackBuffer = 0x2,   // the back buffer is also a texture of the renderer
};

class D3D10App : public BaseApp {
public:
    ~D3D10App() override;
    bool prepareDevice() override;
    using BaseApp::openDevice;
    // Every failure is reported in a message box; the program then ends.
    bool openDevice(DxgiFormat backBufferFormat, DxgiFormat depthBufferFormat, int samples, unsigned flags);
    void closeDevice() override;
    void beginFrame() override;
    void endFrame() override;
    // A size the device can't make is refused, shown in a message, before anything is released: the
    // frame goes on at the size it has. When the targets can't be made again after their release the
    // failure is shown and no frame is drawn until a later resize makes them.
    void onSize(int width, int height) override;
    bool canDrawFrame() const override { return backBufferView != nullptr; }
    // The back buffer as an RGB8 image (RGB10A2 for a 10-bit one), rows top to bottom; false while
    // there is none.
    bool readBackBuffer(Image &image) override;
    // The same, with why it failed in `failure`, for the caller to name in its message.
    bool readBackBuffer(Image &image, const char *&failure);

    // All of them or none: every failure is shown and what was made is released again.
    bool createFrameTargets(bool registerBackBuffer);
    // Also takes them from the renderer, which then has no screen targets.
    void releaseFrameTargets();

    Device *device = nullptr;
    SwapChain *swapChain = nullptr;
    Texture2D *backBuffer = nullptr;
    RenderTargetView *backBufferView = nullptr;
    Texture2D *depthBuffer = nullptr;
    DepthStencilView *depthBufferView = nullptr;
    int backBufferTexture = -1;
    DxgiFormat backBufferFormat = FormatUnknown;
    DxgiFormat depthBufferFormat = FormatUnknown;  // none: no main depth buffer
    int sampleCount = 1;
    bool sampleBackBuffer = false;  // openDevice's flag, for the targets each resize makes

private:
    Direct3D10Renderer *direct3DRenderer() const;
    // The window's client size becomes the frame's; a window smaller than wanted says so on
    // standard error.
    void takeClientSize(int wantedWidth, int wantedHeight);
    // Whether the window switched to full screen has the size asked for.
    bool fillsScreen() const;
    // Leaves a full screen that didn't take for a window, with the message "Couldn't switch to full
    // screen"; false, after a message, when the swap chain can't follow.
    bool returnToWindow(const WindowRect &workArea);
    bool createStandardStates();
};
