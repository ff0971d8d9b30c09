// Setting constants, textures and samplers by name in the selected shader, and sending what
// changed: dirty constant buffers, and per stage one slot range of textures and of samplers.
#include "renderer/Direct3D10Renderer.h"

#include "device/DeviceContext.h"
#include "renderer/NameTable.h"

#include <cstring>

// Writes only to the memory copies of the selected shader's constant buffers; uploadConstants
// sends them later. A name the shader does not have is ignored, so callers may set constants that
// only some shaders use.
void Direct3D10Renderer::setConstantBytes(const char *name, const void *data, unsigned size) {
    if (!validShader(selected.shader)) return;
    ShaderRecord &shader = shaders[selected.shader];
    int found = findName(shader.constants, shader.constantCount, name);
    if (found < 0) return;
    const ConstantEntry &entry = shader.constants[found];
    for (int s = 0; s < StageCount; s++) {
        // No pointer for a stage means that the constant is not in that stage's buffers.
        if (!entry.data[s]) continue;
        // Never past the end of the variable's buffer, whatever size the caller claims.
        unsigned bytes = size < entry.room[s] ? size : entry.room[s];
        // Equal bytes leave the buffer clean, so setting the same value again costs no upload.
        // With a size of 64 and room for 48, only 48 bytes are compared and copied; with a smaller
        // size, the rest of the constant keeps its old value.
        if (std::memcmp(entry.data[s], data, bytes) == 0) continue;
        std::memcpy(entry.data[s], data, bytes);
        shader.dirty[s][entry.buffer[s]] = 1;
        // Must be set along with the buffer's own mark, since uploadConstants returns early
        // without it.
        shader.anyDirty = true;
    }
}

// Works on the current shader, not the selected one. Marks made on another shader stay with it
// until it is current and this runs again.
void Direct3D10Renderer::uploadConstants() {
    if (!validShader(current.shader)) return;
    ShaderRecord &shader = shaders[current.shader];
    if (!shader.anyDirty) return;
    shader.anyDirty = false;
    for (int s = 0; s < StageCount; s++) {
        for (uint32_t b = 0; b < shader.constantBufferCount[s]; b++) {
            if (!shader.dirty[s][b]) continue;
            // Sends the whole buffer, so however many constants changed in it, they cost one
            // update.
            context->updateSubresource(shader.constantBuffers[s][b], 0, nullptr, shader.constantCopies[s][b], 0, 0);
            shader.dirty[s][b] = 0;
        }
    }
}

// Records the choice in selectedSlots for each stage that uses the name, without touching the
// device. The two flags only say that a difference is possible; the bind functions compare the
// slots to find out.
void Direct3D10Renderer::selectBinding(const StageBinding *table, uint32_t count, const char *name, int texture,
                                       int slice, int samplerState, bool setTextures, bool setSamplers) {
    int found = findName(table, count, name);
    if (found < 0) return;
    texturesMayDiffer |= setTextures;
    samplersMayDiffer |= setSamplers;
    for (int s = 0; s < StageCount; s++) {
        int slot = table[found].slot[s];
        // The unsigned comparison turns down negative slots as well as those past the end: -1
        // becomes 4294967295.
        if (setTextures && unsigned(slot) < unsigned(StageTextureSlots)) {
            selectedSlots[s].textures[slot] = texture;
            selectedSlots[s].slices[slot] = slice;
        }
        if (setSamplers && unsigned(slot) < unsigned(StageSamplerSlots)) selectedSlots[s].samplers[slot] = samplerState;
    }
}

void Direct3D10Renderer::setTexture(const char *name, int texture, int samplerState) {
    if (!validShader(selected.shader)) return;
    const ShaderRecord &shader = shaders[selected.shader];
    // The sampler goes to the sampler slot with the texture's slot number.
    selectBinding(shader.textures, shader.textureCount, name, texture, -1, samplerState, true, true);
}

void Direct3D10Renderer::setTexture(const char *name, int texture) {
    if (!validShader(selected.shader)) return;
    const ShaderRecord &shader = shaders[selected.shader];
    // The slice goes back to -1, so one chosen earlier by setTextureArraySlice does not linger in
    // the slot. The sampler in the slot is left alone.
    selectBinding(shader.textures, shader.textureCount, name, texture, -1, -1, true, false);
}

void Direct3D10Renderer::setTextureArraySlice(const char *name, int texture, int slice) {
    if (!validShader(selected.shader)) return;
    const ShaderRecord &shader = shaders[selected.shader];
    selectBinding(shader.textures, shader.textureCount, name, texture, slice, -1, true, false);
}

