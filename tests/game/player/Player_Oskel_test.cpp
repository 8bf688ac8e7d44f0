// The second character: made for global.player 1, its tuning at creation and every step after (the
// hero's on the mount), the air jump armed a while after the jump button is let go, the sound that
// loops while it jumps, and its look each frame where it differs from the hero's.
#include "PlayerLooks.h"
#include "PlayerPhases.h"

#include <optional>
#include <string>
#include <vector>

using namespace player_test;

namespace {
constexpr int kOskelBeginStep = 1, kOskelEndStep = 2, kOskelAnimationEnd = 7, kOskelAlarm = 2;
constexpr int kAirLoop = 100, kClimbCape = 314;

class Oskel : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::mount] = 0;
        G[v::player] = 1;
        G[v::powerup] = 1;
        Clear({obj::obj_cape_fly, obj::obj_levelcontrol, obj::obj_swim, obj::obj_iceparent, obj::obj_solid});
    }
    void TearDown() override {
        Clear({obj::obj_playerparent, obj::obj_cape, obj::obj_cape_fly, obj::obj_levelcontrol, obj::obj_swim,
               obj::obj_semisolid, obj::obj_iceparent, obj::obj_camera});
        bi::audio_stop_all();
        G[v::mount] = 0;
        G[v::player] = 0;
        G[v::powerup] = 0;
        PlayerWorld::TearDown();
    }
    // The character as the game makes it, in the air well past the grace after leaving the ground.
    CInstance* Airborne(double x = 100, double y = 84) {
        CInstance* p = txl::Of(scr::player_create({x, y})).AsInstance();
        txl::Instance s = At(p);
        s[v::state] = bi::int64(player::kInAir);
        s[v::delay] = 10;
        s.mask_index = 7034;
        return p;
    }
    // Exactly these actions held from the next frame on, then that many whole frames (the first
    // merge after the input was cleared takes the frame's state as posted: it comes first).
    void Frames(const std::vector<Action>& held, int frames) {
        IO_MergePostedInput();
        for (int a = 0; a < 7; ++a) {
            const bool down = std::find(held.begin(), held.end(), Action(a)) != held.end();
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
        world.Step(frames);
    }
    static bool Looping() { return bi::audio_is_playing(kAirLoop).Truthy(); }
    // The character's whole Step as the runner dispatches it, the parent's first.
    static void Perform(CInstance* p) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) bi::event_perform({kStep, 0});
    }
};

// The three columns of the tuning: the Create's, the mount's (the hero's), on foot.
struct Tuning {
    const txl::VariableName* name;
    double created, riding, onFoot;
};
const Tuning kTuning[] = {
    {&v::jumpstrength, 3.9465625, 4.9675, 2.9465625}, {&v::jumpstrength_spin, 3.5921875, 4.5625, 3.5921875},
    {&v::jumpstrength_bounce, 4.29375, 5.725, 3.29375}, {&v::trampoline_boost, 6, 7.5, 6},
    {&v::note_boost, 5, 6, 5},                          {&v::acc, 0.09375, 0.09375, 0.49375},
    {&v::acc_turn, 0.15625, 0.15625, 0.15625},          {&v::dec, 0.0625, 0.0625, 0.0625},
    {&v::grav, 0.195, 0.375, 0.035},                    {&v::grav_alt, 0.1125, 0.1875, 0.1125},
    {&v::grav_hold, 0.135, 0.1875, 0.135},              {&v::acc_swim, 0.025, 0.025, 0.025},
    {&v::acc_turn_swim, 0.05, 0.05, 0.05},              {&v::dec_swim, 3.025, 0.025, 0.025},
    {&v::grav_swim, 0.025, 0.025, 0.025},               {&v::hspeed_walk, 1.15, 1.25, 1.15},
    {&v::hspeed_run, 2.15, 2.25, 8.15},                 {&v::hspeed_run_full, 2.9, 3, 8.9},
    {&v::vspeedmax, 3.5, 4, 2.5},
};
}  // namespace

