// The cape flight's own control: the take-off copy of the player, the player carried along hidden
// and facing one way, the glide and the dive, the dive's depth, the pull-up, the ends of a flight
// and what the player gets back, the dust, the drawing, and a flight run frame by frame.
#include "CapeFlight.h"
#include "PlayerLooks.h"
#include "richtext/Richtext_Calls.h"

#include <cmath>
#include <string>
#include <vector>

using namespace player_test;
using richtext_test::Calls;

namespace {
constexpr int kPullUpSound = 28, kTavroCape = 7088, kOskelCape = 7050;
using Flight = CapeFlight;
}  // namespace

// The flyer starts from the player: its speed, state, facing and character (and that character's
// flying sprite), the dive unarmed, frame 2, half the player's fall; the player is hidden and
// flying; dust in 4 steps.
TEST_F(Flight, TakeOffCopiesThePlayer) {
    CInstance* f = TakeOff(100, 84, 2.5, 3, -1);
    txl::Instance s = At(f);
    EXPECT_EQ(H(f), 2.5);
    EXPECT_EQ(V(f), 1.5);
    EXPECT_EQ(Value(s.image_xscale).Real(), -1);
    EXPECT_EQ(Get(f, v::xscale), -1);
    EXPECT_EQ(Get(f, v::state), player::kInAir);
    EXPECT_EQ(Get(f, player::kChar), 0);
    EXPECT_EQ(Value(s.sprite_index).Real(), kTavroCape);
    EXPECT_EQ(Get(f, v::candive), 0);
    EXPECT_EQ(Get(f, v::dive_index), 0);
    EXPECT_EQ(Get(f, v::img_index), 2);
    EXPECT_EQ(Get(f, v::smash), 0);
    EXPECT_EQ(Value(s.image_speed).Real(), 0);
    EXPECT_EQ(Value(s.alarm[0]).Real(), 4);
    EXPECT_FALSE(Value(At(player).visible).Truthy());
    EXPECT_EQ(Get(player, v::flying), 2);
}

// Each step puts the player where the flyer is, facing the flyer's way whatever the player chose,
// the gravity of the air while the player is airborne, and the character's flying sprite, the
// second character's as well (the flyer carries the player's character).
TEST_F(Flight, CarriesThePlayer) {
    struct Case {
        double character;
        int sprite;
    } cases[] = {{0, kTavroCape}, {1, kOskelCape}};
    for (const Case& c : cases) {
        CInstance* f = TakeOff(100, 84, 1, 0, -1);
        At(player)[player::kChar] = c.character;
        At(f)[player::kChar] = c.character;
        At(f).x = 130;
        At(f).y = 60;
        At(player)[v::xscale] = 1;
        FlyStep(f, {kRun});
        EXPECT_EQ(X(player), 130);
        EXPECT_EQ(Y(player), 60);
        EXPECT_EQ(Get(player, v::xscale), -1);
        EXPECT_NEAR(Value(At(f).gravity).Real(), 0.1, 1e-6);
        EXPECT_EQ(Value(At(f).sprite_index).Real(), c.sprite) << c.character;
        Clear({obj::obj_cape_fly, obj::obj_playerparent});
    }
}

