// The goal orb: out of a defeated boss; taken only when shown and at rest; the frozen ending (the
// saved frame, the music, the level controller stopped, the overlays hidden and then only the
// display, the live overlays and the controller awake); the time count and the way back to the map.
#include "GoalWorld.h"
#include "QuietController.h"

#include <algorithm>
#include <set>

using namespace goal_test;

namespace {
constexpr int kVictory = 60;
constexpr int kCountSounds[] = {37, 38, 39};

class Orb : public GoalWorld {
protected:
    void SetUp() override {
        GoalWorld::SetUp();
        level_test::LevelStepGlobals();
        G[v::sound_victory] = kVictory;
        G[v::clear] = 0;
        G[v::tutorial] = false;
        G[v::maproom] = Asset("rm_lg_checkpoint");
        txl::SetBuiltinGlobal(v::lives, 3);
    }
    void TearDown() override {
        bi::instance_activate_all();
        bi::audio_stop_all();
        GoalWorld::TearDown();
    }
    CInstance* RestingOrb(double x, double y) { return Make("obj_orb", x, y); }
    static bool Active(int32_t object) { return bi::instance_exists(object).Truthy(); }
    static bool Shown(int32_t object) { return Value(First(object).visible).Truthy(); }
};
}  // namespace

// The boss's end lets the orb out 8 left of and 16 above it, hopping up at 3; the orb's own start
// puts it a pixel lower, clears the frozen-screen sprite and arms its first sparkle.
TEST_F(Orb, ComesOutOfTheDefeatedBoss) {
    G[v::prefreeze] = 5;
    CInstance* boss = Make("obj_bossparent", 200, 150);
    bi::instance_destroy(Id(boss));
    ASSERT_EQ(Count(obj::obj_orb), 1);
    txl::Instance orb = First(obj::obj_orb);
    EXPECT_EQ(Value(orb.x).Real(), 192);
    EXPECT_EQ(Value(orb.y).Real(), 135);
    EXPECT_EQ(Value(orb.vspeed).Real(), -3);
    EXPECT_EQ(Value(orb.depth).Real(), 8);
    EXPECT_EQ(G[v::prefreeze].Get().Real(), -1);  // no cover: 0 would name a sprite
    EXPECT_EQ(orb[v::ready].Get().Real(), 0);
    EXPECT_EQ(orb[v::back].Get().Real(), -1);
    EXPECT_EQ(orb[v::bouncy].Get().Real(), 1);
    EXPECT_EQ(Value(orb.alarm[0]).Real(), 30);
    // A sparkle every 30 steps while shown: the sparkle sprite played slowly within the orb's cell.
    orb.vspeed = 0;
    world.Step(30);
    ASSERT_EQ(Count(obj::obj_smoke), 1);
    txl::Instance smoke = First(obj::obj_smoke);
    EXPECT_EQ(SpriteName(smoke.sprite_index), "spr_1327");
    EXPECT_FLOAT_EQ(float(Value(smoke.image_speed).Real()), 0.1f);
    EXPECT_GE(Value(smoke.x).Real(), Value(orb.x).Real());
    EXPECT_LT(Value(smoke.x).Real(), Value(orb.x).Real() + 16);
    EXPECT_EQ(Value(orb.alarm[0]).Real(), 30);
}

// The hop comes down: the orb falls as an actor does and comes to rest on the ground, where it can
// be taken.
TEST_F(Orb, TheHopOutOfTheBossComesDown) {
    CInstance* ground = Make("obj_solid", 160, 160);
    At(ground).image_xscale = 4;
    CInstance* boss = Make("obj_bossparent", 200, 150);
    bi::instance_destroy(Id(boss));
    txl::Instance orb = First(obj::obj_orb);
    world.Step(1);
    EXPECT_LT(Value(orb.y).Real(), 135);
    for (int step = 0; step < 120; ++step) world.Step(1);
    EXPECT_EQ(Value(orb.gravity).Real(), 0);
    EXPECT_EQ(Value(orb.vspeed).Real(), 0);
    EXPECT_EQ(Value(orb.bbox_bottom).Real(), 159);
    bi::instance_destroy(Id(ground));
}

// Only a fully shown orb with no gravity is taken; otherwise the touch changes nothing.
TEST_F(Orb, TakenOnlyWhenShownAndAtRest) {
    struct Case {
        double alpha, gravity;
        bool taken;
    } cases[] = {{1, 0, true}, {0.5, 0, false}, {0, 0, false}, {1, 0.2, false}, {1, -0.1, false}};
    CInstance* player = Player(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << " " << c.gravity);
        G[v::clear] = 0;
        CInstance* orb = RestingOrb(100, 100);
        At(orb).image_alpha = c.alpha;
        At(orb).gravity = c.gravity;
        Touch(orb, player);
        EXPECT_EQ(G[v::clear].Get().Real(), c.taken ? 1 : 0);
        EXPECT_EQ(Value(At(orb).image_alpha).Real(), c.taken ? 0 : c.alpha);
        EXPECT_EQ(Value(At(orb).alarm[1]).Real(), c.taken ? 2 : -1);
        bi::file_delete("prefreeze.png");
        bi::instance_destroy(Id(orb));
    }
}

