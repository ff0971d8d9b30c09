// Direct3D enumerations as OpenGL ones: comparisons (depth, stencil and sampler), blend factors and
// operations, stencil operations, primitive topologies, texture address modes and the texture
// targets of shader-resource view dimensions.
#pragma once

#include "device/DeviceTypes.h"

#include <epoxy/gl.h>

GLenum glCompareOf(ComparisonFunc function);
GLenum glBlendOf(Blend blend);
GLenum glBlendOpOf(BlendOp op);
GLenum glStencilOpOf(StencilOp op);
// GL_NONE for a topology OpenGL cannot draw.
GLenum glModeOf(PrimitiveTopology topology);
GLenum glAddressOf(TextureAddressMode mode);
// 0 for dimensions that are not of a texture.
GLenum viewTargetOf(SrvDimension dimension);
