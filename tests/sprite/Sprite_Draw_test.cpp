// Sprite drawing on the headless GL device: frame choice, the sprite built-ins' checks and
// messages, and the message of a frame whose page cannot be drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Function_Graphics.h"
#include "Graphics_DrawState.h"
#include "Graphics_DrawView.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Matrix.h"
#include "Object_Class.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/VertexBuilderM.h"
#include "RenderStateManager.h"
#include "Sprite_Main.h"
#include "Sprite_Vector.h"
#include "VectorPayload.h"

namespace {

constexpr int kSize = 32;
constexpr uint32_t kFrames[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};

class SpriteDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        Sprite_ClearAll();
        Function_FreeTable();
        InitFunctions_Graphic();
        // Four 4 x 4 frames side by side on one page: red, green, blue, white.
        std::vector<uint8_t> rgba(16 * 4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x)
                for (int c = 0; c < 4; ++c) rgba[size_t(y * 16 + x) * 4 + size_t(c)] = uint8_t(kFrames[x / 4] >> (8 * c));
        page_ = GR_Texture_CreateFromPixels(rgba.data(), 16, 4);
        sprite_ = AddSprite("spr_four", SPRITE_BITMAP, int16_t(page_));
    }
    void TearDown() override {
        Function_FreeTable();
        Sprite_ClearAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    static int32_t AddSprite(const char* name, int32_t type, int16_t texture) {
        auto* s = new CSprite();
        s->m_type = type;
        s->m_frameCount = 4;
        s->m_width = s->m_height = 4;
        s->m_cullRadius = 3;
        s->m_hasFrameEntries = true;
        for (uint16_t f = 0; f < 4; ++f) s->m_frameEntries.push_back({uint16_t(4 * f), 0, 4, 4, 0, 0, 4, 4, 4, 4, texture});
        return Sprite_Add(s, name);
    }
    std::vector<uint32_t> DrawnFrame(const std::function<void()>& draw) {
        Start_Frame();
        Draw_Clear(0xFF000000u);
        draw();
        End_Frame(true);
        std::vector<uint8_t> frame(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(GR_D3D_ReadPresented(frame.data(), kSize, kSize));
        std::vector<uint32_t> out(size_t(kSize) * kSize);
        for (size_t i = 0; i < out.size(); ++i) {
            const uint8_t* p = &frame[i * 4];
            out[i] = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
        }
        return out;
    }
    uint32_t DrawnColour(const std::function<void()>& draw) { return DrawnFrame(draw)[size_t(10) * kSize + 10]; }
    int32_t page_ = -1, sprite_ = -1;
    ConsoleCapture console{g_ErrorConsole};
};

TEST_F(SpriteDrawTest, FramesAreChosenByFloorOrTruncationAndWrapped) {
    const CSprite* s = Sprite_Get(sprite_);
    const struct {
        const char* what;
        std::function<void()> draw;
        uint32_t colour;
    } cases[] = {
        {"Draw floors -1.5 to frame 2", [&] { s->Draw(-1.5f, 10, 10, 1, 1, 0, 0xFFFFFF, 1); }, kFrames[2]},
        {"DrawSimple truncates -1.5 to frame 3", [&] { s->DrawSimple(-1.5f, 10, 10); }, kFrames[3]},
        {"Draw wraps 5 to frame 1", [&] { s->Draw(5.9f, 10, 10, 1, 1, 0, 0xFFFFFF, 1); }, kFrames[1]},
        {"DrawPart wraps -4 to frame 0", [&] { s->DrawPart(-4, 0, 0, 4, 4, 10, 10, 1, 1, 0xFFFFFF, 1); }, kFrames[0]},
        {"DrawStretched", [&] { s->DrawStretched(2, 8, 8, 8, 8, 0xFFFFFF, 1); }, kFrames[2]},
        {"Draw_SpriteExt", [&] { Draw_SpriteExt(nullptr, sprite_, 1, 10, 10, 1, 1, 0, 0xFFFFFFFF, 1); }, kFrames[1]},
        {"far outside the view: not drawn", [&] { s->Draw(0, 500, 10, 1, 1, 0, 0xFFFFFF, 1); }, 0xFF000000u},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawnColour(c.draw), c.colour) << c.what;
    EXPECT_EQ(console.Text(), "");
}

TEST_F(SpriteDrawTest, TheViewTestCountsTheWorldScale) {
    Graphics_SetViewArea(0, 0, kSize, kSize, 0);
    Draw_ForgetVisibleRect();
    EXPECT_TRUE(Sprite_IsInView(kSize + 4, 10, 0, 5));
    EXPECT_FALSE(Sprite_IsInView(kSize + 8, 10, 0, 5));
    Matrix twice;
    Matrix_Identity(twice);
    twice.m[0] = twice.m[5] = twice.m[10] = 2;
    Graphics_SetMatrix(MATRIX_WORLD, twice);
    // The centre lands 1.5 radii past the right edge (39.5); the doubled radius still reaches in.
    EXPECT_TRUE(Sprite_IsInView(19.75f, 10, 0, 5));
    EXPECT_FALSE(Sprite_IsInView(21.5f, 10, 0, 5));
    Matrix identity;
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_WORLD, identity);
}

