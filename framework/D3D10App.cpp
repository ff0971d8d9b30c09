/*
 * Opens the window, the Direct3D 10 device, the swap chain and the renderer, in that order, and
 * closes them again. What depends on the frame's size (the back buffer, its view and the depth
 * buffer) is made and released as a group, so that a resize can replace it and leave device and
 * renderer alone. The width and height fields are the size those targets are made at, so they must
 * be up to date before the group is created. A failure part of the way leaves the later pointers
 * null, and closing tests for that.
 */
#include "framework/D3D10App.h"

#include "device/Device.h"
#include "device/DeviceContext.h"
#include "device/Factory.h"
#include "device/SwapChain.h"
#include "framework/DisplaySetup.h"
#include "gui/Dialog.h"
#include "gui/DropDownList.h"
#include "gui/DropDownListener.h"
#include "images/Image.h"
#include "platform/MessageBox.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "platform/WindowGeometry.h"
#include "renderer/Direct3D10Renderer.h"

#include <cstdio>
#include <cstring>

namespace {

// Releases the DXGI objects that are only needed while the device is opened.
struct DisplayObjects {
    Factory *factory = nullptr;
    Adapter *adapter = nullptr;
    Output *output = nullptr;
    // Runs on every way out of openDevice, the early failures included, and releases in the
    // reverse of the order in which the objects were obtained.
    ~DisplayObjects() {
        releaseObject(output);
        releaseObject(adapter);
        releaseObject(factory);
    }
};

}  // namespace

// The cast holds because this class only ever sets `renderer` to null or to a Direct3D10Renderer.
Direct3D10Renderer *D3D10App::direct3DRenderer() const { return static_cast<Direct3D10Renderer *>(renderer); }

// A device cycle that failed half-way was not closed by the entry sequence.
D3D10App::~D3D10App() {
    // The qualified name states what a virtual call from a destructor would do anyway: run this
    // class's version, not that of a derived class already destroyed.
    if (window || device) D3D10App::closeDevice();
}

bool D3D10App::prepareDevice() {
    // A null renderer tells onSize and releaseFrameTargets that the device isn't fully open, so it
    // must be set before the window can report a size.
    renderer = nullptr;
    return true;
}

