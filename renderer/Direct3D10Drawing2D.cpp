// Immediate-mode 2D drawing in window pixels: vertices go through one shared dynamic vertex buffer and
// are drawn with a built-in flat or textured shader.
#include "renderer/Direct3D10Renderer.h"

#include "device/Device.h"
#include "device/DeviceContext.h"

#include <cstring>

namespace {

// Room for 8192 plain vertices of 8 bytes or 4096 textured vertices of 16 bytes. Both strides
// divide the size exactly, so draw2D can size its pieces to fill the whole buffer.
constexpr uint32_t SharedBufferBytes = 65536;

const char *const plainVertexShader =
    "float4 scaleBias;float4 main(float4 position: Position): SV_Position {\tposition.xy = position.xy * "
    "scaleBias.xy + scaleBias.zw;\treturn position;}";
const char *const plainPixelShader = "float4 color;float4 main() : SV_Target {\treturn color;}";
const char *const texturedHeader =
    "struct VsIn {\tfloat4 position: Position;\tfloat2 texCoord: TexCoord;};struct PsIn {\tfloat4 position: "
    "SV_Position;\tfloat2 texCoord: TexCoord;};\n";
const char *const texturedVertexShader =
    "float4 scaleBias;PsIn main(VsIn In){\tPsIn Out;\tOut.position = In.position;\tOut.position.xy = "
    "Out.position.xy * scaleBias.xy + scaleBias.zw;\tOut.texCoord = In.texCoord;\treturn Out;}";
const char *const texturedPixelShader =
    "Texture2D Base: register(t0);SamplerState base: register(s0);float4 color;float4 main(PsIn In) : SV_Target "
    "{\treturn Base.Sample(base, In.texCoord) * color;}";

// How a draw too large for the shared buffer is cut: at most `vertices` per piece, each piece
// repeating the last `overlap` vertices of the one before, so strips continue seamlessly. Triangle
// strips advance by an even count, which keeps every triangle's winding.
struct Pieces {
    int vertices;
    int overlap;
};

// The capacity is counted in vertices. With 8192, separate triangles are cut at 8190 because 8192
// % 3 is 2, so no triangle is split between pieces. A triangle strip takes all 8192 but advances
// by 8190. Kinds not listed are cut at the capacity with nothing repeated.
Pieces piecesFor(int primitive, int capacity) {
    switch (primitive) {
    case PrimTriangles: return {capacity - capacity % 3, 0};
    case PrimLines: return {capacity - capacity % 2, 0};
    case PrimTriangleStrip: return {capacity - capacity % 2, 2};
    case PrimLineStrip: return {capacity, 1};
    default: return {capacity, 0};
    }
}

}  // namespace

// Both differences are divisors, so right must differ from left and top from bottom. For a window
// of 800 by 600 with left and top 0, the scale is 0.0025 and -1/300: x = 400 lands at 0, and y =
// 600 lands at -1, the bottom edge.
void Direct3D10Renderer::set2DTransform(float left, float right, float top, float bottom) {
    scaleBias2D[0] = 2.0f / (right - left);
    scaleBias2D[1] = 2.0f / (top - bottom);
    // The origin is the top-left corner whatever left and top are; callers pass 0 for both.
    scaleBias2D[2] = -1.0f;
    scaleBias2D[3] = 1.0f;
}

// The references alias the members for the chosen variant, so whatever is made here is kept for
// later draws. A handle whose creation fails stays negative and is tried again on the next draw.
bool Direct3D10Renderer::prepare2D(bool textured) {
    if (buffer2D < 0) buffer2D = addVertexBuffer(int(SharedBufferBytes), BufferDynamic, nullptr);
    int &shader = textured ? texturedShader2D : plainShader2D;
    int &format = textured ? texturedFormat2D : plainFormat2D;
    if (shader < 0) {
        shader = textured ? addShader(texturedVertexShader, nullptr, texturedPixelShader, 0, 0, 0, texturedHeader,
                                      nullptr, nullptr, 0, 0, 0)
                          : addShader(plainVertexShader, nullptr, plainPixelShader, 0, 0, 0, nullptr, nullptr,
                                      nullptr, 0, 0, 0);
    }
    // The layout is created against the shader's input signature, so the shader has to exist
    // first.
    if (shader >= 0 && format < 0) {
        const VertexAttribute attributes[2] = {{0, AttributePosition, AttributeFloat, 2},
                                               {0, AttributeTexcoord, AttributeFloat, 2}};
        // The plain variant passes only the first attribute. The textured one packs both into
        // stream 0, at byte offsets 0 and 8.
        format = addVertexFormat(attributes, textured ? 2 : 1, shader);
    }
    return buffer2D >= 0 && shader >= 0 && format >= 0;
}

