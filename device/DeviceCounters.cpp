/*
 * Tallies device calls and, while recording is on, keeps a list of them. Calls enter through the
 * inline `note()` in the header, and the code here turns a call into a name, sums the counters,
 * filters the recorded list and clears both. OpenGL state changes have their own counter, which
 * `total()` leaves out.
 */
#include "device/DeviceCounters.h"

namespace {

// Indexed by the enumerator's number, so the order must match `DeviceCall` exactly.
const char *const callNames[] = {
    "CreateBuffer", "CreateTexture1D", "CreateTexture2D", "CreateTexture3D",
    "CreateShaderResourceView", "CreateRenderTargetView", "CreateDepthStencilView",
    "CreateInputLayout", "CreateVertexShader", "CreateGeometryShader", "CreatePixelShader",
    "CreateBlendState", "CreateDepthStencilState", "CreateRasterizerState", "CreateSamplerState", "CreateQuery",
    "IASetInputLayout", "IASetVertexBuffers", "IASetIndexBuffer", "IASetPrimitiveTopology",
    "VSSetShader", "VSSetConstantBuffers", "VSSetShaderResources", "VSSetSamplers",
    "GSSetShader", "GSSetConstantBuffers", "GSSetShaderResources", "GSSetSamplers",
    "PSSetShader", "PSSetConstantBuffers", "PSSetShaderResources", "PSSetSamplers",
    "OMSetRenderTargets", "OMSetBlendState", "OMSetDepthStencilState",
    "RSSetState", "RSSetViewports", "RSSetScissorRects",
    "Draw", "DrawIndexed", "ClearRenderTargetView", "ClearDepthStencilView",
    "UpdateSubresource", "Map", "Unmap", "CopyResource", "CopySubresourceRegion", "ResolveSubresource",
    "GenerateMips", "Flush", "ClearState", "Begin", "End", "GetData", "Present",
};
// Catches a missing or extra name, but not two names in swapped places.
static_assert(sizeof(callNames) / sizeof(callNames[0]) == unsigned(DeviceCall::Count), "a name for every call");

}  // namespace

const char *deviceCallName(DeviceCall call) {
    // `Count` itself and larger values get "?" instead of reading past the table.
    return unsigned(call) < unsigned(DeviceCall::Count) ? callNames[unsigned(call)] : "?";
}

unsigned DeviceCounters::total() const {
    unsigned sum = 0;
    for (unsigned n : counts) sum += n;
    return sum;
}

std::vector<RecordedCall> DeviceCounters::callsOf(DeviceCall call) const {
    std::vector<RecordedCall> found;
    for (const RecordedCall &entry : recorded)
        if (entry.call == call) found.push_back(entry);
    return found;
}

// The recording flag stays as it was, so a recording in progress goes on with an empty list.
void DeviceCounters::reset() {
    for (unsigned &n : counts) n = 0;
    glStateChanges = 0;
    recorded.clear();
}
