// Skeleton drawing into the vertex batch on the recording device: slot colours, page textures
// and their batches, the angle, clipping and drawing at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderBlob.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "RenderStateManager.h"
#include "SkeletonAnimation_Class.h"
#include "SkeletonPayload.h"

namespace {

struct Batch {
    std::vector<TexVertex> vertices;
};
std::vector<Batch> g_batches;

void Observe(int32_t, int32_t format, const void* vertices, int32_t count) {
    if (format != VF_TEXTURED) return;
    Batch b;
    b.vertices.resize(size_t(count));
    std::memcpy(b.vertices.data(), vertices, size_t(count) * sizeof(TexVertex));
    g_batches.push_back(std::move(b));
}

class SkeletonDraw : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        TextureLoadManager_Create();
        std::vector<uint8_t> rgba(64 * 64 * 4, 255);
        textureA_ = GR_Texture_CreateFromPixels(rgba.data(), 64, 64);
        textureB_ = GR_Texture_CreateFromPixels(rgba.data(), 64, 64);
        // Grow the batch's staging first, so that only texture changes split batches.
        VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, nullptr, VF_TEXTURED, 4096);
        VertexBuilder::Flush();
        g_batches.clear();
        VertexBuilder::SetSubmitObserver(Observe);
    }
    void TearDown() override {
        VertexBuilder::SetSubmitObserver(nullptr);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // The sample skeleton; its two pages take the given textures, each page image at (32, 0)
    // of its texture, 32 wide.
    bool Load(CSkeletonSpriteData& data, int32_t first, int32_t second) {
        entries_[0] = TexturePageEntry{32, 0, 32, 64, 0, 0, 32, 64, 32, 64, int16_t(first)};
        entries_[1] = TexturePageEntry{32, 0, 32, 64, 0, 0, 32, 64, 32, 64, int16_t(second)};
        const auto t = datafile::skeleton_sample(2);
        json_ = datafile::skeleton_scramble(t.json);
        atlas_ = datafile::skeleton_scramble(t.atlas);
        return data.LoadFromChunk(reinterpret_cast<uint8_t*>(json_.data()), uint32_t(json_.size()),
                                  reinterpret_cast<uint8_t*>(atlas_.data()), uint32_t(atlas_.size()),
                                  {{64, 64, 0, &entries_[0]}, {32, 32, 0, &entries_[1]}});
    }
    int32_t textureA_ = -1, textureB_ = -1;
    TexturePageEntry entries_[2]{};
    std::string json_, atlas_;
};

// With skeleton blend modes on, an additive slot asks for its own factors while it draws, and
// the states in force before come back afterwards; with them off the states are left alone.
TEST_F(SkeletonDraw, SlotBlendModesOnlyWhenEnabled) {
    CSkeletonSpriteData data;
    ASSERT_TRUE(Load(data, textureA_, textureB_)) << data.Error();
    CSkeletonInstance r(&data);
    r.Pose(0, 100, 100, 1, 1, 0, nullptr, 1.0f / 60);
    static uint32_t s_destDuringArm;
    s_destDuringArm = 0;
    g_RenderStateManager.SetState(RS_DestBlend, BLEND_ZERO);
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        Draw_State().skeletonBlendModes = enabled;
        s_destDuringArm = 0;
        // The arm comes last in draw order before the bounding box; its batch is cut when the
        // states change, so the body's batch is submitted while the arm's factors are asked for.
        VertexBuilder::SetSubmitObserver([](int32_t, int32_t, const void*, int32_t) {
            if (!s_destDuringArm) s_destDuringArm = g_RenderStateManager.GetState(RS_DestBlend);
        });
        data.DrawSkeleton(*r.Skeleton(), 0xFFFFFF, 1.0f, 0, 100, 100);
        VertexBuilder::Flush();
        EXPECT_EQ(s_destDuringArm, enabled ? uint32_t(BLEND_ONE) : uint32_t(BLEND_ZERO));
        EXPECT_EQ(g_RenderStateManager.GetState(RS_DestBlend), uint32_t(BLEND_ZERO));
    }
    Draw_State().skeletonBlendModes = false;
    g_RenderStateManager.InitDefaults();
}

