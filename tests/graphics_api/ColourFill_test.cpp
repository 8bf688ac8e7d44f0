// A colour fill over the whole target (a layer's colour over the view: a strip over the clip
// square with no transform) is done by the device as a clear where that leaves the same pixels.
// Each case draws the strip three times over a frame of two colours (the device clears a fill in
// its place once it has seen it again), the same corners as a fan, and the quad's halves one at a
// time, neither of which covers the target, so that they are always drawn; the frames must be the
// same, whether the strip became a clear or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "GLCallCount.h"
#include "Graphics_View.h"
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

// Red with a green left half of the alpha given.
void RedWithGreenLeftHalf(uint32_t greenAlpha) {
    Draw_Clear(0xFF0000FFu);
    const uint32_t green = greenAlpha << 24 | 0xFF00u;
    if (auto* v = static_cast<FillVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4))) {
        const float w = kFillFrameWidth / 2.0f, h = kFillFrameHeight;
        v[0] = {0, 0, 0, green}, v[1] = {w, 0, 0, green}, v[2] = {w, h, 0, green}, v[3] = {0, h, 0, green};
    }
    VertexBuilder::Flush();
}

// Identity matrices while it lives; the ones before after.
struct IdentityMatrices {
    Matrix saved[3];
    IdentityMatrices() {
        Matrix identity;
        Matrix_Identity(identity);
        for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
        Graphics_SetMatrices(&identity, &identity, &identity);
    }
    ~IdentityMatrices() { Graphics_SetMatrices(&saved[MATRIX_WORLD], &saved[MATRIX_VIEW], &saved[MATRIX_PROJECTION]); }
};

// How the fill's two triangles are given: Halves one at a time, a batch each.
enum class Form { Strip, Fan, Halves };

void DrawFill(const FillCase& c, Form form) {
    const FillVertex bl{-1, -1, c.z, c.colour}, tl{-1, 1, c.z, c.colour}, br{1, -1, c.z, c.colour}, tr{1, 1, c.z, c.colour};
    // The fan takes the same two triangles, turning the same way.
    const std::vector<std::vector<FillVertex>> batches = form == Form::Strip ? std::vector<std::vector<FillVertex>>{{bl, tl, br, tr}}
                                                         : form == Form::Fan ? std::vector<std::vector<FillVertex>>{{bl, tl, tr, br}}
                                                                             : std::vector<std::vector<FillVertex>>{{bl, tl, br}, {br, tl, tr}};
    const int32_t prim = form == Form::Strip ? PRIM_TRIANGLESTRIP : form == Form::Fan ? PRIM_TRIANGLEFAN : PRIM_TRIANGLELIST;
    for (const std::vector<FillVertex>& batch : batches) {
        const auto count = static_cast<int32_t>(batch.size());
        if (auto* v = static_cast<FillVertex*>(VertexBuilder::AllocVerts(prim, nullptr, VF_COLOUR, count)))
            for (int32_t i = 0; i < count; ++i) v[i] = batch[static_cast<size_t>(i)];
        VertexBuilder::Flush();
    }
}

