// A texture drawn pixel for pixel over the whole of a target of its size (a surface copied into
// another by drawing it) is done by the device as a copy where that leaves the same pixels. Each case draws a
// texture of every alpha over a frame of two colours as a strip, a list or a fan, and the same
// corners as two triangles drawn one after the other, neither of which covers the target, so that
// they are always drawn; the frames must be the same, whether the draw became a copy or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
#include "GLDevice.h"
#include "Graphics_View.h"
#include "HeadlessDevice.h"
#include "Matrix.h"
#include "RenderStateManager.h"

namespace {

struct TexturedVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

constexpr int32_t kCopyWidth = 32, kCopyHeight = 16;

struct CopyCase {
    const char* name;
    std::function<void()> state;  // set after the background, before the draw
    uint32_t colour = 0xFFFFFFFFu;
    float shift = 0;           // of the corners, in pixels to the right
    bool flipped = false;      // the texture upside down
    int32_t textureWidth = kCopyWidth;
    bool copies = false;       // the draw is done as a copy
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

// How the quad's two triangles are given: Halves is the list's, drawn one triangle at a time.
enum class Quad { Strip, List, OtherDiagonal, Fan, Halves };

// The corners as the built-in shaders take them under identity matrices: clip space, the
// texture's first row at the top.
std::vector<TexturedVertex> Corners(const CopyCase& c, Quad quad) {
    const float dx = 2.0f * c.shift / kCopyWidth;
    const float top = c.flipped ? 1.0f : 0.0f, bottom = 1.0f - top;
    const TexturedVertex tl{0, top, c.colour, -1 + dx, 1, 0}, tr{1, top, c.colour, 1 + dx, 1, 0};
    const TexturedVertex bl{0, bottom, c.colour, -1 + dx, -1, 0}, br{1, bottom, c.colour, 1 + dx, -1, 0};
    switch (quad) {
        case Quad::Strip: return {tl, bl, tr, br};
        case Quad::List:
        case Quad::Halves: return {tl, tr, bl, tr, br, bl};
        case Quad::OtherDiagonal: return {tl, tr, br, tl, br, bl};
        case Quad::Fan: break;
    }
    return {tl, tr, br, bl};
}

int32_t Prim(Quad quad) {
    switch (quad) {
        case Quad::Strip: return PRIM_TRIANGLESTRIP;
        case Quad::Fan: return PRIM_TRIANGLEFAN;
        default: return PRIM_TRIANGLELIST;
    }
}

// Every alpha from 0 up and colours that differ from pixel to pixel.
std::vector<uint8_t> Picture(int32_t width) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * kCopyHeight * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + (i >> 2) * 11);
    return pixels;
}

// A green left half of alpha one half, drawn over what the target holds.
void TranslucentGreenLeftHalf() {
    struct ColourVertex { float x, y, z; uint32_t colour; };
    if (auto* f = static_cast<ColourVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4))) {
        f[0] = {-1, 1, 0, 0x8000FF00u}, f[1] = {0, 1, 0, 0x8000FF00u}, f[2] = {0, -1, 0, 0x8000FF00u};
        f[3] = {-1, -1, 0, 0x8000FF00u};
    }
    VertexBuilder::Flush();
}

void DrawQuad(GRTexture* texture, const std::vector<TexturedVertex>& corners, Quad quad) {
    const auto count = static_cast<int32_t>(corners.size());
    const int32_t batch = quad == Quad::Halves ? 3 : count;
    for (int32_t first = 0; first < count; first += batch) {
        if (auto* v = static_cast<TexturedVertex*>(VertexBuilder::AllocVerts(Prim(quad), texture, VF_TEXTURED, batch)))
            for (int32_t i = 0; i < batch; ++i) v[i] = corners[static_cast<size_t>(first + i)];
        VertexBuilder::Flush();
    }
}