void Direct3D10Renderer::setSamplerState(const char *name, int samplerState) {
    if (!validShader(selected.shader)) return;
    const ShaderRecord &shader = shaders[selected.shader];
    // The name is looked up among the shader's samplers, not its textures, so the slot found is a
    // sampler slot.
    selectBinding(shader.samplers, shader.samplerCount, name, -1, -1, samplerState, false, true);
}

namespace {

// The smallest slot range that holds every difference; false when there is none.
bool changedRange(const int *selected, const int *current, const int *selectedSlices, const int *currentSlices,
                  int slots, bool always, int &first, int &last) {
    // If slots 2 and 5 differ, the range is 2 to 5 and the unchanged 3 and 4 are sent along, which
    // allows one call instead of two. When nothing differs, last is never written, so callers must
    // not read it after false.
    first = -1;
    for (int i = 0; i < slots; i++) {
        bool differs = always || selected[i] != current[i] || (selectedSlices && selectedSlices[i] != currentSlices[i]);
        if (!differs) continue;
        if (first < 0) first = i;
        last = i;
    }
    return first >= 0;
}

}  // namespace

// Brings the device's textures in line with selectedSlots, stage by stage. currentSlots mirrors
// what was last sent and is what the comparison relies on. With stateFiltering off, every slot of
// every stage is sent each time.
void Direct3D10Renderer::bindTextures() {
    if (stateFiltering && !texturesMayDiffer) return;
    texturesMayDiffer = false;
    for (int s = 0; s < StageCount; s++) {
        StageSlots &want = selectedSlots[s];
        StageSlots &have = currentSlots[s];
        // Textures and slices lie side by side: one comparison finds the common case of no change.
        if (stateFiltering && std::memcmp(want.textures, have.textures, sizeof(want.textures) + sizeof(want.slices)) == 0)
            continue;
        int first, last;
        if (!changedRange(want.textures, have.textures, want.slices, have.slices, StageTextureSlots, !stateFiltering,
                          first, last))
            continue;
        ShaderResourceView *views[StageTextureSlots];
        for (int i = first; i <= last; i++) {
            // The views are packed from index 0 although the slots start at first: for slots 2 to
            // 5, slot 2 goes to views[0] and slot 5 to views[3].
            views[i - first] = shaderViewOf(want.textures[i], want.slices[i]);
            have.textures[i] = want.textures[i];
            have.slices[i] = want.slices[i];
        }
        uint32_t count = uint32_t(last - first + 1);
        if (s == StageVertex) context->vsSetShaderResources(uint32_t(first), count, views);
        else if (s == StageGeometry) context->gsSetShaderResources(uint32_t(first), count, views);
        else context->psSetShaderResources(uint32_t(first), count, views);
    }
}

// Follows the same steps as bindTextures, with its own flag and without slices, so a change of
// textures alone sends no samplers.
void Direct3D10Renderer::bindSamplerStates() {
    if (stateFiltering && !samplersMayDiffer) return;
    samplersMayDiffer = false;
    for (int s = 0; s < StageCount; s++) {
        StageSlots &want = selectedSlots[s];
        StageSlots &have = currentSlots[s];
        if (stateFiltering && std::memcmp(want.samplers, have.samplers, sizeof(want.samplers)) == 0) continue;
        int first, last;
        if (!changedRange(want.samplers, have.samplers, nullptr, nullptr, StageSamplerSlots, !stateFiltering, first,
                          last))
            continue;
        SamplerState *states[StageSamplerSlots];
        for (int i = first; i <= last; i++) {
            int handle = want.samplers[i];
            // The unsigned comparison also catches -1. Such a handle gives null, which Direct3D
            // takes as its default sampler state.
            states[i - first] = unsigned(handle) < samplerStates.getCount() ? samplerStates[unsigned(handle)] : nullptr;
            have.samplers[i] = handle;
        }
        uint32_t count = uint32_t(last - first + 1);
        if (s == StageVertex) context->vsSetSamplers(uint32_t(first), count, states);
        else if (s == StageGeometry) context->gsSetSamplers(uint32_t(first), count, states);
        else context->psSetSamplers(uint32_t(first), count, states);
    }
}

// Resets the texture in every slot of every stage and sends that at once. Slices and samplers keep
// their values; a later setTexture overwrites the slice along with the texture.
void Direct3D10Renderer::unbindAllTextures() {
    for (StageSlots &slots : selectedSlots)
        for (int i = 0; i < StageTextureSlots; i++) slots.textures[i] = -1;
    // The slots were written directly, not through selectBinding, so the flag has to be raised
    // here; with stateFiltering on, bindTextures could otherwise return without sending anything.
    texturesMayDiffer = true;
    bindTextures();
}
