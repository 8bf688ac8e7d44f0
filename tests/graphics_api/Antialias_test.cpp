// Antialiasing: targets made while a level is in use are drawn with that many samples and read,
// sampled and shown resolved; a level the device does not offer is none.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_View.h"
#include "HeadlessDevice.h"
#include "Matrix.h"
#include "RecordingDevice.h"
#include "RenderStateManager.h"

namespace {

constexpr int32_t kSide = 32;

struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};

// A white triangle below the diagonal from the top left to the bottom right corner, over black,
// into the current target (a square of kSide, in pixels).
void DrawDiagonal() {
    Graphics_SetViewArea(0, 0, kSide, kSide, 0);
    Draw_Clear(0xFF000000u);
    auto* v = static_cast<ColourVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, nullptr, VF_COLOUR, 3));
    ASSERT_NE(v, nullptr);
    v[0] = {0, 0, 0, 0xFFFFFFFFu};
    v[1] = {kSide, kSide, 0, 0xFFFFFFFFu};
    v[2] = {0, kSide, 0, 0xFFFFFFFFu};
    VertexBuilder::Flush();
}

// The pixels of the red channel that are neither black nor white: the smoothed edge.
int Between(const std::vector<uint8_t>& rgba) {
    int between = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) between += rgba[i] != 0 && rgba[i] != 255;
    return between;
}

class AntialiasTest : public ::testing::Test {
protected:
    void SetUp() override { StartHeadlessDevice(kSide, kSide); }
    void TearDown() override { StopHeadlessDevice(); }
    // The diagonal drawn into a surface made at the level, read back.
    std::vector<uint8_t> DrawnSurface(int32_t level) {
        GR_D3D_SetAntialias(level);
        GRTexture* surface = GR_Texture_CreateTarget(kSide, kSide);
        EXPECT_NE(surface, nullptr);
        std::vector<uint8_t> pixels;
        if (!surface) return pixels;
        Start_Frame();
        GR_Surface_PushTarget();
        GR_Surface_SetTarget(0, surface);
        Graphics_SetViewport(0, 0, kSide, kSide);
        DrawDiagonal();
        GR_Surface_PopTarget();
        EXPECT_TRUE(GR_Surface_ReadPixels(surface, 0, 0, kSide, kSide, pixels));
        End_Frame(false);
        GR_Texture_Free(surface);
        return pixels;
    }
    ConsoleCapture console;
};

TEST_F(AntialiasTest, ADiagonalEdgeIsSmoothedOnlyWithSamples) {
    if (!(GR_D3D_MultisampleMask() & 4)) GTEST_SKIP() << "the device offers no 4 samples";
    const std::vector<uint8_t> hard = DrawnSurface(0), smooth = DrawnSurface(4);
    ASSERT_FALSE(hard.empty());
    ASSERT_FALSE(smooth.empty());
    EXPECT_EQ(Between(hard), 0);
    // Every pixel the diagonal passes through is part covered.
    EXPECT_GE(Between(smooth), kSide - 2);
    // Away from the edge both are the same.
    EXPECT_EQ(smooth[(size_t(kSide - 2) * kSide + 1) * 4], 255);
    EXPECT_EQ(smooth[(size_t(1) * kSide + kSide - 2) * 4], 0);
    EXPECT_EQ(console.Text().find("failed"), std::string::npos) << console.Text();
}

struct TexturedVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

// The texture drawn over the whole of the current target of kSide, untinted and unblended.
void DrawWhole(GRTexture* texture) {
    Graphics_SetViewArea(0, 0, kSide, kSide, 0);
    g_RenderStateManager.SetState(RS_BlendEnable, 0);
    auto* v = static_cast<TexturedVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLESTRIP, texture, VF_TEXTURED, 4));
    ASSERT_NE(v, nullptr);
    v[0] = {0, 0, 0xFFFFFFFFu, 0, 0, 0};
    v[1] = {1, 0, 0xFFFFFFFFu, kSide, 0, 0};
    v[2] = {0, 1, 0xFFFFFFFFu, 0, kSide, 0};
    v[3] = {1, 1, 0xFFFFFFFFu, kSide, kSide, 0};
    VertexBuilder::Flush();
    g_RenderStateManager.SetState(RS_BlendEnable, 1);
}

