// Skeleton sprites from files: the ".atlas" and ".json" pair read from the save area or the
// program's files, page images decoded into page textures, the loader's console lines and
// errors, sprite_add of a ".json" name, and mutated files that must never crash the reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "ImageWriter.h"
#include "LoadSave.h"
#include "SkeletonAnimation_Class.h"
#include "SkeletonPayload.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"

namespace {

std::string& GameDir() {
    static std::string dir;
    return dir;
}
std::string& SaveDir() {
    static std::string dir;
    return dir;
}
const std::string& GameDirOf() { return GameDir(); }
const std::string& SaveDirOf() { return SaveDir(); }

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
    std::ofstream(path, std::ios::binary) << bytes;
}
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A "RAW " page image: the header promises width x height pixels, `pixels` of them follow.
std::string RawImage(int32_t width, int32_t height, size_t pixels) {
    std::string s("RAW ");
    s.append(reinterpret_cast<const char*>(&width), 4).append(reinterpret_cast<const char*>(&height), 4);
    s.append(4, '\0').append(pixels * 4, '\xff');
    return s;
}

class SkeletonFiles : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        TextureLoadManager_Create();
        char pattern[] = "/tmp/tolvane_skel_XXXXXX";
        root_ = mkdtemp(pattern);
        GameDir() = root_ + "/game/";
        SaveDir() = root_ + "/save/";
        std::system(("mkdir -p '" + GameDir() + "' '" + SaveDir() + "'").c_str());
        LoadSave_SetDirectories(GameDirOf, SaveDirOf);
        texts_ = datafile::skeleton_sample(2);
    }
    void TearDown() override {
        Sprite_FreeAll();
        LoadSave_SetDirectories(nullptr, nullptr);
        std::system(("rm -rf '" + root_ + "'").c_str());
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // The sample skeleton as "bones/hero.*" in the program's files, page one a 32 x 32 PNG.
    void WriteSample(const std::string& dir) {
        WriteBytes(dir + "bones/hero.atlas", texts_.atlas);
        WriteBytes(dir + "bones/hero.json", texts_.json);
        WriteBytes(dir + "bones/one.png", Bytes(datafile::encode_png(std::vector<uint32_t>(32 * 32, 0xFF00FF00u), 32, 32)));
    }
    std::string root_;
    datafile::SkeletonTexts texts_;
};

TEST_F(SkeletonFiles, ThePairAndItsPageImagesMakeTheSkeleton) {
    WriteSample(GameDir());
    ConsoleCapture console;
    auto owned = std::make_unique<CSkeletonSpriteData>();
    CSkeletonSpriteData& data = *owned;
    ASSERT_TRUE(data.LoadFromFiles("bones/hero.json", -1)) << data.Error();
    EXPECT_EQ(data.ListAnimations().size(), 3u);
    // Page one took its image (and the image's size); page two's image is missing: no texture.
    ASSERT_EQ(data.GetPageCount(), 2);
    ASSERT_NE(data.GetPageRef(0), nullptr);
    EXPECT_GE(data.GetPageRef(0)->textureId, 0);
    EXPECT_EQ(data.AtlasData()->pages[0]->width, 32);
    EXPECT_EQ(data.GetPageRef(1), nullptr);
    EXPECT_EQ(console.Text(), "First region name: body, x: 0, y: 0\nFirst page name: one.png, size: 32, 32\n"
                              "Default skin name: default\n");
    // The page's texture goes with the data.
    const int32_t texture = data.GetPageRef(0)->textureId;
    ASSERT_NE(GR_Texture_GetValid(texture), nullptr);
    owned.reset();
    EXPECT_EQ(GR_Texture_GetValid(texture), nullptr);
}

TEST_F(SkeletonFiles, FailuresLeaveNoSkeleton) {
    struct Case {
        const char* what;
        bool atlas, json;
        std::string jsonText, console;
    };
    const std::vector<Case> cases = {
        {"no atlas", false, true, texts_.json, ""},
        {"no json", true, false, texts_.json, ""},
        {"bad json", true, true, R"({"slots":[{"name":"s","bone":"nobody"}]})", "Error: Slot bone not found: nobody\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -rf '" + GameDir() + "bones'").c_str());
        if (c.atlas) WriteBytes(GameDir() + "bones/hero.atlas", texts_.atlas);
        if (c.json) WriteBytes(GameDir() + "bones/hero.json", c.jsonText);
        ConsoleCapture console;
        CSkeletonSpriteData data;
        EXPECT_FALSE(data.LoadFromFiles("bones/hero.json", -1));
        EXPECT_FALSE(data.IsValid());
        if (!c.console.empty()) {
            EXPECT_NE(console.Text().find(c.console), std::string::npos) << console.Text();
        }
    }
    // Asynchronous loads are not offered.
    WriteSample(GameDir());
    CSkeletonSpriteData data;
    EXPECT_FALSE(data.LoadFromFiles("bones/hero.json", 0));
}

