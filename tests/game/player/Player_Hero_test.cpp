// The hero: its tuning, its look each frame (pose, animation, mask, ice and cape) and its wall
// slide and kick.
#include "PlayerLooks.h"
#include "PlayerWorld.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace player_test;

namespace {
constexpr int kEndStep = 2, kAnimationEnd = 7;
constexpr int kPuff = 7073, kPlayerMaskSmall = 7072, kCapeSpin = 7021;

// The motion built-ins, as keys of the variables a case sets.
txl::VariableName kHspeed{"hspeed"}, kVspeed{"vspeed"}, kSpeed{"speed"};
using Vars = std::vector<std::pair<const txl::VariableName*, Value>>;

class Hero : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::mount] = 0;
        G[v::player] = 0;
        Clear({obj::obj_invincibility, obj::obj_smoke, obj::obj_spinner, obj::obj_iceparent, obj::obj_solid});
    }
    void TearDown() override {
        Clear({obj::obj_playerparent, obj::obj_cape, obj::obj_smoke, obj::obj_solid, obj::obj_iceparent});
        PlayerWorld::TearDown();
    }
    CInstance* Make(double x = 100, double y = 84) { return world.Create(float(x), float(y), "obj_tavro"); }
    static CInstance* CapeOf(CInstance* p) { return txl::Of(At(p)[v::mycape]).AsInstance(); }
    void EndStep(CInstance* p) { world.RunEvent(p, kStep, kEndStep); }
    // The motion is the built-in's; everything else the player's own variables.
    static void Set(CInstance* p, const Vars& vars) {
        txl::Instance s = At(p);
        for (const auto& [name, value] : vars) {
            if (name == &kHspeed) s.hspeed = value;
            else if (name == &kVspeed) s.vspeed = value;
            else if (name == &kSpeed) s.speed = value;
            else s[*name] = value;
        }
    }
};
}  // namespace

// Made anywhere, the hero has its tuning at once: the parent's state with the hero's column.
TEST_F(Hero, TuningAfterCreate) {
    CInstance* p = Make();
    const std::pair<const txl::VariableName*, double> expect[] = {
        {&v::jumpstrength, 4.9675}, {&v::jumpstrength_spin, 4.5625}, {&v::jumpstrength_bounce, 5.725},
        {&v::trampoline_boost, 7.5}, {&v::note_boost, 6.0},          {&v::acc, 0.09375},
        {&v::acc_turn, 0.15625},     {&v::dec, 0.0625},              {&v::grav, 0.375},
        {&v::grav_alt, 0.1875},      {&v::grav_hold, 0.1875},        {&v::acc_swim, 0.025},
        {&v::dec_swim, 0.025},       {&v::grav_swim, 0.025},         {&v::hspeed_walk, 1.25},
        {&v::hspeed_run, 2.25},      {&v::hspeed_run_full, 3.0},     {&v::vspeedmax, 4.0},
        {&v::flystrength, 5},        {&v::wallkick, 0},              {&player::kChar, 0},
        {&v::prejump_scuttle, -1},
    };
    for (const auto& [name, value] : expect) EXPECT_EQ(Num(p, *name), value);
    EXPECT_TRUE(Alive(CapeOf(p)));
}

