// Run-time sprites on the headless GL device: loading from image files (also damaged ones) and
// web answers, slots, copies, merges, saving, alpha and boxes.
#include <gtest/gtest.h>


#include <random>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Function_Sprite.h"
#include "Graphics_Bitmap32.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Image_Decode.h"
#include "ImageTestEncoders.h"
#include "PNG_Write.h"
#include "PngEncode.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "SpriteFileTestSupport.h"

namespace {

// Column x of the image is coloured by x / 16: red, green, blue, white strips of 16.
Bytes Strips(int width, int height) {
    static const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    Bytes rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)] = uint8_t(colours[(x / 16) % 4] >> (8 * c));
    return rgba;
}

// What the tests' web service answers.
Bytes& WebAnswer() {
    static Bytes answer;
    return answer;
}

class SpriteRuntime : public ::testing::Test, public SpriteFiles {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 32, 32, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        Sprite_ClearAll();
        console.console.text.clear();  // the device's greeting
        Enter();
    }
    void TearDown() override {
        Leave();
        for (int32_t i = 0; i < Sprite_Count(); ++i) Sprite_DeleteSprite(i);
        Sprite_ClearAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    void Write(const std::string& name, const Bytes& bytes) { SpriteFiles::Write(GameDir() + name, bytes); }
    ConsoleCapture console;
};

