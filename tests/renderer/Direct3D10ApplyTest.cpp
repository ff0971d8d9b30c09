// Select-then-apply on the device: what reaches it, counted by the device's call counters.
#include "RendererDeviceTest.h"

#include <functional>

// GoogleTest and std::vector look this comparison and PrintTo up through the type of their
// argument, so both need to stay in a namespace tied to RecordedCall. Moving them into the unnamed
// namespace below could hide them from EXPECT_EQ on vectors of calls. Two calls are equal when
// kind, first and count all agree, so a bind of the right slots in two calls instead of one does
// not match.
bool operator==(const RecordedCall &a, const RecordedCall &b) {
    return a.call == b.call && a.first == b.first && a.count == b.count;
}
// GoogleTest calls this for each element of a vector that failed to compare. A failure then reads
// as a call name with its range, such as (2, 4), instead of raw bytes.
void PrintTo(const RecordedCall &c, std::ostream *out) {
    *out << deviceCallName(c.call) << "(" << c.first << ", " << c.count << ")";
}

namespace {

// The tests here measure in three ways. calls() reads a running count for one kind of call,
// callsDuring takes the difference of the totals around a piece of work, and recorded starts the
// counters again and lists the calls of one kind. Because recorded resets, a calls() check after
// it counts from that point, while one after callsDuring still includes everything before.
class ApplyTest : public RendererDeviceTest {
protected:
    // The state must get the handle 0, so it has to be the first rasterizer state added. A fatal
    // failure here keeps the test body from running. States that a test adds itself get later
    // handles.
    void SetUp() override {
        RendererDeviceTest::SetUp();
        // Rasterizer state 0 is what the selection -1 binds.
        ASSERT_EQ(renderer->addRasterizerState(CullNone, FillSolid, true, false, 0, 0), 0);
    }
    // Calls the device received while `work` ran.
    template <typename Work>
    unsigned callsDuring(Work work) {
        // The difference is unsigned, so the work must not reset the counters. Calling recorded
        // inside it would make the later total smaller than the earlier one and wrap around to a
        // huge number.
        unsigned before = counters().total();
        work();
        return counters().total() - before;
    }
    // The reset comes first so that only calls of this work are in the list. The other kinds stay
    // recorded too, and a test can read them with counters().callsOf until the next recorded call.
    std::vector<RecordedCall> recorded(DeviceCall call, std::function<void()> work) {
        counters().reset();
        counters().setRecording(true);
        work();
        counters().setRecording(false);
        return counters().callsOf(call);
    }
};

TEST_F(ApplyTest, FreshRendererStateAndFirstApply) {
    EXPECT_EQ(renderer->getColorTargetCount(), 8);
    // The value -2 differs from the default selection -1. That difference makes the first apply
    // send a state although nothing was selected by hand.
    EXPECT_EQ(renderer->getCurrent().rasterizerState, -2);
    EXPECT_EQ(renderer->getCurrentColorTarget(0), ScreenTarget);
    EXPECT_EQ(renderer->getCurrentDepthTarget(), ScreenTarget);
    for (int s = 0; s < StageCount; s++)
        for (int i = 0; i < StageTextureSlots; i++) {
            EXPECT_EQ(renderer->getCurrentSlots(s).textures[i], -1);
            EXPECT_EQ(renderer->getSelectedSlots(s).samplers[i], -1);
        }

    // -1 is selected and -1 was never sent: the first apply sends rasterizer state 0 anyway.
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::RSSetState), 1u);
    EXPECT_EQ(renderer->getCurrent().rasterizerState, -1);
    // The total over all kinds of calls must be zero, so this also covers shaders, slots and
    // buffers, not just the rasterizer state.
    EXPECT_EQ(callsDuring([&] { renderer->apply(); }), 0u);

    // After this the renderer no longer relies on what it sent before. The selection is still -1,
    // yet the next apply sends it again and the running count goes from 1 to 2.
    renderer->resetDeviceState();
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::RSSetState), 2u);
}

