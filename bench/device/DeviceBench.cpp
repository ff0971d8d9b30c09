// Cost of the device layer: HLSL compilation per stage, and small draws with a texture and a
// constant change between them, reported as draws per second and OpenGL state calls per draw.
#include "device/Device.h"
#include "device/DeviceContext.h"
#include "hlsl/ShaderCompiler.h"
#include "hlsl/ShaderReflection.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

// The input p runs from 0 to 1 and serves twice: scaled and shifted by scaleBias it is the
// position, unchanged it is the texture coordinate.
const char *const vertexSource =
    "float4 scaleBias; struct PsIn { float4 position : SV_Position; float2 texCoord : TexCoord; };"
    "PsIn main(float2 p : Position) { PsIn o; o.position = float4(p * scaleBias.xy + scaleBias.zw, 0, 1); o.texCoord = p; return o; }";
const char *const pixelSource =
    "struct PsIn { float4 position : SV_Position; float2 texCoord : TexCoord; };"
    "Texture2D Base : register(t0); SamplerState base : register(s0); float4 color;"
    "float4 main(PsIn In) : SV_Target { return Base.Sample(base, In.texCoord) * color; }";

// A failed compile shows only as a null return, since the result of compileShader is dropped. The
// caller owns the returned code and releases it.
ShaderCode *compileStage(const char *source, const char *profile) {
    ShaderCode *code = nullptr;
    compileShader(source, std::strlen(source), "bench", "main", profile, CompilePackMatrixRowMajor, &code, nullptr);
    return code;
}

void compileStage(benchmark::State &state, const char *source, const char *profile) {
    for (auto _ : state) {
        ShaderCode *code = compileStage(source, profile);
        if (!code) state.SkipWithError("compile failed");
        else code->release();
    }
}

