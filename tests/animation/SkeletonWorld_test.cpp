// Skeleton sprites in a booted runner: an instance wearing a writer-made skeleton sprite hears
// its animation's updates and user events (with event_data), and collides through the bounding
// polygons of its posed skeleton.
#include <gtest/gtest.h>

#include "Code_Error.h"
#include "Function_DS.h"
#include "Object_Class.h"
#include "SkeletonAnimation_Class.h"
#include "SkeletonPayload.h"
#include "SkeletonWorldGame.h"
#include "Sprite_Main.h"
#include "SpriteChunk.h"
#include "TestWorld.h"
#include "Variable_Instance.h"

namespace {

// Sprite 0: the sample skeleton, colliding by its polygons, 30 frames a second. Sprite 1: a
// solid 4 x 4 square.
void WriteSprites(datafile::DataFileWriter& w) {
    const auto t = datafile::skeleton_sample(2);
    datafile::SpriteEntry bones;
    bones.name = "spr_bones";
    bones.type = 2;
    bones.collision_kind = 3;
    bones.width = bones.height = 64;
    bones.playback_speed = 30;
    bones.skeleton_json = datafile::skeleton_scramble(t.json);
    bones.skeleton_atlas = datafile::skeleton_scramble(t.atlas);
    bones.skeleton_pages = {64, 64, 0, 32, 32, 0};
    bones.frames.resize(2);
    datafile::SpriteEntry dot;
    dot.name = "spr_dot";
    dot.width = dot.height = 4;
    dot.bbox_right = dot.bbox_bottom = 3;
    dot.frames.resize(1);
    dot.masks.push_back(datafile::sprite_mask({"####", "####", "####", "####"}, 4));
    datafile::write_sprites(w, {bones, dot}, true);
}

std::vector<WorldObject> Objects() {
    WorldObject bones{"obj_bones"}, dot{"obj_dot"};
    bones.sprite = 0;
    dot.sprite = 1;
    return {bones, dot};
}

class SkeletonWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Skeletons() = SkeletonLog{};
        world.AddChunks(WriteSprites);
        ASSERT_TRUE(world.Boot()) << world.Log();
        ASSERT_TRUE(Sprite_Get(0) && Sprite_Get(0)->m_skeleton && Sprite_Get(0)->m_skeleton->IsValid()) << world.Log();
    }
    void TearDown() override { g_ErrorsTrapped = g_ErrorPending = false; }
    // User event 0 of `caller`: place_meeting at (qx, qy) and collision_point at (px, py).
    void Ask(CInstance* caller, float qx, float qy, float px, float py, int32_t against) {
        SkeletonLog& log = Skeletons();
        log.qx = qx, log.qy = qy, log.px = px, log.py = py, log.against = against;
        log.placeMeeting = log.pointHit = -2;
        world.RunEvent(caller, 7, 10);
    }
    TestWorld world{Objects()};
};

TEST_F(SkeletonWorld, PosesRunAnimationUpdateAndUserEventsCarryTheirData) {
    CInstance* bones = world.Create(100, 100, "obj_bones");
    ASSERT_NE(bones, nullptr);
    // "walk" is one second, its "step" events at a quarter and three quarters; the sprite's 30
    // frames a second advance half a frame in each of the game's 60.
    world.Step(80);
    const SkeletonLog& log = Skeletons();
    EXPECT_EQ(log.updates, 80);
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], "step/0/3/1.5/left");
    EXPECT_EQ(log.events[1], "step/0/3/1.5/right");
    // Each event saw a map of its own, gone once its event ended.
    for (int32_t map : log.maps) {
        EXPECT_GE(map, 0);
        EXPECT_EQ(DS_Map_GetByIndex(map), nullptr);
    }
    EXPECT_LT(InstanceVariable_Services().eventDataMap(), 0);
}

// The target's record is posed at its own frame, counted in the game's 60 frames a second: at
// frame 20 (a third of a second) b1 has turned 30 degrees, and so has the "hit" square about it.
TEST_F(SkeletonWorld, PlaceMeetingAndCollisionPointUseThePosedPolygons) {
    CInstance* target = world.Create(100, 100, "obj_bones");
    CInstance* caller = world.Create(300, 300, "obj_bones");
    target->m_imageSpeed = caller->m_imageSpeed = 0;
    struct Case {
        float frame, px, py;
        bool hit;
    };
    // b1 stands on the root at (100, 100); the square reaches 10 either way, the turned one 11.5
    // along the x axis and 12.2 towards (109, 109).
    for (const Case& c : {Case{0, 109, 109, true}, Case{0, 111, 100, false}, Case{20, 109, 109, false},
                          Case{20, 111, 100, true}, Case{0, 85, 100, false}}) {
        SCOPED_TRACE(testing::Message() << c.frame << " " << c.px << "," << c.py);
        target->m_imageIndex = c.frame;
        world.Step(1);  // the frame's end brings the box up to date
        Ask(caller, 300, 300, c.px, c.py, kBones);
        EXPECT_EQ(Skeletons().pointHit, c.hit ? double(target->m_id) : -4.0);
    }
    target->m_imageIndex = 0;
    world.Step(1);
    // The caller's square moved over the target's: from 85 it reaches 95, from 75 only 85.
    Ask(caller, 85, 100, 0, 0, kBones);
    EXPECT_EQ(Skeletons().placeMeeting, 1);
    Ask(caller, 75, 100, 0, 0, kBones);
    EXPECT_EQ(Skeletons().placeMeeting, 0);
    EXPECT_EQ(caller->m_x, 300);  // place_meeting leaves the caller where it was
    // Against a plain mask: the square at (106, 98) lies inside the target's polygon, at (112, 98) outside.
    CInstance* dot = world.Create(106, 98, "obj_dot");
    Ask(target, 100, 100, 0, 0, kDot);
    EXPECT_EQ(Skeletons().placeMeeting, 1);
    dot->SetPosition(112, 98);
    Ask(target, 100, 100, 0, 0, kDot);
    EXPECT_EQ(Skeletons().placeMeeting, 0);
}

}  // namespace
