/*
 * Draws the same flat triangle twice into a tiny depth texture, with and without polygon offset,
 * and turns the difference in depth into a conversion factor. All objects are temporary and
 * deleted before returning. A current OpenGL context is required.
 */
#include "device/gl/DepthBiasCalibration.h"

#include "device/gl/GlFormats.h"

#include <epoxy/gl.h>

#include <cmath>

namespace {

constexpr int Size = 4;
// Many units are measured at once so that the movement stands well clear of depth rounding; the
// result divides them out again.
constexpr float MeasuredUnits = 64.0f;

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), so one triangle covers the whole
// target without a vertex buffer.
const char *const vertexSource =
    "#version 450\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "void main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0; gl_Position = vec4(p, 0.5, 1.0); }\n";
const char *const fragmentSource = "#version 450\nvoid main() {}\n";

// Draws a flat full-target triangle at depth 0.5 with `units` of offset and reads the depth back.
float drawnDepth(GLuint framebuffer, GLuint texture, float units) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    float cleared = 0.0f;
    // Scissor and depth mask also apply to clears, so both are set before the clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &cleared);
    // OpenGL writes depth only while the depth test is enabled, hence a test that passes
    // everything.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, units);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    float depth[Size * Size] = {};
    glGetTextureImage(texture, 0, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(depth), depth);
    // The texel at (1, 1), away from the target's border.
    return depth[Size + 1];
}

}  // namespace

float measureDepthBiasScale(DxgiFormat depthFormat) {
    const GlFormat *format = glFormatOf(depthFormat);
    if (!format || !format->depth) return 1.0f;
    // Direct3D's unit: 2^-bits for fixed-point depth, 2^(exponent - 23) for float depth at 0.5.
    float direct3DUnit = depthFormat == FormatD16Unorm ? std::ldexp(1.0f, -16)
                         : depthFormat == FormatD32Float ? std::ldexp(1.0f, -24)
                                                         : std::ldexp(1.0f, -24);
    GLuint texture, framebuffer, array;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, format->internalFormat, Size, Size);
    glCreateFramebuffers(1, &framebuffer);
    // A format with stencil has to go to the combined attachment point.
    glNamedFramebufferTexture(framebuffer, format->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, texture, 0);
    glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
    // A core profile refuses to draw without a vertex array bound, even with no attributes.
    glCreateVertexArrays(1, &array);
    glBindVertexArray(array);
    GLuint vertex = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &vertexSource);
    GLuint fragment = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &fragmentSource);
    GLuint pipeline;
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertex);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fragment);
    glBindProgramPipeline(pipeline);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_CLAMP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewportIndexedf(0, 0, 0, Size, Size);
    glDepthRangeIndexed(0, 0.0, 1.0);
    float moved = drawnDepth(framebuffer, texture, MeasuredUnits) - drawnDepth(framebuffer, texture, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDeleteProgramPipelines(1, &pipeline);
    glDeleteProgram(vertex);
    glDeleteProgram(fragment);
    glDeleteVertexArrays(1, &array);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    // Written as a negation so that NaN is caught as well as zero and negative movement.
    if (!(moved > 0.0f)) return 1.0f;
    // If 64 units move a 24-bit depth by 2^-17, the result is 2^-24 * 64 / 2^-17 = 0.5.
    return direct3DUnit * MeasuredUnits / moved;
}
