/*
 * Translates Direct3D state values one at a time into the constants OpenGL calls take. The
 * functions keep no state and don't depend on each other. Values outside the listed ones get a
 * fallback instead of an error.
 */
#include "device/gl/GlEnums.h"

GLenum glCompareOf(ComparisonFunc function) {
    switch (function) {
    case ComparisonNever: return GL_NEVER;
    case ComparisonLess: return GL_LESS;
    case ComparisonEqual: return GL_EQUAL;
    case ComparisonLessEqual: return GL_LEQUAL;
    case ComparisonGreater: return GL_GREATER;
    case ComparisonNotEqual: return GL_NOTEQUAL;
    case ComparisonGreaterEqual: return GL_GEQUAL;
    // Always-pass is the fallback, so an unlisted value rejects nothing.
    default: return GL_ALWAYS;
    }
}

// Indexed directly by the enumeration's value, so the order of entries matters: 5 gives
// GL_SRC_ALPHA and 14 GL_CONSTANT_COLOR. The zeros at 0, 12 and 13 are fillers that keep later
// entries in place.
GLenum glBlendOf(Blend blend) {
    static const GLenum factors[] = {GL_ZERO, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                     GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_ZERO, GL_ZERO, GL_CONSTANT_COLOR,
                                     GL_ONE_MINUS_CONSTANT_COLOR, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR, GL_SRC1_ALPHA,
                                     GL_ONE_MINUS_SRC1_ALPHA};
    // The table has 20 entries, so 20 and above yield GL_ONE without reading past its end.
    return blend < sizeof(factors) / sizeof(factors[0]) ? factors[blend] : GL_ONE;
}

GLenum glBlendOpOf(BlendOp op) {
    switch (op) {
    case BlendOpSubtract: return GL_FUNC_SUBTRACT;
    case BlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOpMin: return GL_MIN;
    case BlendOpMax: return GL_MAX;
    // Plain addition is both the ordinary case and the fallback.
    default: return GL_FUNC_ADD;
    }
}

GLenum glStencilOpOf(StencilOp op) {
    switch (op) {
    case StencilZero: return GL_ZERO;
    case StencilReplace: return GL_REPLACE;
    // The saturating forms stop at the limits, so an 8-bit 255 stays 255; the wrapping forms below
    // take it to 0.
    case StencilIncrSat: return GL_INCR;
    case StencilDecrSat: return GL_DECR;
    case StencilInvert: return GL_INVERT;
    case StencilIncr: return GL_INCR_WRAP;
    case StencilDecr: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum glModeOf(PrimitiveTopology topology) {
    switch (topology) {
    case TopologyPointList: return GL_POINTS;
    case TopologyLineList: return GL_LINES;
    case TopologyLineStrip: return GL_LINE_STRIP;
    case TopologyTriangleList: return GL_TRIANGLES;
    case TopologyTriangleStrip: return GL_TRIANGLE_STRIP;
    case TopologyLineListAdj: return GL_LINES_ADJACENCY;
    case TopologyLineStripAdj: return GL_LINE_STRIP_ADJACENCY;
    case TopologyTriangleListAdj: return GL_TRIANGLES_ADJACENCY;
    case TopologyTriangleStripAdj: return GL_TRIANGLE_STRIP_ADJACENCY;
    // GL_NONE has the same value as GL_POINTS, namely 0, so a caller can't tell the two apart by
    // the result alone.
    default: return GL_NONE;
    }
}

GLenum glAddressOf(TextureAddressMode mode) {
    switch (mode) {
    case AddressWrap: return GL_REPEAT;
    case AddressMirror: return GL_MIRRORED_REPEAT;
    case AddressBorder: return GL_CLAMP_TO_BORDER;
    // Mirrors once around zero and then clamps, unlike GL_MIRRORED_REPEAT, which goes on
    // mirroring.
    case AddressMirrorOnce: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_CLAMP_TO_EDGE;
    }
}

// The target follows the view's dimension, not the texture's: a 2D view and a 2D array view give
// different targets.
GLenum viewTargetOf(SrvDimension dimension) {
    switch (dimension) {
    case SrvTexture1D: return GL_TEXTURE_1D;
    case SrvTexture1DArray: return GL_TEXTURE_1D_ARRAY;
    case SrvTexture2D: return GL_TEXTURE_2D;
    case SrvTexture2DArray: return GL_TEXTURE_2D_ARRAY;
    case SrvTexture2DMS: return GL_TEXTURE_2D_MULTISAMPLE;
    case SrvTexture2DMSArray: return GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    case SrvTexture3D: return GL_TEXTURE_3D;
    case SrvTextureCube: return GL_TEXTURE_CUBE_MAP;
    default: return 0;
    }
}