bool D3D10App::openDevice(DxgiFormat backFormat, DxgiFormat depthFormat, int samples, unsigned flags) {
    // Kept in fields because a later resize makes the buffers again with the same formats and
    // samples.
    backBufferFormat = backFormat;
    depthBufferFormat = depthFormat;
    sampleCount = samples;
    sampleBackBuffer = (flags & SampleBackBuffer) != 0;

    DisplayObjects display;
    if (createFactory(&display.factory) != Result::Ok) return showErrorAndFail("Couldn't create DXGIFactory");
    if (display.factory->enumAdapters(0, &display.adapter) == Result::NotFound)
        return showErrorAndFail("No adapters found");
    if (display.adapter->enumOutputs(0, &display.output) == Result::NotFound)
        return showErrorAndFail("No outputs found");
    OutputDesc outputDesc;
    display.output->getDesc(outputDesc);

    uint32_t modeCount = 0;
    // Asked twice: without an array the call only gives the number of modes, then it fills the
    // array. The elements are added in between because `reserve` makes room but creates none.
    display.output->getDisplayModeList(backBufferFormat, 0, &modeCount, nullptr);
    Array<ModeDesc> modes;
    modes.reserve(modeCount);
    for (uint32_t i = 0; i < modeCount; i++) modes.add(ModeDesc());
    display.output->getDisplayModeList(backBufferFormat, 0, &modeCount, modes.begin());
    Rational refreshRate = chooseFullscreenMode(modes.begin(), modeCount, fullscreenWidth, fullscreenHeight, *resolutionList);
    modes.release();

    char caption[256];
    std::snprintf(caption, sizeof(caption), "%s (%dx%d)", getTitle(), width, height);
    uint32_t style = fullscreen ? WindowStylePopup : WindowStyleOverlapped;
    const WindowRect workArea{outputDesc.workArea.left, outputDesc.workArea.top, outputDesc.workArea.right,
                              outputDesc.workArea.bottom};
    // Saved now because takeClientSize overwrites both fields with the size the window really got,
    // and compares that with these.
    const int wantedWidth = width, wantedHeight = height;
    WindowPlacement placement{0, 0, width, height};
    // Offscreen there is no screen to fit, whatever size the driver's pretend display has.
    if (!fullscreen && !isHeadless()) placement = placeWindow(width, height, style, workArea);
    window = createWindow("Talvo", caption, style, placement.x, placement.y, placement.width, placement.height);
    if (!window) return showErrorAndFail("Couldn't create window");
    // Must come before the swap chain and the depth buffer are described, since both take their
    // size from the fields this updates.
    takeClientSize(wantedWidth, wantedHeight);

    if (createDevice(display.adapter, CreateDeviceSingleThreaded, &device) != Result::Ok)
        return showErrorAndFail("Couldn't create D3D10 device");

    // A result of zero or less means that no usable count was found; it leaves the user's setting
    // alone and makes the swap chain step below fail. KeepSampleSetting lets a caller use a count
    // of its own without changing the setting.
    int found = findSampleCount(device, backBufferFormat, sampleCount);
    if (found > 0 && !(flags & KeepSampleSetting)) antiAliasSamples = found;
    sampleCount = found;

    SwapChainDesc desc;
    desc.bufferDesc.width = uint32_t(width);
    desc.bufferDesc.height = uint32_t(height);
    desc.bufferDesc.refreshRate = refreshRate;
    desc.bufferDesc.format = backBufferFormat;
    desc.sampleDesc.count = uint32_t(sampleCount);
    desc.sampleDesc.quality = 0;
    // Shaders may read the back buffer only if the swap chain was created for it, which
    // createFrameTargets relies on when it registers the buffer as a texture.
    desc.bufferUsage = DxgiUsageRenderTargetOutput | (sampleBackBuffer ? uint32_t(DxgiUsageShaderInput) : 0u);
    desc.bufferCount = 1;
    desc.outputWindow = window;
    desc.windowed = !fullscreen;
    desc.swapEffect = SwapEffectDiscard;
    desc.flags = SwapChainAllowModeSwitch;
    if (sampleCount <= 0 || display.factory->createSwapChain(device, desc, &swapChain) != Result::Ok)
        return showErrorAndFail("Couldn't create swapchain");
    // DXGI would otherwise watch the window and answer Alt+Enter itself; this leaves switching to
    // the program.
    display.factory->makeWindowAssociation(window, AssociationNoWindowChanges | AssociationNoAltEnter);
    // Falling back to a window is not a failure: opening goes on unless the swap chain can't be
    // resized to it.
    if (fullscreen && !fillsScreen() && !returnToWindow(workArea)) return false;

    // Tested again, because the fallback above may have left full screen. With the options dialog
    // showing, the cursor must stay visible and free.
    if (fullscreen) captureMouse(!optionsDialog->visible);

    renderer = new Direct3D10Renderer(device);
    // Needs the renderer, which registers the back buffer and is told the screen targets. On
    // failure it has already released its part through that renderer, so the renderer can then be
    // deleted.
    if (!createFrameTargets(sampleBackBuffer)) {
        delete renderer;
        renderer = nullptr;
        return false;
    }

    // The list's rows go in steps of two samples: 1 selects row 0, 2 row 1, 4 row 2 and 8 row 4.
    // Setting the field doesn't notify anyone, hence the direct call to the listener.
    antiAliasList->selected = antiAliasSamples / 2;
    if (antiAliasList->listener) antiAliasList->listener->onDropDownChanged(antiAliasList);
    return createStandardStates();
}

