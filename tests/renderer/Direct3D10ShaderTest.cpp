// Shader creation on the device: the sorted name tables, shared entries, and failures.
#include "RendererDeviceTest.h"

#include <cstring>

namespace {

using Texts = std::vector<std::string>;

// Compiles vertex and pixel shader pairs and inspects the record the renderer builds from them.
// Each name used by the stages becomes one entry in a table sorted by name, and the entry holds a
// separate location for each stage, with -1 or null where a stage lacks the name. Failed compiles
// must report their message and leave the shader table untouched, so the next good shader still
// gets the next free handle.
class ShaderTest : public RendererDeviceTest {
protected:
    // Serves both the texture and the sampler table, which share one entry type, and keeps the
    // table order so that callers can check the sorting.
    Texts names(const StageBinding *table, uint32_t count) {
        Texts list;
        for (uint32_t i = 0; i < count; i++) list.push_back(table[i].name);
        return list;
    }
};

// "Shared" lives in the vertex stage's second buffer at offset 16 and in the pixel stage's only
// buffer at offset 0.
const char *const sharingVertex =
    "cbuffer First { float4 offsetA; }\n"
    "cbuffer Second { float4 pad; float4 Shared; }\n"
    "float4 main(float2 p : Position) : SV_Position { return float4(p, 0, 1) + offsetA + pad + Shared; }";
// Textures and samplers are declared out of name order, so a table that kept declaration order
// would fail the test.
const char *const sharingPixel =
    "cbuffer Only { float4 Shared; float4 tint; }\n"
    "Texture2D b; Texture2D a; Texture2D C; SamplerState s2; SamplerState s1;\n"
    "float4 main(float4 q : SV_Position) : SV_Target {\n"
    "  float2 t = q.xy;\n"
    "  return Shared * tint + a.Sample(s2, t) + b.Sample(s1, t) + C.Sample(s1, t); }";

TEST_F(ShaderTest, OneEntryPerNameSortedAndSharedBetweenStages) {
    int shader = addShader(sharingVertex, sharingPixel);
    ASSERT_EQ(shader, 0);
    const ShaderRecord &r = renderer->shaders[0];
    ASSERT_EQ(r.constantBufferCount[StageVertex], 2u);
    ASSERT_EQ(r.constantBufferCount[StageGeometry], 0u);
    ASSERT_EQ(r.constantBufferCount[StagePixel], 1u);
    EXPECT_EQ(r.geometryShader, nullptr);

    Texts constants;
    for (uint32_t i = 0; i < r.constantCount; i++) constants.push_back(r.constants[i].name);
    EXPECT_EQ(constants, (Texts{"Shared", "offsetA", "pad", "tint"}));
    // Shared is entry 0 because an upper case S sorts before any lower case letter.
    const ConstantEntry &shared = r.constants[0];
    EXPECT_EQ(shared.buffer[StageVertex], 1);
    EXPECT_EQ(shared.buffer[StageGeometry], -1);
    EXPECT_EQ(shared.buffer[StagePixel], 0);
    // The pointers lead into the renderer's copies of the constant buffers. In the vertex stage,
    // pad fills the first 16 bytes of buffer 1, so Shared lies 16 bytes in; in the pixel stage it
    // opens buffer 0. One lookup by name thus reaches both places.
    EXPECT_EQ(shared.data[StageVertex], r.constantCopies[StageVertex][1] + 16);
    EXPECT_EQ(shared.data[StageGeometry], nullptr);
    EXPECT_EQ(shared.data[StagePixel], r.constantCopies[StagePixel][0]);
    EXPECT_EQ(r.constants[3].data[StageVertex], nullptr);  // tint: pixel stage only

    // Byte-wise order: upper case before lower case.
    EXPECT_EQ(names(r.textures, r.textureCount), (Texts{"C", "a", "b"}));
    EXPECT_EQ(names(r.samplers, r.samplerCount), (Texts{"s1", "s2"}));
    for (uint32_t i = 0; i < r.textureCount; i++) {
        EXPECT_EQ(r.textures[i].slot[StageVertex], -1);
        EXPECT_EQ(r.textures[i].slot[StageGeometry], -1);
        // Which slot each texture gets is left to the compiler, so only its presence is checked.
        EXPECT_GE(r.textures[i].slot[StagePixel], 0);
    }
}

TEST_F(ShaderTest, TextureUsedByTwoStagesIsOneEntry) {
    const char *vertex =
        "Texture2D<float4> Height; SamplerState Filter;\n"
        "float4 main(float2 p : Position) : SV_Position { return float4(p, Height.SampleLevel(Filter, p, 0).x, 1); }";
    const char *pixel =
        "Texture2D Base; Texture2D<float4> Height; SamplerState Filter;\n"
        "float4 main(float4 q : SV_Position) : SV_Target { return Base.Sample(Filter, q.xy) + Height.Sample(Filter, q.xy); }";
    ASSERT_EQ(addShader(vertex, pixel), 0);
    const ShaderRecord &r = renderer->shaders[0];
    ASSERT_EQ(names(r.textures, r.textureCount), (Texts{"Base", "Height"}));
    EXPECT_EQ(r.textures[0].slot[StageVertex], -1);
    // Height is the vertex stage's only texture and so sits in slot 0 there. The pixel stage also
    // has Base, so its slot for Height may differ, which is why an entry keeps one slot per stage.
    EXPECT_EQ(r.textures[1].slot[StageVertex], 0);
    EXPECT_GE(r.textures[1].slot[StagePixel], 0);
    ASSERT_EQ(r.samplerCount, 1u);
    EXPECT_EQ(r.samplers[0].slot[StageVertex], 0);
    EXPECT_EQ(r.samplers[0].slot[StagePixel], 0);
}

TEST_F(ShaderTest, FailuresAddNoShader) {
    MessageCapture messages;
    // With no source at all the call fails silently, unlike a source that does not compile.
    EXPECT_EQ(addShader(nullptr, nullptr), -1);
    EXPECT_TRUE(messages.shown().empty());

    // The vertex stage compiles; the pixel stage does not.
    EXPECT_EQ(addShader(positionVertexShader, "float4 main() : SV_Target { return undefinedThing; }"), -1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].find("undefinedThing"), std::string::npos) << messages.shown()[0];
    // rfind with position 0 matches only at the start of the text, so this is a prefix test.
    EXPECT_EQ(messages.shown()[0].rfind("Error|", 0), 0u);
    EXPECT_EQ(renderer->shaders.getCount(), 0u);