// Scripted input, one Step event per entry (the built-in motion does not run, so the speeds are
// the Step's own): a dive needs a direction let go once and the flight's direction pushed while
// not rising; diving gains 0.2 a step up to the full run speed (3), either way. The speed
// built-ins hold single precision.
TEST_F(Flight, GlideAndDive) {
    using Steps = std::vector<std::vector<Action>>;
    struct Case {
        const char* what;
        double xscale, hspeed, vspeed;
        Steps steps;
        double smash, expectH, expectV;
    } cases[] = {
        {"forward held from the take-off", 1, 2, 1, {{kRun, kRight}, {kRun, kRight}, {kRun, kRight}}, 0, 2, 1},
        {"let go, pushed again", 1, 2, 1, {{kRun, kRight}, {kRun}, {kRun, kRight}, {kRun, kRight}}, 1, 2.4, 1},
        {"let go, pushed again, left", -1, -2, 1, {{kRun, kLeft}, {kRun}, {kRun, kLeft}}, 1, -2.2, 1},
        {"the other way let go counts", 1, 2, 1, {{kRun, kLeft}, {kRun}, {kRun, kRight}}, 1, 2.2, 1},
        {"pushing back is no dive", 1, 2, 1, {{kRun, kRight}, {kRun}, {kRun, kLeft}}, 0, 2, 1},
        {"rising: no dive", 1, 2, -1, {{kRun, kRight}, {kRun}, {kRun, kRight}}, 0, 2, -1},
        {"the dive's speed stops at full run", 1, 2.9, 1, {{kRun, kRight}, {kRun}, {kRun, kRight}, {kRun, kRight}}, 1, 3,
         1},
        {"too fast is cut to full run", -1, -5, 1, {{kRun}}, 0, -3, 1},
    };
    for (const Case& c : cases) {
        CInstance* f = TakeOff(100, 84, c.hspeed, 0, c.xscale);
        At(f).vspeed = c.vspeed;
        for (const auto& held : c.steps) FlyStep(f, held);
        EXPECT_EQ(Get(f, v::smash), c.smash) << c.what;
        EXPECT_NEAR(H(f), c.expectH, 1e-6) << c.what;
        EXPECT_NEAR(V(f), c.expectV, 1e-6) << c.what;
        Clear({obj::obj_cape_fly, obj::obj_playerparent});
        IO_ClearInput();
    }
}

// The fall is cut to 2 gliding and 4 diving; a rise is never cut.
TEST_F(Flight, FallLimit) {
    struct Case {
        double smash, vspeed, expectV;
    } cases[] = {{0, 3.5, 2}, {1, 5, 4}, {1, 3, 3}, {0, 1.5, 1.5}, {0, -6, -6}};
    for (const Case& c : cases) {
        CInstance* f = TakeOff(100, 84, 1, 0);
        At(f)[v::smash] = c.smash;
        At(f).vspeed = c.vspeed;
        FlyStep(f, {kRun});
        EXPECT_EQ(V(f), c.expectV) << c.smash << " " << c.vspeed;
        Clear({obj::obj_cape_fly, obj::obj_playerparent});
    }
}

// The dive's depth: the frame shown is the depth before the step's change; not rising, a glide
// deepens by 0.1 up to 2 and a dive by 0.2 up to 5; rising, it shallows by 0.5 down to 0.
TEST_F(Flight, DiveDepth) {
    struct Case {
        double smash, vspeed, depth;
        double expectDepth, expectFrame;
    } cases[] = {
        {0, 1, 0, 0.1, 0}, {0, 0, 1.95, 2, 2}, {0, 1, 2, 2, 2},   {1, 1, 4.9, 5, 5},
        {1, 1, 2.4, 2.6, 2}, {0, -1, 1, 0.5, 1}, {1, -2, 0.2, 0, 0}, {1, -1, 5, 4.5, 5},
    };
    for (const Case& c : cases) {
        CInstance* f = TakeOff(100, 84, 1, 0);
        At(f)[v::smash] = c.smash;
        At(f)[v::dive_index] = c.depth;
        At(f).vspeed = c.vspeed;
        FlyStep(f, {kRun});
        EXPECT_NEAR(Get(f, v::dive_index), c.expectDepth, 1e-9) << c.smash << " " << c.vspeed << " " << c.depth;
        EXPECT_EQ(Get(f, v::img_index), c.expectFrame) << c.smash << " " << c.vspeed << " " << c.depth;
        Clear({obj::obj_cape_fly, obj::obj_playerparent});
    }
}

