// What the immediate context keeps of OpenGL for itself, shared by the files the context is made of.
#pragma once

#include "device/DeviceContext.h"

#include <epoxy/gl.h>

struct DeviceContext::GlState {
    GLuint pipeline = 0;
    GLuint framebuffer = 0;
    GLuint clearColorFramebuffer = 0;
    GLuint clearDepthFramebuffer = 0;
    GLuint readFramebuffer = 0;
    GLuint emptyVertexArray = 0;
    SamplerState *defaultSampler = nullptr;
    DxgiFormat depthFormat = FormatUnknown;  // of the bound depth view, for the depth-bias scale
};