// The window may be smaller than asked for (shrunk to fit the screen); the frame is then made at
// the size it has, which the caption shows.
void D3D10App::takeClientSize(int wantedWidth, int wantedHeight) {
    WindowRect client;
    getClientRect(window, client);
    // Calls the base version on purpose: it only takes over the size, while this class's onSize
    // would also try to rebuild the targets. A client area starts at 0, 0, so right and bottom are
    // its width and height.
    BaseApp::onSize(client.right, client.bottom);
    if (width != wantedWidth || height != wantedHeight)
        std::fprintf(stderr, "Note: a window of %dx%d doesn't fit on the screen; it is %dx%d\n", wantedWidth,
                     wantedHeight, width, height);
}

// A screen without a mode of the size asked for is given the nearest one, and the window then
// reports that mode's size, whether or not anything made it fill the screen (an X server without a
// window manager leaves it as it was).
bool D3D10App::fillsScreen() const {
    // The fields hold the size measured just after the window was created, so a difference means
    // that the switch to full screen changed the window to another mode's size.
    WindowRect client;
    getClientRect(window, client);
    return client.right == width && client.bottom == height;
}

// The full-screen window becomes a framed one of the windowed size, centred in the work area, and
// the swap chain follows it; the settings no longer choose full screen.
bool D3D10App::returnToWindow(const WindowRect &workArea) {
    // Full screen is left first, so that the new style and position apply to an ordinary window.
    // The settings then supply the windowed width and height that the placement is computed from.
    swapChain->setFullscreenState(false, nullptr);
    returnToWindowedSettings();
    const int wantedWidth = width, wantedHeight = height;
    const WindowPlacement placement = placeWindow(width, height, WindowStyleOverlapped, workArea);
    setWindowStyle(window, WindowStyleOverlapped, placement.x, placement.y, placement.width, placement.height);
    takeClientSize(wantedWidth, wantedHeight);
    // Allowed at this point because createFrameTargets hasn't run yet: resizing requires that
    // nothing still refers to the back buffer.
    if (swapChain->resizeBuffers(1, uint32_t(width), uint32_t(height), backBufferFormat, 0) != Result::Ok)
        return showErrorAndFail("Couldn't resize swapchain");
    // Shown once the window is back, so that nothing full screen hides the message.
    showError("Couldn't switch to full screen");
    return true;
}

// Runs for each new renderer, since the handles mean something only to the renderer that gave them
// out. A missing font doesn't make it fail.
bool D3D10App::createStandardStates() {
    clampLinearSampler = renderer->addSamplerState(FilterLinear, Renderer::AddressClamp, Renderer::AddressClamp,
                                                   Renderer::AddressClamp, 0.0f, 16, 0, nullptr);
    // The default font is optional: without its file text is simply not drawn.
    FILE *fontFile = std::fopen("../Textures/Fonts/Future.font", "rb");
    mainFont = fontFile ? renderer->addFont("../Textures/Fonts/Future.dds", fontFile, clampLinearSampler) : -1;
    alphaBlendState = renderer->addBlendState(5, 6, 5, 6, 1, 1, 15, false);
    depthOffState = renderer->addDepthState(false, false, 4);
    depthReadOnlyState = renderer->addDepthState(true, false, 4);
    // Rasterizer handle 0 is what the rasterizer selection -1 binds, so "no culling" comes first.
    cullNoneState = renderer->addRasterizerState(1, 3, true, false, 0.0f, 0.0f);
    cullBackState = renderer->addRasterizerState(3, 3, true, false, 0.0f, 0.0f);
    cullFrontState = renderer->addRasterizerState(2, 3, true, false, 0.0f, 0.0f);
    return true;
}

