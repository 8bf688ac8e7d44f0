// Crouching and the fire request, water (falling or walking in, held at the surface, out by a
// jump, out from below), the partner switch and the player's light. The fixture's box: columns
// x-8..x+7, rows y..y+15.
#include "PlayerPhases.h"

using namespace player_test;

namespace {
constexpr int kSplashSprite = 1368;
constexpr int kWaterInSound = 1022, kWaterOutSound = 1023;
// The fire and partner actions' keys (actions 5 and 7).
constexpr int kFireKey = 88, kPartnerKey = 65;

class PlayerWater : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::key][7] = kPartnerKey;
    }
    void TearDown() override {
        ClearAll();
        G[v::key][7] = 0;
        PlayerWorld::TearDown();
    }
    void ClearAll() {
        Clear({obj::obj_playerparent, obj::obj_swim, obj::obj_solid, obj::obj_slopeparent_ceiling, obj::obj_smoke,
               obj::obj_levelcontrol, obj::obj_lightcontrol, obj::obj_light, obj::obj_camera});
    }
    static void Press(int key) {
        IO_StartStep();
        IO_PostKeyDown(key, false);
        IO_MergePostedInput();
    }
};
}  // namespace

// Crouch follows "down" only on the ground with control and not sliding; climbing clears it.
TEST_F(PlayerWater, Crouch) {
    struct Case {
        const char* what;
        int state;
        bool control, sliding, down, before;
        bool expect;
    } cases[] = {
        {"down on the ground", 0, true, false, true, false, true},
        {"let go on the ground", 1, true, false, false, true, false},
        {"held into the air", 2, true, false, false, true, true},
        {"without control", 0, false, false, true, false, false},
        {"sliding", 0, true, true, true, false, false},
        {"climbing", 3, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s[v::state] = bi::int64(c.state);
        s[v::control_enable] = c.control;
        s[v::sliding] = c.sliding;
        s[v::crouch] = c.before;
        s[v::jumpstyle] = 1;
        if (c.down) Hold({kDown}); else Hold({});
        Phase(p, player::CrouchAndFire);
        EXPECT_EQ(Value(s[v::crouch]).Truthy(), c.expect) << c.what;
        if (c.state == 3) EXPECT_EQ(Num(p, v::jumpstyle), 0) << c.what;
        ClearAll();
        IO_ClearInput();
    }
}

// The fire request arms Alarm 10 only once the level's barrier is down.
TEST_F(PlayerWater, FireNeedsTheBarrier) {
    struct Case {
        bool level;
        double barrier;
        double expectAlarm;
    } cases[] = {{false, 0, -1}, {true, 0, -1}, {true, 1, 1}};
    for (const Case& c : cases) {
        if (c.level) At(world.Create(0, 0, "obj_levelcontrol"))[v::barrier] = c.barrier;
        CInstance* p = Player(100, 100);
        Press(kFireKey);
        Phase(p, player::CrouchAndFire);
        EXPECT_EQ(Value(At(p).alarm[10]).Real(), c.expectAlarm) << c.level << " " << c.barrier;
        ClearAll();
        IO_ClearInput();
    }
}

// Water at the origin rows: entering halves hspeed and stops gravity; only a fall in stops the
// fall and splashes 16 rows above the water's origin.
TEST_F(PlayerWater, EnteringWater) {
    struct Case {
        const char* what;
        double waterY, vspeed;
        bool swims, splash;
    } cases[] = {
        {"falling in", 100, 3, true, true},
        {"walking in", 100, 0, true, false},
        {"rising in", 100, -1, true, false},
        {"water below the origin rows", 101, 3, false, false},
    };
    for (const Case& c : cases) {
        Block("obj_swim", 80, c.waterY, 40, 40);
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s.hspeed = 2;
        s.vspeed = c.vspeed;
        s.gravity = 0.375;
        s[v::crouch] = true;
        Phase(p, player::WaterSurface);
        EXPECT_EQ(Value(s[v::swimming]).Truthy(), c.swims) << c.what;
        if (c.swims) {
            EXPECT_EQ(Value(s.hspeed).Real(), 1) << c.what;
            EXPECT_EQ(Value(s.gravity).Real(), 0) << c.what;
            EXPECT_FALSE(Value(s[v::crouch]).Truthy()) << c.what;
            EXPECT_EQ(Value(s.vspeed).Real(), c.vspeed > 0 ? 0 : c.vspeed) << c.what;
        }
        const auto smoke = All(obj::obj_smoke);
        ASSERT_EQ(smoke.size(), c.splash ? 1u : 0u) << c.what;
        if (c.splash) {
            EXPECT_EQ(Value(At(smoke[0]).y).Real(), c.waterY - 16);
            EXPECT_EQ(Value(At(smoke[0]).sprite_index).Real(), kSplashSprite);
        }
        EXPECT_EQ(bi::audio_is_playing(kWaterInSound).Truthy(), c.splash) << c.what;
        bi::audio_stop_all();
        ClearAll();
    }
}

// At the surface (no water at the origin rows) a rising swimmer is held unless a jump is held,
// which launches it at -jumpstrength with a splash; a ceiling at the surface blocks both.
TEST_F(PlayerWater, OutAtTheSurface) {
    struct Case {
        const char* what;
        const char* ceiling;
        bool jump;
        double vspeed;
        int state;
        bool expectSwimming;
        double expectV;
    } cases[] = {
        {"held at the surface", nullptr, false, -1, 2, true, 0},
        {"jumping out", nullptr, true, -1, 2, false, -4.9675},
        {"under a solid ceiling", "obj_solid", true, -1, 2, true, -1},
        {"under a sloped ceiling", "obj_ceiling_slope_steep_r", true, -1, 2, true, -1},
        {"sinking", nullptr, true, 1, 2, true, 1},
        {"on the ground", nullptr, true, -1, 0, true, -1},
    };
    for (const Case& c : cases) {
        Block("obj_swim", 80, 102, 40, 40);  // its top row two below the origin
        if (c.ceiling) Block(c.ceiling, 92, 85);
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s[v::swimming] = true;
        s.vspeed = c.vspeed;
        s[v::state] = bi::int64(c.state);
        if (c.jump) Hold({kJump}); else Hold({});
        Phase(p, player::WaterSurface);
        EXPECT_EQ(Value(s[v::swimming]).Truthy(), c.expectSwimming) << c.what;
        EXPECT_FLOAT_EQ(Value(s.vspeed).Real(), c.expectV) << c.what;
        const bool out = !c.expectSwimming;
        EXPECT_EQ(All(obj::obj_smoke).size(), out ? 1u : 0u) << c.what;
        if (out) EXPECT_EQ(Num(p, v::jumping), 1) << c.what;
        for (const int sound : {kWaterOutSound, player::kJumpSound})
            EXPECT_EQ(bi::audio_is_playing(sound).Truthy(), out) << c.what << " " << sound;
        bi::audio_stop_all();
        ClearAll();
        IO_ClearInput();
    }
}

// No water from the origin down ends the swim, without a splash.
TEST_F(PlayerWater, LeavingWaterFromBelow) {
    struct Case {
        double waterY;
        bool expect;
    } cases[] = {{115, true}, {116, false}, {60, true}};
    for (const Case& c : cases) {
        Block("obj_swim", 80, c.waterY, 40, 41);
        CInstance* p = Player(100, 100);
        At(p)[v::swimming] = true;
        Phase(p, player::LeaveWater);
        EXPECT_EQ(Value(At(p)[v::swimming]).Truthy(), c.expect) << c.waterY;
        EXPECT_TRUE(All(obj::obj_smoke).empty());
        ClearAll();
    }
}

// Each press of the partner action with a partner: modes 0, 1, 2 with the camera, gravity and
// control as each gives them; without a partner nothing changes.
TEST_F(PlayerWater, PartnerSwitch) {
    CInstance* p = Player(100, 100);
    CInstance* partner = Player(140, 100);
    CInstance* camera = All(obj::obj_camera).front();
    Phase(p, player::PartnerSwitch);  // no press
    EXPECT_EQ(Num(p, v::mode), 2);
    At(p)[v::follower] = Id(partner);
    struct Step {
        double mode;
        CInstance* followed;
        bool mine, partners;
    } steps[] = {{0, p, true, false}, {1, partner, false, true}, {2, partner, true, true}, {0, p, true, false}};
    for (const Step& step : steps) {
        Press(kPartnerKey);
        Phase(p, player::PartnerSwitch);
        IO_ClearInput();
        EXPECT_EQ(Num(p, v::mode), step.mode);
        EXPECT_EQ(Num(camera, v::follow), Id(step.followed).Real()) << step.mode;
        for (auto [who, on] : {std::pair{p, step.mine}, std::pair{partner, step.partners}}) {
            EXPECT_EQ(Value(At(who)[v::gravity_enable]).Truthy(), on) << step.mode;
            EXPECT_EQ(Value(At(who)[v::control_enable]).Truthy(), on) << step.mode;
        }
    }
    // A partner gone: no switch.
    bi::instance_destroy(Id(partner));
    Press(kPartnerKey);
    Phase(p, player::PartnerSwitch);
    EXPECT_EQ(Num(p, v::mode), 0);
}

// With a lighting controller the player makes a light whenever none exists.
TEST_F(PlayerWater, Light) {
    CInstance* p = Player(100, 100);
    Phase(p, player::Light);
    EXPECT_TRUE(All(obj::obj_light).empty());
    world.Create(0, 0, "obj_lightcontrol");
    for (int step = 0; step < 2; ++step) {
        Phase(p, player::Light);
        EXPECT_EQ(All(obj::obj_light).size(), 1u);
    }
    Clear({obj::obj_light});
    Phase(p, player::Light);
    EXPECT_EQ(All(obj::obj_light).size(), 1u);
}

// The underwater sound blend, through the game's controller and its timer: dry with the last
// blend over, the controller's setting goes back to 1 and the timer is armed; with the origin
// rows in water it follows (1 + s_dest) - y / the water's y; falling in starts the blend in.
TEST_F(PlayerWater, SoundBlend) {
    CInstance* controller = world.Create(0, 0, "obj_controller");
    CInstance* timer = world.Create(0, 0, "obj_controller_timer");  // its last blend over
    At(controller)[v::swimming] = 0.5;
    CInstance* p = Player(100, 100);
    Phase(p, player::SoundBlendDry);
    EXPECT_EQ(Num(controller, v::swimming), 1);
    EXPECT_EQ(Value(At(timer).alarm[0]).Real(), 30);
    EXPECT_FALSE(Value(At(timer)[v::stop][0]).Truthy());
    // The origin rows touching water whose origin is a row higher.
    Block("obj_swim", 80, 99, 40, 40);
    Phase(p, player::SoundBlendDry);
    EXPECT_NEAR(Num(controller, v::swimming), 1 + 0.015625 - 100.0 / 99, 1e-6);
    // Falling in: the blend into the water starts (the timer held, then armed again).
    At(p).vspeed = 2;
    At(timer)[v::stop][0] = true;
    Phase(p, player::WaterSurface);
    EXPECT_EQ(Num(controller, v::s_route), 0);
    EXPECT_FALSE(Value(At(timer)[v::stop][0]).Truthy());
    EXPECT_EQ(Value(At(timer).alarm[0]).Real(), 31);
    // Swimming with the blend over: the under-water setting.
    At(timer)[v::stop][0] = true;
    Phase(p, player::SoundBlendSwimming);
    EXPECT_EQ(Num(controller, v::swimming), 0.015625);
    Clear({obj::obj_controller, obj::obj_controller_timer, obj::obj_SharedTweener});
}