TEST_F(ApplyTest, RasterizerMinusOneWaitsForAFirstState) {
    // This second renderer shares the device and its counters but has no rasterizer state of its
    // own, so the selection -1 has no state 0 to stand for.
    OpenRenderer bare(device);
    bare.apply();
    EXPECT_EQ(calls(DeviceCall::RSSetState), 0u);
    // The current value must stay at -2. If apply moved it to -1 without a call, the selection
    // would look as if it had been sent and a state added later would be filtered out.
    EXPECT_EQ(bare.getCurrent().rasterizerState, -2);
}

TEST_F(ApplyTest, SameSelectionTwiceAddsNoCall) {
    int shader = addShader(positionVertexShader, colorPixelShader);
    const VertexAttribute position[] = {{0, AttributePosition, AttributeFloat, 2}};
    int format = renderer->addVertexFormat(position, 1, shader);
    int vertices = renderer->addVertexBuffer(64, BufferDefault, nullptr);
    int indices = renderer->addIndexBuffer(6, 2, BufferDefault, nullptr);
    int blend = renderer->addBlendState(BlendOne, BlendOne, BlendOne, BlendOne, BlendOpAdd, BlendOpAdd, 15, false);
    int depth = renderer->addDepthState(true, true, ComparisonGreaterEqual);
    // Each round resets everything and then makes the same choices. The comparison therefore has
    // to happen in apply, against what was last sent: a setter that marked its piece as changed on
    // every call would fail the second round.
    auto select = [&] {
        renderer->reset(ResetAll);
        renderer->setShader(shader);
        renderer->setConstant("color", vec4(1, 0, 0, 1));
        renderer->setVertexFormat(format);
        renderer->setVertexBuffer(0, vertices, 8);
        renderer->setIndexBuffer(indices);
        renderer->setBlendState(blend);
        renderer->setDepthState(depth, 1);
        renderer->setRasterizerState(0);
    };
    select();
    EXPECT_GT(callsDuring([&] { renderer->apply(); }), 0u);
    select();
    // Setting the constant to the same color must not mark its buffer either, or an upload would
    // show up in this total.
    EXPECT_EQ(callsDuring([&] { renderer->apply(); }), 0u);

    // With filtering off, everything is sent again.
    renderer->setStateFiltering(false);
    select();
    unsigned unfiltered = callsDuring([&] { renderer->apply(); });
    // This is a lower bound, so extra calls in the unfiltered path do not break the test.
    EXPECT_GE(unfiltered, 12u) << "shader stages, buffers, layout, 8 streams, states";
}

// ViewProj is in the vertex stage alone, while Shared is also declared in sharedPixel. That gives
// one constant that touches a single buffer and one that touches two.
const char *const viewProjShader =
    "float4x4 ViewProj; float4 Shared;\n"
    "float4 main(float2 p : Position) : SV_Position { return mul(ViewProj, float4(p, 0, 1)) + Shared; }";
const char *const sharedPixel = "float4 Shared; float4 main() : SV_Target { return Shared; }";