    // Handle 0 shows that the vertex stage compiled before the failure left no record behind.
    EXPECT_EQ(addShader(positionVertexShader, colorPixelShader), 0);
}

TEST_F(ShaderTest, CompilerLinesFollowTheFile) {
    MessageCapture messages;
    const char *file = "shader_lines.shd";
    // Binary mode keeps the line ends exactly as written.
    FILE *f = std::fopen(file, "wb");
    ASSERT_TRUE(f);
    // The error is on zero-based line 5 of the file, line 6 as the compiler counts.
    std::fputs("// header\n\n[Vertex shader]\n\nfloat4 main() : SV_Position {\n  return broken;\n}\n", f);
    std::fclose(f);
    EXPECT_EQ(renderer->addShaderFromFile(file), -1);
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // file behind.
    std::remove(file);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].find(":6"), std::string::npos) << messages.shown()[0];
}

// glslang's HLSL front end dies on this source (a function with an unnamed parameter of a typedef'd
// type, returning nothing from a non-void function); the compile fails instead and the program goes on.
TEST_F(ShaderTest, ACrashOfTheCompilerIsAFailedCompileNamingTheFile) {
    MessageCapture messages;
    const char *file = "shader_crash.shd";
    FILE *f = std::fopen(file, "wb");
    ASSERT_TRUE(f);
    // The vertex section is valid, so the crash happens in the second compile.
    std::fputs("[Vertex shader]\nfloat4 main() : SV_Position { return 0; }\n"
               "[Fragment shader]\ntypedef float4 F;\nF main(F) : SV_Target { return; }\n",
               f);
    std::fclose(f);
    EXPECT_EQ(renderer->addShaderFromFile(file), -1);
    std::remove(file);
    ASSERT_EQ(messages.errors().size(), 1u);
    const std::string text = messages.errors()[0];
    EXPECT_EQ(text.rfind("Couldn't compile shader \"shader_crash.shd\"", 0), 0u) << text;
    EXPECT_NE(text.find("crashed"), std::string::npos) << text;
    EXPECT_EQ(renderer->shaders.getCount(), 0u);
    // The compiler must still work after the crash, and the failed shader must not have taken
    // handle 0.
    EXPECT_EQ(addShader(positionVertexShader, colorPixelShader), 0);
}

}  // namespace