// global.player 1 makes the second character, with its cape, the Create's tuning and its air jump
// unarmed, until its first Begin Step.
TEST_F(Oskel, Created) {
    CInstance* p = txl::Of(scr::player_create({100, 84})).AsInstance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Value(At(p).object_index).Real(), obj::obj_oskel);
    for (const Tuning& t : kTuning) EXPECT_EQ(Num(p, *t.name), t.created) << (&t - kTuning);
    EXPECT_EQ(Num(p, v::jumptimes), 1);
    EXPECT_EQ(Num(p, v::jumps), 0);
    EXPECT_FALSE(Value(At(p)[v::jumpnow]).Truthy());
    EXPECT_EQ(Num(p, player::kChar), 1);
    EXPECT_TRUE(Alive(txl::Of(At(p)[v::mycape]).AsInstance()));
}

// Every Begin Step writes the column of now: the mount's while riding, else the one on foot; the
// air jump's state is left alone.
TEST_F(Oskel, TuningEachStep) {
    CInstance* p = Airborne();
    At(p)[v::jumps] = 1;
    At(p)[v::jumpnow] = true;
    for (const double mount : {1.0, 0.0, 1.0}) {
        G[v::mount] = mount;
        world.RunEvent(p, kStep, kOskelBeginStep);
        for (const Tuning& t : kTuning)
            EXPECT_EQ(Num(p, *t.name), mount == 1 ? t.riding : t.onFoot) << (&t - kTuning) << " " << mount;
        EXPECT_EQ(Num(p, v::jumps), 1);
        EXPECT_TRUE(Value(At(p)[v::jumpnow]).Truthy());
    }
}

// The air jump, frame by frame in the air: armed only once the jump button has been let go for 10
// steps, one per airborne phase; a press before that, or a second one, does nothing.
TEST_F(Oskel, AirJump) {
    struct Press {
        std::vector<Action> held;
        int frames;
    };
    struct Case {
        const char* what;
        std::vector<Press> script;
        double jumps;
        bool armed;
    } cases[] = {
        {"never let go", {{{kJump}, 12}}, 0, false},
        {"let go, pressed at once", {{{kJump}, 1}, {{}, 1}, {{kJump}, 1}}, 0, false},
        {"let go, pressed 9 steps later", {{{kJump}, 1}, {{}, 8}, {{kJump}, 1}}, 0, false},
        {"let go, pressed 11 steps later", {{{kJump}, 1}, {{}, 11}, {{kJump}, 1}}, 1, true},
        {"a second air jump", {{{kJump}, 1}, {{}, 11}, {{kJump}, 1}, {{}, 11}, {{kJump}, 1}}, 1, true},
    };
    for (const Case& c : cases) {
        CInstance* p = Airborne(100, 40);
        double launched = 0;
        for (const Press& press : c.script) {
            Frames(press.held, press.frames);
            if (Num(p, v::jumps) > launched) {
                launched = Num(p, v::jumps);
                EXPECT_EQ(Num(p, v::jumping), 1) << c.what;
                EXPECT_TRUE(bi::audio_is_playing(player::kJumpSound).Truthy()) << c.what;
            }
        }
        EXPECT_EQ(Num(p, v::state), player::kInAir) << c.what;
        EXPECT_EQ(Num(p, v::jumps), c.jumps) << c.what;
        EXPECT_EQ(Value(At(p)[v::jumpnow]).Truthy(), c.armed) << c.what;
        Clear({obj::obj_playerparent});
        bi::audio_stop_all();
        IO_ClearInput();
    }
}

// The air jump's launch: the jump strength up, out of the water too.
TEST_F(Oskel, AirJumpLaunch) {
    CInstance* p = Airborne();
    At(p)[v::jumpnow] = true;
    At(p)[v::swimming] = true;
    At(p)[v::jumpstrength] = 2.9465625;
    Hold({});
    Hold({kJump});
    Perform(p);
    EXPECT_EQ(Num(p, v::jumps), 1);
    EXPECT_EQ(Value(At(p).vspeed).Real(), float(-2.9465625));
    EXPECT_FALSE(Value(At(p)[v::swimming]).Truthy());
}