TEST_F(ApplyTest, ConstantsUploadOnlyWhatChanged) {
    int shader = addShader(viewProjShader, sharedPixel);
    ASSERT_GE(shader, 0);
    mat4 viewProj(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1);
    renderer->setShader(shader);
    renderer->setConstant("ViewProj", viewProj);
    renderer->apply();
    // Only the vertex buffer is sent. The pixel stage has a constant buffer as well, but nothing
    // has been set in it yet.
    EXPECT_EQ(calls(DeviceCall::UpdateSubresource), 1u);
    // The same bytes again leave the buffer unmarked, so neither apply nor a direct
    // uploadConstants adds to the count.
    renderer->setConstant("ViewProj", viewProj);
    renderer->apply();
    renderer->uploadConstants();
    EXPECT_EQ(calls(DeviceCall::UpdateSubresource), 1u);

    // A constant of both stages marks both stages' buffers.
    renderer->setConstant("Shared", vec4(1, 2, 3, 4));
    renderer->uploadConstants();
    // One upload from before plus one for each of the two stages gives 3.
    EXPECT_EQ(calls(DeviceCall::UpdateSubresource), 3u);
    const ShaderRecord &r = renderer->shaders[unsigned(shader)];
    // Shared is the pixel stage's only constant and starts its copy, so index 2 is the third
    // component, 3. In the vertex stage the same constant shares the buffer with the matrix.
    const float *pixelCopy = reinterpret_cast<const float *>(r.constantCopies[StagePixel][0]);
    EXPECT_EQ(pixelCopy[2], 3.0f);
    // An upload leaves its buffers clean: a new vertex-only value sends the vertex buffer alone.
    renderer->setConstant("ViewProj", mat4());
    renderer->uploadConstants();
    EXPECT_EQ(calls(DeviceCall::UpdateSubresource), 4u);

    // Names the shader lacks, oversized writes and name operations without a valid shader are harmless.
    renderer->setConstant("Missing", 1.0f);
    // The write is 64 floats, 256 bytes, into a float4 of 16 bytes.
    float big[64] = {};
    renderer->setConstantBytes("Shared", big, sizeof(big));
    // The three handles are no shader, the keep-as-is value and a number beyond the shaders added.
    // The loop has no expectations of its own: it passes when each operation by name returns
    // without a shader to search.
    for (int invalid : {-1, Unchanged, 99}) {
        renderer->setShader(invalid);
        renderer->setConstant("Shared", 1.0f);
        renderer->setTexture("Base", 0);
        renderer->setTexture("Base", 0, 0);
        renderer->setTextureArraySlice("Base", 0, 1);
        renderer->setSamplerState("Filter", 0);
    }
    // This goes past the selection and binds an unknown handle directly, so the upload that
    // follows meets whatever bindShader left as current.
    renderer->bindShader(99);
    renderer->uploadConstants();
}

TEST_F(ApplyTest, SameShaderAgainKeepsItsConstantBuffers) {
    int a = addShader(viewProjShader, sharedPixel);
    int b = addShader(positionVertexShader, colorPixelShader);
    renderer->setShader(a);
    renderer->apply();
    // Shader a has constants in both stages, so the first apply binds one set of buffers for each.
    // Shader b has a constant in the pixel stage only, which is why just the pixel count moves to
    // 2 later.
    unsigned vertexBuffers = calls(DeviceCall::VSSetConstantBuffers);
    unsigned pixelBuffers = calls(DeviceCall::PSSetConstantBuffers);
    EXPECT_EQ(vertexBuffers, 1u);
    EXPECT_EQ(pixelBuffers, 1u);
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::VSSetConstantBuffers), 1u);
    renderer->setShader(b);
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::VSSetConstantBuffers), 1u) << "b's vertex stage has no constants";
    EXPECT_EQ(calls(DeviceCall::PSSetConstantBuffers), 2u);
    // Neither shader has a geometry stage, yet each shader change sends one call for it. Without
    // that call, a geometry shader bound earlier would stay active under the new shader.
    EXPECT_EQ(calls(DeviceCall::GSSetShader), 2u) << "an absent stage is unbound";
}

