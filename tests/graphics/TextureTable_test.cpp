// The texture table on the recording device: pages decoded when their pixels are first read, the stand-ins for a
// page that cannot be drawn (loading placeholder, then the fallback image), script values that
// are accepted only when the engine handed them out, and the embedded image chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CaptureConsole.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "GameChunks.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "ImageWriter.h"
#include "RecordingDevice.h"

namespace {

class TextureTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
        ASSERT_NE(GR_D3D_Device, nullptr);
        TextureLoadManager_Create();
    }
    void TearDown() override {
        EmbeddedImage_FreeAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    static std::vector<uint8_t> Png(int w, int h, uint32_t colour) {
        return datafile::encode_png(std::vector<uint32_t>(size_t(w) * size_t(h), colour), w, h);
    }
    // A game data image holding an EMBI chunk made by the writer; the view points into it.
    struct EmbeddedFile {
        std::vector<uint8_t> bytes;
        DataFileView view;
        DataChunk chunk{};
    };
    static void MakeEmbedded(EmbeddedFile* f, const std::vector<datafile::EmbeddedImageEntry>& images, int32_t version = 1,
                             int16_t pageTexture = 0) {
        datafile::DataFileWriter w;
        datafile::TexturePage p{pageTexture, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8};
        datafile::Chunk& pages = datafile::write_texture_pages(w, {p});
        datafile::write_embedded_images(w, images, pages, 1, version);
        f->bytes = w.finish();
        f->view = {f->bytes.data(), f->bytes.size()};
        DataFile_WalkChunks(f->bytes.data(), f->bytes.size(), [&](const DataChunk& c) {
            if (c.TagText() == "EMBI") f->chunk = c;
        });
    }
    ConsoleCapture console;
};

TEST_F(TextureTableTest, APageIsDecodedOnFirstUseWithTheImagesSize) {
    const std::vector<uint8_t> png = Png(20, 12, 0xFF00FF00u);
    const int32_t id = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), false, 64, 64);
    ASSERT_GE(id, 0);
    EXPECT_EQ(GR_Texture_GetValid(id)->gpuTexture, nullptr);  // only examined so far
    TextureRecord* r = GR_Texture_Get(id);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->gpuTexture, nullptr);
    EXPECT_EQ(r->borrowed, 0);
    EXPECT_EQ(r->width, 20);
    EXPECT_EQ(r->height, 12);
    EXPECT_FLOAT_EQ(GR_Texture_GetUVWidth(id), 1.0f);
    EXPECT_EQ(r->pageNumber, 0);  // a data-file page keeps its id when unloaded
    GR_Texture_FreeGPU(id);
    EXPECT_NE(GR_Texture_GetValid(id), nullptr);
    EXPECT_NE(GR_Texture_Get(id), nullptr);  // and loads again
}

// The recording device keeps a drawn page's image undecoded until its pixels are read: then they
// are the image's, every mip level built from the one before as when decoded at once.
TEST_F(TextureTableTest, ADrawnPagesPixelsAreDecodedWhenFirstRead) {
    std::vector<uint32_t> image(6 * 4);
    for (size_t i = 0; i < image.size(); ++i) image[i] = 0xFF000000u | uint32_t(i * 0x0A0B0C);
    const std::vector<uint8_t> png = datafile::encode_png(image, 6, 4);
    const int32_t id = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), false, 6, 4);
    GR_Texture_GetValid(id)->mipLevels = 2;
    TextureRecord* r = GR_Texture_Get(id);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->gpuTexture, nullptr);
    EXPECT_EQ(r->width, 6);
    EXPECT_EQ(r->gpuTexture->mipLevels, 3);

    const std::vector<uint8_t>* level0 = RecordingDevice_TextureData(r->gpuTexture->texture, 0);
    ASSERT_NE(level0, nullptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    EXPECT_EQ(*level0, std::vector<uint8_t>(bytes, bytes + image.size() * 4));
    std::vector<uint8_t> level1(3 * 2 * 4), level2(1 * 1 * 4);
    GR_Texture_BuildMipLevel(level0->data(), 6, 4, level1.data());
    GR_Texture_BuildMipLevel(level1.data(), 3, 2, level2.data());
    EXPECT_EQ(*RecordingDevice_TextureData(r->gpuTexture->texture, 1), level1);
    EXPECT_EQ(*RecordingDevice_TextureData(r->gpuTexture->texture, 2), level2);
}