TEST_F(SpriteRuntime, ImageFilesAreCutIntoFrames) {
    Write("strip.png", EncodePNG_RGBA(Strips(64, 16), 64, 16));
    Write("strip.gif", EncodeGIF({64, 16, 0, 0, 0, 0, Bytes(64 * 16, 1), {0, 0, 0, 255, 0, 0}, -1, false, false}));
    Write("strip.jpg", EncodeJPEG(Bytes(64 * 16 * 3, 200), 64, 16, 3));
    const struct {
        const char* file;
        int32_t frames, width, count;
    } cases[] = {
        {"strip.png", 4, 16, 4}, {"strip.png", 0, 64, 1}, {"strip.png", 3, 21, 3},
        {"strip.gif", 2, 32, 2}, {"strip.jpg", 1, 64, 1},
    };
    for (const auto& c : cases) {
        const int32_t before = Sprite_Count();
        const int32_t id = Sprite_AddFile(c.file, c.frames, false, false, false, 2, 3);
        ASSERT_EQ(id, before) << c.file;
        const CSprite* s = Sprite_Get(id);
        EXPECT_EQ(s->m_frameCount, c.count) << c.file << " " << c.frames;
        EXPECT_EQ(s->m_width, c.width) << c.file << " " << c.frames;
        EXPECT_EQ(s->m_height, 16);
        EXPECT_EQ(s->m_originX, 2);
        EXPECT_EQ(s->m_collisionKind, 0);
        EXPECT_TRUE(s->m_generatedMasks.empty());
        EXPECT_EQ(std::string(Sprite_GetName(id)), "__newsprite" + std::to_string(id));
        EXPECT_EQ(Sprite_FindByName(Sprite_GetName(id)), id);
        ASSERT_EQ(s->m_frameEntries.size(), size_t(c.count));
        EXPECT_GE(s->m_frameEntries[0].texture, 0);
    }
    // Frame 2 of the four-frame strip is the blue one.
    const CSprite* four = Sprite_Get(0);
    int bytes = 0;
    EXPECT_EQ(four->m_frameBitmaps[2]->GetData(&bytes)[0], 0xFFFF0000u);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(SpriteRuntime, MissingFilesAndWebSchemesInOtherCase) {
    Sprite_CreateEmpty();
    const int32_t before = Sprite_Count();
    EXPECT_EQ(Sprite_AddFile("nothing.png", 1, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_AddFile("HTTP://example.invalid/a.png", 1, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_AddFile(nullptr, 1, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), before);
    EXPECT_TRUE(Events().empty());
}

TEST_F(SpriteRuntime, DamagedImagesNeverCrash) {
    const Bytes png = EncodePNG_RGBA(Strips(32, 8), 32, 8);
    const Bytes gif = EncodeGIF({8, 8, 0, 0, 0, 0, Bytes(64, 0), {9, 9, 9}, -1, false, false});
    const Bytes jpg = EncodeJPEG(Bytes(8 * 8 * 3, 90), 8, 8, 3);
    // A recognised format that does not decode says so.
    Bytes cut = png;
    cut.resize(40);
    Write("cut.png", cut);
    EXPECT_EQ(Sprite_AddFile("cut.png", 1, false, false, false, 0, 0), -1);
    EXPECT_NE(console.Text().find("CSprite::LoadStrip :: Unable to load sprite data\n"), std::string::npos);
    std::mt19937 rng(99);
    for (const Bytes* good : {&png, &gif, &jpg}) {
        for (int round = 0; round < 60; ++round) {
            Bytes bad = *good;
            for (int e = 0; e < 1 + int(rng() % 6); ++e) bad[rng() % bad.size()] = uint8_t(rng());
            if (rng() % 3 == 0) bad.resize(size_t(rng() % bad.size()));
            Write("bad.img", bad);
            const int32_t before = Sprite_Count();
            const int32_t id = Sprite_AddFile("bad.img", int32_t(rng() % 5), false, rng() % 2, rng() % 2, 0, 0);
            if (id < 0) {
                EXPECT_EQ(Sprite_Count(), before);
            } else {
                EXPECT_GT(Sprite_Get(id)->m_frameCount, 0);
                Sprite_DeleteSprite(id);
            }
        }
    }
}

// Each frame is at least one column: a count above the image's width is refused through the
// built-ins (no bitmap per asked frame), and a replace that is refused leaves the sprite as it was.
TEST_F(SpriteRuntime, AFrameCountAboveTheImagesWidthIsRefused) {
    Write("strip.png", EncodePNG_RGBA(Strips(64, 16), 64, 16));
    Function_FreeTable();
    InitFunctions_Sprite(true);
    const struct {
        double frames;
        int32_t count;  // 0: refused
    } cases[] = {{2147483647, 0}, {65, 0}, {64, 64}, {1, 1}};
    for (const auto& c : cases) {
        const int32_t before = Sprite_Count();
        const Val result = Call("sprite_add", {Str("strip.png"), Num(c.frames), Num(0), Num(0), Num(0), Num(0)});
        const int32_t id = int32_t(result.v.i64);
        if (c.count == 0) {
            EXPECT_EQ(id, -1) << c.frames;
            EXPECT_EQ(Sprite_Count(), before) << c.frames;
            continue;
        }
        ASSERT_GE(id, 0) << c.frames;
        EXPECT_EQ(Sprite_Get(id)->m_frameCount, c.count);
        EXPECT_EQ(Sprite_Get(id)->m_width, 64 / c.count);
    }
    EXPECT_NE(console.Text().find("CSprite::LoadStrip :: 2147483647 frames asked of an image 64 pixels wide\n"),
              std::string::npos);
    const int32_t kept = Sprite_AddFile("strip.png", 4, false, false, false, 0, 0);
    EXPECT_EQ(Call("sprite_replace", {Num(kept), Str("strip.png"), Num(2147483647), Num(0), Num(0), Num(0), Num(0)}).v.real, 0);
    EXPECT_EQ(Sprite_Get(kept)->m_frameCount, 4);
    Function_FreeTable();
}

// What a sprite cut from an image keeps, by image size and frame count: a narrow frame's texture
// rows are padded to 64 bytes, so the largest image makes one frame or 1,024, never 8,192.
TEST_F(SpriteRuntime, TheFramesOfASpriteKeepAtMostAGibibyte) {
    const struct {
        int32_t width, height, frames;
        bool masks;
        const char* refusal;  // null: the frames fit
    } cases[] = {
        {8192, 8192, 1, false, nullptr},
        {8192, 8192, 1, true, nullptr},
        {8192, 8192, 1024, false, nullptr},
        {8192, 8192, 2048, false, "2048 frames of 4 x 8192 pixels would take 1288 MiB"},
        {8192, 8192, 8192, false, "8192 frames of 1 x 8192 pixels would take 4384 MiB"},
        {16384, 4096, 16384, false, "16384 frames of 1 x 4096 pixels would take 4416 MiB"},
        // One column per frame at the widest: the masks tip it over.
        {16384, 903, 16384, false, nullptr},
        {16384, 903, 16384, true, "16384 frames of 1 x 903 pixels would take 1038 MiB"},
        {64, 16, 0, false, nullptr},
        {64, 16, 65, false, nullptr},  // refused by the width, below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.frames) +
                     (c.masks ? " frames with masks" : " frames"));
        console.console.text.clear();
        const bool wide = c.frames <= c.width;
        EXPECT_EQ(Sprite_FramesFit(c.width, c.height, c.frames, c.masks), wide && !c.refusal);
        if (c.refusal)
            EXPECT_EQ(console.Text(), "CSprite::LoadStrip :: " + std::string(c.refusal) +
                                          ", more than the 1024 MiB a sprite may take\n");
        else if (!wide)
            EXPECT_EQ(console.Text(), "CSprite::LoadStrip :: 65 frames asked of an image 64 pixels wide\n");
        else
            EXPECT_EQ(console.Text(), "");
    }
}

// An 8192 x 8192 image in a file of a few kilobytes (one bit a pixel, all black): sprite_add,
// sprite_replace and their web forms refuse it cut into too many frames from its header, before
// anything is decoded, make no slot and leave a replaced sprite as it was.
TEST_F(SpriteRuntime, TooManyFramesOfALargeImageAreRefusedBeforeItIsDecoded) {
    PngParams black;
    black.width = black.height = 8192, black.colourType = 0, black.bitDepth = 1;
    black.data.assign(size_t(8192 / 8) * 8192, 0);
    const Bytes big = EncodePNG(black);
    ASSERT_LT(big.size(), 64u * 1024);
    Write("big.png", big);
    Write("strip.png", EncodePNG_RGBA(Strips(64, 16), 64, 16));
    Function_FreeTable();
    InitFunctions_Sprite(true);
    const int32_t kept = Sprite_AddFile("strip.png", 4, false, false, false, 0, 0);
    ASSERT_GE(kept, 0);
    Sprite_SetWebGet([](const char*, SpriteWebDone done, void* user) {
        done(user, 200, WebAnswer().data(), WebAnswer().size());
        return true;
    });
    WebAnswer() = big;
    const std::string refusal = "CSprite::LoadStrip :: 8192 frames of 1 x 8192 pixels would take 4384 MiB, more "
                                "than the 1024 MiB a sprite may take\n";
    const int32_t before = Sprite_Count();
    const Val added = Call("sprite_add", {Str("big.png"), Num(8192), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(int32_t(added.v.i64), -1);
    EXPECT_EQ(Sprite_Count(), before);
    EXPECT_EQ(console.Text(), refusal);

    console.console.text.clear();
    // sprite_replace makes masks when the background goes: 2,048 frames keep 1,304 MiB with them.
    EXPECT_EQ(Call("sprite_replace", {Num(kept), Str("big.png"), Num(2048), Num(1), Num(0), Num(0), Num(0)}).v.real, 0);
    EXPECT_EQ(console.Text(), "CSprite::LoadStrip :: 2048 frames of 4 x 8192 pixels would take 1304 MiB, more than "
                              "the 1024 MiB a sprite may take\n");
    EXPECT_EQ(Sprite_Get(kept)->m_frameCount, 4);

    console.console.text.clear();
    const int32_t web = Sprite_AddFile("http://example.invalid/big.png", 8192, false, false, false, 0, 0);
    ASSERT_GE(web, 0);
    EXPECT_EQ(Sprite_Get(web)->m_frameCount, 0);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().back().id, web);
    EXPECT_EQ(Sprite_Replace(kept, "http://example.invalid/big.png", 8192, true, false, false, 0, 0), 0);
    EXPECT_EQ(Sprite_Get(kept)->m_frameCount, 4);
    EXPECT_EQ(console.Text(), refusal + refusal);
    Function_FreeTable();
}

TEST_F(SpriteRuntime, WebLoadsAnswerThroughTheImageEvent) {
    // No web service: the request fails at once and the slot stays empty.
    const int32_t id = Sprite_AddFile("https://example.invalid/a.png", 1, false, false, false, 0, 0);
    ASSERT_GE(id, 0);
    EXPECT_EQ(Sprite_Get(id)->m_frameCount, 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].filename, "https://example.invalid/a.png");
    EXPECT_EQ(Events()[0].id, id);
    EXPECT_EQ(Events()[0].httpStatus, 0);
    EXPECT_EQ(Events()[0].status, -1);
    // A service answering with the bytes of the address's last letter: a PNG, or junk.
    Sprite_SetWebGet([](const char* url, SpriteWebDone done, void* user) {
        static const Bytes png = EncodePNG_RGBA(Strips(32, 16), 32, 16);
        static const Bytes junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
        const Bytes& b = std::string(url).back() == 'g' ? png : junk;
        done(user, 200, b.data(), b.size());
        return true;
    });
    const int32_t good = Sprite_AddFile("http://example.invalid/b.png", 2, false, false, false, 0, 0);
    EXPECT_EQ(Sprite_Get(good)->m_frameCount, 2);
    EXPECT_EQ(Events().back().status, 0);
    EXPECT_EQ(Events().back().httpStatus, 200);
    const int32_t junk = Sprite_AddFile("http://example.invalid/c.bin", 1, false, false, false, 0, 0);
    EXPECT_EQ(Sprite_Get(junk)->m_frameCount, 0);
    EXPECT_NE(console.Text().find("Failed to decode data in Sprite_Add http://example.invalid/c.bin\n"),
              std::string::npos);
    EXPECT_EQ(Sprite_Replace(good, "http://example.invalid/d.png", 1, true, false, false, 0, 0), 0);
    EXPECT_EQ(Sprite_Get(good)->m_frameCount, 1);  // answered at once by this service
}

TEST_F(SpriteRuntime, SlotsAreNeverReused) {
    Write("a.png", EncodePNG_RGBA(Strips(16, 16), 16, 16));
    const int32_t a = Sprite_AddFile("a.png", 1, false, false, false, 0, 0);
    const int32_t copy1 = Sprite_Duplicate(a), copy2 = Sprite_Duplicate(a);
    EXPECT_EQ(copy1, a + 1);
    EXPECT_EQ(copy2, a + 2);
    EXPECT_EQ(std::string(Sprite_GetName(copy2)), "__newsprite" + std::to_string(copy2));
    EXPECT_EQ(Sprite_Get(copy1)->m_frameCount, 1);
    EXPECT_TRUE(Sprite_DeleteSprite(copy1));
    EXPECT_FALSE(Sprite_DeleteSprite(copy1));
    EXPECT_FALSE(Sprite_Exists(copy1));
    EXPECT_EQ(Sprite_AddFile("a.png", 1, false, false, false, 0, 0), copy2 + 1);
    EXPECT_FALSE(Sprite_Assign(copy1, a));  // an emptied slot stays empty
    EXPECT_TRUE(Sprite_Assign(copy2, a));
}

TEST_F(SpriteRuntime, ReplaceMakesPreciseMasks) {
    // Black on the left (the background, taken away), red on the right.
    Bytes rgba = Strips(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c) rgba[(size_t(y) * 16 + size_t(x)) * 4 + size_t(c)] = 0;
    Write("half.png", EncodePNG_RGBA(rgba, 16, 16));
    const int32_t id = Sprite_CreateEmpty();
    EXPECT_EQ(Sprite_Replace(id, "half.png", 1, true, true, false, 0, 0), 1);
    const CSprite* s = Sprite_Get(id);
    EXPECT_EQ(s->m_collisionKind, 1);
    ASSERT_EQ(s->m_generatedMasks.size(), 1u);
    EXPECT_EQ(s->m_generatedMasks[0][0], 0x00);
    EXPECT_EQ(s->m_generatedMasks[0][1], 0xFF);
    EXPECT_EQ(Sprite_Replace(id, "missing.png", 1, true, false, false, 0, 0), 0);
    EXPECT_EQ(Sprite_Get(id)->m_width, 16);  // left as it was
}

TEST_F(SpriteRuntime, MergeSaveAndStrips) {
    Write("a.png", EncodePNG_RGBA(Strips(48, 16), 48, 16));
    Write("b.png", EncodePNG_RGBA(Strips(32, 32), 32, 32));
    const int32_t three = Sprite_AddFile("a.png", 3, false, false, false, 0, 0);
    const int32_t big = Sprite_AddFile("b.png", 1, false, false, false, 0, 0);
    const int32_t empty = Sprite_CreateEmpty();
    ASSERT_TRUE(Sprite_AddFromSprite(Sprite_Get(empty), Sprite_Get(big)));
    EXPECT_EQ(Sprite_Get(empty)->m_width, 32);
    EXPECT_EQ(Sprite_Get(empty)->m_frameCount, 1);
    ASSERT_TRUE(Sprite_AddFromSprite(Sprite_Get(empty), Sprite_Get(three)));
    EXPECT_EQ(Sprite_Get(empty)->m_frameCount, 4);
    EXPECT_EQ(Sprite_Get(empty)->m_frameBitmaps[3]->GetWidth(), 32);  // scaled to the destination
    // Into a sprite of the game data: refused.
    CSprite fromData;
    fromData.m_loadedFromData = true;
    fromData.m_frameCount = 1;
    EXPECT_EQ(ReportOf([&] { Sprite_AddFromSprite(&fromData, Sprite_Get(big)); }),
              "sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically");
    // A strip of three 16 x 16 frames is 48 x 16.
    const std::string strip = root + "/strip_out.png";
    ASSERT_TRUE(Sprite_SaveStrip(Sprite_Get(three), strip.c_str()));
    int w = 0, h = 0;
    std::ifstream in(strip, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(PNG_GetSize(bytes.data(), int(bytes.size()), &w, &h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 16);
    EXPECT_FALSE(Sprite_SaveFrame(&fromData, 0, (root + "/none.png").c_str()));
    EXPECT_EQ(console.Text(), "sprite_save() failed - no bitmap data available\n");
}

// A picture the game saves and loads at once holds the pixels it saved, and so does every later
// load of the file; a file another copy of the game wrote over it since holds that one's pixels.
TEST_F(SpriteRuntime, AFileLoadedAsItWasSavedHoldsThePixelsSaved) {
    auto pixelsOf = [](int32_t sprite) {
        const CBitmap32& frame = *Sprite_Get(sprite)->m_frameBitmaps[0];
        int bytes = 0;
        const auto* data = reinterpret_cast<const uint8_t*>(frame.GetData(&bytes));
        return Bytes(data, data + bytes);
    };
    Bytes saved = Strips(48, 16), other = Strips(48, 16);
    for (size_t k = 0; k < saved.size(); k += 7) saved[k] = uint8_t(k / 7);  // alpha and colours of all kinds
    other[5] ^= 0x40;
    const std::string path = GameDir() + "cover.png";
    ASSERT_TRUE(write_png_file(path.c_str(), saved.data(), 48, 16));
    const int32_t first = Sprite_AddFile("cover.png", 1, false, false, false, 0, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Sprite_Get(first)->m_width, 48);
    EXPECT_EQ(Sprite_Get(first)->m_height, 16);
    EXPECT_EQ(pixelsOf(first), saved);
    const int32_t again = Sprite_AddFile("cover.png", 1, false, false, false, 0, 0);
    ASSERT_GE(again, 0);
    EXPECT_EQ(pixelsOf(again), saved);

    ASSERT_TRUE(write_png_file(path.c_str(), saved.data(), 48, 16));
    Write("cover.png", PNG_Encode(other.data(), 48, 16, PngPacking::Small));  // another copy's picture
    const int32_t overwritten = Sprite_AddFile("cover.png", 1, false, false, false, 0, 0);
    ASSERT_GE(overwritten, 0);
    EXPECT_EQ(pixelsOf(overwritten), other);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(SpriteRuntime, AlphaFromAnotherSpriteAndBoxes) {
    Bytes white(16 * 16 * 4, 255), black(16 * 16 * 4, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    Bytes pair = Strips(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c) pair[(size_t(y) * 32 + size_t(x)) * 4 + size_t(c)] = x < 16 ? 255 : 0;
    Write("pair.png", EncodePNG_RGBA(pair, 32, 16));  // white frame, black frame
    Write("five.png", EncodePNG_RGBA(Strips(80, 16), 80, 16));
    const int32_t source = Sprite_AddFile("pair.png", 2, false, false, false, 0, 0);
    const int32_t target = Sprite_AddFile("five.png", 5, false, false, false, 0, 0);
    Sprite_SetAlphaFromSprite(Sprite_Get(target), Sprite_Get(source));
    int bytes = 0;
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(Sprite_Get(target)->m_frameBitmaps[size_t(f)]->GetData(&bytes)[0] >> 24, f % 2 ? 0u : 255u) << f;
    CSprite* s = Sprite_Get(target);
    const SpriteRect box = s->m_bbox;
    Sprite_SetBBox(s, 5, 6, 1, 2);
    EXPECT_EQ(s->m_bbox.left, box.left);  // automatic mode: unchanged
    Sprite_SetBBoxMode(s, 3);
    Sprite_SetBBoxMode(s, -1);
    EXPECT_EQ(s->m_bboxMode, SPRITE_BBOX_AUTOMATIC);
    Sprite_SetBBoxMode(s, SPRITE_BBOX_MANUAL);
    Sprite_SetBBox(s, 5, 6, 1, 2);  // stored as given, even reversed
    EXPECT_EQ(s->m_bbox.left, 5);
    EXPECT_EQ(s->m_bbox.right, 1);
}

}  // namespace