// Each row of the table changes one field of a common selection. It expects one call of the
// matching kind, then no call when the same selection is repeated, then at least one with
// filtering off.
TEST_F(ApplyTest, EachPieceChangedAloneIsSentOnceAndThenFiltered) {
    int shaders[2] = {addShader(positionVertexShader, colorPixelShader), addShader(viewProjShader, sharedPixel)};
    const VertexAttribute position[] = {{0, AttributePosition, AttributeFloat, 2}};
    // Three floats instead of two change the stride from 8 to 12 bytes. The vertex buffer is then
    // bound again along with the layout, so the row for the format counts only layout calls.
    const VertexAttribute wider[] = {{0, AttributePosition, AttributeFloat, 3}};
    int formats[2] = {renderer->addVertexFormat(position, 1, shaders[0]),
                      renderer->addVertexFormat(wider, 1, shaders[0])};
    int buffers[2] = {renderer->addVertexBuffer(64, BufferDefault, nullptr),
                      renderer->addVertexBuffer(64, BufferDefault, nullptr)};
    int indices[2] = {renderer->addIndexBuffer(6, 2, BufferDefault, nullptr),
                      renderer->addIndexBuffer(6, 4, BufferDefault, nullptr)};
    int depths[2] = {renderer->addDepthState(true, true, ComparisonLess),
                     renderer->addDepthState(false, false, ComparisonLess)};
    int blends[2] = {renderer->addBlendState(BlendOne, BlendZero, BlendOne, BlendZero, BlendOpAdd, BlendOpAdd, 15, false),
                     renderer->addBlendState(BlendOne, BlendOne, BlendOne, BlendOne, BlendOpAdd, BlendOpAdd, 15, false)};
    int rasterizer = renderer->addRasterizerState(CullBack, FillSolid, true, false, 0, 0);
    // A failed creation would make the changed value a handle that selects nothing, and the rows
    // would then test something else.
    for (int handle : {shaders[1], formats[1], buffers[1], indices[1], depths[1], blends[1], rasterizer})
        ASSERT_GE(handle, 0);

    struct Selection {
        int shader, format, buffer, offset, index, depth, reference, blend, mask, rasterizer;
    };
    // Offset 0, reference 1 and mask 0xF differ from the 16, 2 and 0x3 in the table. A row whose
    // value equalled the base would see no call.
    const Selection base = {shaders[0], formats[0], buffers[0], 0, indices[0], depths[0], 1, blends[0], 0xF, 0};
    auto select = [&](const Selection &s) {
        renderer->reset(ResetAll);
        renderer->setShader(s.shader);
        renderer->setVertexFormat(s.format);
        renderer->setVertexBuffer(0, s.buffer, uint32_t(s.offset));
        renderer->setIndexBuffer(s.index);
        renderer->setDepthState(s.depth, uint32_t(s.reference));
        renderer->setBlendState(s.blend, uint32_t(s.mask));
        renderer->setRasterizerState(s.rasterizer);
    };
    struct Case {
        const char *piece;
        // A pointer to member lets one loop change any field. It needs a single field type, so
        // offset, reference and mask are kept as int and cast in select.
        int Selection::*field;
        int changed;
        DeviceCall call;
    } cases[] = {
        {"shader", &Selection::shader, shaders[1], DeviceCall::VSSetShader},
        {"vertex format", &Selection::format, formats[1], DeviceCall::IASetInputLayout},
        {"vertex buffer", &Selection::buffer, buffers[1], DeviceCall::IASetVertexBuffers},
        {"vertex offset", &Selection::offset, 16, DeviceCall::IASetVertexBuffers},
        {"index buffer", &Selection::index, indices[1], DeviceCall::IASetIndexBuffer},
        {"depth state", &Selection::depth, depths[1], DeviceCall::OMSetDepthStencilState},
        {"stencil reference", &Selection::reference, 2, DeviceCall::OMSetDepthStencilState},
        {"blend state", &Selection::blend, blends[1], DeviceCall::OMSetBlendState},
        {"sample mask", &Selection::mask, 0x3, DeviceCall::OMSetBlendState},
        {"rasterizer state", &Selection::rasterizer, rasterizer, DeviceCall::RSSetState},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.piece);
        // The base is applied first in each round, because the previous row left its own change on
        // the device. Without this step two pieces would differ at once.
        select(base);
        renderer->apply();
        Selection changed = base;
        changed.*c.field = c.changed;
        select(changed);
        EXPECT_EQ(recorded(c.call, [&] { renderer->apply(); }).size(), 1u);
        select(changed);
        EXPECT_EQ(callsDuring([&] { renderer->apply(); }), 0u);
        renderer->setStateFiltering(false);
        select(changed);
        // Only a non-empty list is asked for, since one kind of call may come more than once when
        // nothing is filtered.
        EXPECT_FALSE(recorded(c.call, [&] { renderer->apply(); }).empty()) << "without filtering";
        // The next row counts exact calls, which needs filtering on again.
        renderer->setStateFiltering(true);
    }
}

// The registers are fixed, so the number in each name is its slot. Every texture and both samplers
// are used in the result because the HLSL compiler drops resources that the code does not read.
const char *const sixTextures =
    "Texture2D t0 : register(t0); Texture2D t1 : register(t1); Texture2D t2 : register(t2);\n"
    "Texture2D t3 : register(t3); Texture2D t4 : register(t4); Texture2D t5 : register(t5);\n"
    "SamplerState s0 : register(s0); SamplerState s3 : register(s3);\n"
    "float4 main(float4 q : SV_Position) : SV_Target { float2 c = q.xy;\n"
    "  return t0.Sample(s0, c) + t1.Sample(s0, c) + t2.Sample(s0, c) + t3.Sample(s3, c) + t4.Sample(s0, c) + t5.Sample(s0, c); }";

