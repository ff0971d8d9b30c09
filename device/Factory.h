// DXGI's factory, adapter and output: the one adapter is the OpenGL device, the outputs are SDL's
// displays with their display modes. The factory makes swap chains for windows.
#pragma once

#include "device/DeviceTypes.h"
#include "hlsl/DeviceObject.h"
#include "platform/PlatformWindow.h"

#include <vector>

class Device;
class SwapChain;

struct Rational {
    uint32_t numerator = 0;
    uint32_t denominator = 1;
};

struct ModeDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    Rational refreshRate;
    DxgiFormat format = FormatUnknown;
    uint32_t scanlineOrdering = 0;  // unspecified
    uint32_t scaling = 0;           // unspecified
};

struct OutputDesc {
    char deviceName[32] = {};
    Rect desktopCoordinates;
    Rect workArea;  // the desktop less task bars and docks
    bool attachedToDesktop = true;
    int displayIndex = 0;
};

struct AdapterDesc {
    char description[128] = {};
    uint32_t vendorId = 0;
};

enum SwapEffect : uint32_t { SwapEffectDiscard = 0, SwapEffectSequential = 1 };
enum DxgiUsage : uint32_t { DxgiUsageShaderInput = 0x10, DxgiUsageRenderTargetOutput = 0x20 };
enum SwapChainFlags : uint32_t { SwapChainAllowModeSwitch = 0x2 };
enum WindowAssociationFlags : uint32_t { AssociationNoWindowChanges = 0x1, AssociationNoAltEnter = 0x2, AssociationNoPrintScreen = 0x4 };

struct SwapChainDesc {
    ModeDesc bufferDesc;
    SampleDesc sampleDesc;
    uint32_t bufferUsage = DxgiUsageRenderTargetOutput;
    uint32_t bufferCount = 1;
    WindowHandle outputWindow = nullptr;
    bool windowed = true;
    SwapEffect swapEffect = SwapEffectDiscard;
    uint32_t flags = 0;
};

class Output : public DeviceObject {
public:
    explicit Output(int displayIndex) : displayIndex(displayIndex) {}
    Result getDesc(OutputDesc &desc) const;
    // With modes null, *count receives the number of modes in `format`; otherwise up to *count modes
    // are written and *count becomes the number written. Modes come sorted by size, then refresh rate.
    Result getDisplayModeList(DxgiFormat format, uint32_t flags, uint32_t *count, ModeDesc *modes) const;

private:
    int displayIndex;
};

class Adapter : public DeviceObject {
public:
    Result getDesc(AdapterDesc &desc) const;
    // NotFound past the last display.
    Result enumOutputs(uint32_t index, Output **output);
};

class Factory : public DeviceObject {
public:
    Result enumAdapters(uint32_t index, Adapter **adapter);  // one adapter: index 0
    Result createSwapChain(Device *device, const SwapChainDesc &desc, SwapChain **swapChain);
    // Records which of the window changes DXGI would make itself are unwanted; this layer never makes
    // any (Alt+Enter and resizing are the application's), so the flags are only kept.
    Result makeWindowAssociation(WindowHandle window, uint32_t flags);
    uint32_t windowAssociationFlags() const { return associationFlags; }

private:
    uint32_t associationFlags = 0;
};

// Starts video if needed and makes a factory.
Result createFactory(Factory **factory);