// What a multisampled target holds reaches whatever reads it: the presented frame of a screen
// target made at the level, a surface drawn onto the screen, and a surface written from the CPU
// and drawn into again.
TEST_F(AntialiasTest, WhatIsDrawnWithSamplesIsWhatEveryReaderSees) {
    if (!(GR_D3D_MultisampleMask() & 4)) GTEST_SKIP() << "the device offers no 4 samples";
    std::vector<uint8_t> frame(size_t(kSide) * kSide * 4);
    GR_D3D_SetAntialias(4);
    GR_D3D_SetupSwapChain(nullptr, kSide, kSide, 0);  // the screen's target made again, at the level
    ASSERT_NE(GR_D3D_ScreenTarget()->multisample, nullptr);

    Start_Frame();
    DrawDiagonal();
    End_Frame(true);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kSide, kSide));
    EXPECT_GE(Between(frame), kSide - 2) << "the presented frame";
    // The next frame's own pixels are shown, not the last resolve's.
    Start_Frame();
    Draw_Clear(0xFF0000FFu);
    End_Frame(true);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kSide, kSide));
    EXPECT_EQ(frame[0], 255);
    EXPECT_EQ(frame[size_t(kSide - 1) * kSide * 4 + 2], 0) << "the diagonal is gone";

    GRTexture* surface = GR_Texture_CreateTarget(kSide, kSide);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->multisample, nullptr);
    Start_Frame();
    GR_Surface_PushTarget();
    GR_Surface_SetTarget(0, surface);
    Graphics_SetViewport(0, 0, kSide, kSide);
    DrawDiagonal();
    // Red written top right, away from the diagonal, then a blue square drawn bottom left.
    const std::vector<uint8_t> red(4 * 4 * 4, 0);
    std::vector<uint8_t> block = red;
    for (size_t i = 0; i < block.size(); i += 4) block[i] = block[i + 3] = 255;
    GR_Surface_WritePixels(block.data(), surface, kSide - 4, 0, 4, 4);
    auto* v = static_cast<ColourVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLESTRIP, nullptr, VF_COLOUR, 4));
    ASSERT_NE(v, nullptr);
    v[0] = {0, kSide - 4, 0, 0xFFFF0000u};
    v[1] = {4, kSide - 4, 0, 0xFFFF0000u};
    v[2] = {0, kSide, 0, 0xFFFF0000u};
    v[3] = {4, kSide, 0, 0xFFFF0000u};
    VertexBuilder::Flush();
    GR_Surface_PopTarget();
    Graphics_SetViewport(0, 0, kSide, kSide);
    Draw_Clear(0xFF000000u);
    DrawWhole(surface);
    End_Frame(true);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kSide, kSide));
    auto at = [&](int x, int y) {
        const uint8_t* p = &frame[(size_t(y) * kSide + size_t(x)) * 4];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    EXPECT_EQ(at(kSide - 2, 1), 0x0000FFu) << "the written red, kept under the later draw";
    EXPECT_EQ(at(1, kSide - 2), 0xFF0000u) << "the blue square drawn after it";
    EXPECT_GE(Between(frame), kSide - 8) << "the surface's diagonal, sampled resolved";
    GR_Texture_Free(surface);
    EXPECT_EQ(console.Text().find("failed"), std::string::npos) << console.Text();
}

// A level is taken only when it is one of the device's sample counts; a target of a format the
// device no longer offers the level for is single-sampled and drawn into directly.
TEST(AntialiasLevels, OnlyALevelTheDeviceOffersIsTaken) {
    RecordingDevice_NextFaults() = {};
    RecordingDevice_NextFaults().multisampleMask = 0x4 | 0x10;  // 2 and 4 samples
    g_GraphicsBackend = HostBackend::Recording;
    ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
    EXPECT_EQ(GR_D3D_MultisampleMask(), 2u | 4u);
    struct Level {
        int32_t asked, taken;
    };
    for (const Level l : {Level{0, 0}, Level{1, 0}, Level{2, 2}, Level{3, 0}, Level{4, 4}, Level{6, 0}, Level{8, 0},
                          Level{16, 0}, Level{-4, 0}}) {
        GR_D3D_SetAntialias(l.asked);
        EXPECT_EQ(GR_D3D_Antialias(), l.taken) << l.asked;
        GRTexture* target = GR_Texture_CreateTarget(8, 8);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->multisample != nullptr, l.taken > 0) << l.asked;
        if (target->multisample) EXPECT_EQ(target->multisample->desc.sampleCount, uint32_t(l.taken));
        EXPECT_EQ((target->texture->desc.bindFlags & HOST_BIND_RENDER_TARGET) != 0, l.taken == 0) << l.asked;
        GR_Texture_Free(target);
    }
    GR_D3D_SetAntialias(4);
    RecordingDevice_Log(GR_D3D_Device)->faults.multisampleMask = 0;  // no format has 4 samples now
    GRTexture* single = GR_Texture_CreateTarget(8, 8);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->multisample, nullptr);
    EXPECT_NE(single->texture->desc.bindFlags & HOST_BIND_RENDER_TARGET, 0u);
    GR_Texture_Free(single);
    GR_D3D_Shutdown();
    ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
    EXPECT_EQ(GR_D3D_Antialias(), 0) << "a new device starts without";
    GR_D3D_Shutdown();
    g_GraphicsBackend = HostBackend::Auto;
    RecordingDevice_NextFaults() = {};
}

}  // namespace
