// Skeleton sprites added by sprite_add_ext (texts, skeleton and page files read on job workers,
// pages decoded by the load manager, the sprite filled on the main thread, the image-loaded
// event), and sprite_replace of a ".json" name.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "ImageWriter.h"
#include "JobManager.h"
#include "SkeletonAnimation_Class.h"
#include "SkeletonPayload.h"
#include "SpriteFileTestSupport.h"
#include "Sprite_Async.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"

namespace {

std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Runs sprite loading end to end against the recording device, with real worker threads and real
// files under the game and save directories. Sprite_AddExt returns an id at once, and the result
// arrives later as an event, so tests call Settle before looking at the outcome.
class SkeletonAsync : public ::testing::Test, public SpriteFiles {
protected:
    void SetUp() override {
        // The backend has to be chosen before the device is created in the next line.
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        TextureLoadManager_Create();
        jobs.Init(3);
        jobs.StartThreads();
        // The global points at a member of this fixture, so TearDown must clear it before the
        // fixture goes away.
        g_JobManager = &jobs;
        Sprite_ClearAll();
        Enter();
        texts = datafile::skeleton_sample(2);
    }
    void TearDown() override {
        // Pending loads are dropped while the job manager is still in place; then the threads
        // stop, and after that the global pointer is cleared.
        Sprite_AsyncShutdown();
        jobs.StopThreads();
        g_JobManager = nullptr;
        Leave();
        Sprite_ClearAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // The sample as "<dir>bones/hero.*": page one a 32 x 32 PNG, page two's image missing.
    void WriteSample(const std::string& dir, const std::string& json) {
        // The result is ignored on purpose: the directory may already exist from an earlier call.
        mkdir((dir + "bones").c_str(), 0700);
        Write(dir + "bones/hero.atlas", Of(texts.atlas));
        Write(dir + "bones/hero.json", Of(json));
        Write(dir + "bones/one.png", Of(Text(datafile::encode_png(std::vector<uint32_t>(32 * 32, 0xFF00FF00u), 32, 32))));
    }
    JobManager jobs;
    datafile::SkeletonTexts texts;
};

TEST_F(SkeletonAsync, AJsonNameBecomesASkeletonSpriteWhenTheEventArrives) {
    // The same relative name must be found in either directory. The files are removed at the end
    // of a pass, so the second pass cannot succeed on the first one's copy.
    for (const std::string* dir : {&GameDir(), &SaveDir()}) {
        SCOPED_TRACE(*dir);
        Events().clear();
        WriteSample(*dir, texts.json);
        ConsoleCapture console;
        const int32_t id = Sprite_AddExt("bones/hero.json", 1, 0, 0, true);
        ASSERT_GE(id, 0);
        EXPECT_EQ(Sprite_Get(id)->m_frameCount, 0);  // until the event
        Settle();
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].filename, "bones/hero.json");
        EXPECT_EQ(Events()[0].id, id);
        // A local file reports 200 as well; success or failure is told by status, which is 0 here
        // and negative in the failing cases below.
        EXPECT_EQ(Events()[0].httpStatus, 200);
        EXPECT_EQ(Events()[0].status, 0);
        const CSprite* s = Sprite_Get(id);
        EXPECT_EQ(s->m_type, SPRITE_SKELETON);
        EXPECT_EQ(s->m_frameCount, kSpriteSkeletonFrames);
        EXPECT_TRUE(s->m_skeletonComplete);
        ASSERT_TRUE(s->m_skeleton && s->m_skeleton->IsValid());
        EXPECT_EQ(s->m_skeleton->ListAnimations().size(), 3u);
        EXPECT_GT(s->m_width, 0);
        // Page one got a texture from its image; page two, whose image is missing, none.
        ASSERT_EQ(s->m_skeleton->GetPageCount(), 2);
        ASSERT_NE(s->m_skeleton->GetPageRef(0), nullptr);
        EXPECT_NE(GR_Texture_GetValid(s->m_skeleton->GetPageRef(0)->textureId), nullptr);
        EXPECT_EQ(s->m_skeleton->GetPageRef(1), nullptr);
        // The worker build prints nothing unless it fails.
        EXPECT_EQ(console.Text(), "");
        std::system(("rm -rf '" + *dir + "bones'").c_str());
    }
}

