// Sending the recorded state to OpenGL when a draw needs it, only what changed unless filtering is
// off, and the draws themselves.
#include "device/DeviceContext.h"

#include "device/Device.h"
#include "device/gl/GlAttachments.h"
#include "device/gl/GlEnums.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {

// GL_POINTS is 0, the value of GL_NONE too, so a point list has to be let through by name.
bool drawableTopology(PrimitiveTopology topology) {
    // Without the first test a point list would count as undrawable and prepareDraw would refuse
    // it.
    return topology == TopologyPointList || glModeOf(topology) != GL_NONE;
}

void enable(GLenum capability, bool on) {
    if (on) glEnable(capability);
    else glDisable(capability);
}

// Maps a stage to the bit glUseProgramStages expects; a value that is neither vertex nor geometry
// is taken as fragment.
uint32_t stageBit(ShaderStage stage) {
    switch (stage) {
    case ShaderStage::Vertex: return GL_VERTEX_SHADER_BIT;
    case ShaderStage::Geometry: return GL_GEOMETRY_SHADER_BIT;
    default: return GL_FRAGMENT_SHADER_BIT;
    }
}

}  // namespace

// Puts each stage's separable program into the one pipeline object, so changing one shader leaves
// the other two stages alone. A stage without a shader gets program 0, which empties it; otherwise
// the previous shader would go on running there.
void DeviceContext::applyProgram() {
    for (unsigned i = 0; i < 3; i++) {
        StageSlots &slots = stages[i];
        if (!slots.shaderDirty && glStateFiltering) continue;
        glUseProgramStages(gl.pipeline, stageBit(ShaderStage(i)), slots.shader ? slots.shader->glProgram : 0);
        counters.noteGlStateChange();
        slots.shaderDirty = false;
    }
}

// Binds the textures, samplers and uniform buffers that the current shader names, not every filled
// slot. With no shader it returns before clearing bindingsDirty, so the bindings still go out once
// the stage gets one.
void DeviceContext::applyStageBindings(ShaderStage stage) {
    StageSlots &slots = stages[unsigned(stage)];
    if (!slots.shader || (!slots.bindingsDirty && glStateFiltering)) return;
    for (const CombinedSampler &pair : slots.shader->samplers) {
        // Slots beyond the arrays read as empty, and an empty slot binds texture 0 so that nothing
        // from an earlier shader stays on the unit.
        const ShaderResourceView *view = pair.textureSlot < ShaderResourceSlotCount ? slots.views[pair.textureSlot] : nullptr;
        glBindTextureUnit(pair.unit, view ? view->glTexture : 0);
        GLuint sampler = device.loadSampler();
        // A negative sampler slot means the shader reads this texture without naming a sampler, so
        // it keeps the device's load sampler. A named slot that is empty falls back to the
        // context's default sampler instead.
        if (pair.samplerSlot >= 0) {
            const SamplerState *state = pair.samplerSlot < int32_t(SamplerSlotCount) ? slots.samplers[pair.samplerSlot] : nullptr;
            sampler = (state ? state : gl.defaultSampler)->glSampler;
        }
        glBindSampler(pair.unit, sampler);
        counters.noteGlStateChange(2);
    }
    for (const UniformBlockBuffer &block : slots.shader->uniformBlocks) {
        Buffer *buffer = slots.constantBuffers[block.slot];
        // A buffer that has no OpenGL name yet is bound as 0 here; applyConstantBuffers, which
        // runs next for the same stage, creates it and binds it then.
        glBindBufferBase(GL_UNIFORM_BUFFER, block.binding, buffer ? buffer->glName : 0);
        counters.noteGlStateChange();
    }
    slots.bindingsDirty = false;
}