// Only standing still gives the air jump back; a pending arming still arms whatever the state.
TEST_F(Oskel, Reset) {
    struct Case {
        const char* what;
        double hspeed;
        std::vector<Action> held;
        double jumps;
        bool armed;
    } cases[] = {
        {"standing still", 0, {}, 0, false},
        {"running on", 1.5, {kRight}, 1, true},
    };
    for (const Case& c : cases) {
        Block("obj_semisolid", 60, 100, 96, 16);
        CInstance* p = txl::Of(scr::player_create({100, 84})).AsInstance();
        At(p).mask_index = 7034;
        At(p).hspeed = c.hspeed;
        At(p)[v::jumps] = 1;
        At(p)[v::jumpnow] = true;
        Frames(c.held, 2);
        EXPECT_EQ(Num(p, v::state), c.hspeed == 0 ? player::kStanding : player::kWalking) << c.what;
        EXPECT_EQ(Num(p, v::jumps), c.jumps) << c.what;
        EXPECT_EQ(Value(At(p)[v::jumpnow]).Truthy(), c.armed) << c.what;
        Clear({obj::obj_playerparent, obj::obj_semisolid});
        IO_ClearInput();
    }
    CInstance* p = txl::Of(scr::player_create({100, 84})).AsInstance();
    world.RunEvent(p, kOskelAlarm, 5);
    EXPECT_TRUE(Value(At(p)[v::jumpnow]).Truthy());
}

