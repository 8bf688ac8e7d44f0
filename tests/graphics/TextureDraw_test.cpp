// Textures and page entries drawn on the headless GL device: exact colours at pixel centres for
// aligned quads with point sampling, and golden images for filtered and rotated scenes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "GoldenImage.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "RenderStateManager.h"

namespace {

constexpr int kSize = 64;
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u;

class TextureDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        Graphics_SetInterpolation(false);
    }
    void TearDown() override {
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // A page of w x h pixels, each from the function (0xAABBGGRR).
    static int32_t Page(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = pixel(x, y);
                for (int c = 0; c < 4; ++c) rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t(p >> (8 * c));
            }
        return GR_Texture_CreateFromPixels(rgba.data(), w, h);
    }
    std::vector<uint8_t> Render(const std::function<void()>& draw) {
        Start_Frame();
        Draw_Clear(kBlack);
        draw();
        End_Frame(true);
        std::vector<uint8_t> frame(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(GR_D3D_ReadPresented(frame.data(), kSize, kSize));
        return frame;
    }
    static uint32_t Pixel(const std::vector<uint8_t>& f, int x, int y) {
        const uint8_t* p = &f[(size_t(y) * kSize + size_t(x)) * 4];
        return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    }
    static bool Near(uint32_t a, uint32_t b, int tolerance) {
        for (int s = 0; s < 32; s += 8)
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
        return true;
    }
    ConsoleCapture console;
};

struct Probe {
    int x, y;
    uint32_t rgba;
};

// A 16 x 16 page, transparent but for a 5 x 4 red block at (8, 8), and the entry of a 10 x 10
// frame whose trimmed image (that block) lies 3 right and 2 down inside it.
struct TrimmedFrame {
    int32_t page;
    TexturePageEntry entry;
};
TrimmedFrame MakeTrimmed(const std::function<int32_t(int, int, const std::function<uint32_t(int, int)>&)>& page) {
    TrimmedFrame f;
    f.page = page(16, 16, [](int x, int y) { return x >= 8 && x < 13 && y >= 8 && y < 12 ? kRed : 0u; });
    f.entry = {8, 8, 5, 4, 3, 2, 5, 4, 10, 10, int16_t(f.page)};
    return f;
}

