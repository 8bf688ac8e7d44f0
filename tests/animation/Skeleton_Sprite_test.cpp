// Skeleton sprites out of a writer-made sprite chunk: the payload becomes the sprite's skeleton
// data with its pages on the sprite's texture entries; a broken text is reported with the
// reader's own words.
#include <gtest/gtest.h>

#include "SkeletonPayload.h"
#include "SpriteTestSupport.h"

namespace {

using datafile::SpriteEntry;

class SkeletonSprite : public ::testing::Test {
protected:
    void SetUp() override {
        Sprite_ClearAll();
        Skeleton_ResetErrors();
    }
    void TearDown() override { Sprite_FreeAll(); }
    static SpriteEntry Entry(uint32_t version, const std::string& json) {
        const auto t = datafile::skeleton_sample(2);
        SpriteEntry e;
        e.name = "spr_bones";
        e.type = 2;
        e.skeleton_version = version;
        e.skeleton_json = datafile::skeleton_scramble(json.empty() ? t.json : json);
        e.skeleton_atlas = datafile::skeleton_scramble(t.atlas);
        e.skeleton_pages = version >= 2 ? std::vector<uint32_t>{64, 64, 0, 32, 32, 0} : std::vector<uint32_t>{7, 64, 64};
        e.frames.resize(2);
        e.frames[0].texture = 3;
        e.frames[1].texture = 4;
        return e;
    }
    SpriteFile file;
};

TEST_F(SkeletonSprite, PayloadsOfEveryKnownVersionBuildTheSkeleton) {
    for (uint32_t version : {0u, 1u, 2u, 3u}) {
        file = WriteSprites({Entry(version, "")}, true);
        ASSERT_TRUE(Sprite_LoadChunk(file.chunk, file.View(), true)) << Sprite_LastLoadError();
        const CSprite* s = Sprite_Get(0);
        ASSERT_TRUE(s && s->m_skeleton) << version;
        EXPECT_TRUE(s->m_skeletonComplete);
        EXPECT_EQ(s->m_skeleton->ListAnimations().size(), 3u);
        ASSERT_EQ(s->m_skeleton->GetPageCount(), 2);
        // Records: page i draws from entry i; a single page: every page draws from the first.
        EXPECT_EQ(s->m_skeleton->GetPageRef(1)->entry, &s->m_frameEntries[version >= 2 ? 1 : 0]) << version;
        EXPECT_EQ(s->m_skeleton->GetPageRef(0)->entry->texture, 3);
        Sprite_FreeAll();
        Sprite_ClearAll();
    }
    EXPECT_EQ(Skeleton_ErrorCount(), 0);
}

TEST_F(SkeletonSprite, ABrokenTextIsReportedWithTheReadersError) {
    file = WriteSprites({Entry(3, R"({"slots":[{"name":"s","bone":"nobody"}]})")}, true);
    ASSERT_TRUE(Sprite_LoadChunk(file.chunk, file.View(), true)) << Sprite_LastLoadError();
    EXPECT_FALSE(Sprite_Get(0)->m_skeleton);
    EXPECT_EQ(Skeleton_ErrorCount(), 1);
    EXPECT_EQ(std::string(Skeleton_LastError()), "Spine Error Detected: spr_bones - Slot bone not found: nobody\n");
}

}  // namespace