TEST_F(ApplyTest, TextureSlotsGoInOneRangePerStage) {
    int shader = addShader(positionVertexShader, sixTextures);
    ASSERT_GE(shader, 0);
    int texture = addTexture(1, 1, {0xFF0000FF});
    int sampler = renderer->addSamplerState(FilterNearest, 0, 0, 0, 0, 1, 0, nullptr);
    renderer->setShader(shader);
    // Applying the shader first keeps its own calls out of the ranges recorded below.
    renderer->apply();

    renderer->setTexture("t2", texture);
    renderer->setTexture("t5", texture);
    auto binds = recorded(DeviceCall::PSSetShaderResources, [&] { renderer->apply(); });
    // Slots 2 and 5 changed, and one call covers everything from the first to the last of them: 5
    // - 2 + 1 = 4 slots from slot 2. Slots 3 and 4 go along with their current content.
    EXPECT_EQ(binds, (std::vector<RecordedCall>{{DeviceCall::PSSetShaderResources, 2, 4}}));
    EXPECT_EQ(calls(DeviceCall::VSSetShaderResources) + calls(DeviceCall::GSSetShaderResources), 0u);

    // A texture with a sampler puts the sampler at the texture's slot number.
    renderer->setTexture("t3", texture, sampler);
    EXPECT_EQ(renderer->getSelectedSlots(StagePixel).samplers[3], sampler);
    auto samplers = recorded(DeviceCall::PSSetSamplers, [&] { renderer->apply(); });
    // Only slot 3 changed its sampler, so the range is a single slot. Setting s0 afterwards gives
    // a range of its own at slot 0, and slot 3 is not sent again.
    EXPECT_EQ(samplers, (std::vector<RecordedCall>{{DeviceCall::PSSetSamplers, 3, 1}}));
    renderer->setSamplerState("s0", sampler);
    EXPECT_EQ(renderer->getSelectedSlots(StagePixel).samplers[0], sampler);
    samplers = recorded(DeviceCall::PSSetSamplers, [&] { renderer->apply(); });
    EXPECT_EQ(samplers, (std::vector<RecordedCall>{{DeviceCall::PSSetSamplers, 0, 1}}));

    // Without filtering every slot of every stage is sent again.
    renderer->setStateFiltering(false);
    auto all = recorded(DeviceCall::PSSetShaderResources, [&] { renderer->apply(); });
    EXPECT_EQ(all, (std::vector<RecordedCall>{{DeviceCall::PSSetShaderResources, 0, 16}}));
    EXPECT_EQ(counters().callsOf(DeviceCall::PSSetSamplers),
              (std::vector<RecordedCall>{{DeviceCall::PSSetSamplers, 0, 16}}));
    renderer->setStateFiltering(true);

    // Reset selects none again, which unbinds the range that is bound, of its own kind only.
    renderer->reset(ResetSamplerStates);
    EXPECT_EQ(renderer->getSelectedSlots(StagePixel).textures[2], texture) << "samplers only";
    samplers = recorded(DeviceCall::PSSetSamplers, [&] { renderer->apply(); });
    // Samplers were bound at slots 0 and 3, so the range to empty runs from 0 to 3, which is 4
    // slots. Slots 1 and 2 had none and are only passed over.
    EXPECT_EQ(samplers, (std::vector<RecordedCall>{{DeviceCall::PSSetSamplers, 0, 4}}));
    renderer->setSamplerState("s3", sampler);
    renderer->reset(ResetTextures);
    EXPECT_EQ(renderer->getSelectedSlots(StagePixel).samplers[3], sampler) << "textures only";
    binds = recorded(DeviceCall::PSSetShaderResources, [&] { renderer->apply(); });
    // Textures were bound at 2, 3 and 5, so emptying them again takes 4 slots from slot 2.
    EXPECT_EQ(binds, (std::vector<RecordedCall>{{DeviceCall::PSSetShaderResources, 2, 4}}));
}