bool D3D10App::createFrameTargets(bool registerBackBuffer) {
    // Releases whatever was made before the failing step, so the caller finds either a full set of
    // targets or none.
    auto failed = [this](const char *text) {
        releaseFrameTargets();
        return showErrorAndFail(text);
    };
    if (swapChain->getBuffer(0, &backBuffer) != Result::Ok) return failed("Couldn't get back buffer");
    if (device->createRenderTargetView(backBuffer, nullptr, &backBufferView) != Result::Ok)
        return failed("CreateRenderTargetView failed");
    if (registerBackBuffer) {
        backBufferTexture = direct3DRenderer()->registerTexture(backBuffer);
        if (backBufferTexture < 0) return failed("Couldn't register back buffer");
        // getBuffer gave one reference, which releaseFrameTargets releases itself; removing the
        // texture releases another. Without this second one the same reference would be given back
        // twice.
        backBuffer->addRef();  // the renderer's record releases one reference
    }
    if (depthBufferFormat != FormatUnknown) {
        Texture2DDesc desc;
        desc.width = uint32_t(width);
        desc.height = uint32_t(height);
        desc.format = depthBufferFormat;
        // Targets bound together must have the same number of samples, so the depth buffer follows
        // the back buffer, and its view below must be of the multisampled kind above one sample.
        desc.sampleDesc.count = uint32_t(sampleCount);
        desc.bindFlags = BindDepthStencil;
        if (device->createTexture2D(desc, nullptr, &depthBuffer) != Result::Ok)
            return failed("Couldn't create main depth buffer");
        DepthStencilViewDesc viewDesc;
        viewDesc.format = depthBufferFormat;
        viewDesc.viewDimension = sampleCount > 1 ? DsvTexture2DMS : DsvTexture2D;
        if (device->createDepthStencilView(depthBuffer, &viewDesc, &depthBufferView) != Result::Ok)
            return failed("CreateDepthStencilView failed");
    }
    DeviceContext *context = device->getImmediateContext();
    context->omSetRenderTargets(1, &backBufferView, depthBufferView);
    Viewport viewport;
    viewport.width = uint32_t(width);
    viewport.height = uint32_t(height);
    context->rsSetViewports(1, &viewport);
    // The renderer keeps these as the screen's targets, so they must be set anew each time the
    // views are replaced.
    direct3DRenderer()->setScreenTargets(backBufferView, depthBufferView);
    return true;
}

void D3D10App::releaseFrameTargets() {
    // Unbinding comes first because a bound view keeps the back buffer in use, and the swap chain
    // can't be resized while anything refers to it. The device must exist, which closeDevice
    // checks before calling.
    device->getImmediateContext()->omSetRenderTargets(0, nullptr, nullptr);
    if (renderer) {
        direct3DRenderer()->setScreenTargets(nullptr, nullptr);
        if (backBufferTexture != -1) renderer->removeTexture(backBufferTexture);
    }
    // Lets this run twice in a row, as when createFrameTargets fails and closeDevice follows,
    // without removing the texture a second time.
    backBufferTexture = -1;
    releaseObject(backBufferView);
    releaseObject(backBuffer);
    releaseObject(depthBufferView);
    releaseObject(depthBuffer);
}

// Also cleans up after an openDevice that stopped half-way. Objects go before what they were built
// on: the targets while the renderer can still drop its texture, the renderer before the device,
// and the window last because the swap chain shows its frames there.
void D3D10App::closeDevice() {
    if (device) releaseFrameTargets();
    delete renderer;
    renderer = nullptr;
    if (swapChain) {
        // DXGI doesn't allow a swap chain to be released while it is full screen.
        if (fullscreen) swapChain->setFullscreenState(false, nullptr);
        releaseObject(swapChain);
    }
    releaseObject(device);
    destroyWindow(window);
    window = nullptr;
}

// Set every frame, so a resize between frames reaches the renderer without a call of its own.
void D3D10App::beginFrame() { renderer->setScreenSize(width, height); }

// An interval of 1 waits for the next vertical blank, 0 shows the frame at once.
void D3D10App::endFrame() { swapChain->present(vSync ? 1 : 0, 0); }

