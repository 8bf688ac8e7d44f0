/*
 * Checks a cache of render and sampler states that holds the values set apart from the values last
 * applied, and at a flush hands on only what differs. Set values go in through the manager or the
 * Graphics functions, show up in the dirty masks, and reach the receiver as recorded hand-offs
 * once flushed. One fixture drives a manager of its own, the other the global manager, which
 * outlives a test and so gets its defaults back in TearDown. Both fixtures apply the defaults and
 * then empty the receiver, so what a test finds recorded comes from its own body.
 */
#include "RenderStateManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "DirectX11/Graphics_DisplayM.h"
#include "GraphicsTestSupport.h"

namespace {

// States are stored as 32-bit words, so a float state is compared by its bit pattern: 1.0f reads
// as 0x3F800000, not as 1.
uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// A fresh manager with defaults applied, as after graphics start-up and one flush.
struct RenderStatesTest : ::testing::Test {
    std::unique_ptr<RenderStateManager> rs = std::make_unique<RenderStateManager>();
    RecordingReceiver receiver;
    ConsoleCapture capture;
    void SetUp() override {
        // The order matters: InitDefaults marks everything dirty, Flush makes the applied values
        // equal the defaults, and the clear drops that first batch of hand-offs.
        rs->InitDefaults();
        rs->Flush();
        receiver.calls.clear();
    }
};

TEST_F(RenderStatesTest, DefaultsMatchTheStateTables) {
    // Indexed by state id, so a state added or moved in the enum shifts this table too.
    const uint32_t expected[RS_Count] = {
        0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, FloatBits(0.0f), FloatBits(1.0f), 0,
        0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 5, 6,
    };
    for (int id = 0; id < RS_Count; ++id) EXPECT_EQ(rs->GetState(id), expected[id]) << "state " << id;
    const uint32_t sampler[SS_Count] = {1, 1, 1, 1, 1, FloatBits(0.0f), FloatBits(16.0f), FloatBits(0.0f), 16, 2};
    for (int stage = 0; stage < kTextureStages; ++stage)
        for (int s = 0; s < SS_Count; ++s) EXPECT_EQ(rs->GetSamplerState(stage, s), sampler[s]);
}

TEST_F(RenderStatesTest, InitDefaultsKeepsStateZeroAndMarksEverythingDirty) {
    // Flushed with 77 in place, so state 0 is no longer at its table value when the defaults are
    // set again.
    rs->SetState(RS_Reserved0, 77);
    rs->Flush();
    receiver.calls.clear();
    rs->InitDefaults();
    EXPECT_EQ(rs->GetState(RS_Reserved0), 77u);
    EXPECT_NE(rs->Pending(), 0u);
    rs->Flush();
    // Every state and sampler state is handed on once, render states first, in ascending order.
    ASSERT_EQ(receiver.calls.size(), static_cast<size_t>(RS_Count + kSamplerWords));
    for (int id = 0; id < RS_Count; ++id) EXPECT_EQ(receiver.calls[id], (HandOff{false, id, 0, rs->GetState(id)}));
    // Sampler hand-offs follow the 36 render states, stage by stage: the first is stage 0, state
    // 0, and the last is stage 7, state 9. The entries read as sampler or not, id or stage,
    // sampler state, value.
    EXPECT_EQ(receiver.calls[RS_Count], (HandOff{true, 0, 0, 1}));
    EXPECT_EQ(receiver.calls.back(), (HandOff{true, 7, 9, 2}));
}

TEST_F(RenderStatesTest, SettingAValueBackBeforeTheDrawLeavesNothingPending) {
    // The applied value is the default 1, so 0 sets the bit and the later 1 clears it: dirty means
    // different from applied, not written to.
    rs->SetState(RS_BlendEnable, 0);
    EXPECT_EQ(rs->RenderDirty(), 1ull << RS_BlendEnable);
    EXPECT_NE(rs->Pending(), 0u);
    rs->SetState(RS_BlendEnable, 1);
    EXPECT_EQ(rs->RenderDirty(), 0u);
    EXPECT_EQ(rs->Pending(), 0u);
    rs->Flush();
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(RenderStatesTest, SamplerRevertClearsOnlyItsOwnBit) {
    // A sampler's bit is stage * 10 + state, spread over 64-bit words: 7 * 10 + 8 = 78 is bit 14
    // of word 1, and 2 * 10 + 2 = 22 lies in word 0.
    rs->SetSamplerState(7, SS_MaxAniso, 4);    // bit 78: second word
    rs->SetSamplerState(2, SS_AddressU, 0);    // bit 22
    rs->SetSamplerState(7, SS_MaxAniso, 16);   // back to the applied value
    EXPECT_EQ(rs->SamplerDirty(0), 1ull << 22);
    EXPECT_EQ(rs->SamplerDirty(1), 0u);
    EXPECT_NE(rs->Pending(), 0u);
    rs->Flush();
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0], (HandOff{true, 2, SS_AddressU, 0}));
    EXPECT_EQ(rs->GetAppliedSamplerState(2, SS_AddressU), 0u);
    EXPECT_EQ(rs->Pending(), 0u);
}

