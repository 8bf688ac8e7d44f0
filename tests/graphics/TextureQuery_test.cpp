// Texture and sprite texture queries on the recording device: texture coordinates of page
// entries, frame choice, page-entry handles and the global texture scale.
#include <gtest/gtest.h>

#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Function_Graphics.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Graphics_TextureScale.h"
#include "ImageWriter.h"
#include "MemoryManager.h"
#include <cstring>
#include "Object_Class.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

class TextureQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
        TextureLoadManager_Create();
        Function_FreeTable();
        InitFunctions_Graphic();
        Sprite_ClearAll();
        std::vector<uint8_t> pixels(256 * 128 * 4);
        page = GR_Texture_CreateFromPixels(pixels.data(), 256, 128);
        ASSERT_GE(page, 0);
    }
    void TearDown() override {
        Sprite_FreeAll();
        Function_FreeTable();
        TPE_ForgetHandles();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        GR_Texture_SetGlobalScale(1);
    }
    // A sprite of four frames whose entry k lies at x 10 + k on the page.
    int32_t FourFrames(int32_t type = SPRITE_BITMAP) {
        auto* s = new CSprite();
        s->m_type = type;
        s->m_frameCount = 4;
        for (int k = 0; k < 4; ++k)
            s->m_frameEntries.push_back({uint16_t(10 + k), 20, 30, 40, 1, 2, 30, 40, 60, 80, int16_t(page)});
        s->m_hasFrameEntries = true;
        return Sprite_Add(s, type == SPRITE_BITMAP ? "spr_four" : "spr_other");
    }
    int32_t page = -1;
    ConsoleCapture console;
};


TEST_F(TextureQueryTest, SpriteUVsDescribeTheFramesEntryOnItsPage) {
    const int32_t sprite = FourFrames();
    const std::vector<double> uvs = Numbers(Call("sprite_get_uvs", {Num(sprite), Num(0)}));
    const std::vector<double> expected = {10.0 / 256, 20.0 / 128, 40.0 / 256, 60.0 / 128, 1, 2, 0.5, 0.5};
    EXPECT_EQ(uvs, expected);
    EXPECT_DOUBLE_EQ(expected[0], 0.0390625);
    // Frame 5 of four is frame 1; -1 is the caller's image index rounded down.
    EXPECT_DOUBLE_EQ(Numbers(Call("sprite_get_uvs", {Num(sprite), Num(5)}))[0], 11.0 / 256);
    CInstance inst(0, 0, 100001, -1, false);
    inst.m_imageIndex = 2.7f;
    int id;
    ASSERT_TRUE(Function_Find("sprite_get_uvs", &id));
    Val args[2] = {Num(sprite), Num(-1)};
    RValue* pointers[2] = {&args[0].v, &args[1].v};
    Val result;
    Function_CallByIndex(&inst, &inst, result.v, 2, id, pointers);
    EXPECT_DOUBLE_EQ(Numbers(result)[0], 12.0 / 256);
}

