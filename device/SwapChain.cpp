/*
 * Renders into an offscreen texture and copies it to an SDL window on present. The stored
 * description is the state everything shares: it names the window, gives the blit its source size
 * and is the base for each resize. A multisampled back buffer has a single-sampled partner, which
 * present fills first and then shows. Present issues raw OpenGL calls and ends by having the
 * context invalidate its state.
 */
#include "device/SwapChain.h"

#include "device/Device.h"
#include "device/DeviceContext.h"
#include "device/StartRefusal.h"

#include <SDL.h>
#include <epoxy/gl.h>

SwapChain::SwapChain(Device *owner, const SwapChainDesc &description) : device(owner), desc(description) {
    device->addRef();
    glCreateFramebuffers(1, &readFramebuffer);
}

SwapChain::~SwapChain() {
    // Fullscreen is left first, while the description still names the window; the device reference
    // goes last, after the textures and the framebuffer.
    if (fullscreen) setFullscreenState(false, nullptr);
    releaseObject(backBuffer);
    releaseObject(resolveBuffer);
    glDeleteFramebuffers(1, &readFramebuffer);
    device->release();
}

// The new buffers are made before the old ones go, so a size the device can't make leaves the
// swap chain as it was.
Result SwapChain::createBackBuffer(SwapChainDesc wanted) {
    SDL_Window *window = sdlWindowOf(wanted.outputWindow);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A zero dimension takes the window's, and at least 1, since a texture can't be empty: 0 x 720
    // in a 1280 x 800 window becomes 1280 x 720.
    if (wanted.bufferDesc.width == 0) wanted.bufferDesc.width = uint32_t(width > 0 ? width : 1);
    if (wanted.bufferDesc.height == 0) wanted.bufferDesc.height = uint32_t(height > 0 ? height : 1);
    Texture2DDesc texture;
    texture.width = wanted.bufferDesc.width;
    texture.height = wanted.bufferDesc.height;
    texture.format = wanted.bufferDesc.format;
    texture.sampleDesc = wanted.sampleDesc;
    texture.bindFlags = BindRenderTarget | ((wanted.bufferUsage & DxgiUsageShaderInput) ? uint32_t(BindShaderResource) : 0u);
    Texture2D *made = nullptr, *madeResolve = nullptr;
    if (device->createTexture2D(texture, nullptr, &made) != Result::Ok) return Result::Failed;
    // The resolve texture differs from the first only in its sample description. Without
    // multisampling it stays null, which is how present knows to skip the resolve.
    if (wanted.sampleDesc.count > 1) {
        texture.sampleDesc = SampleDesc{};
        if (device->createTexture2D(texture, nullptr, &madeResolve) != Result::Ok) {
            releaseObject(made);
            return Result::Failed;
        }
    }
    releaseObject(backBuffer);
    releaseObject(resolveBuffer);
    backBuffer = made;
    resolveBuffer = madeResolve;
    // The description keeps the sizes worked out above, not the zeros asked for, because present
    // uses them as the blit's source rectangle.
    desc = wanted;
    return Result::Ok;
}

Result SwapChain::getBuffer(uint32_t index, Texture2D **texture) {
    if (!texture) return Result::InvalidArgument;
    *texture = nullptr;
    // There is one buffer, so only index 0 is valid; the output is already null when this fails.
    if (index != 0 || !backBuffer) return Result::InvalidArgument;
    backBuffer->addRef();
    *texture = backBuffer;
    return Result::Ok;
}

Result SwapChain::present(uint32_t syncInterval, uint32_t) {
    device->counters().note(DeviceCall::Present, syncInterval, 0);
    SDL_Window *window = sdlWindowOf(desc.outputWindow);
    if (!window || !backBuffer) return Result::Failed;
    DeviceContext *context = device->getImmediateContext();
    Texture2D *shown = backBuffer;
    if (resolveBuffer) {
        // A multisample blit needs equal rectangles, so resolve first and flip afterwards.
        context->resolveSubresource(resolveBuffer, 0, backBuffer, 0, desc.bufferDesc.format);
        shown = resolveBuffer;
    }
    // Framebuffer 0 and the swap interval belong to what is current, so the window is made current
    // before either is used.
    device->makeCurrent(window);
    int interval = syncInterval ? 1 : 0;
    // The cached interval starts at -1, which matches neither 0 nor 1, so the first present sets
    // it.
    if (interval != swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        swapInterval = interval;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    // Attached anew on each present, because a resize replaces the texture.
    glNamedFramebufferTexture(readFramebuffer, GL_COLOR_ATTACHMENT0, shown->glName, 0);
    glNamedFramebufferReadBuffer(readFramebuffer, GL_COLOR_ATTACHMENT0);
    // The stored bytes are already encoded: the window gets them unchanged.
    glDisable(GL_FRAMEBUFFER_SRGB);
    // A scissor left over from drawing would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLint w = GLint(desc.bufferDesc.width), h = GLint(desc.bufferDesc.height);
    // The destination runs from height down to 0, which flips the image. The drawable is measured
    // in pixels and may differ from the buffer, so the blit also scales.
    glBlitNamedFramebuffer(readFramebuffer, 0, 0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(window);
    context->invalidateGlState();
    return Result::Ok;
}

Result SwapChain::resizeBuffers(uint32_t, uint32_t width, uint32_t height, DxgiFormat format, uint32_t) {
    if (isStartStepRefused(StartStep::ResizeBuffers)) return Result::OutOfMemory;
    // Starting from a copy keeps the window, usage and sample count.
    SwapChainDesc resized = desc;
    resized.bufferDesc.width = width;
    resized.bufferDesc.height = height;
    if (format != FormatUnknown) resized.bufferDesc.format = format;
    return createBackBuffer(resized);
}

Result SwapChain::setFullscreenState(bool on, Output *) {
    SDL_Window *window = sdlWindowOf(desc.outputWindow);
    if (!window) return Result::Failed;
    if (on) {
        SDL_DisplayMode mode{};
        mode.w = int(desc.bufferDesc.width);
        mode.h = int(desc.bufferDesc.height);
        // Integer division drops the fraction, so 60000/1001 gives 59; a zero denominator gives 0,
        // which leaves the rate to SDL.
        mode.refresh_rate = desc.bufferDesc.refreshRate.denominator
                                ? int(desc.bufferDesc.refreshRate.numerator / desc.bufferDesc.refreshRate.denominator)
                                : 0;
        SDL_SetWindowDisplayMode(window, &mode);
    }
    // The flag and the description change only once SDL has switched, so a failure leaves both as
    // they were.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN : 0) != 0) return Result::Failed;
    fullscreen = on;
    desc.windowed = !on;
    return Result::Ok;
}

// Either pointer may be null; the target comes back null even in fullscreen.
Result SwapChain::getFullscreenState(bool *on, Output **target) {
    if (on) *on = fullscreen;
    if (target) *target = nullptr;
    return Result::Ok;
}

Result SwapChain::getDesc(SwapChainDesc &out) const {
    out = desc;
    return Result::Ok;
}
