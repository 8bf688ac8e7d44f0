// The fall after the magician's spell: the falling hero out of room 43 into room 44, the landing
// on a one-way platform (one landed hero at most), and the landed hero's poses, view pan and
// complaint, after which the story goes on in room 15.
#include "SceneWorld.h"

namespace fall_test {

using namespace scene_test;

constexpr double kFallSound = 47, kLandingSound = 127;
constexpr double kFirstPose = 870, kSecondPose = 860, kStanding = 866;
constexpr double kPlatformY = 400, kFallX = 150;

class Fall : public SceneWorld {
protected:
    Value Faller(double y = 100) { return Make(kFallX, y, "obj_tavro_fall"); }
    Value Platform() { return Make(kFallX - 6, kPlatformY, "obj_semisolid"); }
    static bool Playing(double sound) { return bi::audio_is_playing(sound).Truthy(); }
    // The sound library's road, as the game controller sets it up: two channels.
    static void LibraryRoad() {
        G[v::work] = true;
        G[v::channel] = ext::FMODTXS_Chan_CreateChannel();
        G[v::achannel] = ext::FMODTXS_Chan_CreateChannel();
    }
};

// Speed 2 growing by 0.15 a step, frame 1 held; out of room 43 the game goes to room 44; room 44
// passes him on nowhere (he lands on its ledge).
TEST_F(Fall, FallsFasterEachStepAndOnlyRoom43PassesHimOn) {
    struct Case { int room, after; };
    for (const Case c : {Case{kFallRoom, kLandingRoom}, Case{kLandingRoom, kLandingRoom}}) {
        SCOPED_TRACE(c.room);
        Enter(c.room);
        const Value he = Faller();
        EXPECT_EQ(txl::Of(he).vspeed.Real(), 2);
        EXPECT_EQ(txl::Of(he).gravity.Real(), float(0.15));
        EXPECT_EQ(txl::Of(he).image_speed.Real(), 0);
        EXPECT_EQ(txl::Of(he).image_index.Real(), 1);
        world.Step(10);
        EXPECT_NEAR(txl::Of(he).vspeed.Real(), 2 + 10 * 0.15, 1e-5);
        EXPECT_EQ(txl::Of(he).image_index.Real(), 1);
        const int left = StepUntil([&] { return !Alive(he) || txl::Of(he).y.Real() > 480 + 32; }, 200);
        ASSERT_GT(left, 0);
        world.Step(1);
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), c.after);
        if (c.room == kLandingRoom && Alive(he)) Remove(he);
    }
}

// Room 44's faller brings a camera at the origin that follows object 295; room 43's does not.
TEST_F(Fall, OnlyTheLandingRoomsFallerBringsTheCamera) {
    struct Case { int room; double cameras; };
    for (const Case c : {Case{kFallRoom, 0}, Case{kLandingRoom, 1}}) {
        SCOPED_TRACE(c.room);
        Enter(c.room);
        const Value he = Faller();
        ASSERT_EQ(Count(obj::obj_camera), c.cameras);
        if (c.cameras > 0) {
            const Value camera = bi::instance_find({obj::obj_camera, 0});
            EXPECT_EQ(Own(camera, "follow").Real(), 295);
            EXPECT_EQ(txl::Of(camera).x.Real(), 0);
            EXPECT_EQ(txl::Of(camera).y.Real(), 0);
        }
        Remove(he);
    }
}

// With the sound library only the music channels stop; on the engine's own audio music_stop
// stops every sound, the fall's just started one too.
TEST_F(Fall, MusicStopCutsTheFallSoundOnlyWithoutTheSoundLibrary) {
    for (const bool library : {true, false}) {
        SCOPED_TRACE(library ? "sound library" : "engine audio");
        Enter(kFallRoom);
        const Value road = G[v::work];
        if (library) LibraryRoad();
        else G[v::work] = false;
        bi::audio_stop_all();
        const Value he = Faller();
        EXPECT_EQ(Playing(kFallSound), library);
        EXPECT_EQ(Num(controller, v::music_fade), 1);
        if (library) EXPECT_FALSE(G[v::is_playing].Get().Truthy());
        Remove(he);
        G[v::work] = road;
    }
}

// The first touch of a one-way platform lands him: silence but the landing sound, the landed
// hero at his x on the platform's top, a full shake, the faller gone. A landed hero that is
// there already is not doubled.
TEST_F(Fall, LandsOnceOnTheOneWayPlatform) {
    for (const bool landedBefore : {false, true}) {
        SCOPED_TRACE(landedBefore);
        Enter(kLandingRoom);
        const Value platform = Platform();
        const Value before = landedBefore ? Make(20, 20, "obj_tavro_ground") : Value();
        const Value he = Faller(300);
        const Value camera = bi::instance_find({obj::obj_camera, 0});
        ASSERT_GT(StepUntil([&] { return !Alive(he); }, 100), 0);
        ASSERT_EQ(Count(obj::obj_tavro_ground), 1);
        const txl::Instance landed = First(obj::obj_tavro_ground);
        if (landedBefore) {
            EXPECT_EQ(landed.id.Real(), txl::Of(before).id.Real());
        } else {
            EXPECT_EQ(landed.x.Real(), kFallX);
            EXPECT_EQ(landed.y.Real(), kPlatformY);
            EXPECT_TRUE(Playing(kLandingSound));
            EXPECT_FALSE(Playing(kFallSound));
        }
        EXPECT_GT(Own(camera, "shakeValue").Real(), 7);
        Remove(landed.id);
        Remove(platform);
    }
}