TEST_F(TextureQueryTest, AFramesTextureIsAHandleTheTextureBuiltinsAccept) {
    const int32_t sprite = FourFrames();
    const double handle = Number(Call("sprite_get_texture", {Num(sprite), Num(1)}));
    EXPECT_GT(handle, double(Texture_FromValue(page, nullptr)));
    EXPECT_EQ(Numbers(Call("texture_get_uvs", {Num(handle)}))[0], 11.0 / 256);
    EXPECT_EQ(Numbers(Call("texture_get_uvs", {Num(page)})), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(Number(Call("texture_get_width", {Num(page)})), 1);
    EXPECT_EQ(Number(Call("texture_get_width", {Num(12345)})), 1);
    EXPECT_EQ(ReportOfCall("draw_primitive_begin_texture", {Num(4), Num(handle)}), "");
}

TEST_F(TextureQueryTest, MissingAndUnsupportedSpritesAreReported) {
    const int32_t skeleton = FourFrames(SPRITE_SKELETON);
    EXPECT_EQ(ReportOfCall("sprite_get_uvs", {Num(99), Num(0)}), "Trying to get texture from non-existing sprite.");
    EXPECT_EQ(ReportOfCall("sprite_get_texture", {Num(99), Num(0)}), "Trying to get texture from non-existing sprite.");
    EXPECT_EQ(ReportOfCall("sprite_get_uvs", {Num(skeleton), Num(0)}), "sprite_get_uvs: not supported for vector sprites");
    EXPECT_EQ(ReportOfCall("sprite_get_texture", {Num(skeleton), Num(0)}),
              "sprite_get_texture: not supported for skeleton based sprites");
}

TEST_F(TextureQueryTest, GlobalScaleTakesOnlyPositivePowersOfTwo) {
    for (double bad : {3.0, 0.0, -2.0, 6.0})
        EXPECT_EQ(ReportOfCall("texture_global_scale", {Num(bad)}),
                  "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)")
            << bad;
    EXPECT_EQ(ReportOfCall("texture_global_scale", {Num(4)}), "");
    EXPECT_EQ(GR_Texture_GetGlobalScale(), 4);
}

uint8_t* GreenPage(const char*, int32_t* size) {
    const std::vector<uint8_t> png = datafile::encode_png(std::vector<uint32_t>(16, 0xFF00FF00u), 4, 4);
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(png.size(), __FILE__, __LINE__, true));
    std::memcpy(block, png.data(), png.size());
    *size = int32_t(png.size());
    return block;
}

TEST_F(TextureQueryTest, GroupBuiltinsLoadOncePerFrameAndFlushOnlyTheirPages) {
    TextureLoadManager_SetFileReader(GreenPage);
    TextureGroup ui;
    ui.name = "ui", ui.loadType = 1, ui.extension = ".png";
    ui.pages = {GR_TexturePage_CreateListed(nullptr, 0, false, 4, 4), GR_TexturePage_CreateListed(nullptr, 0, false, 4, 4)};
    ui.sprites = {3, 1};
    TextureGroup other = ui;
    other.name = "other";
    other.pages = {GR_TexturePage_CreateListed(nullptr, 0, false, 4, 4)};
    TextureGroup_Add(ui);
    TextureGroup_Add(other);
    EXPECT_EQ(Number(Call("texturegroup_load", {Str("ui")})), 0);
    EXPECT_EQ(Number(Call("texturegroup_load", {Str("ui")})), -1);  // the first is still pending
    EXPECT_EQ(Number(Call("texturegroup_get_status", {Str("ui")})), TEXGROUP_LOADING);
    for (int i = 0; i < 6; ++i) TextureLoadManager_Update();
    EXPECT_EQ(Number(Call("texturegroup_get_status", {Str("ui")})), TEXGROUP_FETCHED);
    EXPECT_EQ(Number(Call("texture_is_ready", {Str("ui")})), 1);
    Call("texturegroup_load", {Str("other"), Bool(false)});
    for (int i = 0; i < 6; ++i) TextureLoadManager_Update();
    Call("texture_flush", {Str("ui")});
    EXPECT_EQ(Number(Call("texture_is_ready", {Str("ui")})), 0);
    EXPECT_EQ(Number(Call("texture_is_ready", {Str("other")})), 1);
    EXPECT_EQ(Numbers(Call("texturegroup_get_sprites", {Str("ui")})), (std::vector<double>{3, 1}));
    EXPECT_TRUE(Numbers(Call("texturegroup_get_sprites", {Str("nothing")})).empty());
    EXPECT_EQ(ReportOfCall("texturegroup_get_fonts"), "texturegroup_get_fonts() - needs the name of the texture group");
    EXPECT_EQ(Number(Call("texturegroup_get_status", {Str("nothing")})), -1);
    EXPECT_NE(console.Text().find("texturegroup_load(): Texture group nothing not found"), std::string::npos);
    TextureLoadManager_Reset();
    TextureLoadManager_SetFileReader(nullptr);
}

}  // namespace