// One End Step from a look left over (the puff sprite at speed 0.7, the player's own small mask,
// the cape at pose 99, step 99, depth 50): the case that matches picks sprite, animation, mask and
// cape. The player stands at depth 0 (behind is 1, in front -6) unless the case says 10. The
// animation built-ins hold single precision, so speeds are compared to 1e-6.
TEST_F(Hero, OneLookPerCase) {
    struct Case {
        const char* what;
        Vars vars;
        std::initializer_list<Action> held;
        double powerup, mount, depth;
        const char* sprite;
        std::optional<double> speed, frame;
        const char* mask;
        std::optional<double> capeState, capeYy, capeDepth;
    };
    const Case cases[] = {
        {"stunned while crouching", {{&v::stun, 3}, {&v::crouch, true}}, {}, 1, 0, 0,
         "spr_tavro_big_spin", 0, 1, "spr_mask_big", -4, 99, 10},
        {"clear pose walking", {{&v::cleared, 2}, {&v::state, 1}}, {}, 0, 0, 0,
         "spr_tavro_small_clear", 0, 0, "spr_player_mask_small", 1, 1, 1},
        {"clear pose standing, mounted", {{&v::cleared, 2}}, {}, 1, 1, 0,
         "spr_tavro_big_clear", 0, 0, "spr_player_mask_small", 0, 3, -6},
        {"crouching with a carry", {{&v::crouch, true}, {&v::holding, 1}, {&v::turnnow, true}}, {}, 1, 0, 0,
         "spr_tavro_big_crouch", 0, 1, "spr_mask_small", 0, 1, 1},
        {"crouching rising, mounted", {{&v::crouch, true}, {&v::state, 2}, {&kVspeed, -1}}, {}, 0, 1, 0,
         "spr_tavro_small_crouch", 0, 0, "spr_mask_small", 2, 1, -6},
        {"sliding down in the air", {{&v::sliding, true}, {&v::state, 2}, {&kVspeed, 1}}, {}, 2, 0, 0,
         "spr_tavro_big_slide", 0, 0, "spr_mask_big", 3, 2, 1},
        {"kicking on the mount", {{&v::kicking, true}, {&v::holding, 99}, {&v::state, 1}}, {}, 0, 1, 0,
         "spr_tavro_small_kick", 0, 0, "spr_mask_small", 1, 0, 1},
        {"shooting standing", {{&v::firing, 5}}, {}, 2, 0, 0, "spr_tavro_big_shoot", 0, 0, "spr_mask_big", 0, 0, 1},
        {"shooting standing, mounted at depth 10", {{&v::firing, 5}}, {}, 2, 1, 10,
         "spr_tavro_big_shoot", 0, 0, "spr_mask_big", 0, 0, 10},
        {"firing without the fire form", {{&v::firing, 5}}, {}, 1, 0, 0, "spr_tavro_big_idle", 0, 0, "spr_mask_big", 0, 0, 1},
        {"looking up", {}, {kUp}, 0, 0, 0, "spr_tavro_small_idle", 0, 1, "spr_mask_small", 0, 0, 1},
        {"skidding", {{&v::state, 1}, {&v::xscale, -1}, {&kHspeed, 1}}, {kLeft}, 0, 0, 0,
         "spr_tavro_small_skid", 0, 0, "spr_mask_small", 1, 0, 1},
        {"skidding in water walks", {{&v::state, 1}, {&v::xscale, 1}, {&kHspeed, -1}, {&v::swimming, true}}, {kRight},
         0, 0, 0, "spr_tavro_small_walk", 1 / 7.5, std::nullopt, "spr_mask_small", 1, 0, 1},
        {"running", {{&v::state, 1}, {&v::run, true}, {&kHspeed, 3}}, {}, 1, 0, 0,
         "spr_tavro_big_run", 0.4, std::nullopt, "spr_mask_big", 1, 0, 1},
        {"spin jump rising", {{&v::state, 2}, {&v::jumpstyle, true}, {&kVspeed, -1}}, {}, 0, 0, 0,
         "spr_tavro_small_spin", 0.5, std::nullopt, "spr_mask_small", 4, 99, 1},
        {"spin jump falling, mounted", {{&v::state, 2}, {&v::jumpstyle, true}, {&kVspeed, 1}}, {}, 0, 1, 0,
         "spr_tavro_small_spin", 0.5, std::nullopt, "spr_mask_small", 3, 99, 1},
        {"shooting in the air", {{&v::state, 2}, {&v::firing, 9}, {&kVspeed, 1}}, {}, 2, 0, 0,
         "spr_tavro_big_swim", 0, 0, "spr_mask_big", 3, 0, 1},
        {"rising in flight, mounted", {{&v::state, 2}, {&kVspeed, -1}, {&v::flying, 1}}, {}, 3, 1, 0,
         "spr_tavro_big_jump", 0, 0, "spr_mask_big", 1, 0, -6},
        {"rising", {{&v::state, 2}, {&kVspeed, -1}}, {}, 0, 0, 0, "spr_tavro_small_jump", 0, 0, "spr_mask_small", 2, 0, 1},
        {"falling", {{&v::state, 2}, {&kVspeed, 1}}, {}, 0, 0, 0, "spr_tavro_small_jump", 0, 1, "spr_mask_small", 3, 0, 1},
        {"sliding down a wall", {{&v::state, 2}, {&kVspeed, 1}, {&v::wallkick, 1}}, {}, 1, 0, 0,
         "spr_tavro_big_wallkick", 0, 0, "spr_mask_big", 3, 0, 1},
        {"rising beside a wall", {{&v::state, 2}, {&kVspeed, -1}, {&v::wallkick, 1}}, {}, 1, 0, 0,
         "spr_tavro_big_jump", 0, 0, "spr_mask_big", 2, 0, 1},
        {"run jump", {{&v::state, 2}, {&v::run, true}, {&kVspeed, -1}}, {}, 0, 0, 0,
         "spr_tavro_small_runjump", 0, 0, "spr_mask_small", 2, 0, 1},
        {"shooting while swimming", {{&v::state, 2}, {&v::swimming, true}, {&v::firing, 2}}, {}, 2, 0, 0,
         "spr_tavro_big_swim", 0, 2, "spr_mask_big", 3, 0, 1},
        {"swimming up", {{&v::state, 2}, {&v::swimming, true}, {&kVspeed, -1}}, {}, 0, 0, 0,
         "spr_tavro_small_swim", 0.15, std::nullopt, "spr_mask_small", 2, 0, 1},
        {"sinking", {{&v::state, 2}, {&v::swimming, true}}, {}, 0, 0, 0, "spr_tavro_small_swim", 0, 0, "spr_mask_small", 3, 0, 1},
        {"climbing", {{&v::state, 3}, {&kSpeed, 1}}, {}, 0, 0, 10, "spr_tavro_small_climb", 0.15, std::nullopt,
         "spr_mask_small", 6, 0, -6},
        {"holding on a ladder", {{&v::state, 3}}, {}, 0, 0, 0, "spr_tavro_small_climb", 0, 0, "spr_mask_small", 6, 0, -6},
        {"turning with a carry", {{&v::holding, 1}, {&v::turnnow, true}}, {}, 0, 0, 0,
         "spr_tavro_small_spin", 0, 1, "spr_mask_small", 99, 99, 50},
        {"carrying, looking up", {{&v::holding, 1}}, {kUp}, 0, 0, 0, "spr_tavro_small_hold", 0, 1, "spr_mask_small", 0, 0, 1},
        {"carrying, walking", {{&v::holding, 1}, {&v::state, 1}, {&kHspeed, -1.5}}, {}, 1, 0, 0,
         "spr_tavro_big_hold2", 0.2, std::nullopt, "spr_mask_big", 1, 0, 1},
        {"carrying in a spin jump, mounted", {{&v::holding, 1}, {&v::state, 2}, {&v::jumpstyle, true}, {&kVspeed, -1}}, {},
         0, 1, 0, "spr_tavro_small_spin", 0.5, std::nullopt, "spr_mask_small", 4, 0, 1},
        {"carrying in the air", {{&v::holding, 1}, {&v::state, 2}, {&kVspeed, -1}}, {}, 0, 0, 0,
         "spr_tavro_small_hold2", 0, 0, "spr_mask_small", 2, 0, 1},
        {"carrying, stroking up", {{&v::holding, 1}, {&v::state, 2}, {&v::swimming, true}, {&kVspeed, -1}}, {}, 0, 0, 0,
         "spr_tavro_small_swim2", 0.15, std::nullopt, "spr_mask_small", 2, 0, 1},
        {"carrying, diving and rising", {{&v::holding, 1}, {&v::state, 2}, {&v::swimming, true}, {&kVspeed, -1},
          {&v::dive, 1}}, {}, 0, 0, 0, "spr_tavro_small_swim2", 0, 0, "spr_mask_small", 2, 0, 1},
        {"carrying while climbing", {{&v::holding, 1}, {&v::state, 3}}, {}, 1, 0, 0, "spr_puff", 0.7, std::nullopt,
         "spr_mask_big", 99, 99, 50},
        {"an unknown carry", {{&v::holding, 2}}, {}, 0, 0, 0, "spr_puff", 0.7, std::nullopt, "spr_mask_small", 99, 99, 50},
        {"sliding neither true nor false", {{&v::sliding, 0.5}}, {}, 0, 0, 0, "spr_puff", 0.7, std::nullopt,
         "spr_mask_small", 99, 99, 50},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_cape});
        G[v::powerup] = c.powerup;
        G[v::mount] = c.mount;
        Hold({});
        Hold(c.held);
        CInstance* p = Make();
        txl::Instance s = At(p);
        s.sprite_index = kPuff;
        s.image_speed = 0.7;
        s.mask_index = kPlayerMaskSmall;
        s.depth = c.depth;
        Set(p, c.vars);
        txl::Instance cape = At(CapeOf(p));
        cape[v::state] = 99;
        cape[v::yy] = 99;
        cape.depth = 50;
        EndStep(p);
        EXPECT_EQ(SpriteName(s.sprite_index), c.sprite) << c.what;
        if (c.speed) {
            EXPECT_NEAR(Value(s.image_speed).Real(), *c.speed, 1e-6) << c.what;
        }
        if (c.frame) {
            EXPECT_EQ(Value(s.image_index).Real(), *c.frame) << c.what;
        }
        EXPECT_EQ(SpriteName(s.mask_index), c.mask) << c.what;
        EXPECT_EQ(Value(cape[v::state]).Real(), *c.capeState) << c.what;
        EXPECT_EQ(Value(cape[v::yy]).Real(), *c.capeYy) << c.what;
        EXPECT_EQ(Value(cape.depth).Real(), *c.capeDepth) << c.what;
    }
}

