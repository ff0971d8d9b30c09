// Creation of vertex formats, vertex and index buffers and the four immutable state kinds.
#include "renderer/Direct3D10Renderer.h"

#include "device/Device.h"
#include "renderer/Direct3D10Tables.h"
#include "platform/MessageBox.h"

#include <cmath>

// Packs the attributes of each stream one after another, in the order given, and has the device
// match them to the shader's input signature. The handle returned is an index into vertexFormats,
// or -1 after an error message.
int Direct3D10Renderer::addVertexFormat(const VertexAttribute *attributes, int count, int shader) {
    const int maxElements = 16;
    // A count above 16 is refused before the loop starts, so this array is never overrun.
    InputElementDesc elements[maxElements];
    int typeCounters[6] = {};
    uint32_t offsets[VertexStreamCount] = {};
    // Attributes the device can't describe make the layout fail like any other mismatch.
    bool describable = attributes && count > 0 && count <= maxElements && validShader(shader) &&
                       shaders[shader].inputSignature;
    for (int i = 0; describable && i < count; i++) {
        const VertexAttribute &attribute = attributes[i];
        const char *semantic = attributeSemantic(attribute.type);
        if (!semantic || unsigned(attribute.stream) >= unsigned(VertexStreamCount) ||
            attributeFormat(attribute.format, attribute.size) == FormatUnknown) {
            describable = false;
            break;
        }
        InputElementDesc &element = elements[i];
        element.semanticName = semantic;
        // Attributes of one type are numbered in order of appearance: the first texture coordinate
        // gets index 0, the second index 1.
        element.semanticIndex = uint32_t(typeCounters[attribute.type]++);
        element.format = attributeFormat(attribute.format, attribute.size);
        element.inputSlot = uint32_t(attribute.stream);
        element.alignedByteOffset = offsets[attribute.stream];
        element.inputSlotClass = InputPerVertexData;
        element.instanceDataStepRate = 0;
        // The running offset ends up as the stream's vertex size. Three position floats followed
        // by two texture coordinate floats sit at 0 and 12 and leave 20.
        offsets[attribute.stream] += uint32_t(attribute.size * attributeFormatBytes(attribute.format));
    }
    InputLayout *layout = nullptr;
    // The order of the two tests matters: the shader record is read only once describable has
    // confirmed that the handle is valid.
    if (!describable ||
        !succeeded(device->createInputLayout(elements, uint32_t(count), shaders[shader].inputSignature, &layout))) {
        showError("Couldn't create vertex declaration");
        return -1;
    }
    VertexFormatRecord record;
    record.inputLayout = layout;
    // Streams without attributes get size 0. These sizes depend on the packing above, so vertex
    // data must have no padding between attributes.
    for (int i = 0; i < VertexStreamCount; i++) record.vertexSize[i] = offsets[i];
    return int(vertexFormats.add(record));
}

namespace {

// A buffer of `size` bytes for the given access kind, or null.
Buffer *createBuffer(Device *device, long long size, int access, uint32_t bindFlags, const void *data) {
    BufferDesc desc;
    // Size is 64 bits wide so that a large product arrives intact: 600 million indices of 4 bytes
    // make 2400000000, which is refused here instead of wrapping. An access kind that bufferUsage
    // rejects fails in the same way.
    if (size <= 0 || size > 0x7FFFFFFF || !bufferUsage(access, desc.usage, desc.cpuAccessFlags)) return nullptr;
    desc.byteWidth = uint32_t(size);
    desc.bindFlags = bindFlags;
    SubresourceData initial;
    initial.data = data;
    Buffer *buffer = nullptr;
    // Null data creates the buffer without initial contents, as the shared 2D buffer is made.
    if (!succeeded(device->createBuffer(desc, data ? &initial : nullptr, &buffer))) return nullptr;
    return buffer;
}

}  // namespace

// The table takes over the new buffer's reference, which the destructor releases. Failure shows a
// message and returns -1, which prepare2D relies on to detect it.
int Direct3D10Renderer::addVertexBuffer(int size, int access, const void *data) {
    Buffer *buffer = createBuffer(device, size, access, BindVertexBuffer, data);
    if (!buffer) {
        showError("Couldn't create vertex buffer");
        return -1;
    }
    return int(vertexBuffers.add(VertexBufferRecord{buffer, size}));
}

int Direct3D10Renderer::addIndexBuffer(int indexCount, int indexSize, int access, const void *data) {
    // The size test comes first because two negative factors would give a positive product: -2
    // indices of -2 bytes would pass as 4 bytes. The cast makes the multiplication 64-bit.
    Buffer *buffer = indexSize > 0 ? createBuffer(device, (long long)indexCount * indexSize, access,
                                                  BindIndexBuffer, data)
                                   : nullptr;
    if (!buffer) {
        showError("Couldn't create vertex buffer");
        return -1;
    }
    return int(indexBuffers.add(IndexBufferRecord{buffer, indexCount, indexSize}));
}

