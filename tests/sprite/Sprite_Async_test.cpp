// sprite_add_ext: reading and decoding on the load manager's job workers, frame trimming, the
// main-thread finish and the image-loaded events. Runs under ThreadSanitizer too (label tsan), so
// it needs no device.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CaptureConsole.h"
#include "Graphics_ImageLoad.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Image_Decode.h"
#include "JobManager.h"
#include "Sprite_Async.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "SpriteFileTestSupport.h"

namespace {

// A 128 x 32 image, clear but for a few opaque pixels.
Bytes Sparse(const std::vector<std::pair<int, int>>& points) {
    Bytes rgba(128 * 32 * 4, 0);
    for (auto [x, y] : points) {
        uint8_t* p = &rgba[(size_t(y) * 128 + size_t(x)) * 4];
        p[0] = 255, p[3] = 255;
    }
    return rgba;
}

class SpriteAsync : public ::testing::Test, public SpriteFiles {
protected:
    void SetUp() override {
        jobs.Init(3);
        jobs.StartThreads();
        g_JobManager = &jobs;
        TextureLoadManager_Reset();  // reads and decodes go to the workers
        Sprite_ClearAll();
        Enter();
    }
    void TearDown() override {
        Sprite_AsyncShutdown();
        jobs.StopThreads();
        g_JobManager = nullptr;
        Image_SetJobQueue(nullptr);
        Leave();
        Sprite_ClearAll();
    }
    JobManager jobs;
    ConsoleCapture console;
};

TEST_F(SpriteAsync, FramesAreTrimmedToTheirPixels) {
    // Frame 2 of four holds one opaque pixel at (70, 10); frame 0 a pixel at (1, 2) and (5, 20).
    Write(GameDir() + "sparse.png", EncodePNG_RGBA(Sparse({{70, 10}, {1, 2}, {5, 20}}), 128, 32));
    const int32_t id = Sprite_AddExt("sparse.png", 4, 3, 4, false);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(Sprite_Exists(id));
    EXPECT_EQ(Sprite_Get(id)->m_frameCount, 0);  // until the event
    Settle();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].filename, "sparse.png");
    EXPECT_EQ(Events()[0].id, id);
    EXPECT_EQ(Events()[0].httpStatus, 200);
    EXPECT_EQ(Events()[0].status, 0);
    const CSprite* s = Sprite_Get(id);
    EXPECT_EQ(s->m_frameCount, 4);
    EXPECT_EQ(s->m_width, 32);
    EXPECT_EQ(s->m_originX, 3);
    ASSERT_EQ(s->m_frameEntries.size(), 4u);
    const TexturePageEntry& e = s->m_frameEntries[2];
    EXPECT_EQ(e.x, 70);
    EXPECT_EQ(e.y, 10);
    EXPECT_EQ(e.width, 1);
    EXPECT_EQ(e.cropHeight, 1);
    EXPECT_EQ(e.xOffset, 6);
    EXPECT_EQ(e.yOffset, 10);
    EXPECT_EQ(s->m_frameEntries[1].width, 0);  // nothing visible: an empty entry
    // The box spans the visible pixels of every frame, in frame coordinates.
    EXPECT_EQ(s->m_bbox.left, 1);
    EXPECT_EQ(s->m_bbox.top, 2);
    EXPECT_EQ(s->m_bbox.right, 6);
    EXPECT_EQ(s->m_bbox.bottom, 20);
}

TEST_F(SpriteAsync, FailuresAndTheirEvents) {
    EXPECT_EQ(Sprite_AddExt("missing.png", 1, 0, 0, true), -1);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].id, -1);
    EXPECT_EQ(Events()[0].status, kSpriteLoadNoFile);
    EXPECT_EQ(Events()[0].httpStatus, 0);
    Write(GameDir() + "broken.qbs", {1, 2, 3});
    EXPECT_EQ(Sprite_AddExt("broken.qbs", 1, 0, 0, true), -1);
    EXPECT_EQ(Events().back().status, kSpriteLoadBadVector);
    EXPECT_EQ(Sprite_Count(), 0);
    // Not an image (read at once from the save area): the slot stays, without frames.
    Write(SaveDir() + "junk.png", {0x89, 'P', 'N', 'G', 0, 0, 0, 0});
    const int32_t junk = Sprite_AddExt("junk.png", 1, 0, 0, true);
    ASSERT_GE(junk, 0);
    Settle();
    EXPECT_EQ(Events().back().id, junk);
    EXPECT_EQ(Events().back().status, IMGSTATUS_BUILD_FAILED);
    EXPECT_EQ(Sprite_Get(junk)->m_frameCount, 0);
    // Deleted before it finished.
    Write(GameDir() + "a.png", EncodePNG_RGBA(Sparse({{0, 0}}), 128, 32));
    const int32_t gone = Sprite_AddExt("a.png", 1, 0, 0, false);
    EXPECT_TRUE(Sprite_DeleteSprite(gone));
    Settle();
    EXPECT_EQ(Events().back().status, IMGSTATUS_SPRITE_GONE);
    EXPECT_EQ(Sprite_Get(gone), nullptr);
}

TEST_F(SpriteAsync, WebAnswers) {
    Sprite_SetWebGet([](const char* url, SpriteWebDone done, void* user) {
        static const Bytes png = EncodePNG_RGBA(Sparse({{3, 3}}), 128, 32);
        if (std::string(url).find("404") != std::string::npos)
            done(user, 404, nullptr, 0);
        else
            done(user, 200, png.data(), png.size());
        return true;
    });
    const int32_t missing = Sprite_AddExt("https://example.invalid/404.png", 1, 0, 0, true);
    const int32_t good = Sprite_AddExt("https://example.invalid/ok.png", 2, 0, 0, true);
    Settle();
    ASSERT_EQ(Events().size(), 2u);
    for (const SpriteImageEvent& e : Events()) {
        if (e.id == missing) {
            EXPECT_EQ(e.httpStatus, 404);
            EXPECT_EQ(e.status, IMGSTATUS_NO_READ);
        } else {
            EXPECT_EQ(e.id, good);
            EXPECT_EQ(e.status, 0);
        }
    }
    EXPECT_EQ(Sprite_Get(missing)->m_frameCount, 0);
    EXPECT_EQ(Sprite_Get(good)->m_frameCount, 2);
}

TEST_F(SpriteAsync, ManyLoadsAtOnce) {
    Write(GameDir() + "m.png", EncodePNG_RGBA(Sparse({{9, 9}}), 128, 32));
    std::vector<int32_t> ids;
    for (int i = 0; i < 12; ++i) {
        ids.push_back(Sprite_AddExt("m.png", 1 + i % 4, 0, 0, i % 2 == 0));
        TextureLoadManager_Update();  // frames go on while the workers read and decode
    }
    Settle();
    EXPECT_EQ(Events().size(), ids.size());
    for (int32_t id : ids) EXPECT_GT(Sprite_Get(id)->m_frameCount, 0);
}

}  // namespace