TEST_F(SkeletonAsync, FailedLoadsReportThroughTheEvent) {
    struct Case {
        const char* what;
        bool atlas;
        // The console text is looked for as a part of the output. An empty one matches anything,
        // so the "no atlas" case does not check what is printed.
        std::string json, console;
        int32_t status;
    };
    const std::vector<Case> cases = {
        {"no atlas", false, texts.json, "", -4},
        {"bad json", true, R"({"slots":[{"name":"s","bone":"nobody"}]})", "Error: Slot bone not found: nobody\n", -4},
        {"broken atlas", true, texts.json, "Error: ", -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Events().clear();
        std::system(("rm -rf '" + GameDir() + "bones'").c_str());
        WriteSample(GameDir(), c.json);
        if (!c.atlas) std::remove((GameDir() + "bones/hero.atlas").c_str());
        // The atlas is present but its size holds "x" where a number belongs. This separates an
        // unreadable atlas from a missing one.
        if (std::string(c.what) == "broken atlas") Write(GameDir() + "bones/hero.atlas", Of("page.png\nsize: x,1\n"));
        ConsoleCapture console;
        const int32_t id = Sprite_AddExt("bones/hero.json", 1, 0, 0, true);
        // The id is valid even for a load that will fail, because the failure is found only after
        // the call has returned.
        ASSERT_GE(id, 0);
        Settle();
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].id, id);
        EXPECT_EQ(Events()[0].status, c.status);
        // The slot stays, without frames or skeleton.
        ASSERT_TRUE(Sprite_Exists(id));
        EXPECT_EQ(Sprite_Get(id)->m_frameCount, 0);
        EXPECT_EQ(Sprite_Get(id)->m_skeleton, nullptr);
        EXPECT_NE(console.Text().find(c.console), std::string::npos) << console.Text();
    }
    // No ".json" file at all: refused at once.
    Events().clear();
    // Unlike the cases above, this gives no id, and its event is there without a Settle. The
    // status differs too: -3 for the missing file, -4 for content that could not be used.
    EXPECT_EQ(Sprite_AddExt("bones/nobody.json", 1, 0, 0, true), -1);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].status, -3);
}

TEST_F(SkeletonAsync, ADeletedSpriteIsNotFilled) {
    WriteSample(GameDir(), texts.json);
    const int32_t id = Sprite_AddExt("bones/hero.json", 1, 0, 0, false);
    ASSERT_GE(id, 0);
    // Deleted before Settle, so the load finishes for an id that no longer has a sprite. The event
    // still arrives, with status -2.
    Sprite_DeleteSprite(id);
    Settle();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].status, -2);
}

TEST_F(SkeletonAsync, LoadsDroppedWhileBuildingEndQuietly) {
    // The manager is reset while the worker jobs may still be building: they end without an
    // event and without touching the sprites.
    WriteSample(GameDir(), texts.json);
    std::vector<int32_t> ids;
    // Eight loads on three workers make it likely that some are still queued or building when the
    // shutdown comes.
    for (int i = 0; i < 8; ++i) ids.push_back(Sprite_AddExt("bones/hero.json", 1, 0, 0, true));
    Sprite_AsyncShutdown();
    EXPECT_EQ(Sprite_AsyncPending(), 0);
    // Extra updates give a result left behind by a worker the chance to surface; none may raise an
    // event or fill a sprite.
    for (int i = 0; i < 50; ++i) TextureLoadManager_Update();
    EXPECT_TRUE(Events().empty());
    for (int32_t id : ids) {
        ASSERT_TRUE(Sprite_Exists(id));
        EXPECT_EQ(Sprite_Get(id)->m_skeleton, nullptr);
    }
}

TEST_F(SkeletonAsync, ReplaceTakesASkeletonOrLeavesTheSpriteAsItWas) {
    WriteSample(GameDir(), texts.json);
    Write(GameDir() + "dot.png", Of(Text(datafile::encode_png(std::vector<uint32_t>(4 * 4, 0xFFFFFFFFu), 4, 4))));
    const int32_t id = Sprite_AddFile("dot.png", 1, false, false, false, 0, 0);
    ASSERT_GE(id, 0);
    const char* name = Sprite_Get(id)->m_name;
    // Replacing works within the call: the sprite is checked straight away, with no Settle and no
    // event. It keeps its id and its name.
    EXPECT_EQ(Sprite_Replace(id, "bones/hero.json", 1, false, false, false, 0, 0), 1);
    const CSprite* s = Sprite_Get(id);
    EXPECT_EQ(s->m_type, SPRITE_SKELETON);
    EXPECT_EQ(s->m_frameCount, kSpriteSkeletonFrames);
    EXPECT_STREQ(s->m_name, name);
    ASSERT_TRUE(s->m_skeleton && s->m_skeleton->IsValid());
    // A ".json" that is no skeleton (nor an image) changes nothing.
    const CSkeletonSpriteData* before = s->m_skeleton.get();
    Write(GameDir() + "bones/bad.json", Of("{ broken"));
    // The atlas is a good one, so the broken JSON alone is the reason for the refusal.
    Write(GameDir() + "bones/bad.atlas", Of(texts.atlas));
    EXPECT_EQ(Sprite_Replace(id, "bones/bad.json", 1, false, false, false, 0, 0), 0);
    // Comparing the pointer shows that the old skeleton was kept, not dropped and built again.
    EXPECT_EQ(Sprite_Get(id)->m_skeleton.get(), before);
    // And back to an image.
    EXPECT_EQ(Sprite_Replace(id, "dot.png", 1, false, false, false, 0, 0), 1);
    EXPECT_EQ(Sprite_Get(id)->m_type, SPRITE_BITMAP);
    EXPECT_EQ(Sprite_Get(id)->m_skeleton, nullptr);
}

}  // namespace