// A page whose header reads but whose pixels do not is drawn without a word; the read finds the
// fault, says so once, and the page holds nothing.
TEST_F(TextureTableTest, APageIsNotDecodedUntilItsPixelsAreRead) {
    std::vector<uint8_t> png = Png(8, 8, 0xFF112233u);
    for (size_t i = png.size() - 24; i < png.size() - 12; ++i) png[i] ^= 0x5A;  // the image data, not the header
    const int32_t id = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), false, 8, 8);
    TextureRecord* r = GR_Texture_Get(id);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->gpuTexture, nullptr);
    EXPECT_EQ(console.Text().find("PNG error"), std::string::npos);
    const std::vector<uint8_t>* pixels = RecordingDevice_TextureData(r->gpuTexture->texture, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(*pixels, std::vector<uint8_t>(8 * 8 * 4, 0));
    EXPECT_NE(console.Text().find("PNG error"), std::string::npos);
    const size_t said = console.Text().size();
    RecordingDevice_TextureData(r->gpuTexture->texture, 0);
    EXPECT_EQ(console.Text().size(), said);
}

// The texel queries ask a page's size before it is drawn: an unscaled PNG page tells it from its
// header, without a decode, and it is the size the load then gives. Anything else needs the load.
TEST_F(TextureTableTest, AnUnloadedPagesSizeComesFromItsHeaderAndMatchesTheLoad) {
    const std::vector<uint8_t> png = Png(20, 12, 0xFF00FF00u);
    const int32_t id = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), false, 64, 64);
    const int32_t scaled = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), true, 64, 64);
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int32_t broken = GR_TexturePage_CreateListed(junk, sizeof junk, false, 8, 8);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GR_Texture_SizeWithoutLoad(id, &w, &h));
    EXPECT_EQ(GR_Texture_GetValid(id)->gpuTexture, nullptr);
    EXPECT_FALSE(GR_Texture_SizeWithoutLoad(scaled, &w, &h));
    EXPECT_FALSE(GR_Texture_SizeWithoutLoad(broken, &w, &h));
    EXPECT_FALSE(GR_Texture_SizeWithoutLoad(-1, &w, &h));
    const TextureRecord* loaded = GR_Texture_Get(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->textureWidth, w);
    EXPECT_EQ(loaded->textureHeight, h);
    EXPECT_FALSE(GR_Texture_SizeWithoutLoad(id, &w, &h));  // loaded: the record itself answers
}

