// A machine without video, a display adapter, a display or a capable driver, as the display layer
// would report it, or one out of memory when a resize makes the frame's targets again or when a frame
// is to be read back: a test picks one step to be refused, to see the layers above report that step's
// failure. Nothing is refused until a test asks.
#pragma once

enum class StartStep {
    None,
    CreateFactory,
    EnumAdapters,
    EnumOutputs,
    CreateDevice,
    ResizeBuffers,
    CreateRenderTargetView,
    CreateStagingTexture,
};

// From now on that step fails: createFactory and createDevice with Failed, enumAdapters and
// enumOutputs with NotFound at every index, the swap chain's resizeBuffers, every
// createRenderTargetView and every staging texture's createTexture2D with OutOfMemory. None refuses
// nothing again.
void refuseStartStep(StartStep step);
bool isStartStepRefused(StartStep step);
