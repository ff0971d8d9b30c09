// Attaching views to OpenGL framebuffers, for drawing and for clears and resolves.
#pragma once

#include "device/DeviceViews.h"

#include <epoxy/gl.h>

// Attaches one view's range: a single slice of an array or volume, or the whole of it, layered.
void attachView(GLuint framebuffer, GLenum attachment, const View *view, const AttachmentRange *range);
// Detaches depth and stencil, then attaches the view (null: none) to depth, with stencil when it has it.
void attachDepthView(GLuint framebuffer, const DepthStencilView *view);