int Direct3D10Renderer::addSamplerState(int filter, int addressS, int addressT, int addressR, float lodBias,
                                        int maxAnisotropy, int compareFunc, const float *borderColor) {
    FilterMapping mapping;
    SamplerState *state = nullptr;
    // A filter without a mapping leaves the state null and so ends in the same error path as a
    // device failure.
    if (samplerFilter(filter, mapping)) {
        SamplerDesc desc;
        // Any non-zero compareFunc turns this into a comparison sampler by setting one extra bit
        // in the filter.
        desc.filter = Filter(mapping.filter | (compareFunc != 0 ? uint32_t(FilterComparisonBit) : 0u));
        // The three addressing modes go through a translation, whereas compareFunc below is cast
        // directly and must already be a device value.
        desc.addressU = samplerAddress(addressS);
        desc.addressV = samplerAddress(addressT);
        desc.addressW = samplerAddress(addressR);
        desc.mipLodBias = lodBias;
        // The caller's anisotropy counts only for anisotropic filters; the others get 1.
        desc.maxAnisotropy = mapping.anisotropic ? uint32_t(maxAnisotropy) : 1;
        desc.comparisonFunc = ComparisonFunc(compareFunc);
        for (int i = 0; i < 4; i++) desc.borderColor[i] = borderColor ? borderColor[i] : 0.0f;
        desc.minLod = 0.0f;
        // The upper mip limit comes from the filter's mapping, so the choice of filter also
        // decides how far down the mip chain sampling may go.
        desc.maxLod = mapping.maxLod;
        if (!succeeded(device->createSamplerState(desc, &state))) state = nullptr;
    }
    if (!state) {
        showError("Couldn't create samplerstate");
        return -1;
    }
    return int(samplerStates.add(state));
}

int Direct3D10Renderer::addBlendState(int srcRGB, int destRGB, int srcAlpha, int destAlpha, int blendOpRGB,
                                      int blendOpAlpha, int writeMask, bool alphaToCoverage) {
    BlendDesc desc;
    desc.alphaToCoverageEnable = alphaToCoverage;
    // (one, zero) for colour and alpha is plain replacement: no blending needed.
    bool replaces = srcRGB == BlendOne && destRGB == BlendZero && srcAlpha == BlendOne && destAlpha == BlendZero;
    // Only colour target 0 is blended and written. Targets 1 to 7 get a write mask of 0 under
    // every state made here.
    for (int i = 0; i < 8; i++) {
        desc.blendEnable[i] = i == 0 && !replaces;
        desc.renderTargetWriteMask[i] = i == 0 ? uint8_t(writeMask) : 0;
    }
    // Factors and operations are cast without translation, so callers have to pass the device's
    // own enum values.
    desc.srcBlend = Blend(srcRGB);
    desc.destBlend = Blend(destRGB);
    desc.blendOp = BlendOp(blendOpRGB);
    desc.srcBlendAlpha = Blend(srcAlpha);
    desc.destBlendAlpha = Blend(destAlpha);
    desc.blendOpAlpha = BlendOp(blendOpAlpha);
    BlendState *state = nullptr;
    if (!succeeded(device->createBlendState(desc, &state)) || !state) {
        showError("Couldn't create blendstate");
        return -1;
    }
    return int(blendStates.add(state));
}

int Direct3D10Renderer::addDepthState(bool depthTest, bool depthWrite, int depthFunc, bool stencilTest,
                                      int stencilReadMask, int stencilWriteMask, int stencilFuncFront,
                                      int stencilFuncBack, int stencilFailFront, int stencilFailBack,
                                      int depthFailFront, int depthFailBack, int stencilPassFront,
                                      int stencilPassBack) {
    DepthStencilDesc desc;
    desc.depthEnable = depthTest;
    // Writing is set separately from testing, so a state can test against the depth buffer and
    // leave it unchanged.
    desc.depthWriteMask = depthWrite ? DepthWriteAll : DepthWriteZero;
    desc.depthFunc = ComparisonFunc(depthFunc);
    desc.stencilEnable = stencilTest;
    // Both masks are cut to 8 bits, so -1 becomes 0xFF and covers the whole stencil value.
    desc.stencilReadMask = uint8_t(stencilReadMask);
    desc.stencilWriteMask = uint8_t(stencilWriteMask);
    // The initializer follows the order of the face description: stencil fail, depth fail, pass,
    // comparison. The parameters come in a different order, with the comparison first, so swapping
    // two values here would still compile.
    desc.frontFace = {StencilOp(stencilFailFront), StencilOp(depthFailFront), StencilOp(stencilPassFront),
                      ComparisonFunc(stencilFuncFront)};
    desc.backFace = {StencilOp(stencilFailBack), StencilOp(depthFailBack), StencilOp(stencilPassBack),
                     ComparisonFunc(stencilFuncBack)};
    DepthStencilState *state = nullptr;
    if (!succeeded(device->createDepthStencilState(desc, &state)) || !state) {
        showError("Couldn't create depthstate");
        return -1;
    }
    return int(depthStates.add(state));
}

// The first state added gets handle 0, which bindRasterizerState also uses for -1. The order of
// creation therefore decides the default state.
int Direct3D10Renderer::addRasterizerState(int cullMode, int fillMode, bool multiSample, bool scissor,
                                           float depthBias, float slopeDepthBias) {
    RasterizerDesc desc;
    desc.fillMode = FillMode(fillMode);
    desc.cullMode = CullMode(cullMode);
    // Clockwise triangles count as front faces, which is what cullMode is measured against.
    desc.frontCounterClockwise = false;
    // Truncation toward zero; values beyond the integer range are refused rather than wrapped.
    bool biasFits = std::fabs(depthBias) < 2147483648.0f;
    // A bias of -1.9 becomes -1. Converting a float outside the integer range is undefined in C++,
    // so 0 stands in until the test below refuses the state; NaN fails the range comparison and is
    // refused too.
    desc.depthBias = biasFits ? int32_t(depthBias) : 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = slopeDepthBias;
    desc.depthClipEnable = true;
    desc.scissorEnable = scissor;
    desc.multisampleEnable = multiSample;
    desc.antialiasedLineEnable = false;
    RasterizerState *state = nullptr;
    // A bias that doesn't fit ends the condition at once, so the placeholder 0 is never sent to
    // the device.
    if (!biasFits || !succeeded(device->createRasterizerState(desc, &state)) || !state) {
        showError("Couldn't create rasterizerstate");
        return -1;
    }
    return int(rasterizerStates.add(state));
}