// The touch: the frame saved and shown, the victory music, the level controller's music and timers
// stopped, the level cleared, the ridden mount's colour kept, the display and overlays hidden.
// Two steps on: the file gone, the clean frame kept, every instance asleep but the orb, the display
// (cleared, at 100 and the time) and the live overlays and the controller; the rain stays asleep.
TEST_F(Orb, TouchFreezesTheLevelAndWakesOnlyTheDisplay) {
    world.Step(1);  // a frame drawn: the game has its image
    G[v::mount] = 1;
    G[v::time] = 250;
    CInstance* mount = Make("obj_fendro", 40, 100);
    At(mount)[v::colour] = 2;
    CInstance* control = level_test::QuietLevelController(world, 0, 0);
    At(control).alarm[2] = 60;
    At(control).alarm[3] = 5;
    At(control).alarm[4] = 7;
    Make("obj_hud", 0, 0);
    for (const char* overlay : {"obj_water", "obj_water_tides", "obj_rainmaker"}) Make(overlay, 0, 0);
    CInstance* player = Player(100, 100);
    CInstance* orb = RestingOrb(100, 100);
    ASSERT_TRUE(bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy());
    Calls calls(Watched({"audio_play_sound"}));
    Touch(orb, player);

    const Value cover = G[v::prefreeze];
    EXPECT_TRUE(bi::file_exists("prefreeze.png").Truthy());
    EXPECT_TRUE(bi::sprite_exists(cover).Truthy());
    ASSERT_FALSE(calls.Of("audio_play_sound").empty());
    EXPECT_EQ(calls.Of("audio_play_sound").back()[0].Real(), kVictory);
    EXPECT_FALSE(calls.Of("audio_play_sound").back()[2].Truthy());
    EXPECT_TRUE(At(control)[v::musicdisable].Get() == true);
    EXPECT_EQ(Value(At(control).alarm[1]).Real(), 1);
    for (int a : {2, 3, 4}) EXPECT_EQ(Value(At(control).alarm[a]).Real(), -1) << a;
    EXPECT_EQ(G[v::clear].Get().Real(), 1);
    EXPECT_EQ(G[v::mountcolour].Get().Real(), 2);
    for (int32_t o : {obj::obj_hud, obj::obj_water, obj::obj_water_tides, obj::obj_rainmaker})
        EXPECT_FALSE(Shown(o)) << o;

    world.Step(1);
    EXPECT_TRUE(bi::file_exists("prefreeze.png").Truthy());
    EXPECT_TRUE(Active(obj::obj_levelcontrol));
    world.Step(1);
    EXPECT_FALSE(bi::file_exists("prefreeze.png").Truthy());
    EXPECT_FALSE(bi::sprite_exists(cover).Truthy());  // the cover's picture goes with the cover
    EXPECT_EQ(G[v::prefreeze].Get().Real(), -1);
    // Twice the view asked of the view-sized image: the copy keeps to the image.
    const Value back = At(orb)[v::back];
    ASSERT_TRUE(bi::sprite_exists(back).Truthy());
    const Value image = txl::BuiltinGlobal(v::application_surface);
    EXPECT_EQ(bi::sprite_get_width(back).Real(), bi::surface_get_width(image).Real());
    EXPECT_EQ(bi::sprite_get_height(back).Real(), bi::surface_get_height(image).Real());
    for (int32_t o : {obj::obj_levelcontrol, obj::obj_lc_player, obj::obj_fendro, obj::obj_rainmaker})
        EXPECT_FALSE(Active(o)) << o;
    for (int32_t o : {obj::obj_orb, obj::obj_hud, obj::obj_water, obj::obj_water_tides, obj::obj_controller}) {
        EXPECT_TRUE(Active(o)) << o;
        EXPECT_TRUE(Shown(o)) << o;
    }
    txl::Instance hud = First(obj::obj_hud);
    EXPECT_EQ(hud[v::clear].Get().Real(), 1);
    EXPECT_EQ(hud[v::multiplier].Get().Real(), 100);
    EXPECT_EQ(hud[v::time].Get().Real(), 250);
    // Armed with 120 by the orb's alarm 1, alarm 2 already ticked in that step: the count's first
    // unit comes 121 steps after the touch.
    EXPECT_EQ(Value(At(orb).alarm[2]).Real(), 119);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 3);
    // The picture is drawn at the view's corner, the orb itself now unseen.
    bi::camera_set_view_pos({camera, 40, 10});
    Calls draws(Watched({"draw_sprite", "draw_sprite_ext"}));
    DrawEvent(orb);
    ASSERT_EQ(draws.log.size(), 2u);
    EXPECT_EQ(draws.log[0].name, "draw_sprite");
    EXPECT_EQ(std::vector<double>({draws.log[0].args[0].Real(), draws.log[0].args[2].Real(),
                                   draws.log[0].args[3].Real()}),
              (std::vector<double>{back.Real(), 40, 10}));
    EXPECT_EQ(draws.log[1].name, "draw_sprite_ext");
    EXPECT_EQ(draws.log[1].args[8].Real(), 0);
    // The frozen level goes with the orb when its room ends, the world asleep as the orb left it.
    bi::room_goto(1);
    world.Step(1);
    EXPECT_FALSE(bi::sprite_exists(back).Truthy());
}