TEST_F(RenderStatesTest, FlushHandsOnRenderStatesBeforeSamplersEachAscending) {
    // Set out of order and with the two kinds mixed, so the order expected below can come only
    // from the flush.
    rs->SetSamplerState(1, SS_MinFilter, 0);
    rs->SetState(RS_CullMode, 2);
    rs->SetSamplerState(0, SS_MagFilter, 0);
    rs->SetState(RS_SrcBlend, 2);
    rs->Flush();
    const std::vector<HandOff> expected = {
        {false, RS_SrcBlend, 0, 2}, {false, RS_CullMode, 0, 2}, {true, 0, SS_MagFilter, 0}, {true, 1, SS_MinFilter, 0}};
    EXPECT_EQ(receiver.calls, expected);
}

TEST_F(RenderStatesTest, OutOfRangeIdsAreIgnoredAndReadAsZero) {
    rs->SetState(36, 5);
    // Stage and state have to be checked each on its own: 0 * 10 + 10 is a valid combined index,
    // that of stage 1, state 0.
    rs->SetSamplerState(0, 10, 5);
    rs->SetSamplerState(8, 0, 5);
    EXPECT_EQ(rs->Pending(), 0u);
    EXPECT_EQ(rs->GetState(36), 0u);
    EXPECT_EQ(rs->GetSamplerState(8, 0), 0u);
    EXPECT_EQ(rs->GetSamplerState(0, 10), 0u);
    EXPECT_EQ(rs->GetAppliedSamplerState(-1, 0), 0u);
}

TEST_F(RenderStatesTest, PushThenPopUndoesChangesMadeInBetween) {
    rs->PushState();
    rs->SetState(RS_ZTestEnable, 1);
    rs->SetSamplerState(3, SS_AddressV, 0);
    // The flush makes the changed values the applied ones. Without it the pop would only cancel
    // unsent changes, and nothing would be dirty afterwards.
    rs->Flush();
    receiver.calls.clear();
    rs->PopState(false);
    EXPECT_EQ(rs->Depth(), 0);
    EXPECT_EQ(rs->GetState(RS_ZTestEnable), 0u);
    EXPECT_EQ(rs->GetSamplerState(3, SS_AddressV), 1u);
    // Only the two real differences from what is applied are dirty.
    EXPECT_EQ(rs->RenderDirty(), 1ull << RS_ZTestEnable);
    EXPECT_EQ(rs->SamplerDirty(0), 1ull << (3 * SS_Count + SS_AddressV));
    EXPECT_TRUE(capture.console.text.empty());
}

TEST_F(RenderStatesTest, ThirtySecondPushOverflowsAndThePopRestoresTheThirtyFirst) {
    // Push number i saves the value i, so the value that comes back tells which saved block a pop
    // has read.
    for (uint32_t i = 1; i <= 31; ++i) {
        rs->SetState(RS_AlphaTestRef, i);
        rs->PushState();
    }
    EXPECT_EQ(rs->Depth(), 31);
    EXPECT_TRUE(capture.console.text.empty());
    rs->SetState(RS_AlphaTestRef, 32);
    rs->PushState();
    EXPECT_EQ(capture.console.text, "GPU state stack has run out of space\n");
    // The refused push leaves the depth alone and the value 32 is not what the next pop finds:
    // that pop returns 31 and goes down to depth 30.
    EXPECT_EQ(rs->Depth(), 31);
    rs->PopState(false);
    EXPECT_EQ(rs->GetState(RS_AlphaTestRef), 31u);
    EXPECT_EQ(rs->Depth(), 30);
}

TEST_F(RenderStatesTest, PopOfAnEmptyStackReappliesTheBottomSlot) {
    rs->PopState(false);
    EXPECT_EQ(capture.console.text, "Attempting to drop below bottom of GPU state stack\n");
    EXPECT_EQ(rs->Depth(), 0);
    // Nothing was ever pushed: the bottom slot holds zeros.
    for (int id = 0; id < RS_Count; ++id) EXPECT_EQ(rs->GetState(id), 0u);
    EXPECT_EQ(rs->GetSamplerState(5, SS_MaxMip), 0u);

    // The refused pop above left zeros in the live states, so the second half starts from the
    // defaults again.
    rs->InitDefaults();
    rs->SetState(RS_FogEnable, 1);
    rs->PushState();
    rs->PopState(false);
    rs->SetState(RS_FogEnable, 0);
    // The message is compared as the whole captured text, so the one from the first refused pop
    // has to go first.
    capture.console.text.clear();
    rs->PopState(false);  // refused, but the slot saved at depth 0 comes back
    EXPECT_EQ(rs->GetState(RS_FogEnable), 1u);
    EXPECT_EQ(capture.console.text, "Attempting to drop below bottom of GPU state stack\n");
}