// The jump loop sounds while the character jumps in a level with its pose animating, with a
// gain of 0.9 to 1 and a pitch of 0.9, 1 or 1.1; each of the other cases silences it (what the
// parent's Step keeps of a case is checked first).
TEST_F(Oskel, JumpLoop) {
    struct Case {
        const char* what;
        bool level, frozen, spin, mount, flight, run, holding, water, crouch;
        bool loops;
    } cases[] = {
        {"jumping in a level", true, false, false, false, false, false, false, false, false, true},
        {"no level", false, false, false, false, false, false, false, false, false, false},
        {"a still pose", true, true, false, false, false, false, false, false, false, false},
        {"a spin jump", true, false, true, false, false, false, false, false, false, false},
        {"riding", true, false, false, true, false, false, false, false, false, false},
        {"in cape flight", true, false, false, false, true, false, false, false, false, false},
        {"running", true, false, false, false, false, true, false, false, false, false},
        {"running with something held", true, false, false, false, false, true, true, false, false, true},
        {"swimming", true, false, false, false, false, false, false, true, false, false},
        {"crouching", true, false, false, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        if (c.level) At(world.Create(0, 0, "obj_levelcontrol"))[v::barrier] = 0;
        CInstance* p = Airborne();
        txl::Instance s = At(p);
        // Sounding first where it should stop, so that the stop is seen.
        if (!c.loops) bi::audio_play_sound({kAirLoop, 0, false});
        s.image_speed = c.frozen ? 0 : 0.4;
        s[v::jumpstyle] = c.spin ? 1 : 0;
        s[v::run] = c.run;
        s[v::holding] = c.holding ? 1 : 0;
        G[v::mount] = c.mount ? 1 : 0;
        if (c.flight) world.Create(100, 84, "obj_cape_fly");
        if (c.water) Block("obj_swim", 40, 20, 120, 160);
        s[v::crouch] = c.crouch;
        Hold({});
        Perform(p);
        ASSERT_EQ(Value(s[v::run]).Truthy(), c.run) << c.what;
        ASSERT_EQ(Value(s[v::swimming]).Truthy(), c.water) << c.what;
        ASSERT_EQ(Value(s[v::crouch]).Truthy(), c.crouch) << c.what;
        EXPECT_EQ(Looping(), c.loops) << c.what;
        if (c.loops) {
            const double gain = bi::audio_sound_get_gain(kAirLoop).Real();
            const double pitch = bi::audio_sound_get_pitch(kAirLoop).Real();
            EXPECT_TRUE(gain >= 0.9 - 1e-6 && gain <= 1 + 1e-6) << gain;
            EXPECT_TRUE(std::abs(pitch - 0.9) < 1e-6 || std::abs(pitch - 1) < 1e-6 || std::abs(pitch - 1.1) < 1e-6) << pitch;
        }
        G[v::mount] = 0;
        bi::audio_stop_all();
        Clear({obj::obj_playerparent, obj::obj_cape_fly, obj::obj_levelcontrol, obj::obj_swim});
    }
}

// The second character's own poses, each from an End Step: a plain jump animates at 0.4, a
// running jump stands on its first frame, a carried jump is the third holding pose at 0.4, a
// carried swim at rest paddles at 0.5; stunned, its cape is the climbing cape's second frame in
// front; crouching takes the short mask. Rising; the frame 0.5 and speed 0.7 are left over.
TEST_F(Oskel, OwnPoses) {
    using Vars = std::vector<std::pair<const txl::VariableName*, Value>>;
    struct Case {
        const char* what;
        Vars vars;
        const char* sprite;
        double speed, frame;
        const char* mask;
    } cases[] = {
        {"a jump", {{&v::state, 2}}, "spr_oskel_big_jump", 0.4, 0.5, "spr_mask_big"},
        {"a running jump", {{&v::state, 2}, {&v::run, true}}, "spr_oskel_big_runjump", 0, 0, "spr_mask_big"},
        {"a carried jump", {{&v::state, 2}, {&v::holding, 1}}, "spr_oskel_big_hold3", 0.4, 0.5, "spr_mask_big"},
        {"a carried swim at rest", {{&v::state, 2}, {&v::holding, 1}, {&v::swimming, true}, {&v::dive, 1}}, "spr_oskel_big_swim2", 0.5,
         0, "spr_mask_big"},
        {"stunned", {{&v::state, 1}, {&v::stun, 5}}, "spr_oskel_big_spin", 0, 1, "spr_mask_big"},
        {"crouching", {{&v::state, 0}, {&v::crouch, true}}, "spr_oskel_big_crouch", 0, 0, "spr_mask_small"},
        {"the level's end", {{&v::state, 0}, {&v::cleared, 2}}, "spr_oskel_big_clear", 0, 0, "spr_oskel_big_crouch"},
    };
    for (const Case& c : cases) {
        CInstance* p = Airborne();
        txl::Instance s = At(p);
        s.sprite_index = bi::asset_get_index("spr_oskel_big_crouch");
        s.mask_index = bi::asset_get_index("spr_oskel_big_crouch");
        s.image_speed = 0.7;
        s.image_index = 0.5;
        s.vspeed = -1;
        for (const auto& [name, value] : c.vars) s[*name] = value;
        world.RunEvent(p, kStep, kOskelEndStep);
        EXPECT_EQ(SpriteName(s.sprite_index), c.sprite) << c.what;
        EXPECT_NEAR(Value(s.image_speed).Real(), c.speed, 1e-6) << c.what;
        EXPECT_EQ(Value(s.image_index).Real(), c.frame) << c.what;
        EXPECT_EQ(SpriteName(s.mask_index), c.mask) << c.what;
        if (std::string(c.what) == "stunned") {
            CInstance* cape = txl::Of(s[v::mycape]).AsInstance();
            EXPECT_EQ(Value(At(cape).sprite_index).Real(), kClimbCape);
            EXPECT_EQ(Value(At(cape).image_index).Real(), 1);
            EXPECT_EQ(Value(At(cape).depth).Real(), 10);
            EXPECT_EQ(Num(cape, v::state), -4);
            EXPECT_FALSE(Value(s[v::crouch]).Truthy());
        }
        Clear({obj::obj_playerparent});
    }
}

// A moving climber loops from its second frame.
TEST_F(Oskel, ClimbLoops) {
    CInstance* p = Airborne();
    txl::Instance s = At(p);
    s[v::state] = 3;
    s.sprite_index = bi::asset_get_index("spr_oskel_big_climb");
    s.image_index = 0;
    s.speed = 1;
    world.RunEvent(p, kOther, kOskelAnimationEnd);
    EXPECT_EQ(Value(s.image_index).Real(), 1);
}
