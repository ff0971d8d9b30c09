// Direct3D comparison functions as OpenGL ones, for depth, stencil and sampler comparisons.
#pragma once

#include "device/DeviceTypes.h"

#include <epoxy/gl.h>

inline GLenum glCompareOf(ComparisonFunc function) {
    switch (function) {
    case ComparisonNever: return GL_NEVER;
    case ComparisonLess: return GL_LESS;
    case ComparisonEqual: return GL_EQUAL;
    case ComparisonLessEqual: return GL_LEQUAL;
    case ComparisonGreater: return GL_GREATER;
    case ComparisonNotEqual: return GL_NOTEQUAL;
    case ComparisonGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}