// A part wholly outside the view goes no further than the view test: no quad reaches the
// batch. One within the pixel of slack past an edge, or brought into view by the world matrix,
// is drawn, and so is everything while culling is suppressed.
TEST_F(SpriteDrawTest, PartsWhollyOutsideTheViewReachNoBatch) {
    Graphics_SetViewArea(0, 0, kSize, kSize, 0);
    Draw_ForgetVisibleRect();
    const CSprite* s = Sprite_Get(sprite_);
    Matrix identity, shifted;
    Matrix_Identity(identity);
    Matrix_Identity(shifted);
    shifted.m[12] = -40;  // room x 50 lands at 10
    const struct {
        const char* what;
        float x, y;
        const Matrix* world;
        bool suppressed, batched;
    } cases[] = {
        {"inside", 10, 10, &identity, false, true},
        {"half a pixel past the right edge", kSize + 0.5f, 10, &identity, false, true},
        {"two pixels past the right edge", kSize + 2, 10, &identity, false, false},
        {"its right side two pixels left of the view", -6, 10, &identity, false, false},
        {"its right side half a pixel left of the view", -4.5f, 10, &identity, false, true},
        {"below the view", 10, kSize + 2, &identity, false, false},
        {"above the view", 10, -6, &identity, false, false},
        {"moved into view by the world matrix", 50, 10, &shifted, false, true},
        {"moved out of view by the world matrix", 10, 10, &shifted, false, false},
        {"far outside with culling suppressed", 500, 10, &identity, true, true},
        {"at no number: left to the device", std::numeric_limits<float>::quiet_NaN(), 10, &identity, false, true},
    };
    for (const auto& c : cases) {
        Graphics_SetMatrix(MATRIX_WORLD, *c.world);
        g_CullSuppressed = c.suppressed;
        VertexBuilder::Flush();
        VertexBuilder::ResetBatchCount();
        s->DrawPart(0, 0, 0, 4, 4, c.x, c.y, 1, 1, 0xFFFFFF, 1);
        VertexBuilder::Flush();
        EXPECT_EQ(VertexBuilder::BatchCount() > 0, c.batched) << c.what;
    }
    g_CullSuppressed = false;
    Graphics_SetMatrix(MATRIX_WORLD, identity);
    // A part across the edge is drawn whole: its pixels inside the view are there.
    const std::vector<uint32_t> frame = DrawnFrame([&] { s->DrawPart(1, 0, 0, 4, 4, kSize - 2, 10, 1, 1, 0xFFFFFF, 1); });
    EXPECT_EQ(frame[size_t(11) * kSize + kSize - 1], kFrames[1]);
    EXPECT_EQ(console.Text(), "");
}

