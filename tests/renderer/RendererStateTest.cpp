// The device-independent selection logic: reset defaults, the reset flags, the apply order and
// Unchanged.
#include "RecordingRenderer.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// Serves for both the selected and the current state, so the two must share the same defaults: -1
// for handles, 0 for offsets and the stencil reference.
void expectDefaults(const PipelineState &s) {
    EXPECT_EQ(s.shader, -1);
    EXPECT_EQ(s.vertexFormat, -1);
    for (int i = 0; i < VertexStreamCount; i++) {
        EXPECT_EQ(s.vertexBuffers[i], -1);
        EXPECT_EQ(s.vertexOffsets[i], 0u);
    }
    EXPECT_EQ(s.indexBuffer, -1);
    EXPECT_EQ(s.depthState, -1);
    EXPECT_EQ(s.stencilRef, 0u);
    EXPECT_EQ(s.blendState, -1);
    // All bits set lets every sample be written; a default of 0 would mask out all drawing.
    EXPECT_EQ(s.sampleMask, 0xFFFFFFFFu);
    EXPECT_EQ(s.rasterizerState, -1);
}

// Every handle gets a different number, so a value that lands in the wrong field shows up. Stream
// i gets buffer 10 + i and offset 16 * i, which leaves stream 0 with offset 0, the same as its
// default.
void selectEverything(Renderer &r) {
    r.setShader(3);
    r.setVertexFormat(4);
    for (int i = 0; i < VertexStreamCount; i++) r.setVertexBuffer(i, 10 + i, 16 * i);
    r.setIndexBuffer(5);
    r.setDepthState(6, 7);
    r.setBlendState(8, 0xF0);
    r.setRasterizerState(9);
}

TEST(RendererState, StartsWithScreenTargetsAndDefaultSelections) {
    RecordingRenderer r;
    expectDefaults(r.getSelected());
    expectDefaults(r.getCurrent());
    EXPECT_EQ(r.getCurrentColorTarget(0), ScreenTarget);
    EXPECT_EQ(r.getCurrentDepthTarget(), ScreenTarget);
    // Starts at 1 because slot 0 holds the screen, while the slice loop below includes slot 0.
    for (int i = 1; i < MaxColorTargets; i++) EXPECT_EQ(r.getCurrentColorTarget(i), -1);
    for (int i = 0; i < MaxColorTargets; i++) EXPECT_EQ(r.getCurrentColorSlice(i), -1);
    EXPECT_EQ(r.getCurrentDepthSlice(), -1);
    EXPECT_EQ(r.getColorTargetCount(), 1);
}