// `draw` run in a frame of its own under identity matrices; the frame's pixels after it, alpha
// included. The texture goes with the frame, and the device starts again, so that nothing of
// one frame reaches the next.
std::vector<uint8_t> PixelsAfter(GRTexture* texture, const std::function<void()>& draw) {
    Start_Frame();
    Matrix saved[3], identity;
    Matrix_Identity(identity);
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
    Graphics_SetMatrices(&identity, &identity, &identity);
    draw();
    Graphics_SetMatrices(&saved[MATRIX_WORLD], &saved[MATRIX_VIEW], &saved[MATRIX_PROJECTION]);
    std::vector<uint8_t> frame;
    EXPECT_TRUE(GR_Surface_ReadPixels(GR_D3D_ScreenTarget(), 0, 0, kCopyWidth, kCopyHeight, frame));
    End_Frame(false);
    GR_Texture_Free(texture);
    RestartHeadlessDevice(kCopyWidth, kCopyHeight);
    return frame;
}

class TexelCopyTest : public ::testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override { StartHeadlessDevice(kCopyWidth, kCopyHeight); }
    void TearDown() override { StopHeadlessDevice(); }

    // Red with a green left half, then the case's texture drawn as `quad`; the frame's pixels
    // as drawn, alpha included.
    std::vector<uint8_t> Frame(const CopyCase& c, Quad quad) {
        const std::vector<uint8_t> picture = Picture(c.textureWidth);
        GRTexture* texture = GR_Texture_CreateRGBA(picture.data(), c.textureWidth, kCopyHeight);
        EXPECT_NE(texture, nullptr);
        return PixelsAfter(texture, [&] {
            Draw_Clear(0xFF0000FFu);
            TranslucentGreenLeftHalf();
            c.state();
            DrawQuad(texture, Corners(c, quad), quad);
        });
    }
    ConsoleCapture console;
};

TEST_P(TexelCopyTest, LeavesThePixelsTheDrawLeaves) {
    const CopyCase& c = GetParam();
    const std::vector<uint8_t> drawn = Frame(c, Quad::Halves);
    for (const Quad quad : {Quad::Strip, Quad::List, Quad::OtherDiagonal, Quad::Fan})
        EXPECT_EQ(Frame(c, quad), drawn) << "quad " << static_cast<int>(quad);
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
}

// Whether the device copies the texture in the draw's place, the draw made once with the case's
// state in a frame of its own as a strip, a list of either diagonal or a fan; the quad's halves,
// one at a time, never are a copy. The device's copy calls are counted while the draw is done.
TEST_P(TexelCopyTest, IsACopyOnlyWhenEachPixelGetsItsTexelAsItIs) {
    const CopyCase& c = GetParam();
    for (const Quad quad : {Quad::Strip, Quad::List, Quad::OtherDiagonal, Quad::Fan, Quad::Halves}) {
        const std::vector<uint8_t> picture = Picture(c.textureWidth);
        GRTexture* texture = GR_Texture_CreateRGBA(picture.data(), c.textureWidth, kCopyHeight);
        ASSERT_NE(texture, nullptr);
        PixelsAfter(texture, [&] {
            Draw_Clear(0xFF0000FFu);
            c.state();
            GR_D3D_Context->Flush();  // what came before is done: only the draw's calls are counted
            GLCopyCount copies(GR_D3D_Context);
            DrawQuad(texture, Corners(c, quad), quad);
            GR_D3D_Context->Flush();
            EXPECT_EQ(GLCopyCount::Count() > 0, c.copies && quad != Quad::Halves) << "quad " << static_cast<int>(quad);
        });
    }
}

void Blend(int src, int dest) {
    GR_D3D_SetRenderState(RS_SrcBlend, src);
    GR_D3D_SetRenderState(RS_DestBlend, dest);
    GR_D3D_SetRenderState(RS_SrcBlendAlpha, src);
    GR_D3D_SetRenderState(RS_DestBlendAlpha, dest);
}
void Unblended() { GR_D3D_SetRenderState(RS_BlendEnable, 0); }
void Linear(int samplerState) {
    Unblended();
    GR_D3D_SetSamplerState(0, samplerState, 1);
}