// An instance's own draw is tested against the view with the sprite's reach grown by the
// instance's larger scale; the simple form (drawn unscaled) with the reach alone. Only what the
// test keeps reaches the batch, and what it keeps is drawn as before: by the sprite's own draws
// and by the room draw's default draw of an instance, which tests the view in line.
TEST_F(SpriteDrawTest, InstanceDrawsCullByTheReachTheyDrawWith) {
    Graphics_SetViewArea(0, 0, kSize, kSize, 0);
    Draw_ForgetVisibleRect();
    const CSprite* s = Sprite_Get(sprite_);  // reach 3
    const struct {
        const char* what;
        float x, y, xscale, yscale;
        bool simple, batched;
    } cases[] = {
        {"inside", 10, 10, 1, 1, false, true},
        {"reach 3 short of the left edge", -2.5f, 10, 1, 1, false, true},
        {"past the left edge by more than the reach", -3.5f, 10, 1, 1, false, false},
        {"tripled across: reach 9", -8.5f, 10, 3, 1, false, true},
        {"tripled down, mirrored: reach 9", 10, kSize + 8.5f, 1, -3, false, true},
        {"past the reach of 9", 10, kSize + 9.5f, 1, -3, false, false},
        {"simple: the scale does not count", -8.5f, 10, 3, 1, true, false},
        {"simple: within the reach", -2.5f, 10, 3, 1, true, true},
        {"simple: below the view", 10, kSize + 3.5f, 1, 1, true, false},
    };
    for (const auto& c : cases) {
        CInstance inst(c.x, c.y, 100001, -1, false);
        inst.m_spriteIndex = sprite_;
        inst.m_imageXScale = c.xscale;
        inst.m_imageYScale = c.yscale;
        VertexBuilder::Flush();
        VertexBuilder::ResetBatchCount();
        c.simple ? s->DrawInstanceSimple(&inst) : s->DrawInstance(&inst);
        VertexBuilder::Flush();
        EXPECT_EQ(VertexBuilder::BatchCount() > 0, c.batched) << c.what;
        VertexBuilder::ResetBatchCount();
        Sprite_DrawForInstance(&inst, c.simple);
        VertexBuilder::Flush();
        EXPECT_EQ(VertexBuilder::BatchCount() > 0, c.batched) << c.what << ", by the room draw";
    }
    // What is kept is the instance's frame where the instance stands.
    CInstance inst(8, 8, 100001, -1, false);
    inst.m_spriteIndex = sprite_;
    inst.m_imageIndex = 6;  // wraps to frame 2
    EXPECT_EQ(DrawnColour([&] { s->DrawInstance(&inst); }), kFrames[2]);
    EXPECT_EQ(DrawnColour([&] { s->DrawInstanceSimple(&inst); }), kFrames[2]);
    EXPECT_EQ(DrawnColour([&] { Sprite_DrawForInstance(&inst, false); }), kFrames[2]);
    EXPECT_EQ(DrawnColour([&] { Sprite_DrawForInstance(&inst, true); }), kFrames[2]);
    EXPECT_EQ(console.Text(), "");
}

// An instance's draw tests the view as it stands when drawn: under a world matrix set just
// before, in a view moved just before (either alone changed since the last draw), unchanged since
// the last draw, while culling is suppressed, and at a point that is not finite (left to the
// device), alike in both forms and by the room draw's default draw. Each case's neighbour in the
// table answers the other way.
TEST_F(SpriteDrawTest, InstanceDrawsTestTheViewAsItStandsWhenDrawn) {
    const CSprite* s = Sprite_Get(sprite_);  // reach 3
    Matrix identity, shifted;
    Matrix_Identity(identity);
    Matrix_Identity(shifted);
    shifted.m[12] = -40;  // room x 50 lands at 10
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // In order, each from the state the one before left: the view and the world matrix are set
    // right before the draw only where they differ from the last case's.
    const struct {
        const char* what;
        float x, viewX;
        const Matrix* world;
        bool suppressed, batched;
    } cases[] = {
        {"in view", 10, 0, &identity, false, true},
        {"out of view, nothing changed", 50, 0, &identity, false, false},
        {"brought into view by the world matrix", 50, 0, &shifted, false, true},
        {"taken out of view by the world matrix, nothing changed", 10, 0, &shifted, false, false},
        {"back under the identity", 10, 0, &identity, false, true},
        {"in the view moved to it", 50, 40, &identity, false, true},
        {"out of the view moved from it, nothing changed", 10, 40, &identity, false, false},
        {"far out with culling suppressed", 500, 40, &identity, true, true},
        {"far out", 500, 40, &identity, false, false},
        {"at infinity: left to the device", kInfinity, 40, &identity, false, true},
        {"at minus infinity: left to the device", -kInfinity, 40, &identity, false, true},
        {"in view again", 50, 40, &identity, false, true},
    };
    Draw_ForgetVisibleRect();
    float viewX = std::numeric_limits<float>::quiet_NaN();
    const Matrix* world = nullptr;
    for (const bool simple : {false, true}) {
        for (const bool byRoomDraw : {false, true}) {
            for (const auto& c : cases) {
                CInstance inst(c.x, 10, 100001, -1, false);
                inst.m_spriteIndex = sprite_;
                VertexBuilder::Flush();
                VertexBuilder::ResetBatchCount();
                if (c.viewX != viewX) Graphics_SetViewArea(viewX = c.viewX, 0, kSize, kSize, 0);
                if (c.world != world) Graphics_SetMatrix(MATRIX_WORLD, *(world = c.world));
                g_CullSuppressed = c.suppressed;
                if (byRoomDraw)
                    Sprite_DrawForInstance(&inst, simple);
                else
                    simple ? s->DrawInstanceSimple(&inst) : s->DrawInstance(&inst);
                VertexBuilder::Flush();
                EXPECT_EQ(VertexBuilder::BatchCount() > 0, c.batched)
                    << c.what << (simple ? ", simple" : "") << (byRoomDraw ? ", by the room draw" : "");
            }
        }
    }
    g_CullSuppressed = false;
    Graphics_SetMatrix(MATRIX_WORLD, identity);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(SpriteDrawTest, BuiltinsCheckTheSpriteAndReportAsTheyShould) {
    const int32_t vector = AddSprite("spr_vector", SPRITE_VECTOR, int16_t(page_));
    const int32_t skeleton = AddSprite("spr_skeleton", SPRITE_SKELETON, int16_t(page_));
    const struct {
        const char* name;
        std::vector<Val> args;
        std::string message;
    } cases[] = {
        {"draw_sprite", {Num(77), Num(0), Num(0), Num(0)}, "Trying to draw non-existing sprite."},
        {"draw_sprite_ext", {Num(-1), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0), Num(1)},
         "Trying to draw non-existing sprite."},
        {"draw_sprite_part", {Num(vector), Num(0), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0)},
         "draw_sprite_part: not supported for vector sprites"},
        {"draw_sprite_general",
         {Num(skeleton), Num(0), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0), Num(0),
          Num(0), Num(0), Num(1)},
         "draw_sprite_general: not supported for skeleton based sprites"},
        {"draw_sprite_stretched", {Num(skeleton), Num(0), Num(0), Num(0), Num(4), Num(4)},
         "draw_sprite_stretched: not supported for skeleton based sprites"},
        {"draw_sprite_stretched", {Num(vector), Num(0), Num(0), Num(0), Num(4), Num(4)}, ""},
        {"draw_sprite", {Num(sprite_), Num(-1), Num(0), Num(0)}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportOfCall(c.name, c.args), c.message) << c.name;
    EXPECT_EQ(ReportOf([] { Draw_SpriteExt(nullptr, 4242, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); }), "Unable to render sprite 4242\n");
    EXPECT_EQ(ReportOf([] { Draw_Sprite(nullptr, -3, 0, 0, 0); }), "Unable to render sprite -3\n");
}