// The side effects of a look: a stunned player stops crouching and its cape shows the stunned
// spin; crouching clears the turn; a walking step ends the shooting pose, even in the clear pose;
// a standing shot counts down.
TEST_F(Hero, WritesBesideTheLook) {
    CInstance* p = Make();
    Set(p, {{&v::stun, 1}, {&v::crouch, true}});
    EndStep(p);
    EXPECT_FALSE(Value(At(p)[v::crouch]).Truthy());
    txl::Instance cape = At(CapeOf(p));
    EXPECT_EQ(SpriteName(cape.sprite_index), "spr_cape_spin");
    EXPECT_EQ(Value(cape.image_speed).Real(), 0);

    Set(p, {{&v::stun, 0}, {&v::crouch, true}, {&v::turnnow, true}});
    EndStep(p);
    EXPECT_EQ(Num(p, v::turnnow), 0);

    Set(p, {{&v::crouch, false}, {&v::cleared, 2}, {&v::state, 1}, {&v::firing, 7}});
    EndStep(p);
    EXPECT_EQ(Num(p, v::firing), 0);

    G[v::powerup] = 2;
    Set(p, {{&v::cleared, 0}, {&v::state, 0}, {&v::firing, 7}});
    EndStep(p);
    EXPECT_EQ(Num(p, v::firing), 6);
}

