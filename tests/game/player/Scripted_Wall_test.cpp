// The wall runner: the hidden player dragged up a wall, the run's speed by the keys held, and each
// way the run ends with the motion it hands the player: the jump off, the wall's end, too slow or
// inside a solid, the player gone; and its drawing flipped by the wall's side. The player is the
// puppet of the level tests with the hero's walk and run speeds; the runner starts as a wall
// triangle starts it (that start is the terrain tests' own).
#include "PlayerWorld.h"
#include "Code_String.h"
#include "richtext/Richtext_Calls.h"

#include <map>
#include <string>
#include <vector>

using namespace player_test;

namespace {
constexpr double kWalkSpeed = 1.25, kRunSpeed = 2.25;
inline txl::Builtin kSpriteName{"sprite_get_name"};
inline std::string Text(const Value& v) {
    const Value s = bi::string(v);
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}
// The built-ins a test watches, passed on to their own bodies.
std::map<std::string, richtext_test::Calls::Answer> Watched(std::initializer_list<const char*> names) {
    std::map<std::string, richtext_test::Calls::Answer> watched;
    for (const char* name : names) watched[name] = {};
    return watched;
}

class WallRun : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Hold({});
    }
    void TearDown() override {
        Clear({obj::obj_player_wallrunning, obj::obj_lc_player, obj::obj_solid, obj::obj_spinner, obj::obj_player_transform});
        G[v::powerup] = 0;
        PlayerWorld::TearDown();
    }
    // The player about to run, facing the wall, and the runner a triangle makes for it: side 1 a
    // wall on the right, -1 on the left; with a wall 64 high beside the runner unless wall is false.
    CInstance* Start(int side, bool wall = true, double character = 0) {
        player = world.Create(100, 200, "obj_lc_player");
        txl::Instance p = At(player);
        p[v::hspeed_walk] = kWalkSpeed;
        p[v::hspeed_run] = kRunSpeed;
        p[player::kChar] = character;
        p[v::xscale] = side;
        p[v::control_enable] = true;
        p[v::angle] = 0;
        p.hspeed = 2.5 * side;
        runner = world.Create(100, 200, "obj_player_wallrunning");
        runnerId = Id(runner);
        txl::Instance r = At(runner);
        r[v::angle] = side > 0 ? 45 : 135;
        if (side < 0) r[v::xscale] = -1;
        if (wall) {
            const double x = side > 0 ? Value(r.bbox_right).Real() + 4 : Value(r.bbox_left).Real() - 4 - 16;
            Block("obj_solid", x, Value(r.bbox_bottom).Real() - 64 + 1, 16, 64);
        }
        return runner;
    }
    // The runner's Step on its own, under the keys of this step.
    void RunnerStep() { world.RunEvent(runner, kStep, 0); }
    bool Running() const { return bi::instance_exists(runnerId).Truthy(); }
    double Speed() const { return At(runner).speed.Real(); }

    CInstance* player = nullptr;
    CInstance* runner = nullptr;
    Value runnerId;
};

// Taking over: the player hidden and without control, a spin attack ended, the run sprite of the
// player's own character, 0.4 over the walk speed, straight up; upright from the fourth step, the
// wall's checks from the sixteenth.
TEST_F(WallRun, TakesThePlayersPlace) {
    struct Case {
        double character;
        const char* run;
    } cases[] = {{0, "spr_tavro_small_run"}, {1, "spr_oskel_small_run"}, {2, "spr_bramb_small_run"}};
    for (const Case& c : cases) {
        world.Create(90, 200, "obj_spinner");
        Start(1, true, c.character);
        const std::string what = c.run;
        txl::Instance r = At(runner);
        EXPECT_FALSE(Value(At(player).visible).Truthy()) << what;
        EXPECT_EQ(Num(player, v::control_enable), 0) << what;
        EXPECT_EQ(bi::instance_number(obj::obj_spinner).Real(), 0) << what;
        EXPECT_EQ(Num(runner, player::kChar), c.character) << what;
        EXPECT_EQ(Text(kSpriteName(r.sprite_index)), c.run) << what;
        EXPECT_NEAR(Speed(), kWalkSpeed + 0.4, 1e-6) << what;
        EXPECT_EQ(r.direction.Real(), 90) << what;
        EXPECT_EQ(Num(runner, v::ready), 0) << what;
        EXPECT_EQ(Num(runner, v::angle), 45) << what;
        Hold({kRun, kRight});
        world.Step(3);
        EXPECT_EQ(Num(runner, v::angle), 45) << what;
        world.Step(1);
        EXPECT_EQ(Num(runner, v::angle), 90) << what;
        Hold({});
        Clear({obj::obj_player_wallrunning, obj::obj_lc_player, obj::obj_solid});
    }
}