TEST_F(SpriteDrawTest, AFrameWhosePageCannotBeDrawnSaysWhichPathFailed) {
    const int32_t missing = AddSprite("spr_missing", SPRITE_BITMAP, int16_t(9999));
    const CSprite* s = Sprite_Get(missing);
    const struct {
        std::function<void()> draw;
        const char* message;
    } cases[] = {
        {[&] { s->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1); }, "Error attempting to draw sprite spr_missing\n"},
        {[&] { s->DrawSimple(0, 10, 10); }, "Error attempting to draw sprite (7) spr_missing\n"},
        {[&] { s->DrawPart(0, 0, 0, 4, 4, 10, 10, 1, 1, 0xFFFFFF, 1); }, "Error attempting to draw sprite (12) spr_missing\n"},
        {[&] { s->DrawPos(0, 0, 0, 4, 0, 4, 4, 0, 4, 0xFFFFFF, 1); }, "Error attempting to draw sprite (5) spr_missing\n"},
        {[&] { s->DrawTiled(0, 0, 0, 1, 1, true, true, 0, 0, 32, 32, 0xFFFFFF, 1); },
         "Error attempting to draw sprite (16) spr_missing\n"},
    };
    for (const auto& c : cases) {
        console.console.text.clear();
        DrawnColour(c.draw);
        EXPECT_EQ(console.Text(), c.message);
    }
}

}  // namespace

namespace {

// An 8 x 8 frame: a red border two pixels wide around a green centre, with 2-pixel slices.
int32_t AddNineSliceSprite() {
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool border = x < 2 || y < 2 || x >= 6 || y >= 6;
            const uint32_t c = border ? 0xFF0000FFu : 0xFF00FF00u;
            for (int k = 0; k < 4; ++k) rgba[size_t(y * 8 + x) * 4 + size_t(k)] = uint8_t(c >> (8 * k));
        }
    const int32_t page = GR_Texture_CreateFromPixels(rgba.data(), 8, 8);
    auto* s = new CSprite();
    s->m_frameCount = 1;
    s->m_width = s->m_height = 8;
    s->m_cullRadius = 6;
    s->m_hasFrameEntries = true;
    s->m_frameEntries.push_back({0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)});
    s->SetNineSlice(new CNineSliceData());
    s->m_nineSlice->left = s->m_nineSlice->top = s->m_nineSlice->right = s->m_nineSlice->bottom = 2;
    s->m_nineSlice->enabled = true;
    return Sprite_Add(s, "spr_panel");
}

}  // namespace