// On ice the legs run 0.26 faster and the skid never shows; the ice is what lies under the feet.
TEST_F(Hero, IceUnderTheFeet) {
    CInstance* p = Make();
    Set(p, {{&v::state, 1}, {&v::xscale, -1}, {&kHspeed, 1.5}});
    Hold({kLeft});
    EndStep(p);  // the mask settles
    txl::Instance s = At(p);
    Block("obj_iceparent", Value(s.bbox_left).Real(), Value(s.bbox_bottom).Real(), 16, 4);
    EndStep(p);
    EXPECT_TRUE(Value(s[v::inice]).Truthy());
    EXPECT_EQ(SpriteName(s.sprite_index), "spr_tavro_small_walk");
    EXPECT_NEAR(Value(s.image_speed).Real(), 1.5 / 7.5 + 0.26, 1e-6);
    Clear({obj::obj_iceparent});
    EndStep(p);
    EXPECT_FALSE(Value(s[v::inice]).Truthy());
    EXPECT_EQ(SpriteName(s.sprite_index), "spr_tavro_small_skid");
}

// After a last walking step at 3, the legs keep running for 9 steps in the air at 0.375 while
// the countdown runs 8 .. 0, then the jump shows; slow legs run at 0.1 at the least.
TEST_F(Hero, LegsRunOnAfterWalkingOff) {
    for (double hspeed : {3.0, 0.4}) {
        CInstance* p = Make();
        Set(p, {{&v::state, 1}, {&kHspeed, hspeed}});
        EndStep(p);
        EXPECT_NEAR(Num(p, v::prejump_scuttle), hspeed * 3, 1e-6);
        Set(p, {{&v::state, 2}, {&kVspeed, -2}});
        txl::Instance s = At(p);
        int legs = 0;
        while (SpriteName((EndStep(p), s.sprite_index)) == "spr_tavro_small_walk" && legs < 20) {
            ++legs;
            EXPECT_NEAR(Value(s.image_speed).Real(), std::max(hspeed * 0.125, 0.1), 1e-6);
        }
        EXPECT_EQ(legs, std::ceil(hspeed * 3)) << hspeed;
        EXPECT_EQ(SpriteName(s.sprite_index), "spr_tavro_small_jump");
        EXPECT_EQ(Num(p, v::prejump_scuttle), 0);
        Clear({obj::obj_playerparent, obj::obj_cape});
    }
}