// The speed each step by the keys held: run with the wall's own direction speeds it up by 0.1 to
// the run speed, anything else slows it by 0.05; below walk + 0.3 the player falls off (equal is
// not below: the third step without keys). The player follows the runner every step.
TEST_F(WallRun, SpeedByTheKeysHeld) {
    struct Case {
        const char* what;
        int side;
        void (*hold)();
        std::vector<double> speeds;  // after each step, while it runs
        int fallsOffAt;              // 0: still running after the last
    } cases[] = {
        {"no keys", 1, [] { Hold({}); }, {1.60, 1.55}, 3},
        {"run and right on a right wall", 1, [] { Hold({kRun, kRight}); }, {1.75, 1.85, 1.95, 2.05, 2.15, 2.25, 2.25}, 0},
        {"run and left on a left wall", -1, [] { Hold({kRun, kLeft}); }, {1.75, 1.85, 1.95, 2.05, 2.15, 2.25, 2.25}, 0},
        {"run and left on a right wall", 1, [] { Hold({kRun, kLeft}); }, {1.60, 1.55}, 3},
        {"right alone on a right wall", 1, [] { Hold({kRight}); }, {1.60, 1.55}, 3},
    };
    for (const Case& c : cases) {
        Start(c.side);
        c.hold();
        const size_t steps = c.fallsOffAt ? size_t(c.fallsOffAt) : c.speeds.size();
        for (size_t s = 0; s < steps; ++s) {
            const double x = At(runner).x.Real(), y = At(runner).y.Real();
            world.Step(1);
            const std::string what = std::string(c.what) + " step " + std::to_string(s + 1);
            if (s < c.speeds.size()) {
                EXPECT_NEAR(At(player).x.Real(), x, 1e-6) << what;
                EXPECT_NEAR(At(player).y.Real(), y, 1e-6) << what;
                ASSERT_TRUE(Running()) << what;
                EXPECT_NEAR(Speed(), c.speeds[s], 1e-6) << what;
                EXPECT_NEAR(At(runner).vspeed.Real(), -c.speeds[s], 1e-6) << what;
            }
        }
        if (c.fallsOffAt) {
            EXPECT_FALSE(Running()) << c.what;
            EXPECT_EQ(Num(player, v::angle), 315) << c.what;
            EXPECT_NEAR(At(player).vspeed.Real(), -1.50, 1e-6) << c.what;
            EXPECT_NEAR(At(player).hspeed.Real(), 0, 1e-6) << c.what;
            EXPECT_TRUE(Value(At(player).visible).Truthy()) << c.what;
            EXPECT_EQ(Num(player, v::control_enable), 1) << c.what;
        }
        Hold({});
        Clear({obj::obj_player_wallrunning, obj::obj_lc_player, obj::obj_solid});
    }
}

// The jump off, pressed on the first step (before the checks start): up at the run's speed, 3
// away from the wall, turned away from it, leaning 45 either side, upright again in 4 steps, with
// the jump sound.
TEST_F(WallRun, JumpOff) {
    for (int side : {1, -1}) {
        Start(side);
        richtext_test::Calls calls(Watched({"audio_play_sound"}));
        Hold({kJump});
        RunnerStep();
        const std::string what = side > 0 ? "right wall" : "left wall";
        EXPECT_FALSE(Running()) << what;
        txl::Instance p = At(player);
        EXPECT_NEAR(p.vspeed.Real(), -(kWalkSpeed + 0.4), 1e-6) << what;
        EXPECT_NEAR(p.hspeed.Real(), -3 * side, 1e-6) << what;
        EXPECT_EQ(Num(player, v::xscale), -side) << what;
        EXPECT_EQ(Num(player, v::angle), 45) << what;
        EXPECT_EQ(Value(p.alarm[2]).Real(), 4) << what;
        EXPECT_TRUE(Value(p.visible).Truthy()) << what;
        EXPECT_EQ(Num(player, v::control_enable), 1) << what;
        ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u) << what;
        EXPECT_EQ(calls.Of("audio_play_sound")[0][0].Real(), player::kJumpSound) << what;
        Hold({});
        Clear({obj::obj_player_wallrunning, obj::obj_lc_player, obj::obj_solid});
    }
}

