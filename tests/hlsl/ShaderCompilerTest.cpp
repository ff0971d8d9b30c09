// HLSL compilation and reflection: the names, Direct3D packing offsets and slots the compiler gives,
// packoffsets and their refusals, messages naming the file and line, and semantic arrays.
#include "HlslTestSupport.h"

#include "hlsl/ShaderReflection.h"

#include <cstring>
#include <map>
#include <set>

namespace {

// Put in front of both textured shaders, so the vertex shader's output and the pixel shader's
// input are the same PsIn.
const char *const texturedHeader =
    "struct VsIn {\tfloat4 position: Position;\tfloat2 texCoord: TexCoord;};struct PsIn {\tfloat4 position: SV_Position;\tfloat2 texCoord: TexCoord;};\n";

ShaderReflection *reflect(ShaderCode *code) {
    ShaderReflection *reflection = nullptr;
    EXPECT_EQ(reflectShader(code, &reflection), Result::Ok);
    return reflection;
}

// Reads back the names of a buffer's variables in the order of their indices. A failure is only
// recorded by EXPECT here, since the ASSERT macros return without a value and don't fit in a
// function that returns one.
std::vector<std::string> variableNames(ShaderReflection *reflection, uint32_t buffer) {
    ShaderBufferDesc desc;
    EXPECT_EQ(reflection->getConstantBufferDesc(buffer, desc), Result::Ok);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < desc.variables; i++) {
        ShaderVariableDesc variable;
        reflection->getVariableDesc(buffer, i, variable);
        names.push_back(variable.name);
    }
    return names;
}

using ShaderCompilerTest = CompileTest;

TEST_F(ShaderCompilerTest, TheBuiltIn2DShadersCompileAndReflectTheirNames) {
    ShaderCode *plainVertex = compile("float4 scaleBias;float4 main(float4 position: Position): SV_Position {\tposition.xy = position.xy * scaleBias.xy + scaleBias.zw;\treturn position;}", "vs_4_0");
    ShaderCode *plainPixel = compile("float4 color;float4 main() : SV_Target {\treturn color;}", "ps_4_0");
    ShaderCode *texturedVertex = compile(std::string(texturedHeader) + "float4 scaleBias;PsIn main(VsIn In){\tPsIn Out;\tOut.position = In.position;\tOut.position.xy = Out.position.xy * scaleBias.xy + scaleBias.zw;\tOut.texCoord = In.texCoord;\treturn Out;}", "vs_4_0");
    ShaderCode *texturedPixel = compile(std::string(texturedHeader) + "Texture2D Base: register(t0);SamplerState base: register(s0);float4 color;float4 main(PsIn In) : SV_Target {\treturn Base.Sample(base, In.texCoord) * color;}", "ps_4_0");
    // compile records a failure without stopping the test, so a missing result has to end it here,
    // before anything is reflected.
    ASSERT_TRUE(plainVertex && plainPixel && texturedVertex && texturedPixel);

    ShaderReflection *vertex = keep(reflect(plainVertex));
    ShaderBufferDesc globals;
    ASSERT_EQ(vertex->getConstantBufferDesc(0, globals), Result::Ok);
    // Variables declared outside a cbuffer are gathered in a buffer of this name; one float4 makes
    // it 16 bytes.
    EXPECT_STREQ(globals.name, "$Globals");
    EXPECT_EQ(globals.size, 16u);
    EXPECT_EQ(variableNames(vertex, 0), std::vector<std::string>{"scaleBias"});
    EXPECT_EQ(variableNames(keep(reflect(plainPixel)), 0), std::vector<std::string>{"color"});

    ShaderReflection *pixel = keep(reflect(texturedPixel));
    ShaderDesc desc;
    pixel->getDesc(desc);
    EXPECT_EQ(desc.constantBuffers, 1u);
    EXPECT_EQ(desc.boundResources, 3u);  // the sampler, the texture and $Globals
    // The order of the bindings isn't assumed: the loop goes by type, and the flags show at the
    // end that both turned up. Both sit at 0 because textures and samplers have separate
    // registers.
    bool sawTexture = false, sawSampler = false;
    for (uint32_t i = 0; i < desc.boundResources; i++) {
        ShaderInputBindDesc bind;
        ASSERT_EQ(pixel->getResourceBindingDesc(i, bind), Result::Ok);
        if (bind.type == ShaderInputTexture) {
            EXPECT_STREQ(bind.name, "Base");
            EXPECT_EQ(bind.bindPoint, 0u);
            sawTexture = true;
        } else if (bind.type == ShaderInputSampler) {
            EXPECT_STREQ(bind.name, "base");
            EXPECT_EQ(bind.bindPoint, 0u);
            sawSampler = true;
        }
    }
    EXPECT_TRUE(sawTexture && sawSampler);

    // The vertex inputs, matched by semantic.
    SignatureParameterDesc input;
    ShaderReflection *textured = keep(reflect(texturedVertex));
    // Input 1 is texCoord, the second member of VsIn. Its semantic comes back in capitals, and
    // with index 0 as the source gives no number.
    ASSERT_EQ(textured->getInputParameterDesc(1, input), Result::Ok);
    EXPECT_STREQ(input.semanticName, "TEXCOORD");
    EXPECT_EQ(input.semanticIndex, 0u);
    EXPECT_EQ(textured->getInputParameterDesc(9, input), Result::InvalidArgument);
}