// Shooting in the air from 9: frames 0, 0, 0, 1, 1, 1, 2, 2, 2 as the count runs 8 .. 0.
TEST_F(Hero, ShootingFramesInTheAir) {
    CInstance* p = Make();
    Set(p, {{&v::state, 2}, {&v::firing, 9}, {&kVspeed, 1}});
    const double frames[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 9; ++i) {
        EndStep(p);
        EXPECT_EQ(Num(p, v::firing), 8 - i);
        EXPECT_EQ(Value(At(p).image_index).Real(), frames[i]) << i;
    }
}

// A spinning cape comes in front once its own frame passes 2.99; at player depth 10, in front is 10.
TEST_F(Hero, SpinningCapeDepthFollowsItsFrame) {
    struct Case {
        double playerDepth, capeFrame, expect;
    } cases[] = {{0, 0, 1}, {0, 2.99, 1}, {0, 3, -6}, {10, 3, 10}, {10, 1, 11}};
    for (const Case& c : cases) {
        CInstance* p = Make();
        At(p).depth = c.playerDepth;
        Set(p, {{&v::state, 2}, {&v::jumpstyle, true}, {&kVspeed, -1}});
        txl::Instance cape = At(CapeOf(p));
        cape.sprite_index = kCapeSpin;
        cape.image_index = c.capeFrame;
        EndStep(p);
        EXPECT_EQ(Value(cape.depth).Real(), c.expect) << c.playerDepth << " " << c.capeFrame;
        Clear({obj::obj_playerparent, obj::obj_cape});
    }
}

// A climber that keeps moving goes on from frame 1 when its animation ends; one at rest wraps.
TEST_F(Hero, ClimbingLoopsFromFrameOne) {
    struct Case {
        double speed;
        bool climbing;
        double expect;
    } cases[] = {{1, true, 1}, {0, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        CInstance* p = Make();
        txl::Instance s = At(p);
        Value climb;
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) climb = scr::player_climb();
        s.sprite_index = c.climbing ? climb : Value(kPuff);
        Set(p, {{&kSpeed, c.speed}});
        s.image_index = 0;
        world.RunEvent(p, kOther, kAnimationEnd);
        EXPECT_EQ(Value(s.image_index).Real(), c.expect) << c.speed << " " << c.climbing;
        Clear({obj::obj_playerparent, obj::obj_cape});
    }
}

namespace {
class HeroWall : public Hero {
protected:
    // A falling hero in the small mask facing right, a wall just beside its right edge from
    // `wallTop` pixels under its top down to its bottom, unless there is no wall.
    CInstance* Falling(bool wall, double wallTop = 0) {
        CInstance* p = Make();
        txl::Instance s = At(p);
        s.mask_index = 7035;  // spr_mask_small
        Set(p, {{&v::state, 2}, {&kVspeed, 3}, {&v::hspeedmax, 2.25}});
        if (wall) {
            const double top = Value(s.bbox_top).Real() + wallTop, bottom = Value(s.bbox_bottom).Real();
            Block("obj_solid", Value(s.bbox_right).Real() + 1, top, 16, bottom - top + 1);
        }
        return p;
    }
    static void Wall(CInstance* p) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) scr::player_wall();
    }
};
}  // namespace