void BM_CompileVertexStage(benchmark::State &state) { compileStage(state, vertexSource, "vs_4_0"); }
void BM_CompilePixelStage(benchmark::State &state) { compileStage(state, pixelSource, "ps_4_0"); }
BENCHMARK(BM_CompileVertexStage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompilePixelStage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmallDrawsWithTextureAndConstantChanges(benchmark::State &state) {
    // The last argument, 0, keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Device *device = nullptr;
    if (createDevice(nullptr, 0, &device) != Result::Ok) {
        state.SkipWithError("no device");
        return;
    }
    DeviceContext *context = device->getImmediateContext();
    ShaderCode *vertexCode = compileStage(vertexSource, "vs_4_0"), *pixelCode = compileStage(pixelSource, "ps_4_0");
    VertexShader *vertex = nullptr;
    PixelShader *pixel = nullptr;
    device->createVertexShader(vertexCode, &vertex);
    device->createPixelShader(pixelCode, &pixel);
    InputSignature *signature = nullptr;
    // The layout is created against the vertex shader's inputs, so the signature comes from the
    // same compiled code, and the semantic name below is the one vertexSource declares.
    getInputSignature(vertexCode, &signature);
    InputElementDesc element;
    element.semanticName = "Position";
    element.format = FormatR32G32Float;
    InputLayout *layout = nullptr;
    device->createInputLayout(&element, 1, signature, &layout);

    // Corners in strip order, (0,0), (1,0), (0,1), (1,1): four vertices give the two triangles of
    // the square.
    const float quad[] = {0, 0, 1, 0, 0, 1, 1, 1};
    BufferDesc vertexDesc;
    vertexDesc.byteWidth = sizeof(quad);
    vertexDesc.bindFlags = BindVertexBuffer;
    SubresourceData vertexData{quad, 0, 0};
    Buffer *vertices = nullptr;
    device->createBuffer(vertexDesc, &vertexData, &vertices);
    BufferDesc constantDesc;
    // Each stage has one float4 constant, scaleBias or color, of 4 * 4 = 16 bytes.
    constantDesc.byteWidth = 16;
    constantDesc.bindFlags = BindConstantBuffer;
    Buffer *vertexConstants = nullptr, *pixelConstants = nullptr;
    device->createBuffer(constantDesc, nullptr, &vertexConstants);
    device->createBuffer(constantDesc, nullptr, &pixelConstants);

    Texture2DDesc textureDesc;
    textureDesc.width = textureDesc.height = 4;
    textureDesc.format = FormatR8G8B8A8Unorm;
    textureDesc.bindFlags = BindShaderResource;
    ShaderResourceView *views[2] = {};
    Texture2D *textures[2] = {};
    // Two textures, so that the loop can bind a different one for each draw.
    for (int i = 0; i < 2; i++) {
        device->createTexture2D(textureDesc, nullptr, &textures[i]);
        device->createShaderResourceView(textures[i], nullptr, &views[i]);
    }
    // The description is reused for the render target, which keeps the format set above.
    textureDesc.width = textureDesc.height = 64;
    textureDesc.bindFlags = BindRenderTarget;
    Texture2D *target = nullptr;
    RenderTargetView *targetView = nullptr;
    device->createTexture2D(textureDesc, nullptr, &target);
    device->createRenderTargetView(target, nullptr, &targetView);
    SamplerState *sampler = nullptr;
    device->createSamplerState(SamplerDesc{}, &sampler);

    context->omSetRenderTargets(1, &targetView, nullptr);
    Viewport viewport;
    viewport.width = viewport.height = 64;
    context->rsSetViewports(1, &viewport);
    context->vsSetShader(vertex);
    context->psSetShader(pixel);
    context->vsSetConstantBuffers(0, 1, &vertexConstants);
    context->psSetConstantBuffers(0, 1, &pixelConstants);
    context->psSetSamplers(0, 1, &sampler);
    context->iaSetInputLayout(layout);
    uint32_t stride = 8, offset = 0;
    context->iaSetVertexBuffers(0, 1, &vertices, &stride, &offset);
    context->iaSetPrimitiveTopology(TopologyTriangleStrip);

    unsigned draws = 0;
    // Reset after the setup, so that the calls made by creating and binding objects up to here
    // stay out of the ratio.
    device->counters().reset();
    for (auto _ : state) {
        // Places the quads on a 32 by 32 grid over clip space, row by row, starting again after
        // 1024 draws. Draw 33 has column 1 and row 1, so both offsets are 1/16 - 1 = -0.9375. The
        // grid step of 0.0625 exceeds the quad's side of 0.05, so neighbours do not overlap, and
        // the last column starts at 0.9375 and ends at 0.9875, still inside the target.
        float scaleBias[4] = {0.05f, 0.05f, float(draws % 32) / 16 - 1, float(draws / 32 % 32) / 16 - 1};
        context->updateSubresource(vertexConstants, 0, nullptr, scaleBias, 0, 0);
        context->psSetShaderResources(0, 1, &views[draws % 2]);
        context->draw(4, 0);
        draws++;
    }
    context->flush();
    state.counters["draws_per_second"] = benchmark::Counter(double(draws), benchmark::Counter::kIsRate);
    // Read after the flush, so state calls made by it count too. With no draws the ratio is 0
    // instead of a division by zero.
    state.counters["gl_state_calls_per_draw"] = draws ? double(device->counters().glStateChangeCount()) / draws : 0;

    // Unbinds the objects from the context before their references are given up below.
    context->clearState();
    DeviceObject *objects[] = {vertexCode, pixelCode, vertex, pixel, signature, layout, vertices, vertexConstants,
                               pixelConstants, views[0], views[1], textures[0], textures[1], target, targetView, sampler};
    // An object that could not be made is still null here and is passed over. The device goes
    // last, after the objects made from it.
    for (DeviceObject *object : objects)
        if (object) object->release();
    device->release();
}
BENCHMARK(BM_SmallDrawsWithTextureAndConstantChanges)->Unit(benchmark::kMicrosecond);

}  // namespace
