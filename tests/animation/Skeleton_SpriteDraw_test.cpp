// Skeleton sprites drawn through the sprite draws: the frame they are given, the draw
// instance's record, and the instance's "Animation Update".
#include <gtest/gtest.h>

#include <cstring>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Object_Class.h"
#include "ReplacedNeed.h"
#include "SkeletonPayload.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "SkeletonStandIns.h"

namespace sprite_draw_test {

// These are globals because the submit observer and the hook receive no pointer to the fixture.
// SetUp resets them so that tests don't see each other's counts.
std::vector<TexVertex> g_vertices;
int g_updates = 0;
void* g_updated = nullptr;

// Appends instead of replacing, as one draw may arrive in several submits. Other formats are
// dropped before the cast, which is valid for textured vertices alone.
void Observe(int32_t, int32_t format, const void* vertices, int32_t count) {
    if (format != VF_TEXTURED) return;
    const auto* v = static_cast<const TexVertex*>(vertices);
    g_vertices.insert(g_vertices.end(), v, v + count);
}

class SkeletonSpriteDraw : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        TextureLoadManager_Create();
        std::vector<uint8_t> rgba(64 * 64 * 4, 255);
        texture_ = GR_Texture_CreateFromPixels(rgba.data(), 64, 64);
        // Both atlas pages draw from the same texture. That is enough here, because the tests
        // compare vertex positions and not texture coordinates.
        entries_[0] = entries_[1] = TexturePageEntry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, int16_t(texture_)};
        auto* s = new CSprite();
        s->m_type = SPRITE_SKELETON;
        s->m_frameCount = kSpriteSkeletonFrames;
        s->m_playbackSpeed = 30;  // frames per second
        s->m_speedType = 0;
        s->m_skeleton = std::make_unique<CSkeletonSpriteData>();
        const auto t = datafile::skeleton_sample(2);
        // LoadFromChunk takes writable bytes in the scrambled form, so it is given local copies.
        std::string json = datafile::skeleton_scramble(t.json), atlas = datafile::skeleton_scramble(t.atlas);
        ASSERT_TRUE(s->m_skeleton->LoadFromChunk(reinterpret_cast<uint8_t*>(json.data()), uint32_t(json.size()),
                                                 reinterpret_cast<uint8_t*>(atlas.data()), uint32_t(atlas.size()),
                                                 {{64, 64, 0, &entries_[0]}, {32, 32, 0, &entries_[1]}}));
        sprite_ = s;
        // Instances refer to the sprite by this index, while the tests also keep the plain pointer
        // for direct draws.
        index_ = Sprite_Add(s, "spr_bones");
        VertexBuilder::SetSubmitObserver(Observe);
        g_vertices.clear();
        g_updates = 0;
        g_updated = nullptr;
        m_animationUpdate.Replace([](void* instance) {
            ++g_updates;
            g_updated = instance;
        });
        // 60 frames per second matches the 1.0f / 60 that the direct calls below pass.
        m_gameFps.Replace([] { return 60.0; });
    }
    // The hooks are emptied and filled again so that replacements don't reach the next test.
    // Sprites are cleared before the textures and the device they draw with.
    void TearDown() override {
        Skeleton_EventHooks() = {};
        StandIn_FillSkeleton();
        VertexBuilder::SetSubmitObserver(nullptr);
        Sprite_ClearAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // Returns the textured vertices of one draw. Vertices are batched, so without the Flush the
    // last batch might not have reached the observer yet. The result is a copy, which lets a test
    // hold several draws and compare them.
    std::vector<TexVertex> Drawn(const std::function<void()>& draw) {
        g_vertices.clear();
        draw();
        VertexBuilder::Flush();
        return g_vertices;
    }
    // Compares count, order and positions within 0.001; colours and texture coordinates are
    // ignored. Two empty lists are the same, so a test should first check that something was
    // drawn.
    static bool Same(const std::vector<TexVertex>& a, const std::vector<TexVertex>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i].x - b[i].x) > 1e-3f || std::fabs(a[i].y - b[i].y) > 1e-3f) return false;
        return true;
    }
    CSprite* sprite_ = nullptr;
    int32_t index_ = -1, texture_ = -1;
    // The skeleton's pages keep pointers to these entries, so they must stay in place until the
    // sprite is cleared.
    TexturePageEntry entries_[2]{};
    NeedObserver<Skeleton_EventHooks, &SkeletonEventHooks::animationUpdate> m_animationUpdate;
    NeedFault<Skeleton_EventHooks, &SkeletonEventHooks::gameFps> m_gameFps;
};