// The pull-up: the direction away from the flight pressed, with depth 2 or more, moving and
// airborne: up by the last frame of a dive (3, 3.5, 4.5; frame 2 gives nothing), always 3 out of
// a glide; the dive ends and the pull-up sound plays. Otherwise nothing.
TEST_F(Flight, PullUp) {
    struct Case {
        const char* what;
        double xscale, hspeed, smash, depth, frame;
        Action press;
        double state;
        bool pulls;
        double expectV;
    } cases[] = {
        {"glide", 1, 2, 0, 2, 2, kLeft, 2, true, -3},
        {"glide, a deep frame", 1, 2, 0, 2, 5, kLeft, 2, true, -3},
        {"dive frame 2", 1, 2, 1, 2.2, 2, kLeft, 2, true, 1},
        {"dive frame 3", 1, 2, 1, 3, 3, kLeft, 2, true, -3},
        {"dive frame 4", 1, 2, 1, 4, 4, kLeft, 2, true, -3.5},
        {"dive frame 5", 1, 2, 1, 5, 5, kLeft, 2, true, -4.5},
        {"facing left", -1, -2, 1, 5, 5, kRight, 2, true, -4.5},
        {"too shallow", 1, 2, 1, 1.9, 5, kLeft, 2, false, 1},
        {"standing still in the air", 1, 0, 1, 5, 5, kLeft, 2, false, 1},
        {"the flight's own way", 1, 2, 1, 5, 5, kRight, 2, false, 1},
        {"on the ground", 1, 2, 1, 5, 5, kLeft, 1, false, 1},
    };
    for (const Case& c : cases) {
        CInstance* f = TakeOff(100, 84, c.hspeed, 0, c.xscale);
        At(player)[v::state] = c.state;
        At(f)[v::smash] = c.smash;
        At(f)[v::dive_index] = c.depth;
        At(f)[v::img_index] = c.frame;
        At(f).vspeed = 1;
        FlyStep(f, {kRun, c.press});
        EXPECT_EQ(Get(f, v::smash) == 0, c.pulls || c.smash == 0) << c.what;
        EXPECT_NEAR(V(f), c.expectV, 1e-6) << c.what;
        EXPECT_EQ(bi::audio_is_playing(kPullUpSound).Truthy(), c.pulls) << c.what;
        bi::audio_stop_all();
        Clear({obj::obj_cape_fly, obj::obj_playerparent});
        IO_ClearInput();
    }
}

// The ends of a flight, each alone: the flyer goes, the player shows again, no longer flying,
// with the flyer's speed (half of it out of a dive); resting needs flat ground.
TEST_F(Flight, Ends) {
    struct Case {
        const char* what;
        double hspeed, gravity, smash, powerup, mount;
        bool run, water, slopeUnder;
        bool ends;
        double expectH;
    } cases[] = {
        {"flying on", 2, 0.1, 0, 3, 0, true, false, false, false, 0},
        {"run let go", 2, 0.1, 0, 3, 0, false, false, false, true, 2},
        {"run let go in a dive", 2, 0.1, 1, 3, 0, false, false, false, true, 1},
        {"mounted", -1.5, 0.1, 0, 3, 1, true, false, false, true, -1.5},
        {"the cape lost", 2, 0.1, 0, 2, 0, true, false, false, true, 2},
        {"water at the top edge", 2, 0.1, 1, 3, 0, true, true, false, true, 1},
        {"at rest on flat ground", 0.25, 0, 0, 3, 0, true, false, false, true, 0.25},
        {"slow but still in the air", 0.25, 0.1, 0, 3, 0, true, false, false, false, 0},
        {"sliding on", 0.3, 0, 0, 3, 0, true, false, false, false, 0},
        {"slow on a slope", 0.2, 0, 0, 3, 0, true, false, true, false, 0},
    };
    for (const Case& c : cases) {
        CInstance* f = TakeOff(100, 84, c.hspeed, 0);
        G[v::powerup] = c.powerup;
        G[v::mount] = c.mount;
        At(f).gravity = c.gravity;
        At(f)[v::smash] = c.smash;
        At(player)[v::state] = c.gravity == 0 ? player::kWalking : player::kInAir;
        // Water whose bottom row is the flyer's top row; a slope under its feet.
        if (c.water) Block("obj_swim", 80, 53, 40, 16);
        if (c.slopeUnder) At(Block("obj_slopeparent", 80, 98, 40, 16))[v::add] = 0;
        FlyStep(f, c.run ? std::vector<Action>{kRun} : std::vector<Action>{});
        EXPECT_EQ(Flying(), !c.ends) << c.what;
        EXPECT_EQ(Value(At(player).visible).Truthy(), c.ends) << c.what;
        if (c.ends) {
            EXPECT_EQ(Get(player, v::flying), 0) << c.what;
            EXPECT_NEAR(H(player), c.expectH, 1e-6) << c.what;
        }
        G[v::powerup] = player::kCapeForm;
        G[v::mount] = 0;
        Clear({obj::obj_cape_fly, obj::obj_playerparent, obj::obj_swim, obj::obj_slopeparent});
    }
}