TEST_F(ShaderCompilerTest, ConstantsGetDirect3DPackingOffsets) {
    // Constants are packed into registers of 16 bytes. In the first case m fills 0 to 64 and a 64
    // to 76; b would run over the boundary at 80, so it moves there, c fills the gap at 92 and d
    // starts the next register at 96. The end at 104 is rounded up to 112.
    struct Case {
        const char *globals;
        const char *use;  // a buffer nothing reads is left out, as the Direct3D compiler does
        // One entry for each variable in declaration order. A size leaves out the padding after
        // the last element: float2 arr[2] takes 16 + 8 = 24 bytes, so x can follow at 24.
        std::vector<uint32_t> offsets, sizes;
        uint32_t size;
    } cases[] = {
        {"float4x4 m; float3 a; float3 b; float c; float2 d;", "m[0]", {0, 64, 80, 92, 96}, {64, 12, 12, 4, 8}, 112},
        {"float a; float3 b;", "a", {0, 4}, {4, 12}, 16},             // b shares a's register
        {"float2 arr[2]; float x;", "x", {0, 24}, {24, 4}, 32},       // x packs into the array's last register
        {"float3 a; float2 b;", "b.x", {0, 16}, {12, 8}, 32},         // b would straddle a register
        // Row-major matrices take a register per row, column-major ones one per column; what
        // follows shares the last register when it fits.
        {"float4x3 m; float f;", "f", {0, 60}, {60, 4}, 64},
        {"column_major float4x3 m; float f;", "f", {0, 48}, {48, 4}, 64},
        {"row_major float3x4 m; float f;", "f", {0, 48}, {48, 4}, 64},
        {"column_major float3x4 m; float f;", "f", {0, 60}, {60, 4}, 64},
        {"float4x3 m; float2 f;", "f.x", {0, 64}, {60, 8}, 80},
        // Every element of an array starts a register, whatever its size.
        {"float4x3 m[2]; float f;", "f", {0, 124}, {124, 4}, 128},
        {"struct S { float4 a; float b; }; S s[2]; float f;", "f", {0, 52}, {52, 4}, 64},
    };
    // Matrices without a keyword are row-major here because compile passes that flag: float4x3 has
    // four rows of three, 3 * 16 + 12 = 60 bytes. Elements of the struct S hold 20 bytes but start
    // 32 apart, so s[2] ends at 32 + 20 = 52, where f fits.
    for (const Case &c : cases) {
        // Only one variable is read, which is enough to keep the whole buffer: the others are
        // still expected in the results. A scalar is widened to the float4 that main returns.
        std::string source = std::string(c.globals) + " float4 main() : SV_Target { return " + c.use + "; }";
        ShaderCode *code = compile(source, "ps_4_0");
        ASSERT_TRUE(code);
        ShaderReflection *reflection = keep(reflect(code));
        ShaderBufferDesc buffer;
        ASSERT_EQ(reflection->getConstantBufferDesc(0, buffer), Result::Ok);
        std::vector<uint32_t> offsets, sizes;
        for (uint32_t i = 0; i < buffer.variables; i++) {
            ShaderVariableDesc variable;
            reflection->getVariableDesc(0, i, variable);
            offsets.push_back(variable.startOffset);
            sizes.push_back(variable.size);
        }
        EXPECT_EQ(offsets, c.offsets) << c.globals;
        EXPECT_EQ(sizes, c.sizes) << c.globals;
        EXPECT_EQ(buffer.size, c.size) << c.globals;
    }
}