TEST_F(SkeletonDraw, SlotsDrawInOrderWithTheirColoursAndPages) {
    CSkeletonSpriteData data;
    ASSERT_TRUE(Load(data, textureA_, textureB_)) << data.Error();
    CSkeletonInstance r(&data);
    r.Pose(0, 100, 100, 1, 1, 0, nullptr, 1.0f / 60);
    data.DrawSkeleton(*r.Skeleton(), 0xFFFFFF, 1.0f, 0, 100, 100);
    VertexBuilder::Flush();
    // The body (page one) and the arm (page two): one batch each.
    ASSERT_EQ(g_batches.size(), 2u);
    const Batch& body = g_batches[0];
    // Both triangles are cut into four-sided pieces: two triangles each.
    ASSERT_EQ(body.vertices.size(), 12u);
    // Slot colour ff8040 times white, alpha byte on top.
    EXPECT_EQ(body.vertices[0].colour, 0xFF4080FFu);
    // A 20 x 10 region centred on the root, cut to the clip square 92..108.
    float minX = 1e9f, maxX = -1e9f, minU = 1e9f, maxU = -1e9f;
    for (const TexVertex& v : body.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
    }
    EXPECT_FLOAT_EQ(minX, 92.f);
    EXPECT_FLOAT_EQ(maxX, 108.f);
    // The page image sits at x 32..64 of its texture; the region is its first 20 of 64 pixels,
    // of which the cut keeps 2..18.
    EXPECT_NEAR(minU, 0.5f + 2.f / 64.f * 0.5f, 1e-6);
    EXPECT_NEAR(maxU, 0.5f + 18.f / 64.f * 0.5f, 1e-6);
    // The arm's square 0..10 cut at 8: each of its triangles stays one triangle.
    EXPECT_EQ(g_batches[1].vertices.size(), 6u);
}

TEST_F(SkeletonDraw, OnePageTextureForBothPagesIsOneBatch) {
    CSkeletonSpriteData data;
    ASSERT_TRUE(Load(data, textureA_, textureA_));
    CSkeletonInstance r(&data);
    r.Pose(0, 100, 100, 1, 1, 0, nullptr, 1.0f / 60);
    data.DrawSkeleton(*r.Skeleton(), 0x0000FF, 0.5f, 0, 100, 100);
    VertexBuilder::Flush();
    ASSERT_EQ(g_batches.size(), 1u);
    ASSERT_EQ(g_batches[0].vertices.size(), 18u);
    // Red only, half alpha: 0x7F alpha, the slot's green and blue gone.
    EXPECT_EQ(g_batches[0].vertices[0].colour, 0x7F0000FFu);
}

TEST_F(SkeletonDraw, TheAngleTurnsVerticesAboutTheCentre) {
    CSkeletonSpriteData data;
    ASSERT_TRUE(Load(data, textureA_, textureA_));
    CSkeletonInstance r(&data);
    r.Pose(0, 100, 100, 1, 1, 0, nullptr, 1.0f / 60);
    data.DrawSkeleton(*r.Skeleton(), 0xFFFFFF, 1, 90, 100, 100);
    VertexBuilder::Flush();
    ASSERT_EQ(g_batches.size(), 1u);
    float minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < 12; ++i) minY = std::min(minY, g_batches[0].vertices[i].y), maxY = std::max(maxY, g_batches[0].vertices[i].y);
    EXPECT_NEAR(maxY - minY, 16.f, 1e-4);  // the clipped 16-wide body stands upright
}