TEST_F(TextureTableTest, APageThatCannotBeDrawnBorrowsThePlaceholderThenTheFallback) {
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
    const int32_t broken = GR_TexturePage_CreateListed(junk, sizeof junk, false, 8, 8);
    ASSERT_GE(broken, 0);
    EXPECT_EQ(GR_Texture_Get(broken), nullptr);  // neither placeholder nor fallback

    // The fallback image of the embedded images.
    const std::vector<uint8_t> png = Png(8, 8, 0xFFFF00FFu);
    const int32_t fallbackPage = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), false, 8, 8);
    EmbeddedFile f;
    MakeEmbedded(&f, {{"other", -1}, {"the_fallbacktexture_image", 0}}, 1, int16_t(fallbackPage));
    ASSERT_TRUE(EmbeddedImage_LoadChunk(f.chunk, f.view));
    GR_EmbeddedImage_FindFallback();
    ASSERT_NE(GR_EmbeddedImage_Fallback(), nullptr);
    TextureRecord* r = GR_Texture_Get(broken);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->borrowed, 1);
    EXPECT_EQ(r->gpuTexture, GR_Texture_GetValid(fallbackPage)->gpuTexture);

    // A loading placeholder comes first.
    GR_Texture_SetPlaceholder(GR_Texture_White());
    r = GR_Texture_Get(broken);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gpuTexture, GR_Texture_GetValid(GR_Texture_White())->gpuTexture);

    // The texture-id forms draw only with the texture's own object; the entry forms borrow.
    TexturePageEntry e{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(broken)};
    EXPECT_FALSE(GR_Texture_Draw(broken, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_TRUE(GR_TPE_Draw(&e, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    // Freeing the broken page never frees what it borrowed.
    GR_Texture_FreeGPU(broken);
    EXPECT_NE(GR_Texture_GetValid(GR_Texture_White())->gpuTexture, nullptr);
}

// Numbers are never taken as addresses: only ids and handles the engine gave out are used.
TEST_F(TextureTableTest, ScriptTextureValuesAreAcceptedOnlyWhenHandedOut) {
    const int32_t page = GR_Texture_CreateFromPixels(std::vector<uint8_t>(16 * 8 * 4, 0xFF).data(), 16, 8);
    ASSERT_GE(page, 0);
    TexturePageEntry e{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(page)};
    const int64_t handle = TPE_Handle(&e);
    EXPECT_EQ(TPE_Handle(&e), handle);
    const TexturePageEntry* found = nullptr;
    EXPECT_EQ(Texture_FromValue(double(handle), &found), page);
    EXPECT_EQ(found, &e);
    EXPECT_EQ(Texture_FromValue(double(page), &found), page);
    EXPECT_EQ(found, nullptr);
    const double strangers[] = {-1, 0.5, double(GR_Texture_Count()), double(handle + 1), double(handle) + 0.5,
                                double(reinterpret_cast<uintptr_t>(&e)), 1e300, -1e300};
    for (double v : strangers) {
        EXPECT_EQ(Texture_FromValue(v, &found), -1) << v;
        EXPECT_EQ(found, nullptr) << v;
        EXPECT_FLOAT_EQ(GR_Texture_GetUVWidth(v), 1.0f) << v;
    }
    EXPECT_EQ(GR_Texture_CreateFromImageFile(reinterpret_cast<const uint8_t*>("not an image"), 12), -1);
}

TEST_F(TextureTableTest, TheEmbeddedImageChunkIsReadOrRefusedWhole) {
    EmbeddedFile good;
    MakeEmbedded(&good, {});
    EXPECT_TRUE(EmbeddedImage_LoadChunk(good.chunk, good.view));
    EXPECT_EQ(EmbeddedImage_Count(), 0);
    EmbeddedFile named;
    MakeEmbedded(&named, {{"spark", 0}, {"sparkle", 0}});
    ASSERT_TRUE(EmbeddedImage_LoadChunk(named.chunk, named.view));
    EXPECT_STREQ(GR_EmbeddedImage_Find("spark", false)->name, "spark");
    EXPECT_STREQ(GR_EmbeddedImage_Find("kle", true)->name, "sparkle");
    EXPECT_EQ(GR_EmbeddedImage_Find("sparkl", false), nullptr);
    EXPECT_EQ(GR_EmbeddedImage_Find(nullptr, true), nullptr);

    EmbeddedFile wrongVersion;
    MakeEmbedded(&wrongVersion, {{"a", 0}}, 2);
    EXPECT_FALSE(EmbeddedImage_LoadChunk(wrongVersion.chunk, wrongVersion.view));
    // Entries pointing outside the file, at an odd offset, or a count past the chunk.
    const uint32_t at = named.chunk.offset;
    struct Mutation {
        size_t offset;
        uint32_t value;
    };
    const Mutation mutations[] = {{at + 12, 0xFFFFFFF0u}, {at + 12, 0x11u}, {at + 8, 0xFFFFFFF0u}, {at + 4, 1000u}};
    for (const Mutation& m : mutations) {
        EmbeddedFile bad;
        MakeEmbedded(&bad, {{"spark", 0}, {"sparkle", 0}});
        datafile::mutate::set_u32(bad.bytes, m.offset, m.value);
        EXPECT_FALSE(EmbeddedImage_LoadChunk(bad.chunk, bad.view)) << m.offset;
        EXPECT_EQ(EmbeddedImage_Count(), 0);
    }
}

}  // namespace