TEST_F(SkeletonSpriteDraw, WithoutAnInstanceTheFrameIsPassedAsAFrame) {
    // The walk turns b1 (which carries the arm) through 90 degrees in one second.
    const auto atFifteen = Drawn([&] { sprite_->Draw(15, 100, 100, 1, 1, 0, 0xFFFFFF, 1); });
    ASSERT_FALSE(atFifteen.empty());
    const auto direct = Drawn([&] {
        sprite_->m_skeleton->DrawAnimation(nullptr, nullptr, 15, 100, 100, 1, 1, 0, 0xFFFFFF, 1, nullptr, 1.0f / 60);
    });
    EXPECT_TRUE(Same(atFifteen, direct));
    // Scaled by the game speed (900), frame 15 would have wrapped to the start.
    const auto atStart = Drawn([&] { sprite_->Draw(0, 100, 100, 1, 1, 0, 0xFFFFFF, 1); });
    EXPECT_FALSE(Same(atFifteen, atStart));
    // Sub-images wrap by the first animation's frames at the sprite's speed: 30 frames.
    EXPECT_TRUE(Same(atFifteen, Drawn([&] { sprite_->Draw(45, 100, 100, 1, 1, 0, 0xFFFFFF, 1); })));
}

TEST_F(SkeletonSpriteDraw, AnInstanceDrawPosesItsOwnRecord) {
    CInstance inst(100.0f, 100.0f, 100001, -1, false);
    inst.m_spriteIndex = index_;
    inst.m_imageIndex = 35;  // 30 frames to the walk at 30 frames per second: frame 5
    const auto drawn = Drawn([&] { sprite_->DrawInstance(&inst); });
    EXPECT_FALSE(drawn.empty());
    // The draw leaves the record on the instance, and the next draw goes on using it.
    auto* record = static_cast<CSkeletonInstance*>(inst.m_skeleton);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->LastFrame(), 5);
    EXPECT_EQ(g_updates, 1);
    EXPECT_EQ(g_updated, &inst);
    EXPECT_EQ(g_SkeletonDrawInstance, nullptr) << "cleared after the instance draw";
    // The same pose again advances nothing but still updates the instance.
    Drawn([&] { sprite_->DrawInstance(&inst); });
    EXPECT_EQ(g_updates, 2);
    // A different sprite drops the record.
    inst.SetSpriteIndex(-1);
    EXPECT_EQ(inst.m_skeleton, nullptr);
}

TEST_F(SkeletonSpriteDraw, PolygonsAgainstAnotherSpritesMask) {
    CSkeletonInstance record(sprite_->m_skeleton.get());
    float box[4];
    ASSERT_TRUE(record.GetBoundsBox(0, 100, 50, 1, 1, 0, 1.0f / 60, box));  // 90..110 by 40..60
    // A 4 x 4 sprite without masks (every pixel solid), origin at its top left.
    CSprite block;
    block.m_frameCount = 1;
    block.m_width = block.m_height = 4;
    struct Case {
        float x, y;
        // The block covers x to x + 3. At 108 it reaches into the box, which ends at 110; at 111
        // it starts beyond it. From y 30 it ends at 33, short of the top at 40, while from 38 it
        // reaches 41. At x 60 it ends at 63, left of 90.
        bool hit;
    } cases[] = {{108, 48, true}, {111, 48, false}, {95, 30, false}, {95, 38, true}, {60, 48, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The pose's box names the last pixel and not the one after it, hence + 3 for a width of
        // 4.
        const SpritePose pose{0, {c.x, c.y, c.x + 3, c.y + 3}, c.x, c.y, 1, 1, 0};
        EXPECT_EQ(Skeleton_CollideMask(record, box, &block, pose), c.hit);
    }
    // The old box is passed on purpose: the block at 98..101 by 48..51 still lies inside it, so a
    // hit would show that the box alone decided.
    record.SetSlotAttachment("hit", nullptr);
    record.UpdateWorld();
    EXPECT_FALSE(Skeleton_CollideMask(record, box, &block, SpritePose{0, {98, 48, 101, 51}, 98, 48, 1, 1, 0}))
        << "no polygons, no hit";
}

}  // namespace sprite_draw_test