TEST_F(SkeletonDraw, DrawingAtATimePosesAFreshRecord) {
    CSkeletonSpriteData data;
    ASSERT_TRUE(Load(data, textureA_, textureA_));
    // Half a second into the 1-second walk at 60 frames per second: frame 30, b1 at 45 degrees.
    ASSERT_TRUE(data.DrawAtTime("walk", nullptr, 0.5f, 100, 100, 1, 1, 0, 0xFFFFFF, 1, 60));
    VertexBuilder::Flush();
    ASSERT_EQ(g_batches.size(), 1u);
    // The arm's mesh lies along b1, turned 45 degrees up the screen: every point has x - 100
    // equal to 100 - y within the mesh's width.
    bool upward = false;
    for (size_t i = 12; i < g_batches[0].vertices.size(); ++i)
        upward |= g_batches[0].vertices[i].y < 100 - 4;
    EXPECT_TRUE(upward);
    EXPECT_FALSE(data.DrawAtTime("nothing", nullptr, 0.5f, 0, 0, 1, 1, 0, 0xFFFFFF, 1, 60));
}

// A shader program whose pixel stage holds the given uniforms, four floats each.
int MakeProgram(const std::vector<std::string>& uniforms) {
    static const char* kSource = "#version 450 core\nvoid main() {}\n";
    ShaderStageData vs, ps;
    vs.code.assign(kSource, kSource + std::strlen(kSource));
    ps.code = vs.code;
    vs.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    ps.buffers = {{"PixelGlobals", 1, int32_t(16 * uniforms.size())}};
    for (size_t i = 0; i < uniforms.size(); ++i) ps.variables.push_back({uniforms[i], 0, int32_t(16 * i), 16, 3, 4, 1, 0});
    const std::vector<uint8_t> v = ShaderBlob_Write(vs), p = ShaderBlob_Write(ps);
    return ShaderProgram_Create(v.data(), v.size(), p.data(), p.size());
}

// The tint goes to a shader that takes it, each slot's own value in force while its triangles
// draw; a value already sent costs no batch, and a shader without the uniform gets nothing.
TEST_F(SkeletonDraw, TheTintUniformIsSentOnlyWhenItChanges) {
    CSkeletonSpriteData data;
    ASSERT_TRUE(Load(data, textureA_, textureA_));
    CSkeletonInstance r(&data);
    r.Pose(0, 100, 100, 1, 1, 0, nullptr, 1.0f / 60);
    struct Seen {
        size_t count;
        float tint[4];
    };
    static std::vector<Seen> s_seen;
    static int s_program;
    VertexBuilder::SetSubmitObserver([](int32_t, int32_t, const void*, int32_t count) {
        // The uniform sits after "other", when the shader has it.
        Seen seen{size_t(count), {}};
        const std::vector<uint8_t>& shadow = ShaderProgram_Get(s_program)->buffers[0].shadow;
        if (shadow.size() >= 32) std::memcpy(seen.tint, shadow.data() + 16, sizeof seen.tint);
        s_seen.push_back(seen);
    });
    const float body[4] = {16 / 255.f, 32 / 255.f, 48 / 255.f, 0.5f}, plain[4] = {0, 0, 0, 0.5f};
    struct Case {
        bool hasTint;
        std::vector<size_t> counts;
    };
    for (const Case& c : {Case{true, {12, 6, 12, 6}}, Case{false, {36}}}) {
        SCOPED_TRACE(c.hasTint);
        s_program = MakeProgram(c.hasTint ? std::vector<std::string>{"other", "tx_SpineTintBlackColour"}
                                           : std::vector<std::string>{"other"});
        ASSERT_GE(s_program, 0);
        Shader_SetCurrentProgram(s_program, -1, false);
        s_seen.clear();
        // Twice: the second draw starts with the value the first one ended on.
        for (int i = 0; i < 2; ++i) data.DrawSkeleton(*r.Skeleton(), 0xFFFFFF, 0.5f, 0, 100, 100);
        VertexBuilder::Flush();
        ASSERT_EQ(s_seen.size(), c.counts.size());
        for (size_t i = 0; i < s_seen.size(); ++i) {
            EXPECT_EQ(s_seen[i].count, c.counts[i]) << i;
            if (!c.hasTint) continue;
            // The body's batch under the body's dark colour, the arm's under none.
            const float* want = s_seen[i].count == 12 ? body : plain;
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(s_seen[i].tint[k], want[k], 1e-6) << i << " " << k;
        }
        Shader_SetCurrentProgram(-1, -1, false);
    }
    Shader_FreeAllPrograms();
}

}  // namespace
