// A colour fill over the whole target (a layer's colour over the view: a strip over the clip
// square with no transform) is done as a clear where that leaves the same pixels. Each case draws
// the strip over a frame of two colours and the same corners as a fan, which is always drawn; the
// two frames must be the same, whether the strip became a clear or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/VertexBuilderM.h"
#include "HeadlessDevice.h"
#include "Matrix.h"
#include "RenderStateManager.h"

namespace {

struct FillVertex {
    float x, y, z;
    uint32_t colour;
};

constexpr int32_t kFillFrameWidth = 32, kFillFrameHeight = 16;

struct FillCase {
    const char* name;
    uint32_t colour;
    float z;
    std::function<void()> state;  // set after the background, before the fill
    bool clears;                   // the strip is done as a clear
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ColourFillTest : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override { StartHeadlessDevice(kFillFrameWidth, kFillFrameHeight); }
    void TearDown() override { StopHeadlessDevice(); }

    // Red with a green left half, then the case's fill as a strip (else as a fan, the same two
    // triangles turning the same way); the frame shown.
    std::vector<uint8_t> Frame(const FillCase& c, bool strip) {
        Start_Frame();
        Draw_Clear(0xFF0000FFu);
        if (auto* v = static_cast<FillVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4))) {
            const float w = kFillFrameWidth / 2.0f, h = kFillFrameHeight;
            v[0] = {0, 0, 0, 0xFF00FF00u}, v[1] = {w, 0, 0, 0xFF00FF00u}, v[2] = {w, h, 0, 0xFF00FF00u};
            v[3] = {0, h, 0, 0xFF00FF00u};
        }
        VertexBuilder::Flush();
        Matrix saved[3], identity;
        Matrix_Identity(identity);
        for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
        Graphics_SetMatrices(&identity, &identity, &identity);
        c.state();
        const int32_t prim = strip ? PRIM_TRIANGLESTRIP : PRIM_TRIANGLEFAN;
        if (auto* v = static_cast<FillVertex*>(VertexBuilder::AllocVerts(prim, nullptr, VF_COLOUR, 4))) {
            v[0] = {-1, -1, c.z, c.colour};
            v[1] = {-1, 1, c.z, c.colour};
            v[2] = {1, strip ? -1.0f : 1.0f, c.z, c.colour};
            v[3] = {1, strip ? 1.0f : -1.0f, c.z, c.colour};
        }
        VertexBuilder::Flush();
        Graphics_SetMatrices(&saved[MATRIX_WORLD], &saved[MATRIX_VIEW], &saved[MATRIX_PROJECTION]);
        End_Frame(true);
        std::vector<uint8_t> frame(kFillFrameWidth * kFillFrameHeight * 4);
        EXPECT_TRUE(GR_D3D_ReadPresented(frame.data(), kFillFrameWidth, kFillFrameHeight));
        RestartHeadlessDevice(kFillFrameWidth, kFillFrameHeight);
        return frame;
    }
    ConsoleCapture console;
};

TEST_P(ColourFillTest, LeavesThePixelsTheDrawLeaves) {
    const FillCase& c = GetParam();
    const std::vector<uint8_t> drawn = Frame(c, false);
    const std::vector<uint8_t> filled = Frame(c, true);
    EXPECT_EQ(filled, drawn);
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
}

// Whether the strip is taken for a clear, asked with the case's state as the batch would have it.
TEST_P(ColourFillTest, IsAClearOnlyWhenItCoversAllOpaquely) {
    const FillCase& c = GetParam();
    Start_Frame();
    Matrix identity;
    Matrix_Identity(identity);
    Graphics_SetMatrices(&identity, &identity, &identity);
    c.state();
    const FillVertex strip[4] = {{-1, -1, c.z, c.colour}, {-1, 1, c.z, c.colour}, {1, -1, c.z, c.colour},
                                 {1, 1, c.z, c.colour}};
    EXPECT_EQ(GR_D3D_ClearInsteadOfFill(PRIM_TRIANGLESTRIP, VF_COLOUR, strip, 4), c.clears);
    EXPECT_FALSE(GR_D3D_ClearInsteadOfFill(PRIM_TRIANGLELIST, VF_COLOUR, strip, 4));
    End_Frame(false);
}

void FillBlend(int src, int dest) {
    GR_D3D_SetRenderState(RS_SrcBlend, src);
    GR_D3D_SetRenderState(RS_DestBlend, dest);
    GR_D3D_SetRenderState(RS_SrcBlendAlpha, src);
    GR_D3D_SetRenderState(RS_DestBlendAlpha, dest);
}

const FillCase kFillCases[] = {
    {"OpaqueBlended", 0xFF2E5A8Cu, 1, [] { FillBlend(5, 6); }, true},
    {"OpaqueUnblended", 0xFF2E5A8Cu, 0, [] { GR_D3D_SetRenderState(RS_BlendEnable, 0); }, true},
    {"OpaqueOneZero", 0xFF2E5A8Cu, 0.5f, [] { FillBlend(2, 1); }, true},
    {"Translucent", 0x802E5A8Cu, 1, [] { FillBlend(5, 6); }, false},
    {"Additive", 0xFF2E5A8Cu, 1, [] { FillBlend(5, 2); }, false},
    {"SourceColourFactor", 0xFF2E5A8Cu, 1, [] { FillBlend(3, 1); }, false},
    {"RedWritesOnly", 0xFF2E5A8Cu, 1, [] { GR_D3D_SetRenderState(RS_ColorWriteEnable, 1); }, false},
    {"AlphaTestPasses", 0xFF2E5A8Cu, 1,
     [] {
         GR_D3D_SetRenderState(RS_AlphaTestEnable, 1);
         GR_D3D_SetRenderState(RS_AlphaTestRef, 128);
     },
     true},
    {"AlphaTestDiscards", 0xFF2E5A8Cu, 1,
     [] {
         GR_D3D_SetRenderState(RS_AlphaTestEnable, 1);
         GR_D3D_SetRenderState(RS_AlphaTestRef, 255);
     },
     false},
    {"Fogged", 0xFF2E5A8Cu, 1, [] { GR_D3D_SetRenderState(RS_FogEnable, 1); }, false},
    {"Culled", 0xFF2E5A8Cu, 1, [] { GR_D3D_SetRenderState(RS_CullMode, 2); }, false},
    {"BeyondTheFarPlane", 0xFF2E5A8Cu, 2, [] {}, false},
    {"InPartOfTheTarget", 0xFF2E5A8Cu, 1, [] { Graphics_SetViewport(0, 0, kFillFrameWidth / 2, kFillFrameHeight); }, false},
    {"Moved", 0xFF2E5A8Cu, 1,
     [] {
         Matrix world;
         Matrix_Identity(world);
         world.m[12] = 0.5f;
         Graphics_SetMatrix(MATRIX_WORLD, world);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColourFillTest, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

}  // namespace