// The size must not exceed SharedBufferBytes, which draw2D ensures by cutting its input first. The
// offset handed back is in bytes and is set only on success.
bool Direct3D10Renderer::upload2D(const void *data, uint32_t size, uint32_t &offset) {
    // Appending never touches what earlier draws still read; only a full buffer starts over.
    MapType type = MapWriteNoOverwrite;
    // An upload ending exactly at 65536 still fits. With 65000 bytes used, another 600 would end
    // at 65600, so writing restarts at 0.
    if (nextOffset2D + size > SharedBufferBytes) {
        nextOffset2D = 0;
        // Discarding gives the buffer fresh memory, so draws already issued keep reading the old
        // contents while the start is rewritten.
        type = MapWriteDiscard;
    }
    Buffer *buffer = vertexBuffers[unsigned(buffer2D)].buffer;
    MappedSubresource mapped;
    if (!succeeded(context->map(buffer, 0, type, 0, &mapped))) return false;
    std::memcpy(static_cast<unsigned char *>(mapped.data) + nextOffset2D, data, size);
    context->unmap(buffer, 0);
    offset = nextOffset2D;
    nextOffset2D += size;
    return true;
}

// Each piece is uploaded, given its full state and drawn before the next one is uploaded. The
// caller's earlier selections are not restored afterwards.
void Direct3D10Renderer::draw2D(int primitive, const float *vertices, int vertexCount, bool textured, int texture,
                                int samplerState, int blendState, int depthState, const float *color) {
    if (!vertices || vertexCount <= 0 || !prepare2D(textured)) return;
    const int floatsPerVertex = textured ? 4 : 2;
    const uint32_t stride = uint32_t(floatsPerVertex) * sizeof(float);
    const float white[4] = {1, 1, 1, 1};
    const Pieces pieces = piecesFor(primitive, int(SharedBufferBytes / stride));
    // A textured strip of 5000 vertices is drawn as 4096 from vertex 0, then 906 from vertex 4094.
    for (int first = 0;; first += pieces.vertices - pieces.overlap) {
        const int count = vertexCount - first < pieces.vertices ? vertexCount - first : pieces.vertices;
        uint32_t offset = 0;
        if (!upload2D(vertices + first * floatsPerVertex, uint32_t(count) * stride, offset)) return;
        // Resetting first keeps selections made before this call from leaking into the 2D draw.
        reset(ResetAll);
        setShader(textured ? texturedShader2D : plainShader2D);
        setConstantBytes("scaleBias", scaleBias2D, sizeof(scaleBias2D));
        setConstantBytes("color", color ? color : white, 4 * sizeof(float));
        if (textured) {
            setTexture("Base", texture);
            setSamplerState("base", samplerState);
        }
        setBlendState(blendState);
        setDepthState(depthState);
        setVertexFormat(textured ? texturedFormat2D : plainFormat2D);
        // The byte offset already points at this piece, which is why drawArrays starts at vertex
        // 0.
        setVertexBuffer(0, buffer2D, offset);
        apply();
        drawArrays(primitive, 0, count);
        // Testing here rather than in the loop header avoids a last piece made only of repeated
        // vertices, as when a strip has exactly 4096.
        if (first + count >= vertexCount) return;
    }
}

void Direct3D10Renderer::drawColored2D(int primitive, const float *vertices, int vertexCount, int blendState,
                                       int depthState, const float *color) {
    // The two -1 handles are never looked at, because draw2D sets texture and sampler only when
    // textured is true.
    draw2D(primitive, vertices, vertexCount, false, -1, -1, blendState, depthState, color);
}

void Direct3D10Renderer::drawTextured2D(int primitive, const float *vertices, int vertexCount, int texture,
                                        int samplerState, int blendState, int depthState, const float *color) {
    draw2D(primitive, vertices, vertexCount, true, texture, samplerState, blendState, depthState, color);
}