TEST_F(ShaderCompilerTest, ErrorsNameTheFileAndLine) {
    const char *source = "float4 main() : SV_Target {\n\treturn undefinedThing;\n}";
    ShaderCode *code = nullptr;
    Blob *errors = nullptr;
    EXPECT_EQ(compileShader(source, std::strlen(source), "Broken.shd", "main", "ps_4_0", CompilePackMatrixRowMajor, &code, &errors),
              Result::Failed);
    EXPECT_EQ(code, nullptr);
    ASSERT_NE(errors, nullptr);
    std::string text = errors->text();
    EXPECT_NE(text.find("Broken.shd:2"), std::string::npos) << text;
    EXPECT_NE(text.find("undefinedThing"), std::string::npos) << text;
    errors->release();
    // The caller may pass no place for the messages; the failure is then told by the result alone.
    EXPECT_EQ(compileShader(source, std::strlen(source), "x", "main", "cs_5_0", 0, &code, nullptr), Result::Failed);
}

TEST_F(ShaderCompilerTest, ResourcesWithoutRegistersGetDirect3DSlots) {
    // main samples the textures in another order than they are declared in, so slots given out by
    // first use would put Third ahead of Second.
    ShaderCode *code = compile(
        "Texture2D Unused; Texture2D Second; Texture2D First : register(t0); Texture2D Third;"
        "SamplerState s; float4 main() : SV_Target {"
        " return Third.Sample(s, 0.5) + First.Sample(s, 0.5) + Second.Sample(s, 0.5); }",
        "ps_4_0");
    ASSERT_TRUE(code);
    ShaderReflection *reflection = keep(reflect(code));
    ShaderDesc desc;
    reflection->getDesc(desc);
    std::map<std::string, uint32_t> slots;
    for (uint32_t i = 0; i < desc.boundResources; i++) {
        ShaderInputBindDesc bind;
        reflection->getResourceBindingDesc(i, bind);
        slots[bind.name] = bind.bindPoint;
    }
    // Declaration order among the used ones, around the register that is taken.
    EXPECT_EQ(slots["First"], 0u);
    // Unused is declared first yet takes up no slot, or Second would be pushed to 2.
    EXPECT_EQ(slots["Second"], 1u);
    EXPECT_EQ(slots["Third"], 2u);
    // Samplers are numbered apart from textures, so s gets 0 even though First has t0.
    EXPECT_EQ(slots["s"], 0u);
    EXPECT_EQ(slots.count("Unused"), 0u);
}

