// A page of the game data loaded on the headless GL device: its PNG goes into the texture strip by
// strip, so the memory manager never holds its pixels whole beside the texture's, and the texture
// reads back as the image; an image that cannot be read gives its error text and no texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "ImageTestEncoders.h"
#include "Image_Decode.h"
#include "MemoryManager.h"

namespace {

class TexturePageLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        TextureLoadManager_Create();
    }
    void TearDown() override {
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // The texture's pixels, rows top first, through a staging copy.
    static Bytes ReadBack(const GRTexture* texture) {
        const uint32_t w = uint32_t(texture->width), h = uint32_t(texture->height);
        HostTexture2D* staging = nullptr;
        EXPECT_EQ(GR_D3D_Device->CreateTexture2D({w, h, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Staging, 0,
                                                  HOST_CPU_ACCESS_READ, 0},
                                                 nullptr, 0, &staging),
                  S_OK);
        if (!staging) return {};
        GR_D3D_Context->CopySubresourceRegion(staging, 0, 0, 0, 0, texture->texture, 0, nullptr);
        HostMapped mapped{};
        Bytes pixels(size_t(w) * h * 4);
        if (GR_D3D_Context->Map(staging, 0, HostMap::Read, 0, &mapped) == S_OK) {
            for (uint32_t y = 0; y < h; ++y)
                std::memcpy(&pixels[size_t(y) * w * 4], static_cast<uint8_t*>(mapped.data) + size_t(y) * mapped.rowPitch,
                            size_t(w) * 4);
            GR_D3D_Context->Unmap(staging, 0);
        }
        staging->Release();
        return pixels;
    }
    ConsoleCapture console;
};

struct PageCase {
    const char* name;
    int width, height;
    bool interlaced;
    bool inStrips;  // held a strip at a time, not whole
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class TexturePageStripsTest : public TexturePageLoadTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(TexturePageStripsTest, APageIsHeldAStripAtATimeAndReadsBackAsItsImage) {
    const PageCase& c = GetParam();
    PngParams params;
    params.width = c.width;
    params.height = c.height;
    params.data = TestPattern(c.width, c.height);
    params.interlace = c.interlaced;
    const Bytes png = EncodePNG(params);
    const int32_t id = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), false, c.width, c.height);
    ASSERT_GE(id, 0);

    const int64_t before = MemoryManager_BytesInUse();
    MemoryManager_TakePeakInUse();
    const TextureRecord* r = GR_Texture_Get(id);
    const int64_t held = MemoryManager_TakePeakInUse() - before;
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->gpuTexture, nullptr);
    EXPECT_EQ(r->borrowed, 0);
    EXPECT_EQ(r->width, c.width);
    EXPECT_EQ(r->height, c.height);

    const int64_t decoded = int64_t(c.width) * c.height * 4;
    // A strip, its row pointers and the device's records of the texture; never the whole image.
    if (c.inStrips) EXPECT_LE(held, int64_t(kImageStripBytes) + 16 * 1024) << "of " << decoded << " decoded";
    EXPECT_EQ(ReadBack(r->gpuTexture), params.data);
}

INSTANTIATE_TEST_SUITE_P(Pages, TexturePageStripsTest,
                         ::testing::Values(
                             // Four times a strip, its strips whole.
                             PageCase{"FourStrips", 256, 1024, false, true},
                             // Rows that do not fill the last strip, nor divide a strip evenly.
                             PageCase{"ALastStripInPart", 300, 700, false, true},
                             // Smaller than a strip: one strip of all its rows.
                             PageCase{"OneStrip", 20, 12, false, true},
                             // Whole only after its last pass: decoded as one strip.
                             PageCase{"Interlaced", 64, 48, true, false}),
                         [](const auto& info) { return info.param.name; });

// An image that is no readable PNG past its header, found so after strips of it went to the
// texture or before, gives the decoder's error text and no texture of its own, and is not decoded
// again on the next use.
TEST_F(TexturePageLoadTest, AnUnreadablePageGivesItsErrorTextAndNoTexture) {
    PngParams params;
    params.width = 256;
    params.height = 1024;  // four strips
    params.data = TestPattern(params.width, params.height);
    const Bytes png = EncodePNG(params);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Bytes cut(png.begin(), png.begin() + std::ptrdiff_t(png.size() * 3 / 4));  // after a strip or more
    Bytes scrambled = png;
    for (size_t i = 60; i < scrambled.size() - 12; i += 7) scrambled[i] ^= 0x5A;  // past the header chunk
    const Case cases[] = {{"CutInItsLastStrips", cut}, {"DataScrambled", scrambled}};
    for (const Case& c : cases) {
        console.console.text.clear();
        const int32_t id = GR_TexturePage_CreateListed(c.bytes.data(), uint32_t(c.bytes.size()), false, 256, 1024);
        ASSERT_GE(id, 0) << c.name;
        EXPECT_FALSE(GR_Texture_OwnsObject(id)) << c.name;
        GR_Texture_Get(id);
        EXPECT_NE(console.Text().find("ReadPNG :: a PNG error occured"), std::string::npos) << c.name;
        EXPECT_FALSE(GR_Texture_OwnsObject(id)) << c.name;
        EXPECT_EQ(GR_Texture_GetValid(id)->loadError, -1) << c.name;
        console.console.text.clear();
        GR_Texture_Get(id);
        EXPECT_EQ(console.Text().find("ReadPNG"), std::string::npos) << c.name << ": decoded again";
    }
}

}  // namespace