TEST_F(ApplyTest, RenderTargetChangesUnbindTexturesAndRejectBadLists) {
    int shader = addShader(positionVertexShader, sixTextures);
    int texture = addTexture(1, 1, {0xFF0000FF});
    int a = addTexture(8, 8, {}, true), b = addTexture(8, 8, {}, true);
    int depth = addDepthTexture(8, 8);
    renderer->setShader(shader);
    renderer->setTexture("t1", texture);
    renderer->apply();

    const int targets[2] = {a, b};
    // The unbinding happens inside bindRenderTargets, without an apply. Direct3D 10 does not allow
    // a resource to be read as a texture while it is a render target, and dropping the textures
    // first avoids that conflict.
    auto binds = recorded(DeviceCall::PSSetShaderResources, [&] { renderer->bindRenderTargets(targets, 2, depth, -1, nullptr); });
    EXPECT_EQ(binds, (std::vector<RecordedCall>{{DeviceCall::PSSetShaderResources, 1, 1}}));
    EXPECT_EQ(renderer->getSelectedSlots(StagePixel).textures[1], -1);
    EXPECT_EQ(counters().callsOf(DeviceCall::OMSetRenderTargets).size(), 1u);
    EXPECT_EQ(renderer->getCurrentColorTarget(0), a);
    EXPECT_EQ(renderer->getCurrentColorTarget(1), b);
    for (int i = 2; i < MaxColorTargets; i++) EXPECT_EQ(renderer->getCurrentColorTarget(i), -1);
    EXPECT_EQ(renderer->getCurrentDepthTarget(), depth);
    // The selection was emptied together with the binding, so the two agree and apply finds
    // nothing to send.
    EXPECT_EQ(callsDuring([&] { renderer->apply(); }), 0u) << "textures must be selected again";

    // -1 or unknown handles in the list, no colour target without a depth texture: nothing changes.
    const int withNone[2] = {a, -1};
    const int unknown[1] = {42};
    // Each call breaks one rule: a gap in the list, an unknown colour handle, no colour target
    // with the screen's depth, nine targets where eight are the limit, and an unknown depth
    // handle. The nine must be refused before the list is read, because the array holds two.
    EXPECT_EQ(callsDuring([&] {
                  renderer->bindRenderTargets(withNone, 2, depth, -1, nullptr);
                  renderer->bindRenderTargets(unknown, 1, -1, -1, nullptr);
                  renderer->bindRenderTargets(nullptr, 0, ScreenTarget, -1, nullptr);
                  renderer->bindRenderTargets(targets, 9, -1, -1, nullptr);
                  renderer->bindRenderTargets(targets, 1, 42, -1, nullptr);
              }),
              0u);
    // The last rejected call named a alone, so accepting it would have set this slot to -1.
    EXPECT_EQ(renderer->getCurrentColorTarget(1), b);

    // The texture has to be selected once more, since the change of targets above dropped it.
    // Otherwise there would be nothing for bindScreenTargets to unbind.
    renderer->setShader(shader);
    renderer->setTexture("t1", texture);
    renderer->apply();
    binds = recorded(DeviceCall::PSSetShaderResources, [&] { renderer->bindScreenTargets(); });
    EXPECT_EQ(binds, (std::vector<RecordedCall>{{DeviceCall::PSSetShaderResources, 1, 1}}));
    EXPECT_EQ(renderer->getCurrentColorTarget(0), ScreenTarget);
    EXPECT_EQ(renderer->getCurrentColorTarget(1), -1);
    EXPECT_EQ(renderer->getCurrentDepthTarget(), ScreenTarget);
}