TEST_F(SpriteDrawTest, NineSliceBordersKeepTheirSizeWhenStretched) {
    const CSprite* s = Sprite_Get(AddNineSliceSprite());
    const auto at = [](const std::vector<uint32_t>& f, int x, int y) { return f[size_t(y) * kSize + size_t(x)]; };
    constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;
    std::vector<uint32_t> f = DrawnFrame([&] { s->DrawStretched(0, 0, 0, 32, 32, 0xFFFFFF, 1); });
    EXPECT_EQ(at(f, 1, 16), kRed);
    EXPECT_EQ(at(f, 3, 16), kGreen);  // a plain stretch would show the border up to 8
    EXPECT_EQ(at(f, 16, 16), kGreen);
    EXPECT_EQ(at(f, 29, 16), kGreen);
    EXPECT_EQ(at(f, 30, 16), kRed);
    EXPECT_EQ(at(f, 16, 31), kRed);
    // A hidden centre goes through the cache: the border stays, the middle is empty.
    s->m_nineSlice->tileModes[4] = NINESLICE_HIDE;
    s->m_nineSlice->MarkChanged();
    f = DrawnFrame([&] { s->DrawStretched(0, 0, 0, 32, 32, 0xFFFFFF, 1); });
    EXPECT_EQ(at(f, 1, 16), kRed);
    EXPECT_EQ(at(f, 16, 16), kBlack);
    EXPECT_EQ(at(f, 30, 16), kRed);
    // Drawn mirrored about its origin at the right edge.
    s->m_nineSlice->tileModes[4] = NINESLICE_REPEAT;
    s->m_nineSlice->MarkChanged();
    f = DrawnFrame([&] { s->Draw(0, 32, 0, -4, 4, 0, 0xFFFFFF, 1); });
    EXPECT_EQ(at(f, 1, 16), kRed);
    EXPECT_EQ(at(f, 16, 16), kGreen);
    EXPECT_EQ(at(f, 30, 16), kRed);
    // Part drawing has no nine-slice form.
    EXPECT_EQ(ReportOf([&] { s->DrawPart(0, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1); }),
              "This function can't be used to draw sprites that have nine-slice drawing enabled");
    EXPECT_EQ(console.Text(), "");
}

namespace {

// A square of side `size` pixels at (x, y), as a vector shape in twentieths of a pixel.
datafile::VectorEntryData VectorSquare(int32_t id, float x, float y, float size, uint32_t colour) {
    datafile::VectorEntryData e;
    e.kind = 1;
    e.id = id;
    datafile::VectorStyleGroupData g;
    datafile::VectorFillData fill;
    fill.colour = colour;
    g.fills = {fill};
    datafile::VectorSubShapeData s;
    s.fill_style = 0;
    const float l = x * 20, t = y * 20, r = (x + size) * 20, b = (y + size) * 20;
    s.fill_points = {l, t, r, t, r, b, l, b};
    s.fill_triangles = {0, 1, 2, 2, 3, 0};
    g.sub_shapes = {s};
    e.groups = {g};
    return e;
}

int32_t AddVectorSprite(const datafile::VectorPayload& p) {
    auto* s = new CSprite();
    s->m_type = SPRITE_VECTOR;
    const std::vector<uint8_t> block = datafile::write_vector_payload(p);
    EXPECT_TRUE(Sprite_LoadVectorData(s, block.data(), block.size(), 0, 0));
    return Sprite_Add(s, "spr_shapes");
}

datafile::VectorItemData Item(int32_t shape, int32_t depth, int32_t clip = 0) {
    datafile::VectorItemData it;
    it.shape = shape, it.depth = depth, it.clip_depth = clip;
    return it;
}

}  // namespace