// Whether a fall against a wall becomes a slide, capped at 1.5: only holding toward the wall, not
// rising, running, carrying, riding or while a spin attack is out (those keep the state as it was).
TEST_F(HeroWall, SlideOrNot) {
    struct Case {
        const char* what;
        Vars vars;
        std::initializer_list<Action> held;
        bool wall;
        double wallTop, mount;
        bool spinner;
        double wallkick, vspeed;
    } cases[] = {
        {"toward the wall", {}, {kRight}, true, 0, 0, false, 1, 1.5},
        {"away from it", {}, {kLeft}, true, 0, 0, false, 0, 3},
        {"no direction", {}, {}, true, 0, 0, false, 0, 3},
        {"no wall", {}, {kRight}, false, 0, 0, false, 0, 3},
        {"a wall in the lowest 4 rows", {}, {kRight}, true, 12, 0, false, 0, 3},
        {"rising", {{&kVspeed, -1}}, {kRight}, true, 0, 0, false, 0, -1},
        {"rising, still sliding", {{&kVspeed, -1}, {&v::wallkick, 1}}, {kRight}, true, 0, 0, false, 1, -1},
        {"running, still sliding", {{&v::run, true}, {&v::wallkick, 1}}, {kRight}, true, 0, 0, false, 1, 1.5},
        {"carrying", {{&v::holding, 1}}, {kRight}, true, 0, 0, false, 0, 3},
        {"riding", {{&v::wallkick, 2}}, {kRight}, true, 0, 1, false, 2, 3},
        {"a spin attack out", {}, {kRight}, true, 0, 0, true, 0, 3},
        {"landing while sliding", {{&v::state, 1}}, {kRight}, true, 0, 0, false, 0, 1.5},
        {"in water", {{&v::swimming, true}}, {kRight}, true, 0, 0, false, 0, 1.5},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_cape, obj::obj_solid, obj::obj_spinner});
        G[v::mount] = c.mount;
        if (c.spinner) world.Create(0, 0, "obj_spinner");
        CInstance* p = Falling(c.wall, c.wallTop);
        Set(p, c.vars);
        Hold({});
        Hold(c.held);
        Wall(p);
        EXPECT_EQ(Num(p, v::wallkick), c.wallkick) << c.what;
        EXPECT_EQ(Value(At(p).vspeed).Real(), c.vspeed) << c.what;
    }
}

// Jump on a right-hand wall kicks up at 1.047 times the jump strength and left at 1.2 times the
// top speed, 2 pixels off the wall, with a puff at its edge; with up held it is a spin kick.
TEST_F(HeroWall, KickOffTheWall) {
    for (bool up : {false, true}) {
        Clear({obj::obj_playerparent, obj::obj_cape, obj::obj_solid, obj::obj_smoke});
        CInstance* p = Falling(true);
        txl::Instance s = At(p);
        Hold({kRight});
        Wall(p);
        ASSERT_EQ(Num(p, v::wallkick), 1);
        const double x = Value(s.x).Real();
        if (up) Hold({kRight, kJump, kUp});
        else Hold({kRight, kJump});
        Wall(p);
        EXPECT_NEAR(Value(s.vspeed).Real(), -5.2009725, 1e-6);
        EXPECT_NEAR(Value(s.hspeed).Real(), -2.7, 1e-6);
        EXPECT_EQ(Value(s.x).Real(), x - 2);
        EXPECT_EQ(Num(p, v::xscale), -1);
        EXPECT_EQ(Num(p, v::wallkick), 2);
        EXPECT_EQ(Num(p, v::jumping), 1);
        EXPECT_EQ(Value(s.alarm[7]).Real(), 20);
        EXPECT_EQ(Num(p, v::jumpstyle), up ? 1 : 0);
        const std::vector<CInstance*> puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), 1u);
        EXPECT_EQ(Value(At(puffs[0]).sprite_index).Real(), kPuff);
        EXPECT_EQ(Value(At(puffs[0]).x).Real(), Value(s.bbox_right).Real());
    }
}