TEST_F(ShaderCompilerTest, PackOffsetsPlaceMembersAndOverlapsAreRefused) {
    ShaderCode *code = compile("cbuffer P { float4 first : packoffset(c0); float s : packoffset(c1.y); float2 t : packoffset(c2.z); }"
                               "float4 main() : SV_Target { return first + s + t.x; }",
                               "ps_4_0");
    ASSERT_TRUE(code);
    ShaderReflection *reflection = keep(reflect(code));
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < 3; i++) {
        ShaderVariableDesc variable;
        ASSERT_EQ(reflection->getVariableDesc(0, i, variable), Result::Ok);
        offsets.push_back(variable.startOffset);
    }
    // A register is 16 bytes and a component 4, so c1.y is 16 + 4 = 20 and c2.z is 32 + 8 = 40.
    // The float2 at 40 ends at 48, already a whole number of registers.
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 20, 40}));
    ShaderBufferDesc buffer;
    reflection->getConstantBufferDesc(0, buffer);
    EXPECT_EQ(buffer.size, 48u);

    // In the first two cases b starts inside a: a covers bytes 0 to 16 and b starts at 8, then a
    // covers 20 to 28 and b starts at 24. In the third, a float3 at byte 8 would end at 20, past
    // the register's end at 16. In the last, an array is placed at c1.y though its elements have
    // to start a register.
    struct Case {
        const char *members;
        const char *message;
    } refused[] = {
        {"float4 a : packoffset(c0); float2 b : packoffset(c0.z);", "packoffset of 'b' overlaps 'a'"},
        {"float2 a : packoffset(c1.y); float2 b : packoffset(c1.z);", "packoffset of 'b' overlaps 'a'"},
        {"float a : packoffset(c0); float3 b : packoffset(c0.z);", "packoffset of 'b' splits it across registers"},
        {"float a : packoffset(c0); float b[2] : packoffset(c1.y);", "packoffset of 'b' splits it across registers"},
    };
    for (const Case &c : refused) {
        // a.x is valid on a scalar as well as on a vector, and b[0] on a vector as well as on an
        // array, so one body serves all the cases.
        std::string source = std::string("cbuffer P { ") + c.members + " } float4 main() : SV_Target { return float4(a.x, b[0], 0, 1); }";
        ShaderCode *failed = nullptr;
        Blob *errors = nullptr;
        EXPECT_EQ(compileShader(source.c_str(), source.size(), "Packed.shd", "main", "ps_4_0", 0, &failed, &errors), Result::Failed)
            << c.members;
        ASSERT_NE(errors, nullptr) << c.members;
        std::string text = errors->text();
        EXPECT_NE(text.find(std::string("Packed.shd: cbuffer P: ") + c.message), std::string::npos) << text;
        errors->release();
    }
}

TEST_F(ShaderCompilerTest, EveryElementOfASemanticArrayHasItsOwnSemanticIndex) {
    // Gives each input or output as its name and index joined, such as TEXCOORD3. The set makes
    // the comparison independent of the order in the signature.
    auto semantics = [&](ShaderCode *code, bool inputs) {
        ShaderReflection *reflection = keep(reflect(code));
        ShaderDesc desc;
        reflection->getDesc(desc);
        std::set<std::string> found;
        for (uint32_t i = 0; i < (inputs ? desc.inputParameters : desc.outputParameters); i++) {
            SignatureParameterDesc parameter;
            EXPECT_EQ(inputs ? reflection->getInputParameterDesc(i, parameter) : reflection->getOutputParameterDesc(i, parameter), Result::Ok);
            found.insert(parameter.semanticName + std::to_string(parameter.semanticIndex));
        }
        return found;
    };
    // Arrays in a struct and array parameters, in and out.
    ShaderCode *vertex = compile("struct VsOut { float4 p : SV_Position; float4 m[2] : TEXCOORD0; float3 n : NORMAL; };"
                                 "VsOut main(float4 q[2] : TEXCOORD3, out float4 c[2] : COLOR1) {"
                                 " VsOut o; o.p = q[0]; o.m[0] = q[1]; o.m[1] = 1; o.n = 2; c[0] = 3; c[1] = q[0]; return o; }",
                                 "vs_4_0");
    ASSERT_TRUE(vertex);
    EXPECT_EQ(semantics(vertex, true), (std::set<std::string>{"TEXCOORD3", "TEXCOORD4"}));
    // The struct's members and the out parameter c end up in one output signature; c starts at 1
    // and so takes COLOR1 and COLOR2, and a semantic written without a number, like NORMAL, gets
    // index 0.
    EXPECT_EQ(semantics(vertex, false), (std::set<std::string>{"SV_POSITION0", "TEXCOORD0", "TEXCOORD1", "NORMAL0", "COLOR1", "COLOR2"}));
    ShaderCode *pixel = compile("struct PsIn { float4 p : SV_Position; float4 m[2] : TEXCOORD0; };"
                                "float4 main(PsIn In, float2 q[2] : TEXCOORD5) : SV_Target { return In.p + In.m[0] + In.m[1] + q[0].x + q[1].y; }",
                                "ps_4_0");
    ASSERT_TRUE(pixel);
    EXPECT_EQ(semantics(pixel, true), (std::set<std::string>{"SV_POSITION0", "TEXCOORD0", "TEXCOORD1", "TEXCOORD5", "TEXCOORD6"}));
}

}  // namespace