// With the player gone the flyer goes at its next step and changes nothing else; one made
// without a player keeps still until then.
TEST_F(Flight, EndsWithoutThePlayer) {
    CInstance* f = TakeOff(100, 84, 2, 0);
    At(f).x = 150;
    Clear({obj::obj_playerparent});
    FlyStep(f, {kRun});
    EXPECT_FALSE(Flying());
    CInstance* alone = world.Create(100, 84, "obj_cape_fly");
    EXPECT_EQ(H(alone), 0);
    FlyStep(alone, {kRun});
    EXPECT_FALSE(Flying());
}

// Another object ending the flight: at once, through the same hand-back.
TEST_F(Flight, DestroyedByOthers) {
    CInstance* f = TakeOff(100, 84, 2.5, 0);
    At(f).hspeed = 3;
    Clear({obj::obj_cape_fly});
    EXPECT_TRUE(Value(At(player).visible).Truthy());
    EXPECT_EQ(H(player), 3);
}

// Dust at the feet every 4 steps, only while on the ground.
TEST_F(Flight, Dust) {
    struct Case {
        double gravity;
        bool dust;
    } cases[] = {{0, true}, {0.1, false}};
    for (const Case& c : cases) {
        CInstance* f = TakeOff(100, 84, 1, 0);
        At(f).gravity = c.gravity;
        world.RunEvent(f, kAlarm, 0);
        EXPECT_EQ(Value(At(f).alarm[0]).Real(), 4);
        const auto smoke = All(obj::obj_smoke);
        ASSERT_EQ(smoke.size(), c.dust ? 1u : 0u) << c.gravity;
        if (c.dust) {
            EXPECT_EQ(X(smoke[0]), 100);
            EXPECT_EQ(Y(smoke[0]), 99);
        }
        Clear({obj::obj_cape_fly, obj::obj_playerparent, obj::obj_smoke});
    }
}

// The flying pose at the dive's frame, on whole pixels one below, facing the flight, through the
// palette; not on the mount.
TEST_F(Flight, Drawing) {
    scr::pal_swap_init_system(kPaletteShader);
    for (const double mount : {0.0, 1.0}) {
        CInstance* f = TakeOff(100, 84, 1, 0, -1);
        G[v::mount] = mount;
        txl::Instance s = At(f);
        s.sprite_index = kTavroCape;
        s[v::img_index] = 4;
        s.x = 100.6;
        s.y = 60.4;
        Calls calls({{"draw_sprite_ext", nullptr}, {"shader_set", nullptr}, {"shader_reset", nullptr}});
        world.RunEvent(f, kDraw, 0);
        const auto& draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), mount == 0 ? 1u : 0u);
        if (mount == 0) {
            const std::vector<double> expect = {kTavroCape, 4, 101, 61, -1, 1, 0, 0xFFFFFF, 1};
            for (size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(draws[0][i].Real(), expect[i]) << i;
        }
        EXPECT_EQ(calls.Of("shader_set").size(), 1u);
        EXPECT_EQ(calls.Of("shader_reset").size(), 1u);
        G[v::mount] = 0;
        Clear({obj::obj_cape_fly, obj::obj_playerparent});
    }
}