TEST(RendererState, EachResetFlagTouchesOnlyItsOwnSelection) {
    // Which field each flag must return to its default; every other field keeps the selection.
    struct Case {
        // The columns after the flag follow the order of the checks below. The sampler and texture
        // rows are all 0 because those flags must leave every field checked here as selected.
        unsigned flag;
        bool shader, format, buffers, index, depth, blend, rasterizer;
    } cases[] = {
        {ResetShader, 1, 0, 0, 0, 0, 0, 0},        {ResetVertexFormat, 0, 1, 0, 0, 0, 0, 0},
        {ResetVertexBuffers, 0, 0, 1, 0, 0, 0, 0}, {ResetIndexBuffer, 0, 0, 0, 1, 0, 0, 0},
        {ResetDepthState, 0, 0, 0, 0, 1, 0, 0},    {ResetBlendState, 0, 0, 0, 0, 0, 1, 0},
        {ResetRasterizerState, 0, 0, 0, 0, 0, 0, 1}, {ResetSamplerStates, 0, 0, 0, 0, 0, 0, 0},
        {ResetTextures, 0, 0, 0, 0, 0, 0, 0},      {ResetAll, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        // Each case needs a new renderer, since reset changes the selection that the next case
        // would start from.
        RecordingRenderer r;
        selectEverything(r);
        r.reset(c.flag);
        const PipelineState &s = r.getSelected();
        EXPECT_EQ(s.shader, c.shader ? -1 : 3);
        EXPECT_EQ(s.vertexFormat, c.format ? -1 : 4);
        // Stream 7 stands for all streams: its buffer 17 (10 + 7) and offset 112 (16 * 7) both
        // differ from the defaults, which stream 0's offset would not.
        EXPECT_EQ(s.vertexBuffers[7], c.buffers ? -1 : 17);
        EXPECT_EQ(s.vertexOffsets[7], c.buffers ? 0u : 112u);
        EXPECT_EQ(s.indexBuffer, c.index ? -1 : 5);
        EXPECT_EQ(s.depthState, c.depth ? -1 : 6);
        // The stencil reference goes back together with the depth state, and the sample mask below
        // together with the blend state.
        EXPECT_EQ(s.stencilRef, c.depth ? 0u : 7u);
        EXPECT_EQ(s.blendState, c.blend ? -1 : 8);
        EXPECT_EQ(s.sampleMask, c.blend ? 0xFFFFFFFFu : 0xF0u);
        EXPECT_EQ(s.rasterizerState, c.rasterizer ? -1 : 9);
    }
}

// No apply runs in this test, so the current values must still be the ones from construction,
// whatever was selected or reset.
TEST(RendererState, ResetLeavesCurrentValuesAlone) {
    RecordingRenderer r;
    selectEverything(r);
    r.reset(ResetAll);
    expectDefaults(r.getCurrent());
    r.resetDeviceState();
    expectDefaults(r.getSelected());
}

TEST(RendererState, ApplySendsEverySelectionInTheFixedOrder) {
    RecordingRenderer r;
    selectEverything(r);
    r.apply();
    // Constants are uploaded right after their shader is bound. Textures and samplers are bound
    // even though this test selects none.
    Calls expected = {"bindShader 3", "uploadConstants", "bindTextures", "bindSamplerStates", "bindVertexFormat 4"};
    // Streams go out in ascending order; stream 2, for example, gives "bindVertexBuffer 2 12 32".
    for (int i = 0; i < VertexStreamCount; i++)
        expected.push_back("bindVertexBuffer " + std::to_string(i) + " " + std::to_string(10 + i) + " " +
                           std::to_string(16 * i));
    expected.insert(expected.end(), {"bindIndexBuffer 5", "bindDepthState 6 7", "bindBlendState 8 240",
                                     "bindRasterizerState 9"});
    EXPECT_EQ(r.calls, expected);
}

// Unchanged is a different request from -1: a piece set to it produces no bind call at all.
// Skipping the shader also skips "uploadConstants", while the texture and sampler calls still
// come.
TEST(RendererState, UnchangedSkipsAPieceButNotTexturesSamplersOrFormat) {
    RecordingRenderer r;
    r.setShader(Unchanged);
    r.setVertexFormat(2);
    for (int i = 0; i < VertexStreamCount; i++) r.setVertexBuffer(i, Unchanged);
    // Overrides one of the streams just set to Unchanged, so exactly one vertex buffer call
    // remains and it must carry stream number 3, not 0.
    r.setVertexBuffer(3, 1, 8);
    r.setIndexBuffer(Unchanged);
    r.setDepthState(Unchanged);
    r.setBlendState(Unchanged);
    r.setRasterizerState(Unchanged);
    r.apply();
    EXPECT_EQ(r.calls, (Calls{"bindTextures", "bindSamplerStates", "bindVertexFormat 2", "bindVertexBuffer 3 1 8"}));
}

// Leaving out the second argument must give a full sample mask and a stencil reference of 0. The
// two stream numbers are the nearest invalid ones, one past the end and one before the start, and
// neither may write into the array.
TEST(RendererState, SettersKeepTheirDefaultsAndIgnoreStreamsOutOfRange) {
    RecordingRenderer r;
    r.setBlendState(2);
    r.setDepthState(3);
    r.setVertexBuffer(VertexStreamCount, 4, 4);
    r.setVertexBuffer(-1, 4, 4);
    EXPECT_EQ(r.getSelected().sampleMask, 0xFFFFFFFFu);
    EXPECT_EQ(r.getSelected().stencilRef, 0u);
    for (int i = 0; i < VertexStreamCount; i++) EXPECT_EQ(r.getSelected().vertexBuffers[i], -1);
}

// The three arguments are expanded to the full call: depth test 1 and write 0, function 4, stencil
// 0, both masks 255, both stencil functions 8 and all six operations 1.
TEST(RendererState, ShortDepthStateHasNoStencil) {
    RecordingRenderer r;
    r.addDepthState(true, false, 4);
    EXPECT_EQ(r.calls, (Calls{"addDepthState 10 4 0 255 255 88 111111"}));
}

// The caller gives no size, so it has to follow from the argument's type. A vec3 must forward 12
// bytes, not a padded 16, and a mat4 16 floats, which is 64 bytes.
TEST(RendererState, TypedConstantsForwardTheirSizes) {
    RecordingRenderer r;
    const float two[2] = {1, 2};
    r.setConstant("f", 1.0f);
    r.setConstant("v2", two);
    r.setConstant("v3", vec3(1, 2, 3));
    r.setConstant("v4", vec4(1, 2, 3, 4));
    r.setConstant("m", mat4());
    EXPECT_EQ(r.calls, (Calls{"setConstantBytes f 4", "setConstantBytes v2 8", "setConstantBytes v3 12",
                              "setConstantBytes v4 16", "setConstantBytes m 64"}));
}

}  // namespace