TEST_F(SpriteDrawTest, VectorShapesDrawThroughTheirClipMasks) {
    Draw_State().swfAA = false;
    datafile::VectorPayload p;
    p.entries = {VectorSquare(1, 0, 0, 16, 0xFFFFFFFFu),    // the mask: the left half
                 VectorSquare(2, 0, 0, 20, 0xFF00FF00u),    // green, clipped to the mask
                 VectorSquare(3, 24, 24, 8, 0xFFFF0000u)};  // blue corner, after the mask closes
    p.right = p.bottom = 32 * 20;
    datafile::VectorFrameData f;
    f.items = {Item(0, 1, 5), Item(1, 2), Item(2, 6)};
    p.frames = {f};
    const CSprite* s = Sprite_Get(AddVectorSprite(p));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_width, 32);
    const auto at = [](const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kSize + size_t(x)]; };
    // What the device is given at each draw: the stencil pass operation and reference.
    struct Recorder : DeviceStateReceiver {
        std::vector<uint32_t> pass, ref;
        void RenderState(int id, uint32_t value) override {
            if (id == RS_StencilPass) pass.push_back(value);
            if (id == RS_StencilRef) ref.push_back(value);
        }
        void SamplerState(int, int, uint32_t) override {}
    } recorder;
    g_DeviceStateReceiver = &recorder;
    const std::vector<uint32_t> px = DrawnFrame([&] { s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); });
    g_DeviceStateReceiver = nullptr;
    // The mask counts up, the clipped item draws where the count is 1, the mask counts down
    // before the item above it draws unclipped.
    EXPECT_EQ(recorder.pass, (std::vector<uint32_t>{STENCILOP_INCR, STENCILOP_KEEP, STENCILOP_DECR, STENCILOP_KEEP}));
    EXPECT_EQ(recorder.ref, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(g_RenderStateManager.GetState(RS_StencilEnable), 0u);
    // Colours go through the tint, (255 x 255) >> 8 = 254 per channel, then blend at alpha 254.
    EXPECT_EQ(at(px, 4, 4), 0xFE00FD00u);
    EXPECT_EQ(at(px, 28, 28), 0xFEFD0000u);
    // Scaled by half and moved.
    const std::vector<uint32_t> half = DrawnFrame([&] { s->Draw(0, 8, 8, 0.5f, 0.5f, 0, 0xFFFFFF, 1); });
    EXPECT_EQ(at(half, 4, 4), 0xFF000000u);
    EXPECT_EQ(at(half, 10, 10), 0xFE00FD00u);
    EXPECT_EQ(at(half, 22, 22), 0xFEFD0000u);
    EXPECT_EQ(at(half, 26, 26), 0xFF000000u);
}

TEST_F(SpriteDrawTest, AVectorSubShapeWithTooManyPointsIsSkipped) {
    Draw_State().swfAA = false;
    datafile::VectorPayload p;
    p.entries = {VectorSquare(1, 0, 0, 32, 0xFF00FF00u)};
    p.entries[0].groups[0].sub_shapes[0].fill_points.resize(size_t(kVectorMaxPoints + 1) * 2, 0.0f);
    p.right = p.bottom = 32 * 20;
    datafile::VectorFrameData f;
    f.items = {Item(0, 1)};
    p.frames = {f};
    const CSprite* s = Sprite_Get(AddVectorSprite(p));
    ConsoleCapture debug{g_DebugConsole};
    int32_t triangles = -1;
    EXPECT_EQ(DrawnColour([&] { triangles = Sprite_DrawVector(s, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); }), 0xFF000000u);
    EXPECT_EQ(triangles, 0);
    EXPECT_EQ(debug.Text(), "SWF subshape has too many verts!!\n");
}

TEST_F(SpriteDrawTest, VectorFringesOnlyWithAntialiasing) {
    datafile::VectorPayload p;
    p.entries = {VectorSquare(1, 0, 0, 16, 0xFF00FF00u)};
    datafile::VectorSubShapeData& s = p.entries[0].groups[0].sub_shapes[0];
    s.fill_fringe_edges = {0, 1, 1, 2, 2, 3, 3, 0};
    s.fill_fringe_normals = {-1, -1, 1, -1, 1, 1, -1, 1};
    p.right = p.bottom = 16 * 20;
    datafile::VectorFrameData f;
    f.items = {Item(0, 1)};
    p.frames = {f};
    const CSprite* sprite = Sprite_Get(AddVectorSprite(p));
    const struct {
        bool aa;
        int32_t triangles;
    } cases[] = {{false, 2}, {true, 2 + 2 * 4}};
    for (const auto& c : cases) {
        Draw_State().swfAA = c.aa;
        int32_t triangles = -1;
        DrawnColour([&] { triangles = Sprite_DrawVector(sprite, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); });
        EXPECT_EQ(triangles, c.triangles) << c.aa;
    }
    Draw_State().swfAA = false;
}