TEST_F(RenderStatesTest, PeekPrevStateReadsTheLastSavedBlock) {
    EXPECT_EQ(rs->PeekPrevState(RS_SrcBlend), 0u);
    EXPECT_EQ(capture.console.text,
              "RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
    rs->SetState(RS_SrcBlend, 2);
    rs->PushState();
    // The live value now differs from the saved one, so reading 2 below shows that the peek looks
    // at the stack and not at the current state.
    rs->SetState(RS_SrcBlend, 9);
    EXPECT_EQ(rs->PeekPrevState(RS_SrcBlend), 2u);
    EXPECT_EQ(rs->PeekPrevState(36), 0u);
}

TEST_F(RenderStatesTest, ForgottenTextureLeavesNullInSavedBlocksAndPopUnbindsIt) {
    // Made-up addresses that serve as identities: the test compares them and never reads through
    // them.
    auto* freed = reinterpret_cast<GRTexture*>(0x1000);
    auto* kept = reinterpret_cast<GRTexture*>(0x2000);
    rs->SetTexture(0, freed);
    rs->SetTexture(1, kept);
    rs->PushState();
    rs->ForgetTexture(freed);
    // Forgetting null must leave the bound textures alone, as stage 1 shows below.
    rs->ForgetTexture(nullptr);
    EXPECT_EQ(rs->StageTexture(0), nullptr);
    EXPECT_EQ(rs->StageTexture(1), kept);
    rs->SetTexture(0, kept);
    // A restoring pop binds through GR_Texture_Set, which records into the global manager.
    RenderStateManager& global = g_RenderStateManager;
    global.InitDefaults();
    global.SetTexture(0, freed);
    global.SetTexture(1, kept);
    global.PushState();
    global.ForgetTexture(freed);
    // Stage 0 is bound to something else before the pop, so the null found afterwards has come
    // from the saved block, where the forgotten texture used to be.
    global.SetTexture(0, kept);
    global.PopState(true);
    EXPECT_EQ(global.StageTexture(0), nullptr);
    EXPECT_EQ(global.StageTexture(1), kept);
    global.InitDefaults();
}

TEST_F(RenderStatesTest, SetTextureAboveStageSevenIsIgnored) {
    rs->SetTexture(8, reinterpret_cast<GRTexture*>(0x10));
    EXPECT_EQ(rs->StageTexture(8), nullptr);
    EXPECT_EQ(rs->Pending(), 0u);
}

// The dump leaves out state 0, so state n lands in word n - 1 and the 99 appears nowhere. The
// value 2 is set without a flush, so the words are the set values, not the applied ones.
TEST_F(RenderStatesTest, WriteStatesDumpsStatesOneToThirtyFive) {
    rs->SetState(RS_Reserved0, 99);
    rs->SetState(RS_DestBlendAlpha, 2);
    uint32_t words[RS_Count - 1];
    rs->WriteStates(words);
    EXPECT_EQ(words[0], 0u);    // state 1
    EXPECT_EQ(words[1], 3u);    // state 2
    EXPECT_EQ(words[34], 2u);   // state 35
}

// The operations built on the global manager.
struct GraphicsStatesTest : ::testing::Test {
    RecordingReceiver receiver;
    void SetUp() override {
        g_RenderStateManager.InitDefaults();
        g_RenderStateManager.Flush();
        receiver.calls.clear();
    }
    void TearDown() override { g_RenderStateManager.InitDefaults(); }
};

TEST_F(GraphicsStatesTest, BlendModesWriteColourAndAlphaPairs) {
    struct Case { int mode; uint32_t src, dest; };
    // Modes 0, 7 and -1 all expect the pair 5, 6. Mode 0 runs after mode 3 has left 1, 4, so its
    // pair has to be written and cannot be a leftover.
    const Case cases[] = {{1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {0, 5, 6}, {7, 5, 6}, {-1, 5, 6}};
    for (const Case& c : cases) {
        // Set before each mode, because choosing a blend mode must leave separate alpha on.
        g_RenderStateManager.SetState(RS_SepAlphaEnable, 1);
        Graphics_SetBlendMode(c.mode);
        const RenderStateManager& rs = g_RenderStateManager;
        EXPECT_EQ(rs.GetState(RS_SrcBlend), c.src) << "mode " << c.mode;
        EXPECT_EQ(rs.GetState(RS_DestBlend), c.dest) << "mode " << c.mode;
        EXPECT_EQ(rs.GetState(RS_SrcBlendAlpha), c.src) << "mode " << c.mode;
        EXPECT_EQ(rs.GetState(RS_DestBlendAlpha), c.dest) << "mode " << c.mode;
        EXPECT_EQ(rs.GetState(RS_SepAlphaEnable), 1u);
    }
}

TEST_F(GraphicsStatesTest, InterpolationSetsBothFiltersOfEveryStage) {
    Graphics_SetInterpolation(false);
    EXPECT_FALSE(Graphics_GetInterpolation());
    for (int stage = 0; stage < kTextureStages; ++stage) {
        EXPECT_EQ(g_RenderStateManager.GetSamplerState(stage, SS_MagFilter), 0u);
        EXPECT_EQ(g_RenderStateManager.GetSamplerState(stage, SS_MinFilter), 0u);
        // The mip filter keeps its default 1: interpolation covers only the magnifying and
        // minifying filters.
        EXPECT_EQ(g_RenderStateManager.GetSamplerState(stage, SS_MipFilter), 1u);
    }
    Graphics_SetInterpolation(true);
    EXPECT_TRUE(Graphics_GetInterpolation());
    // The filters are back at the 1 that SetUp applied, so switching off and on again leaves
    // nothing to hand on.
    EXPECT_EQ(g_RenderStateManager.Pending(), 0u);
    Graphics_SetLighting(true);
    EXPECT_EQ(g_RenderStateManager.GetState(RS_LightEnable), 1u);
}

TEST_F(GraphicsStatesTest, ClipStatesWriteOnlyTheWordsTheBlockSetsInBlockOrder) {
    ClipStateBlock untouched;
    uint32_t* words = &untouched.stencilRef;
    // An unset word means that the state is left as it is, so a block made only of these writes
    // nothing.
    for (int i = 0; i < 9; ++i) words[i] = kClipStateUnset;
    Graphics_ApplyClipStates(untouched);
    EXPECT_EQ(g_RenderStateManager.Pending(), 0u);

    ClipStateBlock clip = untouched;
    clip.stencilRef = 3;
    clip.stencilFunc = CMP_EQUAL;
    Graphics_ApplyClipStates(clip);
    g_RenderStateManager.Flush();
    EXPECT_EQ(g_RenderStateManager.GetState(RS_StencilRef), 3u);
    EXPECT_EQ(g_RenderStateManager.GetState(RS_StencilFunc), 3u);
    EXPECT_EQ(g_RenderStateManager.GetState(RS_StencilEnable), 0u);
    EXPECT_EQ(g_RenderStateManager.GetState(RS_ColorWriteEnable), 15u);
    // Two words were set and both differ from the applied defaults, hence two hand-offs; the seven
    // unset ones add none.
    ASSERT_EQ(receiver.calls.size(), 2u);
}

TEST_F(GraphicsStatesTest, ResetRenderStatesNeedsADeviceThenReappliesEverything) {
    // Run while the device pointer is still null: the reset must return without setting up
    // descriptions or handing anything on.
    Graphics_ResetRenderStates();
    EXPECT_EQ(receiver.initDescs, 0);
    EXPECT_TRUE(receiver.calls.empty());

    auto* fake = reinterpret_cast<IHostDevice*>(0x1);  // only its presence is tested
    GR_D3D_Device = fake;
    g_InterpolatePixels = false;
    // Left unflushed, so the reset has a pending change to replace with the default 1.
    g_RenderStateManager.SetState(RS_BlendEnable, 0);
    Graphics_ResetRenderStates();
    // Put back at once, before the checks, so that no later code takes the made-up address for a
    // real device.
    GR_D3D_Device = nullptr;
    EXPECT_EQ(receiver.initDescs, 1);
    EXPECT_EQ(g_RenderStateManager.GetState(RS_BlendEnable), 1u);
    EXPECT_FALSE(Graphics_GetInterpolation());
    // The reset flushes by itself. Its hand-offs add up to 16 + 36 + 80 = 132, the 16 being two
    // filters in each of the eight stages.
    EXPECT_EQ(g_RenderStateManager.Pending(), 0u);
    // The interpolation change flushed with the batch, then all 116 values went out again.
    EXPECT_EQ(receiver.calls.size(), 16u + RS_Count + kSamplerWords);
}

}  // namespace