// The wall's end, seen once the checks start (step 16) with nothing beside the runner: the player
// goes over the top at the run's speed with a full meter, 4.5 over; a run that this step's slowing
// brings under walk + 0.3 hands over a second time, its speeds and angle replacing the first's.
TEST_F(WallRun, WallEnd) {
    struct Case {
        const char* what;
        int side;
        double speed;  // set before the sixteenth step
        double hspeed, vspeed, angle;
    } cases[] = {
        {"right wall", 1, 2.0, 2.0, 0, 45},
        {"left wall", -1, 2.0, -2.0, 0, 315},
        {"right wall, too slow after", 1, 1.58, 0, -1.53, 315},
        {"left wall, too slow after", -1, 1.58, 0, -1.53, 315},
    };
    for (const Case& c : cases) {
        Start(c.side, false);
        Hold({kRun, c.side > 0 ? kRight : kLeft});
        world.Step(15);
        ASSERT_TRUE(Running()) << c.what;
        Hold({});
        At(runner).speed = c.speed;
        const double x = At(runner).x.Real();
        world.Step(1);
        ASSERT_FALSE(Running()) << c.what;
        txl::Instance p = At(player);
        EXPECT_NEAR(p.hspeed.Real(), c.hspeed, 1e-6) << c.what;
        if (c.vspeed != 0) EXPECT_NEAR(p.vspeed.Real(), c.vspeed, 1e-6) << c.what;
        EXPECT_EQ(Num(player, v::angle), c.angle) << c.what;
        EXPECT_EQ(Num(player, v::pmeter), 112) << c.what;
        EXPECT_NEAR(p.x.Real(), x + 4.5 * c.side + c.hspeed, 1e-6) << c.what;  // and it moved on
        EXPECT_EQ(Value(p.alarm[2]).Real(), 4) << c.what;
        Clear({obj::obj_player_wallrunning, obj::obj_lc_player, obj::obj_solid});
    }
}

// Before the checks start neither the wall's end nor a solid at the origin ends the run; from the
// sixteenth step a solid at the origin makes the player fall off with the runner's motion.
TEST_F(WallRun, InsideASolid) {
    Start(1);
    Hold({kRun, kRight});
    Block("obj_solid", 92, 150, 16, 60);
    world.Step(15);
    ASSERT_TRUE(Running());
    world.Step(1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Num(player, v::angle), 315);
    EXPECT_NEAR(At(player).vspeed.Real(), -(kRunSpeed + 0.1), 1e-6);  // this step's speed-up came first
    EXPECT_NEAR(At(player).hspeed.Real(), 0, 1e-6);
    Hold({});
}

// A power change starting, or the player gone: the runner goes at once and gives no motion; the
// player that is left sees and steers again.
TEST_F(WallRun, EndsWithoutHandOver) {
    for (bool transform : {true, false}) {
        Start(1);
        if (transform) {
            world.Create(0, 0, "obj_player_transform");
        } else {
            bi::instance_destroy(Id(player));
        }
        RunnerStep();
        EXPECT_FALSE(Running()) << transform;
        if (transform) {
            EXPECT_NEAR(At(player).hspeed.Real(), 2.5, 1e-6);
            EXPECT_EQ(Num(player, v::angle), 0);
            EXPECT_TRUE(Value(At(player).visible).Truthy());
            EXPECT_EQ(Num(player, v::control_enable), 1);
        }
        Clear({obj::obj_player_wallrunning, obj::obj_lc_player, obj::obj_solid, obj::obj_player_transform});
    }
}

// Drawn in the player's palette, the side as the y scale under the rotation, the player's
// opacity; the running cape under it in the cape form.
TEST_F(WallRun, DrawnFlippedByTheSide) {
    struct Case {
        int side;
        double powerup;
        std::vector<std::string> sprites;
    } cases[] = {{1, 0, {"spr_tavro_small_run"}}, {-1, 0, {"spr_tavro_small_run"}},
                 {1, 3, {"spr_cape_walk", "spr_tavro_big_run"}}};
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        Start(c.side);
        Hold({kRun, c.side > 0 ? kRight : kLeft});
        world.Step(4);
        Hold({});
        At(player).image_alpha = 0.5;
        richtext_test::Calls calls(Watched({"draw_sprite_ext", "shader_set", "shader_reset"}));
        world.RunEvent(runner, 8, 0);
        const auto drawn = calls.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), c.sprites.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            const std::vector<Value>& a = drawn[i];
            EXPECT_EQ(Text(kSpriteName(a[0])), c.sprites[i]);
            EXPECT_EQ(a[4].Real(), 1);
            EXPECT_EQ(a[5].Real(), c.side);
            EXPECT_EQ(a[6].Real(), 90);
            EXPECT_EQ(a[8].Real(), i + 1 == drawn.size() ? 0.5 : 1);
        }
        EXPECT_EQ(calls.Of("shader_set").size(), 1u);
        EXPECT_EQ(calls.Of("shader_reset").size(), 1u);
        Clear({obj::obj_player_wallrunning, obj::obj_lc_player, obj::obj_solid});
    }
}
}  // namespace