// Brings constant data up to date by comparing versions rather than through a dirty flag, since a
// buffer's contents can change while its binding stays the same. Uniform arrays are copied into
// the program, uniform blocks into an OpenGL buffer.
void DeviceContext::applyConstantBuffers(ShaderStage stage) {
    StageSlots &slots = stages[unsigned(stage)];
    if (!slots.shader) return;
    for (UniformArrayBuffer &uniform : slots.shader->uniformArrays) {
        Buffer *buffer = slots.constantBuffers[uniform.slot];
        // A location below 0 is a uniform the linked program does not have. With no buffer in the
        // slot the program keeps the values it last received.
        if (!buffer || uniform.location < 0) continue;
        // Uniform values live in the program object, so what was uploaded is remembered for each
        // shader's uniform and not in the buffer. The serial tells two buffers apart that happen
        // to have the same version.
        if (glStateFiltering && uniform.uploadedSerial == buffer->serial && uniform.uploadedVersion == buffer->version) continue;
        // A vec4 is 16 bytes, and only whole ones that both sides have are sent. For a uniform of
        // 8 vectors and a buffer of 100 bytes, 100 / 16 gives 6, so 6 vectors go out and the last
        // 4 bytes do not.
        GLsizei vectors = GLsizei(std::min<size_t>(uniform.vec4Count, buffer->clientBytes.size() / 16));
        const void *bytes = buffer->clientBytes.data();
        switch (uniform.type) {
        case UniformArrayType::Float:
            glProgramUniform4fv(slots.shader->glProgram, uniform.location, vectors, static_cast<const GLfloat *>(bytes));
            break;
        case UniformArrayType::Int:
            glProgramUniform4iv(slots.shader->glProgram, uniform.location, vectors, static_cast<const GLint *>(bytes));
            break;
        case UniformArrayType::UInt:
            glProgramUniform4uiv(slots.shader->glProgram, uniform.location, vectors, static_cast<const GLuint *>(bytes));
            break;
        }
        counters.noteGlStateChange();
        uniform.uploadedSerial = buffer->serial;
        uniform.uploadedVersion = buffer->version;
    }
    for (const UniformBlockBuffer &block : slots.shader->uniformBlocks) {
        Buffer *buffer = slots.constantBuffers[block.slot];
        // Here the buffer itself holds the uploaded version, because its OpenGL copy is shared by
        // the shaders that use it. One upload serves them all until the version moves on.
        if (!buffer || buffer->glVersion == buffer->version) continue;
        if (!buffer->glName) {
            glCreateBuffers(1, &buffer->glName);
            // Only reserves the storage; the upload below fills it, as it does on later changes.
            glNamedBufferData(buffer->glName, GLsizeiptr(buffer->clientBytes.size()), nullptr, GL_DYNAMIC_DRAW);
            // applyStageBindings may already have bound 0 to this point for want of a name, so the
            // new buffer has to be bound here to be seen by this draw.
            glBindBufferBase(GL_UNIFORM_BUFFER, block.binding, buffer->glName);
        }
        glNamedBufferSubData(buffer->glName, 0, GLsizeiptr(buffer->clientBytes.size()), buffer->clientBytes.data());
        buffer->glVersion = buffer->version;
    }
}

// Buffer bindings belong to the vertex array object, and each input layout has its own. After a
// layout change the vertex and index buffers must therefore be attached again, even if they are
// the same ones. Without a layout the empty array is bound, as a core profile draws only with some
// vertex array bound.
void DeviceContext::applyInput() {
    if (!inputDirty && glStateFiltering) return;
    GLuint array = inputLayout ? inputLayout->glVertexArray : gl.emptyVertexArray;
    glBindVertexArray(array);
    if (inputLayout)
        for (uint32_t slot = 0; slot < VertexInputSlotCount; slot++) {
            // Only slots the layout reads are attached; for a usedSlots of 5, those are slots 0
            // and 2.
            if (!(inputLayout->usedSlots & (1u << slot))) continue;
            const Buffer *buffer = vertexBuffers[slot];
            glVertexArrayVertexBuffer(array, slot, buffer ? buffer->glName : 0, vertexOffsets[slot], GLsizei(vertexStrides[slot]));
            counters.noteGlStateChange();
        }
    glVertexArrayElementBuffer(array, indexBuffer ? indexBuffer->glName : 0);
    counters.noteGlStateChange(2);
    inputDirty = false;
}

