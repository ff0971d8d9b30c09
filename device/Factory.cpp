/*
 * Walks from the factory to the adapter, its outputs and their display modes, and builds swap
 * chains for windows. `createFactory` starts SDL video first, which the display queries further
 * down depend on. Calls that hand out an object reject a null result pointer, and otherwise store
 * either the new object or null, so callers can test the pointer as well as the result. Start
 * steps can be refused through `isStartStepRefused`, which then looks to the caller like an
 * ordinary failure.
 */
#include "device/Factory.h"

#include "device/Device.h"
#include "device/StartRefusal.h"
#include "device/SwapChain.h"
#include "platform/VideoSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

// A refused step short-circuits the test, so video is not started in that case.
Result createFactory(Factory **factory) {
    if (!factory) return Result::InvalidArgument;
    *factory = !isStartStepRefused(StartStep::CreateFactory) && startVideoSystem() ? new Factory : nullptr;
    return *factory ? Result::Ok : Result::Failed;
}

// Callers can count up from 0 until NotFound, which comes at index 1.
Result Factory::enumAdapters(uint32_t index, Adapter **adapter) {
    if (!adapter) return Result::InvalidArgument;
    *adapter = index == 0 && !isStartStepRefused(StartStep::EnumAdapters) ? new Adapter : nullptr;
    return *adapter ? Result::Ok : Result::NotFound;
}

Result Factory::makeWindowAssociation(WindowHandle, uint32_t flags) {
    associationFlags = flags;
    return Result::Ok;
}

Result Factory::createSwapChain(Device *device, const SwapChainDesc &desc, SwapChain **swapChain) {
    if (!swapChain) return Result::InvalidArgument;
    *swapChain = nullptr;
    if (!device || !sdlWindowOf(desc.outputWindow) || desc.bufferCount < 1 || desc.sampleDesc.quality != 0 ||
        (desc.sampleDesc.count != 1 && desc.sampleDesc.count != 4))
        return Result::InvalidArgument;
    // From here on each failure must release `made`; `*swapChain` stays null until all steps have
    // succeeded.
    SwapChain *made = new SwapChain(device, desc);
    if (made->createBackBuffer(desc) != Result::Ok) {
        made->release();
        return Result::Failed;
    }
    // Fullscreen comes last, when the back buffer already exists.
    if (!desc.windowed && made->setFullscreenState(true, nullptr) != Result::Ok) {
        made->release();
        return Result::Failed;
    }
    *swapChain = made;
    return Result::Ok;
}

Result Adapter::getDesc(AdapterDesc &desc) const {
    desc = AdapterDesc{};
    // The description was just zeroed and the last byte is never written, so the text stays
    // terminated.
    std::strncpy(desc.description, "OpenGL 4.5 device", sizeof(desc.description) - 1);
    return Result::Ok;
}

Result Adapter::enumOutputs(uint32_t index, Output **output) {
    if (!output) return Result::InvalidArgument;
    const bool exists = int(index) < SDL_GetNumVideoDisplays() && !isStartStepRefused(StartStep::EnumOutputs);
    *output = exists ? new Output(int(index)) : nullptr;
    return *output ? Result::Ok : Result::NotFound;
}

Result Output::getDesc(OutputDesc &desc) const {
    desc = OutputDesc{};
    SDL_Rect bounds, usable;
    if (SDL_GetDisplayBounds(displayIndex, &bounds) != 0) return Result::Failed;
    // Without a usable area, the work area falls back to the whole display.
    if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) usable = bounds;
    const char *name = SDL_GetDisplayName(displayIndex);
    std::strncpy(desc.deviceName, name ? name : "display", sizeof(desc.deviceName) - 1);
    desc.desktopCoordinates = Rect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    desc.workArea = Rect{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    desc.displayIndex = displayIndex;
    return Result::Ok;
}

Result Output::getDisplayModeList(DxgiFormat format, uint32_t, uint32_t *count, ModeDesc *modes) const {
    if (!count) return Result::InvalidArgument;
    std::vector<ModeDesc> found;
    int total = SDL_GetNumDisplayModes(displayIndex);
    for (int i = 0; i < total; i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(displayIndex, i, &mode) != 0) continue;
        ModeDesc desc;
        desc.width = uint32_t(mode.w);
        desc.height = uint32_t(mode.h);
        // SDL reports 0 for an unknown refresh rate; 60 stands in for it.
        desc.refreshRate = Rational{uint32_t(mode.refresh_rate > 0 ? mode.refresh_rate : 60), 1};
        desc.format = format;
        // SDL may list one size and rate once per pixel format. Since every mode gets the caller's
        // format, those would be duplicates.
        bool seen = std::any_of(found.begin(), found.end(), [&](const ModeDesc &other) {
            return other.width == desc.width && other.height == desc.height && other.refreshRate.numerator == desc.refreshRate.numerator;
        });
        if (!seen) found.push_back(desc);
    }
    std::sort(found.begin(), found.end(), [](const ModeDesc &a, const ModeDesc &b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refreshRate.numerator < b.refreshRate.numerator;
    });
    if (!modes) {
        *count = uint32_t(found.size());
        return Result::Ok;
    }
    uint32_t written = std::min(*count, uint32_t(found.size()));
    std::copy(found.begin(), found.begin() + written, modes);
    *count = written;
    // A short array is still filled: with 10 modes found and room for 4, the 4 smallest are
    // written, `*count` is 4 and the result is Failed.
    return written < found.size() ? Result::Failed : Result::Ok;
}