class Landed : public Fall {
protected:
    // Landed as play lands him, in room 44 with its camera, the view low in the room.
    void SetUp() override {
        Fall::SetUp();
        Enter(kLandingRoom);
        Platform();
        const Value he = Faller(300);
        camera = bi::instance_find({obj::obj_camera, 0});
        ASSERT_GT(StepUntil([&] { return !Alive(he); }, 100), 0);
        hero = First(obj::obj_tavro_ground).id;
    }
    double View(int what) { return scr::__view_get({what, 0}).Real(); }
    Value camera, hero;
};

// Counted in steps from his landing: the first pose plays once and stops on frame 2, the pan
// starts at 115, the second pose at 120, the standing one at 155 and the complaint at 274 (alarm
// 0 sets alarm 1 in the alarm phase, which counts that step already) low in the view's middle;
// its end goes to room 15.
TEST_F(Landed, PosesPanAndComplaint) {
    struct Row { int step; double sprite, frame, speed; bool snap; };
    const Row table[] = {
        {0, kFirstPose, 0, 1, false},    {3, kFirstPose, 2, 0, false},     {114, kFirstPose, 2, 0, false},
        {115, kFirstPose, 2, 0, true},   {119, kFirstPose, 2, 0, true},    {120, kSecondPose, 2, 0, true},
        {154, kSecondPose, 2, 0, true},  {155, kStanding, 2, 0, true},
    };
    int step = 0;
    for (const Row& r : table) {
        SCOPED_TRACE(r.step);
        world.Step(r.step - step);
        step = r.step;
        EXPECT_EQ(txl::Of(hero).sprite_index.Real(), r.sprite);
        EXPECT_EQ(txl::Of(hero).image_speed.Real(), r.speed);
        if (r.sprite == kFirstPose) EXPECT_EQ(txl::Of(hero).image_index.Real(), r.frame);
        EXPECT_EQ(Own(hero, "snap").Truthy(), r.snap);
    }
    world.Step(273 - step);
    EXPECT_EQ(Count(obj::obj_dialog_scene), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_dialog_scene), 1);
    const Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 4);
    EXPECT_EQ(pages.change, std::vector<bool>(4, false));
    EXPECT_EQ(pages.layout.Real(), 0);
    EXPECT_EQ(pages.layout_pre.Real(), 0);
    EXPECT_NEAR(txl::Of(Box()).xstart.Real(), G[v::gx].Get().Real() + 160 - 116, 1e-3);
    EXPECT_NEAR(txl::Of(Box()).ystart.Real(), G[v::gy].Get().Real() + 240 - 64, 1e-3);
    EXPECT_TRUE(Own(Box(), "ending").IsUndefined() || Own(Box(), "ending").Real() < 0);
    CloseBox();
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kAfterLanding);
}

// The pan glides mx, my from the view's origin at step 115 (not at his landing) to (0, 0) in 30
// moves (the tweens' first step holds the start); the camera, which starts every End Step from where its engine camera is, keeps the view
// where it was, so the view moves only with no camera in the room.
TEST_F(Landed, PanGlidesToTheRoomsCornerIn30Steps) {
    for (const bool withCamera : {true, false}) {
        SCOPED_TRACE(withCamera);
        if (withCamera) SetOwn(camera, "shakeValue", 0);  // the landing's shake over
        else Remove(camera);
        SetOwn(hero, "snap", false);
        txl::Of(hero).alarm[2] = 1;
        G[v::gx] = 0;
        G[v::gy] = 200;
        if (withCamera) bi::camera_set_view_pos({Own(camera, "camera"), 0, 200});
        SetOwn(hero, "mx", 99);
        SetOwn(hero, "my", 99);
        world.Step(1);
        EXPECT_TRUE(Own(hero, "snap").Truthy());
        EXPECT_EQ(Own(hero, "my").Real(), 200);
        world.Step(1);
        EXPECT_LT(Own(hero, "my").Real(), 200);
        EXPECT_GT(Own(hero, "my").Real(), 100);
        world.Step(28);
        EXPECT_GT(Own(hero, "my").Real(), 0);
        world.Step(1);
        EXPECT_EQ(Own(hero, "mx").Real(), 0);
        EXPECT_EQ(Own(hero, "my").Real(), 0);
        world.Step(1);
        EXPECT_EQ(G[v::gy].Get().Real(), withCamera ? 200 : 0);
        if (withCamera) EXPECT_EQ(View(1), 200);
    }
}

// Only the first pose stops at its animation's end.
TEST_F(Landed, OnlyTheFirstPoseStopsOnFrame2) {
    for (const double sprite : {kSecondPose, kStanding}) {
        SCOPED_TRACE(sprite);
        txl::Of(hero).sprite_index = sprite;
        txl::Of(hero).image_speed = 1;
        txl::Of(hero).image_index = 0;
        world.RunEvent(txl::Of(hero).AsInstance(), 7, 7);
        EXPECT_EQ(txl::Of(hero).image_speed.Real(), 1);
        EXPECT_EQ(txl::Of(hero).image_index.Real(), 0);
    }
}

}  // namespace fall_test
