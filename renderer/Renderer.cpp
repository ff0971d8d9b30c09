/*
 * Keeps the selected pipeline state apart from what the device holds, and moves the first to the
 * second through the virtual change operations. The setters only write the selection, and apply
 * then walks it in a fixed order. resetDeviceState forgets both sides, while reset touches the
 * selection alone. Shader files are also loaded here: the text is read whole, split in place and
 * passed to addShader.
 */
#include "renderer/Renderer.h"

#include "models/TextBuffer.h"
#include "platform/MessageBox.h"
#include "renderer/ShaderFile.h"

#include <cstdio>
#include <cstdlib>

// A virtual call made during construction runs this class's version, because the derived part does
// not exist yet.
Renderer::Renderer() {
    // Every field starts known; implementations call resetDeviceState again for their own state.
    resetDeviceState();
}

Renderer::~Renderer() = default;

void Renderer::resetDeviceState() {
    current.shader = -1;
    current.vertexFormat = -1;
    for (int i = 0; i < VertexStreamCount; i++) {
        current.vertexBuffers[i] = -1;
        current.vertexOffsets[i] = 0;
        currentStrides[i] = 0;
    }
    current.indexBuffer = -1;
    current.depthState = -1;
    current.stencilRef = 0;
    current.blendState = -1;
    current.sampleMask = 0xFFFFFFFF;
    current.rasterizerState = -1;

    for (int i = 0; i < MaxColorTargets; i++) {
        currentColorTargets[i] = -1;
        currentColorSlices[i] = -1;
    }
    // Only the first colour slot starts on the screen. ScreenTarget is -2, so it stays distinct
    // from the -1 that marks the other slots as empty.
    currentColorTargets[0] = ScreenTarget;
    currentDepthTarget = ScreenTarget;
    currentDepthSlice = -1;

    reset(ResetAll);
}

// Defaults are -1, not Unchanged, so the next apply passes "none" to the change operations instead
// of skipping them. The sampler and texture bits have no effect in this version, as PipelineState
// holds neither.
void Renderer::reset(unsigned flags) {
    if (flags & ResetShader) selected.shader = -1;
    if (flags & ResetVertexFormat) selected.vertexFormat = -1;
    if (flags & ResetVertexBuffers) {
        for (int i = 0; i < VertexStreamCount; i++) {
            selected.vertexBuffers[i] = -1;
            selected.vertexOffsets[i] = 0;
        }
    }
    if (flags & ResetIndexBuffer) selected.indexBuffer = -1;
    if (flags & ResetDepthState) {
        selected.depthState = -1;
        selected.stencilRef = 0;
    }
    if (flags & ResetBlendState) {
        selected.blendState = -1;
        selected.sampleMask = 0xFFFFFFFF;
    }
    if (flags & ResetRasterizerState) selected.rasterizerState = -1;
}

void Renderer::apply() {
    // Constants follow the shader they belong to. With Unchanged both calls are skipped, so this
    // apply uploads no constants.
    if (selected.shader != Unchanged) {
        bindShader(selected.shader);
        uploadConstants();
    }
    bindTextures();
    bindSamplerStates();
    // Before the vertex buffers: their stride comes from the current vertex format.
    bindVertexFormat(selected.vertexFormat);
    // Eight streams are most of apply's calls; the ones that already hold their selection are
    // passed over here rather than in the change operation.
    for (int i = 0; i < VertexStreamCount; i++) {
        int buffer = selected.vertexBuffers[i];
        uint32_t offset = selected.vertexOffsets[i];
        if (buffer == Unchanged) continue;
        // A stream bound with stride 32 is bound again when the new format's stride is 20, even if
        // buffer and offset match.
        if (stateFiltering && streamHolds(i, buffer, offset)) continue;
        bindVertexBuffer(i, buffer, offset);
    }
    if (selected.indexBuffer != Unchanged) bindIndexBuffer(selected.indexBuffer);
    // The stencil reference travels with its state: when the state is Unchanged, a new reference
    // is not sent either. The sample mask below follows the same rule.
    if (selected.depthState != Unchanged) bindDepthState(selected.depthState, selected.stencilRef);
    if (selected.blendState != Unchanged) bindBlendState(selected.blendState, selected.sampleMask);
    if (selected.rasterizerState != Unchanged) bindRasterizerState(selected.rasterizerState);
}

int Renderer::addDepthState(bool depthTest, bool depthWrite, int depthFunc) {
    // With stencil testing off these are neutral fillers: full masks, comparisons that pass and
    // operations that keep the stored value.
    const int always = 8, keep = 1;
    return addDepthState(depthTest, depthWrite, depthFunc, false, 0xFF, 0xFF, always, always, keep, keep, keep, keep,
                         keep, keep);
}

namespace {

// The whole file, zero-terminated, or null. Files of 2 GiB and more are refused.
char *readWholeFile(FILE *file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
    long size = std::ftell(file);
    if (size < 0 || size >= 0x7FFFFFFF || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
    // One extra byte holds the terminating zero. The caller owns the block and must release it
    // with free.
    char *text = static_cast<char *>(std::malloc(size_t(size) + 1));
    if (!text) return nullptr;
    if (std::fread(text, 1, size_t(size), file) != size_t(size)) {
        std::free(text);
        return nullptr;
    }
    text[size] = '\0';
    return text;
}

}  // namespace

int Renderer::addShaderFromFile(const char *path) {
    FILE *file = std::fopen(path, "rb");
    char *text = file ? readWholeFile(file) : nullptr;
    if (file) std::fclose(file);
    if (!text) {
        TextBuffer message("Couldn't load \"");
        message.append(path);
        message.append("\"");
        showError(message.str());
        return -1;
    }
    // The parts point into the text, so it must stay allocated until addShader has returned.
    ShaderFile parts = ShaderFile::split(text);
    int shader = addShader(parts.vertex, parts.geometry, parts.fragment, parts.vertexLine, parts.geometryLine,
                           parts.fragmentLine, parts.header, nullptr, path, 0, 0, 0);
    std::free(text);
    return shader;
}