TEST_F(SkeletonFiles, TheSaveAreaComesFirst) {
    WriteSample(GameDir());
    WriteBytes(GameDir() + "bones/hero.json", "{ broken");
    WriteBytes(SaveDir() + "bones/hero.json", texts_.json);
    CSkeletonSpriteData data;
    EXPECT_TRUE(data.LoadFromFiles("bones/hero.json", -1)) << data.Error();
}

TEST_F(SkeletonFiles, PathsSplitIntoFolderAndName) {
    struct Case {
        const char *path, *folder, *base;
    };
    for (const Case& c : {Case{"bones/hero.json", "bones/", "hero"}, Case{"a\\b/c\\hero.v2.json", "a\\b/c\\", "hero.v2"},
                          Case{"hero.json", "", "hero"}, Case{"dir.x/hero", "dir.x/", "hero"}}) {
        std::string folder, base;
        Skeleton_SplitPath(c.path, folder, base);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
    }
}

// A page image whose header promises more pixels than the file holds gives no texture.
TEST_F(SkeletonFiles, ShortRawPagesGetNoTexture) {
    WriteSample(GameDir());
    for (size_t held : {size_t(16 * 16), size_t(16 * 16 - 1)}) {
        WriteBytes(GameDir() + "bones/two.png", RawImage(16, 16, held));
        CSkeletonSpriteData data;
        ASSERT_TRUE(data.LoadFromFiles("bones/hero.json", -1));
        EXPECT_EQ(data.GetPageRef(1) != nullptr, held == 16 * 16) << held;
    }
}

TEST_F(SkeletonFiles, SpriteAddOfAJsonNameMakesASkeletonSprite) {
    WriteSample(GameDir());
    Sprite_ClearAll();
    const int32_t index = Sprite_AddFile("bones/hero.json", 1, false, false, false, 0, 0);
    ASSERT_GE(index, 0);
    const CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->m_type, SPRITE_SKELETON);
    EXPECT_EQ(s->m_frameCount, kSpriteSkeletonFrames);
    ASSERT_TRUE(s->m_skeleton && s->m_skeleton->IsValid());
    // The setup pose shows the 20 x 10 body and the arm's 10 x 10 quad from x 10: 20 wide, 15 tall
    // (the body from -5, the arm to 10).
    EXPECT_EQ(s->m_width, 20);
    EXPECT_EQ(s->m_height, 15);
    // A ".json" that is no skeleton is tried as an image, and is none.
    WriteBytes(GameDir() + "plain.json", "{}");
    EXPECT_EQ(Sprite_AddFile("plain.json", 1, false, false, false, 0, 0), -1);
}

// Mutated atlas, JSON and page files: every load ends, valid or not, without reading outside.
TEST_F(SkeletonFiles, MutatedFilesNeverCrashTheReader) {
    WriteSample(GameDir());
    const std::string raw = RawImage(8, 8, 64);
    WriteBytes(GameDir() + "bones/two.png", raw);
    const std::string originals[3] = {texts_.atlas, texts_.json, raw};
    const char* names[3] = {"bones/hero.atlas", "bones/hero.json", "bones/two.png"};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    int valid = 0;
    for (int round = 0; round < 600; ++round) {
        const int which = round % 3;
        std::string m = originals[which];
        switch (next() % 3) {
            case 0:  // a few bytes changed
                for (int k = 0; k < 1 + int(next() % 4); ++k) m[next() % m.size()] = char(next());
                break;
            case 1:  // cut short
                m.resize(next() % m.size());
                break;
            default:  // a stretch repeated
                m.insert(next() % m.size(), m.substr(next() % m.size(), next() % 16));
                break;
        }
        // The folder is there: plain writes, the other two files as they were.
        std::ofstream(GameDir() + names[which], std::ios::binary) << m;
        ConsoleCapture console;
        CSkeletonSpriteData data;
        valid += data.LoadFromFiles("bones/hero.json", -1) ? 1 : 0;
        std::ofstream(GameDir() + names[which], std::ios::binary) << originals[which];
    }
    EXPECT_GT(valid, 0);
    EXPECT_LT(valid, 600);
}

}  // namespace