const CopyCase kCopyCases[] = {
    {.name = "Unblended", .state = Unblended, .copies = true},
    {.name = "OneZero", .state = [] { Blend(2, 1); }, .copies = true},
    {.name = "AlphaBlended", .state = [] { Blend(5, 6); }},
    {.name = "Tinted", .state = Unblended, .colour = 0xFFFF8040u},
    {.name = "Translucent", .state = Unblended, .colour = 0x80FFFFFFu},
    {.name = "MagnifiedLinearly", .state = [] { Linear(0); }},
    {.name = "MinifiedLinearly", .state = [] { Linear(1); }},
    {.name = "AlphaTested",
     .state =
         [] {
             Unblended();
             GR_D3D_SetRenderState(RS_AlphaTestEnable, 1);
             GR_D3D_SetRenderState(RS_AlphaTestRef, 128);
         }},
    {.name = "Fogged",
     .state =
         [] {
             Unblended();
             GR_D3D_SetRenderState(RS_FogEnable, 1);
         }},
    {.name = "RedWritesOnly",
     .state =
         [] {
             Unblended();
             GR_D3D_SetRenderState(RS_ColorWriteEnable, 1);
         }},
    // Each pixel's centre on its texel's left edge, which the rasteriser reads as that texel:
    // the device's check of the draw finds it so.
    {.name = "HalfAPixelOver", .state = Unblended, .shift = 0.5f, .copies = true},
    {.name = "ThreeQuartersOfAPixelOver", .state = Unblended, .shift = 0.75f},
    {.name = "AThirtySecondOver", .state = Unblended, .shift = 1.0f / 32, .copies = true},
    {.name = "UpsideDown", .state = Unblended, .flipped = true},
    {.name = "NarrowerTexture", .state = Unblended, .textureWidth = kCopyWidth / 2},
    {.name = "InPartOfTheTarget",
     .state =
         [] {
             Unblended();
             Graphics_SetViewport(0, 0, kCopyWidth / 2, kCopyHeight);
         }},
};