class ColourFillTest : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override { StartHeadlessDevice(kFillFrameWidth, kFillFrameHeight); }
    void TearDown() override { StopHeadlessDevice(); }

    // Red with a green left half, then the case's fill three times as `form`; the frame shown, and
    // whether the device drew the last fill.
    std::vector<uint8_t> Frame(const FillCase& c, Form form, bool* drawnLast) {
        Start_Frame();
        RedWithGreenLeftHalf(0xFF);
        std::optional<IdentityMatrices> identity(std::in_place);
        c.state();
        for (int time = 0; time < 3; ++time) {
            GR_D3D_Context->Flush();  // what came before is done: only the fill's draws are counted
            GLDrawCount draws(GR_D3D_Context);
            DrawFill(c, form);
            GR_D3D_Context->Flush();
            *drawnLast = GLDrawCount::Count() > 0;
        }
        identity.reset();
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
    bool drawn = false;
    const std::vector<uint8_t> halves = Frame(c, Form::Halves, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(Frame(c, Form::Fan, &drawn), halves);
    EXPECT_EQ(Frame(c, Form::Strip, &drawn), halves);
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
}

// Whether the device clears the strip in its place, the third time it is drawn.
TEST_P(ColourFillTest, IsAClearOnlyWhenItCoversAllOpaquely) {
    const FillCase& c = GetParam();
    bool drawn = true;
    Frame(c, Form::Strip, &drawn);
    EXPECT_EQ(drawn, !c.clears);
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
    // At one depth throughout, the fog gives every pixel one colour: the device finds it so.
    {"Fogged", 0xFF2E5A8Cu, 1, [] { GR_D3D_SetRenderState(RS_FogEnable, 1); }, true},
    // The triangles turn the way that is kept: drawn whole.
    {"CullingTheOtherWay", 0xFF2E5A8Cu, 1, [] { GR_D3D_SetRenderState(RS_CullMode, 2); }, true},
    {"Culled", 0xFF2E5A8Cu, 1, [] { GR_D3D_SetRenderState(RS_CullMode, 1); }, false},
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

// White drawn over the whole target under a blend that takes none of the source and one minus
// it of the target (a surface emptied by subtracting white): what it leaves hangs on the texture
// being white throughout, which the device knows and decides on. Each case draws the quad as a list over a
// red frame with a green half, and the same corners as a fan; the pixels, alpha included, must be
// the same.
struct EraseVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

// The erasing blend with one render state more.
std::function<void()> EraseBlendWith(int state, uint32_t value) {
    return [state, value] {
        FillBlend(1, 4);
        GR_D3D_SetRenderState(state, value);
    };
}

struct EraseCase {
    const char* name;
    std::function<void()> state = [] { FillBlend(1, 4); };  // set after the background, before the quad
    uint32_t colour = 0xFFFFFFFFu;  // of every vertex
    uint32_t firstTexel = 0xFFFFFFFFu;  // of a 2 x 2 texture otherwise white
    uint32_t writtenAfter = 0;      // after the upload, the first texel written over with this (0: not)
    float reach = 1.01f;            // of the quad past the target's right and bottom edges, in pixels
    float u = 0;                    // both texture coordinates of every corner
    int32_t surfaceFormat = 0;      // drawn into a surface of this format, else into the screen
};

void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

// The corners under identity matrices: clip space, from the target's upper left corner to `reach`
// pixels past its lower right one; as a list of two triangles, or the same turn as a fan.
std::vector<EraseVertex> EraseCorners(const EraseCase& c, bool list) {
    const float right = 1 + 2 * c.reach / kFillFrameWidth, bottom = -1 - 2 * c.reach / kFillFrameHeight;
    const EraseVertex tl{c.u, c.u, c.colour, -1, 1, 0}, tr{c.u, c.u, c.colour, right, 1, 0};
    const EraseVertex bl{c.u, c.u, c.colour, -1, bottom, 0}, br{c.u, c.u, c.colour, right, bottom, 0};
    if (list) return {tl, tr, bl, tr, br, bl};
    return {tl, tr, br, bl};
}

GRTexture* EraseTexture(const EraseCase& c) {
    std::vector<uint8_t> pixels(2 * 2 * 4, 0xFF);
    for (int b = 0; b < 4; ++b) pixels[static_cast<size_t>(b)] = static_cast<uint8_t>(c.firstTexel >> (8 * b));
    GRTexture* texture = GR_Texture_CreateRGBA(pixels.data(), 2, 2);
    EXPECT_NE(texture, nullptr);
    if (texture && c.writtenAfter) GR_Surface_WritePixels(reinterpret_cast<const uint8_t*>(&c.writtenAfter), texture, 0, 0, 1, 1);
    return texture;
}

class WhiteEraseTest : public ::testing::TestWithParam<EraseCase> {
protected:
    void SetUp() override { StartHeadlessDevice(kFillFrameWidth, kFillFrameHeight); }
    void TearDown() override { StopHeadlessDevice(); }

    // The case's quad as a list (else as a fan) over red with a green left half, in a frame of its
    // own under identity matrices; the target's pixels after it.
    std::vector<uint8_t> Frame(const EraseCase& c, bool list) {
        GRTexture* texture = EraseTexture(c);
        Start_Frame();
        GRTexture* surface = c.surfaceFormat ? GR_Texture_CreateTarget(kFillFrameWidth, kFillFrameHeight, c.surfaceFormat) : nullptr;
        if (surface) {
            EXPECT_TRUE(GR_Surface_PushTarget());
            EXPECT_TRUE(GR_Surface_SetTarget(0, surface));
        }
        RedWithGreenLeftHalf(0x80);
        std::optional<IdentityMatrices> identity(std::in_place);
        c.state();
        const std::vector<EraseVertex> corners = EraseCorners(c, list);
        const auto count = static_cast<int32_t>(corners.size());
        if (auto* v = static_cast<EraseVertex*>(
                VertexBuilder::AllocVerts(list ? PRIM_TRIANGLELIST : PRIM_TRIANGLEFAN, texture, VF_TEXTURED, count)))
            for (int32_t i = 0; i < count; ++i) v[i] = corners[static_cast<size_t>(i)];
        VertexBuilder::Flush();
        identity.reset();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(GR_Surface_ReadPixels(surface ? surface : GR_D3D_ScreenTarget(), 0, 0, kFillFrameWidth,
                                          kFillFrameHeight, pixels));
        if (surface) {
            EXPECT_TRUE(GR_Surface_PopTarget());
            GR_Texture_Free(surface);
        }
        End_Frame(false);
        GR_Texture_Free(texture);
        RestartHeadlessDevice(kFillFrameWidth, kFillFrameHeight);
        return pixels;
    }
    ConsoleCapture console;
};

TEST_P(WhiteEraseTest, IsLeftToTheDeviceAndLeavesThePixelsTheFanLeaves) {
    const EraseCase& c = GetParam();
    const std::vector<uint8_t> drawn = Frame(c, false);
    EXPECT_EQ(Frame(c, true), drawn);
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
}

const EraseCase kEraseCases[] = {
    {.name = "WhiteUnderNoneAndOneLessSourceColour"},
    {.name = "WhiteUnderNoneAndOneLessSourceAlpha", .state = [] { FillBlend(1, 6); }},
    {.name = "WhiteReachingJustTheEdges", .reach = 0},
    {.name = "WhiteReadLinearlyOffTexelCentres",
     .state =
         [] {
             FillBlend(1, 4);
             GR_D3D_SetSamplerState(0, 0, 1);
             GR_D3D_SetSamplerState(0, 1, 1);
         },
     .u = 0.3f},
    {.name = "WhiteWrittenAgainInPart", .writtenAfter = 0xFFFFFFFFu},
    {.name = "WrittenInPartNotWhite", .writtenAfter = 0xFFFEFFFFu},
    {.name = "TextureNotAllWhite", .firstTexel = 0xFFFFFFFEu},
    {.name = "TextureAlphaUnderOne", .firstTexel = 0xFEFFFFFFu},
    {.name = "VertexAlphaUnderOne", .colour = 0xFEFFFFFFu},
    {.name = "VertexTinted", .colour = 0xFFFFFEFFu},
    {.name = "OnePixelShort", .reach = -1},
    {.name = "SourceKept", .state = [] { FillBlend(2, 4); }},
    {.name = "TargetKept", .state = [] { FillBlend(1, 2); }},
    {.name = "AlphaBlended", .state = [] { FillBlend(5, 6); }},
    {.name = "Unblended", .state = [] { GR_D3D_SetRenderState(RS_BlendEnable, 0); }},
    {.name = "RedWritesOnly", .state = EraseBlendWith(RS_ColorWriteEnable, 1)},
    {.name = "Fogged", .state = EraseBlendWith(RS_FogEnable, 1)},
    {.name = "Culled", .state = EraseBlendWith(RS_CullMode, 2)},
    {.name = "MovedAPixelRight",
     .state =
         [] {
             FillBlend(1, 4);
             Matrix world;
             Matrix_Identity(world);
             world.m[12] = 2.0f / kFillFrameWidth;
             Graphics_SetMatrix(MATRIX_WORLD, world);
         }},
    {.name = "InPartOfTheTarget",
     .state =
         [] {
             FillBlend(1, 4);
             Graphics_SetViewport(0, 0, kFillFrameWidth / 2, kFillFrameHeight);
         }},
    {.name = "FloatTarget", .surfaceFormat = 15},
    {.name = "EightBitSurface", .surfaceFormat = 6},
};

INSTANTIATE_TEST_SUITE_P(Cases, WhiteEraseTest, ::testing::ValuesIn(kEraseCases),
                         [](const ::testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

}  // namespace
