// The shader traps of the OpenGL translation proven by pixels: constants at their Direct3D offsets
// whatever their types, matrices as stored, textures passed to helper functions, varyings met by
// semantic and semantic arrays split into elements.
#include "DeviceTestSupport.h"

namespace {

class ShaderPixelTest : public DeviceTest {
protected:
    // Every 32-bit word of the buffer holds 0x40000000 plus its index (a normal float, near 2), and
    // W() turns what a member read back into that index (as uints), whatever the member's type.
    std::vector<float> drawWordIndices(const std::string &globals, const std::string &read) {
        std::vector<uint32_t> words(64);
        for (uint32_t i = 0; i < words.size(); i++) words[i] = 0x40000000u + i;
        std::string source = "#define W(x) (asuint(x) - 0x40000000u)\n" + globals +
                             " float4 main() : SV_Target { return " + read + "; }";
        return drawPixel(source, {constants(words.data(), uint32_t(words.size() * 4))}, {});
    }
};

TEST_F(ShaderPixelTest, GlobalsPackedTheDirect3DWayReadBackTheirValues) {
    // a at 0, b at 4..15 in one register, c at 16: no OpenGL block layout puts b there.
    const float values[8] = {0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 0, 0, 0};
    std::vector<float> pixel = drawPixel("float a; float3 b; float c; float4 main() : SV_Target { return float4(a + c, b); }",
                                         {constants(values, 32)}, {});
    EXPECT_EQ(pixel, (std::vector<float>{2.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ShaderPixelTest, IntegerOnlyGlobalsReadBackTheirValues) {
    // Buffers of one base type are read as four-component arrays: of ints and uints too, not floats.
    const int32_t ints[4] = {-3, 7, 0, 0};
    EXPECT_EQ(drawPixel("int a; int b; float4 main() : SV_Target { return float4(a, b, 0, 1); }", {constants(ints, 16)}, {}),
              (std::vector<float>{-3, 7, 0, 1}));
    const uint32_t uints[4] = {5, 4000000000u, 0, 0};
    EXPECT_EQ(drawPixel("uint a; uint b; float4 main() : SV_Target { return float4(a, b > 3000000000u ? 1 : 0, 0, 1); }",
                        {constants(uints, 16)}, {}),
              (std::vector<float>{5, 1, 0, 1}));
}

TEST_F(ShaderPixelTest, RowMajorMatricesMultiplyAsStored) {
    // Rows stored one after another: row 0 picks the vector's w, so the result's x is 4. The whole
    // matrix is read at once, from a vec4 array and, with an int after it, from registers.
    const float m[20] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0};
    for (const char *tail : {"", " int tail;"}) {
        std::string source = std::string("float4x4 m;") + tail + " float4 main() : SV_Target { return mul(m, float4(1, 2, 3, 4)); }";
        EXPECT_EQ(drawPixel(source, {constants(m, 80)}, {}), (std::vector<float>{4, 3, 2, 1})) << tail;
    }
}

TEST_F(ShaderPixelTest, NonSquareMatricesAndWhatFollowsThemReadTheBytesAtDirect3DOffsets) {
    // Every float of the buffer holds its own index, so each value read names the place it came from.
    std::vector<float> indices(48);
    for (size_t i = 0; i < indices.size(); i++) indices[i] = float(i);
    struct Case {
        const char *globals;
        const char *read;
        std::vector<float> expected;
    } cases[] = {
        {"float4x3 m; float f;", "float4(m[0][1], m[1][0], m[3][2], f)", {1, 4, 14, 15}},
        {"column_major float4x3 m; float f;", "float4(m[0][1], m[1][0], m[3][2], f)", {4, 1, 11, 12}},
        {"row_major float3x4 m; float f;", "float4(m[0][1], m[1][0], m[2][3], f)", {1, 4, 11, 12}},
        {"column_major float3x4 m; float f;", "float4(m[0][1], m[1][0], m[2][3], f)", {4, 1, 14, 15}},
        {"float4x3 m; float2 f;", "float4(m[3][2], f, 0)", {14, 16, 17, 0}},
        {"float4x3 m[2]; float f;", "float4(m[0][3][2], m[1][0][0], m[1][3][2], f)", {14, 16, 30, 31}},
        {"column_major float3x4 m[2]; float f;", "float4(m[0][2][3], m[1][0][1], m[1][2][3], f)", {14, 20, 30, 31}},
        {"float4x4 m[2]; float f;", "float4(m[0][3][3], m[1][0][0], m[1][3][3], f)", {15, 16, 31, 32}},
    };
    // Globals of one base type are read as an array of vectors; an int among them has them read as
    // registers through bit casts.
    for (const Case &c : cases)
        for (const char *tail : {"", " int tail;"}) {
            std::string source = std::string(c.globals) + tail + " float4 main() : SV_Target { return " + c.read + "; }";
            EXPECT_EQ(drawPixel(source, {constants(indices.data(), 192)}, {}), c.expected) << c.globals << tail;
        }
}

TEST_F(ShaderPixelTest, TexturesPassedToHelperFunctionsSampleTheirOwnTexture) {
    const unsigned char green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255};
    std::vector<float> pixel = drawPixel(
        "Texture2D A; Texture2D B; SamplerState s;"
        "float4 pick(Texture2D t, SamplerState st) { return t.Sample(st, float2(0.5, 0.5)); }"
        "float4 main() : SV_Target { return pick(A, s) + 2 * pick(B, s) + B.Load(int3(0, 0, 0)); }",
        {}, {solidTexture(green), solidTexture(blue)});
    EXPECT_EQ(pixel, (std::vector<float>{0, 1, 3, 4}));
}

TEST_F(ShaderPixelTest, StagesWithDifferentGlobalsAndVaryingOrdersWorkTogether) {
    const float pixelGlobals[4] = {0.5f, 0, 0, 0};
    const float vertexGlobals[8] = {0, 0, 0, 0, 0.25f, 0.125f, 0, 0};
    Buffer *vertexBuffer = constants(vertexGlobals, 32);
    context->vsSetConstantBuffers(0, 1, &vertexBuffer);
    // The stages declare their varyings in opposite orders; they meet by semantic.
    std::vector<float> pixel = drawPixel(
        "float scale; struct PsIn { float4 p : SV_Position; float2 v : TexCoord1; float u : TexCoord0; };"
        "float4 main(PsIn In) : SV_Target { return float4(In.u, In.v, scale); }",
        {constants(pixelGlobals, 16)}, {},
        "float4 unused; float2 offsets; struct VsOut { float u : TexCoord0; float2 v : TexCoord1; float4 p : SV_Position; };"
        "VsOut main(float2 p : Position) { VsOut o; o.p = float4(p, 0.5, 1); o.u = offsets.x; o.v = float2(offsets.y, 1); return o; }");
    EXPECT_EQ(pixel, (std::vector<float>{0.25f, 0.125f, 1.0f, 0.5f}));
}

TEST_F(ShaderPixelTest, PackOffsetsAreReadFromTheirRegisters) {
    // Once with floats only, read as a vec4 array, and once with an int among them, read as registers.
    for (const char *extra : {"", " int k : packoffset(c1.x);"}) {
        std::string globals = std::string("cbuffer P { float4 first : packoffset(c0); float s : packoffset(c1.y);"
                                          " float2 t : packoffset(c2.z);") + extra + " }";
        std::string read = *extra ? "float4(W(s), W(t), W(k))" : "float4(W(s), W(t), W(first.w))";
        EXPECT_EQ(drawWordIndices(globals, read), (std::vector<float>{5, 10, 11, float(*extra ? 4 : 3)})) << extra;
    }
}

TEST_F(ShaderPixelTest, BuffersOfMixedBaseTypesReadTheBytesAtDirect3DOffsets) {
    struct Case {
        const char *globals;
        const char *read;
        std::vector<float> expected;
    } cases[] = {
        {"float a; float2 b; int c;", "float4(W(a), W(b), W(c))", {0, 1, 2, 3}},
        // n packs into l[3]'s register, f after it.
        {"uint l[4]; uint n; float f;", "float4(W(l[1]), W(l[3]), W(n), W(f))", {4, 12, 13, 14}},
        // A whole struct read from an array through an index known only when the shader runs.
        {"struct L { float3 d; int k; }; L lights[2]; uint which; L pick(uint i) { return lights[i]; }",
         "float4(W(pick(W(which) - 7).d.yz), W(pick(W(which) - 7).k), W(which))", {5, 6, 7, 8}},
        // Vector components and matrix rows and columns picked at run time.
        {"float4 v; int i; row_major float2x3 m;", "float4(W(v[W(i) - 2]), W(v[W(i) - 3]), W(m[W(i) - 4][1]), W(m[1][W(i) - 2]))",
         {2, 1, 9, 14}},
        {"float4 v; int i; column_major float2x3 m;", "float4(W(v[W(i) - 2]), W(i), W(m[W(i) - 4][1]), W(m[1][W(i) - 2]))",
         {2, 4, 12, 17}},
    };
    for (const Case &c : cases) EXPECT_EQ(drawWordIndices(c.globals, c.read), c.expected) << c.globals;
}

TEST_F(ShaderPixelTest, SemanticArraysLinkWhicheverShadersWereCreatedBefore) {
    // The two other pixel stages meet TEXCOORD1 and TEXCOORD0 in opposite orders; each element of the
    // pair's arrays must still find its own semantic.
    const char *others[] = {"float4 main(float4 a : TEXCOORD1) : SV_Target { return a; }",
                            "float4 main(float4 b : COLOR0, float4 a : TEXCOORD0) : SV_Target { return a + b; }"};
    for (int order = 0; order < 2; order++) {
        if (order) {
            TearDown();
            SetUp();
        }
        for (int i = 0; i < 2; i++) ASSERT_TRUE(pixelShader(others[order ? 1 - i : i]));
        std::vector<float> pixel = drawPixel(
            "struct PsIn { float4 p : SV_Position; float c : COLOR0; float2 t[2] : TEXCOORD0; };"
            "float4 main(PsIn In) : SV_Target { return float4(In.t[1], In.t[0].y, In.c); }",
            {}, {},
            "void main(float2 p : Position, out float4 position : SV_Position, out float2 m[2] : TEXCOORD0, out float c : COLOR0) {"
            " position = float4(p, 0.5, 1); m[0] = float2(0.125, 0.25); m[1] = float2(0.375, 0.5); c = 0.75; }");
        EXPECT_EQ(pixel, (std::vector<float>{0.375f, 0.5f, 0.25f, 0.75f})) << "order " << order;
    }
}

TEST_F(ShaderPixelTest, SemanticArraysSplitIntoElementsCanStillBeIndexedAtRunTime) {
    // The pixel stage copies its split input back into an array, which the index picks from.
    const uint32_t pick[4] = {1, 0, 0, 0};
    std::vector<float> pixel = drawPixel(
        "uint i; float4 main(float4 p : SV_Position, float4 t[2] : TEXCOORD0) : SV_Target { return t[i]; }",
        {constants(pick, 16)}, {},
        "void main(float2 p : Position, out float4 position : SV_Position, out float4 m[2] : TEXCOORD0) {"
        " position = float4(p, 0.5, 1); m[0] = 0.25; m[1] = 0.5; }");
    EXPECT_EQ(pixel, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