INSTANTIATE_TEST_SUITE_P(Cases, TexelCopyTest, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// A surface drawn whole over the frame with the usual blend by the source's alpha, twice: the
// device knows what the surface holds; the device copies it while
// the surface holds an opaque clear, an opaque upload or a whole copy of either and nothing since
// (the blend then keeps every texel as it is), and draws it once it is cleared or uploaded
// translucent (one texel is enough) or drawn into. Either way the frame is the one the quad's
// halves draw, one triangle at a time (neither is a copy).
enum class Made { Cleared, Uploaded, CopiedWhole };
struct SurfaceCase {
    const char* name;
    uint32_t clear;          // of the surface, or the colour of every pixel of the upload
    bool drawnInto = false;  // a translucent green half after the clear
    bool copies = false;
    Made made = Made::Cleared;
    uint8_t lastAlpha = 0xFF;  // the upload's last pixel's alpha
};

// The case's texture: a surface cleared (and maybe drawn into), a texture uploaded, or a surface
// that a cleared one was copied into whole (drawn pixel for pixel, unblended).
GRTexture* MakeSurface(const SurfaceCase& c) {
    if (c.made == Made::Uploaded) {
        std::vector<uint8_t> pixels(size_t{kCopyWidth} * kCopyHeight * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(c.clear >> (8 * (i % 4)));
        pixels.back() = c.lastAlpha;
        return GR_Texture_CreateRGBA(pixels.data(), kCopyWidth, kCopyHeight);
    }
    auto cleared = [&c] {
        GRTexture* surface = GR_Texture_CreateTarget(kCopyWidth, kCopyHeight);
        EXPECT_NE(surface, nullptr);
        EXPECT_TRUE(GR_Surface_PushTarget());
        EXPECT_TRUE(GR_Surface_SetTarget(0, surface));
        Draw_Clear(c.clear);
        if (c.drawnInto) TranslucentGreenLeftHalf();
        EXPECT_TRUE(GR_Surface_PopTarget());
        return surface;
    };
    GRTexture* surface = cleared();
    if (c.made == Made::Cleared) return surface;
    GRTexture* copy = GR_Texture_CreateTarget(kCopyWidth, kCopyHeight);
    EXPECT_NE(copy, nullptr);
    EXPECT_TRUE(GR_Surface_PushTarget());
    EXPECT_TRUE(GR_Surface_SetTarget(0, copy));
    Unblended();
    DrawQuad(surface, Corners({.name = c.name, .state = [] {}}, Quad::Strip), Quad::Strip);
    GR_D3D_SetRenderState(RS_BlendEnable, 1);
    EXPECT_TRUE(GR_Surface_PopTarget());
    GR_Texture_Free(surface);
    return copy;
}

void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class OpaqueSurfaceCopyTest : public ::testing::TestWithParam<SurfaceCase> {
protected:
    void SetUp() override { StartHeadlessDevice(kCopyWidth, kCopyHeight); }
    void TearDown() override { StopHeadlessDevice(); }

    // The case's surface made, then drawn as `quad` twice over a red frame; the frame's pixels,
    // and whether the device copied it: a copy of an opaque surface leaves the frame known opaque,
    // where a draw of texels by their alpha leaves its alpha not known.
    std::vector<uint8_t> Frame(const SurfaceCase& c, Quad quad, bool* copied) {
        GRTexture* surface = nullptr;
        return PixelsAfter(nullptr, [&] {
            surface = MakeSurface(c);
            ASSERT_NE(surface, nullptr);
            Draw_Clear(0xFF0000FFu);
            Blend(5, 6);
            const std::vector<TexturedVertex> corners = Corners({.name = c.name, .state = [] {}}, quad);
            DrawQuad(surface, corners, quad);
            DrawQuad(surface, corners, quad);
            GR_D3D_Context->Flush();  // what the device kept is done: it knows what it did
            *copied = GLDevice_KnownOpaque(GR_D3D_Context, GR_D3D_ScreenTarget()->texture);
            GR_Texture_Free(surface);
        });
    }
    ConsoleCapture console;
};

TEST_P(OpaqueSurfaceCopyTest, IsACopyOnlyOverAnOpaqueClearAndLeavesThePixelsTheDrawLeaves) {
    const SurfaceCase& c = GetParam();
    bool copied = true;
    const std::vector<uint8_t> drawn = Frame(c, Quad::Halves, &copied);
    EXPECT_FALSE(copied);
    for (const Quad quad : {Quad::Strip, Quad::List, Quad::Fan}) {
        EXPECT_EQ(Frame(c, quad, &copied), drawn) << "quad " << static_cast<int>(quad);
        EXPECT_EQ(copied, c.copies) << "quad " << static_cast<int>(quad);
    }
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
}

const SurfaceCase kSurfaceCases[] = {
    {.name = "OpaqueClear", .clear = 0xFF40C020u, .copies = true},
    {.name = "TranslucentClear", .clear = 0x8040C020u},
    {.name = "ClearToNothing", .clear = 0x00000000u},
    {.name = "DrawnIntoAfterAnOpaqueClear", .clear = 0xFF40C020u, .drawnInto = true},
    {.name = "OpaqueUpload", .clear = 0xFF40C020u, .copies = true, .made = Made::Uploaded},
    {.name = "UploadWithOneTranslucentTexel", .clear = 0xFF40C020u, .made = Made::Uploaded, .lastAlpha = 0xFE},
    {.name = "WholeCopyOfAnOpaqueClear", .clear = 0xFF40C020u, .copies = true, .made = Made::CopiedWhole},
    {.name = "WholeCopyOfATranslucentClear", .clear = 0x8040C020u, .made = Made::CopiedWhole},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpaqueSurfaceCopyTest, ::testing::ValuesIn(kSurfaceCases),
                         [](const ::testing::TestParamInfo<SurfaceCase>& info) { return std::string(info.param.name); });

}  // namespace