// Edits the attachments of the context's one framebuffer by name and does not bind it, so it
// relies on gl.framebuffer staying bound for drawing. It has to run before applyRasterizer,
// because a new depth format makes the rasterizer state dirty.
void DeviceContext::applyFramebuffer() {
    if (!framebufferDirty && glStateFiltering) return;
    GLenum drawBuffers[RenderTargetSlotCount];
    for (uint32_t i = 0; i < RenderTargetSlotCount; i++) {
        RenderTargetView *view = renderTargets[i];
        attachView(gl.framebuffer, GL_COLOR_ATTACHMENT0 + i, view, view ? &view->range : nullptr);
        // Slot i always goes with attachment i, so shader output i lands in render target i.
        // GL_NONE discards the output for an empty slot.
        drawBuffers[i] = view ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    glNamedFramebufferDrawBuffers(gl.framebuffer, RenderTargetSlotCount, drawBuffers);
    attachDepthView(gl.framebuffer, depthTarget);
    DxgiFormat depthFormat = depthTarget ? static_cast<Texture *>(depthTarget->getResource())->shape().format : FormatUnknown;
    if (depthFormat != gl.depthFormat) rasterizerDirty = true;  // the depth bias scale follows the format
    gl.depthFormat = depthFormat;
    counters.noteGlStateChange(RenderTargetSlotCount + 3);
    framebufferDirty = false;
}

// Sends blending, write masks and sample coverage together. Without a blend state object a
// default-built description stands in. Enable and write mask differ by target, while factors and
// operations are one set repeated for each target.
void DeviceContext::applyBlend() {
    if (!blendDirty && glStateFiltering) return;
    static const BlendDesc defaults;
    const BlendDesc &desc = blendState ? blendState->getDesc() : defaults;
    for (GLuint i = 0; i < RenderTargetSlotCount; i++) {
        if (desc.blendEnable[i]) glEnablei(GL_BLEND, i);
        else glDisablei(GL_BLEND, i);
        glBlendFuncSeparatei(i, glBlendOf(desc.srcBlend), glBlendOf(desc.destBlend), glBlendOf(desc.srcBlendAlpha), glBlendOf(desc.destBlendAlpha));
        glBlendEquationSeparatei(i, glBlendOpOf(desc.blendOp), glBlendOpOf(desc.blendOpAlpha));
        uint8_t mask = desc.renderTargetWriteMask[i];
        glColorMaski(i, mask & ColorWriteRed, mask & ColorWriteGreen, mask & ColorWriteBlue, mask & ColorWriteAlpha);
    }
    glBlendColor(blendFactor[0], blendFactor[1], blendFactor[2], blendFactor[3]);
    enable(GL_SAMPLE_ALPHA_TO_COVERAGE, desc.alphaToCoverageEnable);
    // A mask with all bits set excludes no sample, so the test is turned on only for other values.
    enable(GL_SAMPLE_MASK, sampleMask != 0xFFFFFFFF);
    glSampleMaski(0, sampleMask);
    counters.noteGlStateChange(4 * RenderTargetSlotCount + 4);
    blendDirty = false;
}

// Sends the depth and stencil tests. The two faces have their own functions and operations but
// share the reference value and both masks. The clear of a depth view overwrites the write masks
// and relies on this method to put them back.
void DeviceContext::applyDepthStencil() {
    if (!depthStencilDirty && glStateFiltering) return;
    static const DepthStencilDesc defaults;
    const DepthStencilDesc &desc = depthStencilState ? depthStencilState->getDesc() : defaults;
    enable(GL_DEPTH_TEST, desc.depthEnable);
    glDepthMask(desc.depthWriteMask == DepthWriteAll);
    glDepthFunc(glCompareOf(desc.depthFunc));
    enable(GL_STENCIL_TEST, desc.stencilEnable);
    const StencilOpDesc *faces[] = {&desc.frontFace, &desc.backFace};
    const GLenum glFaces[] = {GL_FRONT, GL_BACK};
    for (int i = 0; i < 2; i++) {
        glStencilFuncSeparate(glFaces[i], glCompareOf(faces[i]->stencilFunc), GLint(stencilRef), desc.stencilReadMask);
        glStencilOpSeparate(glFaces[i], glStencilOpOf(faces[i]->stencilFailOp), glStencilOpOf(faces[i]->stencilDepthFailOp),
                            glStencilOpOf(faces[i]->stencilPassOp));
        glStencilMaskSeparate(glFaces[i], desc.stencilWriteMask);
    }
    counters.noteGlStateChange(10);
    depthStencilDirty = false;
}

// Sends culling, fill, clipping and depth bias. It reads gl.depthFormat, which applyFramebuffer
// sets, so it must come after that.
void DeviceContext::applyRasterizer() {
    if (!rasterizerDirty && glStateFiltering) return;
    static const RasterizerDesc defaults;
    const RasterizerDesc &desc = rasterizerState ? rasterizerState->getDesc() : defaults;
    enable(GL_CULL_FACE, desc.cullMode != CullNone);
    // With CullNone this still selects back faces, without effect because culling is off.
    glCullFace(desc.cullMode == CullFront ? GL_FRONT : GL_BACK);
    // With the upper-left clip origin OpenGL judges winding as the picture shows it, so Direct3D's
    // clockwise front faces are OpenGL's clockwise ones.
    glFrontFace(desc.frontCounterClockwise ? GL_CCW : GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, desc.fillMode == FillWireframe ? GL_LINE : GL_FILL);
    // The two settings are opposites: not clipping at the near and far planes means clamping depth
    // to the range instead.
    enable(GL_DEPTH_CLAMP, !desc.depthClipEnable);
    enable(GL_SCISSOR_TEST, desc.scissorEnable);
    enable(GL_MULTISAMPLE, desc.multisampleEnable);
    bool biased = desc.depthBias != 0 || desc.slopeScaledDepthBias != 0.0f;
    // OpenGL has a separate offset switch for each polygon mode, so all three follow the bias and
    // a wireframe fill is shifted like a solid one.
    enable(GL_POLYGON_OFFSET_FILL, biased);
    enable(GL_POLYGON_OFFSET_LINE, biased);
    enable(GL_POLYGON_OFFSET_POINT, biased);
    if (biased) {
        // The bias is multiplied by a scale for the bound depth format, so a bias of 100 with a
        // scale of 2 gives 200 units. Without a depth view there is no format to ask about and the
        // scale is 1.
        float units = float(desc.depthBias) * (gl.depthFormat ? device.depthBiasScale(gl.depthFormat) : 1.0f);
        if (desc.depthBiasClamp != 0.0f && epoxy_has_gl_extension("GL_ARB_polygon_offset_clamp"))
            glPolygonOffsetClamp(desc.slopeScaledDepthBias, units, desc.depthBiasClamp);
        else
            glPolygonOffset(desc.slopeScaledDepthBias, units);
    }
    counters.noteGlStateChange(10);
    rasterizerDirty = false;
}

// Sends viewports and scissor rectangles, as many as are set; indices past the counts keep their
// old values in OpenGL. Both share one dirty flag.
void DeviceContext::applyViewports() {
    if (!viewportsDirty && glStateFiltering) return;
    for (uint32_t i = 0; i < viewportCount; i++) {
        const Viewport &v = viewports[i];
        glViewportIndexedf(i, float(v.topLeftX), float(v.topLeftY), float(v.width), float(v.height));
        glDepthRangeIndexed(i, v.minDepth, v.maxDepth);
    }
    for (uint32_t i = 0; i < scissorCount; i++) {
        const Rect &r = scissorRects[i];
        // OpenGL takes a size instead of far edges and rejects a negative one. A rectangle from
        // left 10 to right 4 would give -6 and becomes width 0, which lets no pixel through.
        glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
    counters.noteGlStateChange(2 * viewportCount + scissorCount);
    viewportsDirty = false;
}

// Brings OpenGL in line with the recorded state and tells the caller whether to draw at all. The
// order matters: the framebuffer goes before the rasterizer, and each stage's bindings before its
// constant data.
bool DeviceContext::prepareDraw() {
    if (!stages[0].shader || !drawableTopology(topology)) return false;
    // Depth bias calibration draws with OpenGL directly; after it the context sends everything again.
    if (rasterizerState && rasterizerState->getDesc().depthBias != 0 && depthTarget) {
        DxgiFormat format = static_cast<Texture *>(depthTarget->getResource())->shape().format;
        device.depthBiasScale(format);
    }
    applyProgram();
    applyFramebuffer();
    applyInput();
    for (unsigned i = 0; i < 3; i++) {
        applyStageBindings(ShaderStage(i));
        applyConstantBuffers(ShaderStage(i));
    }
    applyBlend();
    applyDepthStencil();
    applyRasterizer();
    applyViewports();
    return true;
}

// The call is counted before the checks, so a draw that ends up doing nothing is still recorded.
void DeviceContext::draw(uint32_t vertexCount, uint32_t startVertex) {
    counters.note(DeviceCall::Draw, startVertex, vertexCount);
    if (!vertexCount || !prepareDraw()) return;
    glDrawArrays(glModeOf(topology), GLint(startVertex), GLsizei(vertexCount));
}

void DeviceContext::drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
    counters.note(DeviceCall::DrawIndexed, startIndex, indexCount);
    // Tested before prepareDraw, so an empty draw sends no state and leaves the dirty flags for
    // the next one.
    if (!indexCount || !indexBuffer || !prepareDraw()) return;
    bool shortIndices = indexFormat == FormatR16Uint;
    // OpenGL wants a byte offset into the index buffer. With indexOffset 64, startIndex 10 and
    // 16-bit indices it is 64 + 10 * 2 = 84. Any format other than FormatR16Uint is read as
    // 32-bit.
    uintptr_t offset = indexOffset + uintptr_t(startIndex) * (shortIndices ? 2 : 4);
    glDrawElementsBaseVertex(glModeOf(topology), GLsizei(indexCount), shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void *>(offset), baseVertex);
}

void DeviceContext::flush() {
    counters.note(DeviceCall::Flush);
    glFlush();
}
