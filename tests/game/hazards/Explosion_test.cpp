// The explosion: what its Create sets off (the sound, the camera's shake, the rumble), the hurt of
// its first steps, a block in it broken once, its end with its animation, and the stars' bursts
// drawn ever nearer to where they were made.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kBlastSound = 46;
class Explosion : public HarmWorld {};

// The sound restarts, the rumble starts at full and fades over ten steps per second of the sound.
TEST_F(Explosion, SoundsAndRumbles) {
    const double length = bi::audio_sound_length(kBlastSound).Real();
    ASSERT_GT(length, 0);
    for (int blasts = 1; blasts <= 2; ++blasts) {
        G[v::vib_val] = 0.2;
        G[v::vib_dur] = 0;
        Make(100, 100, obj::obj_explosion);
        EXPECT_TRUE(Playing(kBlastSound)) << blasts;
        EXPECT_EQ(Value(G[v::vib_val]).Real(), 1) << blasts;
        EXPECT_DOUBLE_EQ(Value(G[v::vib_dur]).Real(), 1 / (length * 10)) << blasts;
    }
}

// Every camera is sent the shake; the camera shakes only with the setting on.
TEST_F(Explosion, ShakesTheCamera) {
    for (bool shakes : {true, false}) {
        G[v::shakes] = shakes;
        const Value cam = Make(0, 0, obj::obj_camera);
        At(cam)[v::shakeValue] = 0;
        Make(100, 100, obj::obj_explosion);
        EXPECT_EQ(Num(cam, v::shakeValue), shakes ? 7.5 : 0) << shakes;
        Clear({obj::obj_camera, obj::obj_explosion});
        bi::view_set_camera({0, camera});
    }
}

// A player in the blast is hurt every step until alarm 3, four steps after the blast's Create
// (the step it is made in is its first); one that walks in later is not.
TEST_F(Explosion, HurtsOnlyInItsFirstSteps) {
    const Value blast = Make(100, 100, obj::obj_explosion);
    const Value inside = Walker(100, 108);
    struct Row {
        int step;
        double hurts;
    } const rows[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {6, 3}};
    int at = 0;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_EQ(Hurts(inside), r.hurts) << "step " << r.step;
    }
    EXPECT_EQ(Num(blast, v::hurtplayer), 0);
    const Value late = Walker(100, 108);
    world.Step(1);
    EXPECT_EQ(Hurts(late), 0);
}

// A block in the blast breaks once into its four pieces, shown or not: the blast's break request
// and the block's own contact do not break it twice.
TEST_F(Explosion, ABlockInItBreaksOnce) {
    for (bool shown : {true, false}) {
        G[v::powerup] = 1;
        const Value brick = Make(92, 92, obj::obj_brick);
        At(Make(100, 100, obj::obj_explosion)).visible = shown;
        world.Step(1);
        EXPECT_FALSE(Alive(brick)) << shown;
        EXPECT_EQ(All(obj::obj_shard).size(), 4u) << shown;
        Clear({obj::obj_explosion, obj::obj_shard, obj::obj_blockparent});
    }
}

// It lasts one run of its sprite's animation at 0.3 frames a step.
TEST_F(Explosion, EndsWithItsAnimation) {
    const Value blast = Make(100, 100, obj::obj_explosion);
    const double frames = bi::sprite_get_number(At(blast).sprite_index).Real();
    EXPECT_EQ(StepsAlive(blast, 60), int(std::ceil(frames / 0.3 - 1e-9)));
}

// Alarms 1 and 2 throw five stars from (x, y + 8), 72 degrees apart, each burst turned half round,
// and start each other 8 steps on.
TEST_F(Explosion, StarBurstsAlternate) {
    const Value blast = Make(100, 100, obj::obj_explosion);
    struct Case {
        int alarm;
        double first;
        int next;
    } const cases[] = {{1, 90, 2}, {2, 270, 1}};
    for (const Case& c : cases) {
        Perform(blast, kAlarm, c.alarm);
        const auto stars = All(obj::obj_explosion_stars);
        ASSERT_EQ(stars.size(), 5u) << c.alarm;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Num(stars[i], v::dir), c.first + 72 * i) << c.alarm << " star " << i;
            EXPECT_EQ(Real(At(stars[i]).x), 100) << c.alarm;
            EXPECT_EQ(Real(At(stars[i]).y), 108) << c.alarm;
        }
        EXPECT_EQ(Num(blast, v::eff), Real(stars[4])) << c.alarm;
        EXPECT_EQ(Value(At(blast).alarm[c.next]).Real(), 8) << c.alarm;
        Clear({obj::obj_explosion_stars});
    }
}

// A star made at (100, 100) pointing up is drawn 32 pixels out for 4 steps, then 24, 16 and 8 for
// 2 steps each, and is gone 10 steps after it was made.
TEST_F(Explosion, AStarIsDrawnEverNearer) {
    const Value star = Make(100, 100, obj::obj_explosion_stars);
    At(star)[v::dir] = 90;
    struct Row {
        int step;
        double y;
    } const rows[] = {{0, 68}, {3, 68}, {4, 76}, {5, 76}, {6, 84}, {8, 92}, {9, 92}};
    int at = 0;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        Calls calls({{"draw_sprite", nullptr}});
        Perform(star, kDraw, 0);
        const auto draws = calls.Of("draw_sprite");
        ASSERT_EQ(draws.size(), 1u) << "step " << r.step;
        EXPECT_NEAR(draws[0][2].Real(), 100, 1e-9) << "step " << r.step;
        EXPECT_NEAR(draws[0][3].Real(), r.y, 1e-9) << "step " << r.step;
    }
    world.Step(1);
    EXPECT_FALSE(Alive(star));
}

}  // namespace