TEST_F(ApplyTest, VertexBuffersFollowOffsetsAndNeedAFormat) {
    int shader = addShader(positionVertexShader, colorPixelShader);
    const VertexAttribute position[] = {{0, AttributePosition, AttributeFloat, 2}};
    int format = renderer->addVertexFormat(position, 1, shader);
    int buffer = renderer->addVertexBuffer(64, BufferDefault, nullptr);

    renderer->setVertexBuffer(0, buffer);
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::IASetVertexBuffers), 0u) << "no format is current";
    // The stride comes from the vertex format, so the buffer cannot be bound yet. The current
    // value stays at -1, and setting a format is then enough for the next apply to send the
    // waiting buffer.
    EXPECT_EQ(renderer->getCurrent().vertexBuffers[0], -1);

    renderer->setVertexFormat(format);
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::IASetVertexBuffers), 1u);
    renderer->setVertexBuffer(0, buffer, 16);
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::IASetVertexBuffers), 2u);
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::IASetVertexBuffers), 2u);
    // The stride is part of the binding: a format of another stride rebinds, one of the same does not.
    const VertexAttribute wider[] = {{0, AttributePosition, AttributeFloat, 3}};
    const VertexAttribute sameStride[] = {{0, AttributePosition, AttributeFloat, 1},
                                          {0, AttributeTexcoord, AttributeFloat, 2}};
    const int otherFormats[2] = {renderer->addVertexFormat(wider, 1, shader),
                                 renderer->addVertexFormat(sameStride, 2, shader)};
    for (int other : otherFormats) {
        ASSERT_GE(other, 0);
        renderer->setVertexFormat(other);
        renderer->apply();
    }
    EXPECT_EQ(calls(DeviceCall::IASetVertexBuffers), 3u);
    // Selecting no buffer unbinds the stream once. The second apply must stay silent although an
    // offset of 16 is still given with the empty selection.
    renderer->setVertexBuffer(0, -1, 16);
    renderer->apply();
    renderer->apply();
    EXPECT_EQ(calls(DeviceCall::IASetVertexBuffers), 4u);
}

TEST_F(ApplyTest, DrawsFinishAndFlush) {
    auto draws = recorded(DeviceCall::Draw, [&] { renderer->drawArrays(PrimLines, 0, 6); });
    EXPECT_EQ(draws, (std::vector<RecordedCall>{{DeviceCall::Draw, 0, 6}}));
    // The recorded call holds the first index 3 and the count 9. The 100 and 200 do not appear in
    // it.
    auto indexed = recorded(DeviceCall::DrawIndexed, [&] { renderer->drawElements(PrimTriangles, 3, 9, 100, 200); });
    EXPECT_EQ(indexed, (std::vector<RecordedCall>{{DeviceCall::DrawIndexed, 3, 9}}));
    renderer->flush();
    renderer->finish();
    renderer->finish();
    // Two finish calls end a query twice but create only one, so the query is kept and used again.
    EXPECT_EQ(calls(DeviceCall::CreateQuery), 1u);
    EXPECT_EQ(calls(DeviceCall::End), 2u);
}

}  // namespace

namespace {

TEST_F(ApplyTest, RemovingOrDestroyingReleasesTextures) {
    int texture = addTexture(2, 2, {1, 2, 3, 4});
    Resource *resource = renderer->textures[unsigned(texture)].resource;
    // The test's own reference keeps the resource alive after the renderer lets go, so its count
    // can still be read.
    resource->addRef();
    // The record and its shader view hold one reference each.
    EXPECT_EQ(resource->referenceCount(), 3u);
    renderer->removeTexture(texture);
    EXPECT_EQ(resource->referenceCount(), 1u);
    // The record stays in its place with its view cleared, which keeps the handles of other
    // textures valid.
    EXPECT_EQ(renderer->textures[unsigned(texture)].shaderView, nullptr);
    EXPECT_EQ(addTexture(1, 1, {0}), texture + 1) << "handles are not reused";
    // Neither handle names a texture, and removing them must do nothing.
    renderer->removeTexture(-1);
    renderer->removeTexture(99);

    texture = addTexture(2, 2, {1, 2, 3, 4});
    Resource *kept = renderer->textures[unsigned(texture)].resource;
    kept->addRef();
    delete renderer;
    // The pointer is cleared right after the delete, so code that runs after the test body finds
    // null and not a destroyed renderer.
    renderer = nullptr;
    EXPECT_EQ(kept->referenceCount(), 1u);
    // The test gives back the two references it took itself, the last ones on both resources.
    kept->release();
    resource->release();
}

}  // namespace