void D3D10App::onSize(int newWidth, int newHeight) {
    // False while the window is still being created; the size is then only recorded, and
    // openDevice makes the targets from it.
    const bool deviceOpen = device && swapChain && renderer;
    if (deviceOpen && !Device::supportsTextureSize(newWidth, newHeight)) {
        // Refused before anything is released: frames go on at the targets' size, which the window
        // shows scaled, and that size, not the window's, is the one kept in the settings.
        char text[160];
        std::snprintf(text, sizeof(text), "Couldn't resize the frame to %dx%d: the device makes 1 to %u pixels a side",
                      newWidth, newHeight, Device::MaxTextureSize);
        showError(text);
        return;
    }
    // Must come before the buffers are resized, because the calls below take the new size from the
    // fields.
    BaseApp::onSize(newWidth, newHeight);
    if (!deviceOpen) return;
    // Releases every reference to the old back buffer, without which resizeBuffers fails.
    releaseFrameTargets();
    if (swapChain->resizeBuffers(1, uint32_t(width), uint32_t(height), backBufferFormat, 0) != Result::Ok) {
        showError("Couldn't resize swapchain");
        return;
    }
    createFrameTargets(sampleBackBuffer);
}

bool D3D10App::readBackBuffer(Image &image) {
    const char *failure;
    return readBackBuffer(image, failure);
}

bool D3D10App::readBackBuffer(Image &image, const char *&failure) {
    // Each text is set before the step it describes, so an early return needs no message of its
    // own. Both texture creations below share the second text.
    failure = "there is no frame: the frame's targets are missing";
    if (!backBuffer) return false;
    failure = "the device couldn't make a texture to copy the frame into";
    Texture2DDesc desc;
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    desc.format = backBufferFormat;
    // The processor can't map the back buffer itself, so the frame is copied into a staging
    // texture made for reading.
    desc.usage = UsageStaging;
    desc.cpuAccessFlags = CpuAccessRead;
    Texture2D *staging = nullptr;
    if (device->createTexture2D(desc, nullptr, &staging) != Result::Ok) return false;
    DeviceContext *context = device->getImmediateContext();
    // A multisampled buffer can't be copied into a texture with one sample. It is first resolved
    // into an ordinary texture, since a staging texture can't be the target of a resolve, and that
    // one is copied.
    if (sampleCount < 2) {
        context->copyResource(staging, backBuffer);
    } else {
        Texture2DDesc resolvedDesc = desc;
        resolvedDesc.usage = UsageDefault;
        resolvedDesc.cpuAccessFlags = 0;
        Texture2D *resolved = nullptr;
        if (device->createTexture2D(resolvedDesc, nullptr, &resolved) != Result::Ok) {
            releaseObject(staging);
            return false;
        }
        context->resolveSubresource(resolved, 0, backBuffer, 0, backBufferFormat);
        context->copyResource(staging, resolved);
        releaseObject(resolved);
    }
    MappedSubresource mapped;
    if (context->map(staging, 0, MapRead, 0, &mapped) != Result::Ok) {
        releaseObject(staging);
        failure = "the device couldn't map the frame's copy for reading";
        return false;
    }
    bool tenBit = backBufferFormat == FormatR10G10B10A2Unorm;
    // A failed allocation skips the loop but not the unmapping and release below.
    bool made = image.allocate(tenBit ? PixelFormat::RGB10A2 : PixelFormat::RGB8, width, height, 1, 1);
    for (int y = 0; made && y < height; y++) {
        // Rows in the mapped texture may be padded, so the source steps by `rowPitch` while the
        // picture's rows are tight: at a width of 101 a row takes 303 bytes in RGB8 and 404 in the
        // ten-bit format, whatever the pitch is.
        const uint8_t *row = static_cast<const uint8_t *>(mapped.data) + size_t(y) * mapped.rowPitch;
        uint8_t *out = image.getPixels() + size_t(y) * size_t(width) * (tenBit ? 4 : 3);
        for (int x = 0; x < width; x++) {
            if (tenBit) {
                uint32_t pixel;
                std::memcpy(&pixel, row + x * 4, 4);
                // The top two bits are the pixel's alpha; the three ten-bit colours below them are
                // kept as they are.
                pixel |= 0xC0000000u;  // opaque
                std::memcpy(out + x * 4, &pixel, 4);
            } else {
                // Keeps the first three of the pixel's four bytes in their order and drops the
                // alpha.
                std::memcpy(out + x * 3, row + x * 4, 3);
            }
        }
    }
    context->unmap(staging, 0);
    releaseObject(staging);
    failure = made ? "" : "there is no memory for the picture";
    return made;
}