TEST_F(TextureDrawTest, AlignedQuadsHaveExactColoursAtPixelCentres) {
    TrimmedFrame t = MakeTrimmed(Page);
    const int32_t white = GR_Texture_White();
    ASSERT_GE(white, 0);
    struct Case {
        const char* what;
        std::function<bool()> draw;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        // The frame's origin lands on (10, 10); the trimmed image starts 3 right and 2 down.
        {"trimmed frame at its offset",
         [&] { return GR_TPE_Draw(&t.entry, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1); },
         {{13, 12, kRed}, {17, 15, kRed}, {12, 12, kBlack}, {18, 12, kBlack}, {13, 11, kBlack}, {13, 16, kBlack}}},
        // The origin (5, 5) of the frame on (20, 20), scaled 2: the image starts at 20 + (3 - 5) * 2.
        {"origin and scale",
         [&] { return GR_TPE_Draw(&t.entry, 5, 5, 20, 20, 2, 2, 0, 0xFFFFFF, 1); },
         {{16, 14, kRed}, {25, 21, kRed}, {15, 14, kBlack}, {26, 14, kBlack}, {16, 13, kBlack}, {16, 22, kBlack}}},
        // The blend colour tints: white tinted blue.
        {"blend colour",
         [&] { return GR_Texture_Draw(white, 0, 0, 4, 4, 8, 8, 0, 0xFF0000, 1); },
         {{4, 4, kBlue}, {11, 11, kBlue}, {12, 4, kBlack}}},
        // A part of the whole frame: it starts where the trimmed image does and is cut to it.
        {"part clipped to the trimmed image",
         [&] { return GR_TPE_Draw_Part(&t.entry, 0, 0, 10, 10, 30, 30, 1, 1, 0, 0xFFFFFF, 1); },
         {{33, 32, kRed}, {37, 35, kRed}, {32, 32, kBlack}, {38, 32, kBlack}, {33, 31, kBlack}, {33, 36, kBlack}}},
        // A part from inside the trimmed image, scaled 2.
        {"part inside the image",
         [&] { return GR_TPE_Draw_Part(&t.entry, 5, 3, 2, 2, 50, 50, 2, 2, 0, 0xFFFFFF, 1); },
         {{50, 50, kRed}, {53, 53, kRed}, {54, 50, kBlack}, {50, 54, kBlack}}},
        // The simple form puts the trimmed image at its offset, unscaled and white.
        {"simple form",
         [&] { return GR_TPE_Draw_Simple(&t.entry, 40, 40); },
         {{43, 42, kRed}, {47, 45, kRed}, {48, 42, kBlack}, {42, 42, kBlack}}},
    };
    for (const Case& c : cases) {
        bool drawn = false;
        const std::vector<uint8_t> frame = Render([&] { drawn = c.draw(); });
        EXPECT_TRUE(drawn) << c.what;
        for (const Probe& p : c.probes) EXPECT_EQ(Pixel(frame, p.x, p.y), p.rgba) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(TextureDrawTest, CornerColoursShadeTheQuadFromEachCorner) {
    const int32_t white = GR_Texture_White();
    const std::vector<uint8_t> frame = Render([&] {
        GR_Texture_Draw_General(white, 0, 0, 1, 1, 0, 0, 64, 64, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1);
    });
    // Interpolated: the corner pixels are within a few steps of their corner's colour.
    EXPECT_TRUE(Near(Pixel(frame, 0, 0), kRed, 12)) << std::hex << Pixel(frame, 0, 0);
    EXPECT_TRUE(Near(Pixel(frame, 63, 0), kGreen, 12)) << std::hex << Pixel(frame, 63, 0);
    EXPECT_TRUE(Near(Pixel(frame, 63, 63), kBlue, 12)) << std::hex << Pixel(frame, 63, 63);
    EXPECT_TRUE(Near(Pixel(frame, 0, 63), 0xFFFFFFFFu, 12)) << std::hex << Pixel(frame, 0, 63);
}

TEST_F(TextureDrawTest, TiledEntriesRepeatOverTheView) {
    // A 4 x 4 frame: red left half, green right half.
    const int32_t page = Page(4, 4, [](int x, int) { return x < 2 ? kRed : kGreen; });
    TexturePageEntry e{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(page)};
    const std::vector<uint8_t> frame = Render([&] { EXPECT_TRUE(GR_TPE_Draw_Tiled(&e, 0, 0, 1, 0, 1, 1, true, true, 0xFFFFFF, 1)); });
    for (int x = 0; x < kSize; ++x) {
        const uint32_t want = ((x - 1) & 3) < 2 ? kRed : kGreen;
        EXPECT_EQ(Pixel(frame, x, 5), want) << x;
        EXPECT_EQ(Pixel(frame, x, 61), want) << x;
    }
    // Neither direction: one copy only.
    const std::vector<uint8_t> once = Render([&] { GR_TPE_Draw_Tiled(&e, 0, 0, 8, 8, 1, 1, false, false, 0xFFFFFF, 1); });
    EXPECT_EQ(Pixel(once, 8, 8), kRed);
    EXPECT_EQ(Pixel(once, 12, 8), kBlack);
    EXPECT_EQ(Pixel(once, 8, 12), kBlack);
}

// Rotation and filtering leave no exact colours: golden images with a small tolerance.
TEST_F(TextureDrawTest, RotatedAndFilteredScenesMatchTheirGoldenImages) {
    const int32_t page = Page(8, 8, [](int x, int y) {
        if (x == 0 || y == 0 || x == 7 || y == 7) return 0xFF202020u;
        return (x < 4) == (y < 4) ? 0xFF20A0F0u : 0xFFF0F0F0u;
    });
    TexturePageEntry e{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
    struct Scene {
        const char* golden;
        bool linear;
        std::function<void()> draw;
    };
    const Scene scenes[] = {
        {"rotated_point", false,
         [&] {
             GR_TPE_Draw(&e, 4, 4, 20, 20, 3, 3, 30 * 3.1415927f / 180, 0xFFFFFF, 1);
             GR_TPE_Draw(&e, 4, 4, 46, 44, 2, 3, -100 * 3.1415927f / 180, 0x4080FF, 1);
         }},
        {"scaled_linear", true,
         [&] {
             GR_TPE_Draw(&e, 0, 0, 2, 2, 7.5f, 7.5f, 0, 0xFFFFFF, 1);
             GR_TPE_Draw_General(&e, 2, 2, 6, 6, 40, 30, 3, 3, 0.3f, 0xFF00FF, 0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0.8f);
         }},
    };
    for (const Scene& s : scenes) {
        Graphics_SetInterpolation(s.linear);
        const std::vector<uint8_t> frame = Render(s.draw);
        const std::string path = std::string(TOLVANE_GOLDEN_DIR) + "/" + s.golden + ".png";
        EXPECT_TRUE(golden::Matches(frame, kSize, kSize, path, 6, std::filesystem::temp_directory_path().string()))
            << s.golden;
    }
    Graphics_SetInterpolation(false);
}

}  // namespace