// The time left counts into the score: five units (500 points) every two steps, the last one to
// four one at a time (100 each); the count's start, loop and end sounds only when the first unit
// leaves time to count; a time that is a multiple of 100 (0 too) gives a life two steps after the
// touch; a display without a time zeroes it without points. The step after the count is done the
// way back is armed with 120 steps, and it leads to the map. (The 120-step waits before the count
// and before the map are cut short here; the touch test shows the first, and the wait is read.)
TEST_F(Orb, TimeCountsIntoTheScoreThenTheMap) {
    struct Case {
        double time;
        int hud;
        double points;
        int units;
        bool sounds;
        double lives;
    } cases[] = {
        {0, 0, 0, 0, false, 1},   {1, 0, 100, 1, false, 0}, {5, 0, 500, 1, false, 0},     {2, 0, 200, 2, true, 0},
        {6, 0, 600, 2, true, 0},  {7, 0, 700, 3, true, 0},  {250, 0, 25000, 50, true, 0}, {100, 0, 10000, 20, true, 1},
        {250, 4, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " hud " << c.hud);
        At(controller)[v::hud_type] = c.hud;
        txl::SetBuiltinGlobal(v::score, 0);
        txl::SetBuiltinGlobal(v::lives, 3);
        G[v::time] = c.time;
        Make("obj_hud", 0, 0);
        CInstance* player = Player(100, 100);
        CInstance* orb = RestingOrb(100, 100);
        std::map<std::string, Calls::Answer> watched = Watched({"audio_play_sound", "room_goto"});
        watched["room_goto"] = [](const std::vector<Value>&) { return Value(); };  // the room stays
        Calls calls(watched);
        Touch(orb, player);
        world.Step(2);
        EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 3 + c.lives);
        At(orb).alarm[2] = 1;
        std::vector<int> unitSteps;
        int armed = 0;
        for (int step = 1; step <= 200 && armed == 0; ++step) {
            const double score = txl::BuiltinGlobal(v::score).Real();
            world.Step(1);
            if (txl::BuiltinGlobal(v::score).Real() != score) unitSteps.push_back(step);
            if (Num(orb, v::ready2) == 1) armed = step;
        }
        EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), c.points);
        EXPECT_EQ(G[v::time].Get().Real(), 0);
        EXPECT_EQ(Num(orb, v::ready), 3);
        ASSERT_EQ(unitSteps.size(), size_t(c.units));
        for (size_t k = 0; k < unitSteps.size(); ++k) EXPECT_EQ(unitSteps[k], 1 + 2 * int(k)) << k;
        EXPECT_EQ(armed, c.hud == 4 ? 1 : c.units == 0 ? 2 : unitSteps.back() + 1);
        EXPECT_EQ(Value(At(orb).alarm[3]).Real(), 120);
        std::set<int> countSounds;
        for (const std::vector<Value>& a : calls.Of("audio_play_sound"))
            if (std::find(std::begin(kCountSounds), std::end(kCountSounds), int(a[0].Real())) != std::end(kCountSounds))
                countSounds.insert(int(a[0].Real()));
        EXPECT_EQ(countSounds, c.sounds ? std::set<int>({37, 38, 39}) : std::set<int>());
        EXPECT_TRUE(calls.Of("room_goto").empty());
        At(orb).alarm[3] = 1;
        world.Step(1);
        ASSERT_EQ(calls.Of("room_goto").size(), 1u);
        EXPECT_EQ(calls.Of("room_goto")[0][0].Real(), Asset("rm_lg_checkpoint"));
        bi::instance_activate_all();
        Clear({obj::obj_orb, obj::obj_hud, obj::obj_lc_player, obj::obj_smoke});
    }
}

// While sound 20 plays the way back waits; it is armed in the first step the sound is silent.
TEST_F(Orb, TheMapWaitsForSound20) {
    constexpr int kWaited = 20;
    G[v::time] = 0;
    CInstance* player = Player(100, 100);
    CInstance* orb = RestingOrb(100, 100);
    Touch(orb, player);
    const Value playing = bi::audio_play_sound({kWaited, 0, true});
    world.Step(2);
    At(orb).alarm[2] = 1;  // the count at once
    world.Step(5);
    EXPECT_EQ(Num(orb, v::ready), 3);
    EXPECT_EQ(Num(orb, v::ready2), 0);
    EXPECT_EQ(Value(At(orb).alarm[3]).Real(), -1);
    bi::audio_stop_sound(playing);
    world.Step(1);
    EXPECT_EQ(Num(orb, v::ready2), 1);
    EXPECT_EQ(Value(At(orb).alarm[3]).Real(), 120);
}
