// Counts of the calls made to a device, one counter per entry point, and, while recording is on,
// the list of calls with the arguments that matter (slot ranges, vertex counts). Tests and
// benchmarks read them to see what reached the device.
#pragma once

#include <cstdint>
#include <vector>

enum class DeviceCall : unsigned {
    CreateBuffer, CreateTexture1D, CreateTexture2D, CreateTexture3D,
    CreateShaderResourceView, CreateRenderTargetView, CreateDepthStencilView,
    CreateInputLayout, CreateVertexShader, CreateGeometryShader, CreatePixelShader,
    CreateBlendState, CreateDepthStencilState, CreateRasterizerState, CreateSamplerState, CreateQuery,
    IASetInputLayout, IASetVertexBuffers, IASetIndexBuffer, IASetPrimitiveTopology,
    VSSetShader, VSSetConstantBuffers, VSSetShaderResources, VSSetSamplers,
    GSSetShader, GSSetConstantBuffers, GSSetShaderResources, GSSetSamplers,
    PSSetShader, PSSetConstantBuffers, PSSetShaderResources, PSSetSamplers,
    OMSetRenderTargets, OMSetBlendState, OMSetDepthStencilState,
    RSSetState, RSSetViewports, RSSetScissorRects,
    Draw, DrawIndexed, ClearRenderTargetView, ClearDepthStencilView,
    UpdateSubresource, Map, Unmap, CopyResource, CopySubresourceRegion, ResolveSubresource,
    GenerateMips, Flush, ClearState, Begin, End, GetData, Present,
    Count
};

const char *deviceCallName(DeviceCall call);

// One recorded call. For slot-range calls `first` and `count` are the start slot and the number of
// slots; for draws, the start and the number of vertices or indices; otherwise 0.
struct RecordedCall {
    DeviceCall call;
    uint32_t first;
    uint32_t count;
};

class DeviceCounters {
public:
    void note(DeviceCall call, uint32_t first = 0, uint32_t count = 0) {
        counts[unsigned(call)]++;
        if (recording) recorded.push_back(RecordedCall{call, first, count});
    }
    // OpenGL state calls the context issued (draws and clears not included).
    void noteGlStateChange(unsigned n = 1) { glStateChanges += n; }

    unsigned count(DeviceCall call) const { return counts[unsigned(call)]; }
    unsigned total() const;
    unsigned glStateChangeCount() const { return glStateChanges; }
    const std::vector<RecordedCall> &calls() const { return recorded; }
    // The recorded calls of one kind, in order.
    std::vector<RecordedCall> callsOf(DeviceCall call) const;

    void setRecording(bool on) { recording = on; }
    // Zeroes every counter and forgets the recorded calls.
    void reset();

private:
    unsigned counts[unsigned(DeviceCall::Count)] = {};
    unsigned glStateChanges = 0;
    bool recording = false;
    std::vector<RecordedCall> recorded;
};
