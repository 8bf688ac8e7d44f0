// The skeleton beetle: its spike cycle, what a landing does in each phase, its corpse sprite, the
// re-aim at a far player, and the pile it leaves, which raises a beetle again.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kBonyWalk = 239, kBonySpiked = 238, kBonyPile = 237;

class BonyBeetle : public WalkerWorld {
protected:
    void TearDown() override {
        ClearAll();
        WalkerWorld::TearDown();
    }
};
}  // namespace

// On its own (no player, so it walks left): walk, stand, spikes up on frame 0 then 1 then 0,
// spikes down, walk again. The waits are 2, 180, 40, 8, 100, 8 and 2 steps; those that a lower
// alarm arms (40, 8, 100, 8 and the last 2) count down in the step that arms them.
TEST_F(BonyBeetle, ItsSpikeCycleRunsThroughItsPhases) {
    struct Phase {
        int step;
        double stomp, sprite, frame;
        bool walking;
    } phases[] = {
        {2, 4, kBonyWalk, -1, true},      {181, 4, kBonyWalk, -1, true},  {182, 4, kBonyWalk, 0, false},
        {220, 4, kBonyWalk, 0, false},    {221, 2, kBonySpiked, 0, false}, {227, 2, kBonySpiked, 0, false},
        {228, 2, kBonySpiked, 1, false},  {326, 2, kBonySpiked, 1, false}, {327, 2, kBonySpiked, 0, false},
        {333, 2, kBonySpiked, 0, false},  {334, 4, kBonyWalk, -1, false},  {335, 4, kBonyWalk, -1, true},
        {515, 4, kBonyWalk, 0, false},    {554, 2, kBonySpiked, 0, false},
    };
    Floor();
    CInstance* beetle = Walker(200, kFloor, "obj_bonybeetle");
    int step = 0;
    for (const Phase& p : phases) {
        while (step < p.step) {
            world.Step(1);
            ++step;
        }
        EXPECT_EQ(Var(beetle, v::stomp), p.stomp) << p.step;
        EXPECT_EQ(Real(At(beetle).sprite_index), p.sprite) << p.step;
        if (p.frame >= 0) EXPECT_EQ(Real(At(beetle).image_index), p.frame) << p.step;
        EXPECT_EQ(Real(At(beetle).hspeed), p.walking ? -0.5 : 0) << p.step;
        EXPECT_EQ(Real(At(beetle).image_speed), p.sprite == kBonyWalk && p.frame < 0 ? 0.125 : 0) << p.step;
    }
}

// A landing from above scatters it with its spikes down, walking or standing; with them up the
// player bounces off a spin jump and a plain jump does nothing, neither is harmed. The corpse
// sprite follows what it shows.
TEST_F(BonyBeetle, ALandingScattersItOnlyWithItsSpikesDown) {
    struct Case {
        int alarms;  // the cycle's alarms run: 0 walking, 1 standing, 2 spikes up
        double jumpstyle;
        bool scattered;
        double bounces, corpse;
    } cases[] = {
        {0, 0, true, 1, kBonyWalk}, {1, 0, true, 1, kBonyWalk},   {2, 0, false, 0, kBonySpiked},
        {0, 1, true, 1, kBonyWalk}, {2, 1, false, 1, kBonySpiked},
    };
    for (const Case& c : cases) {
        CInstance* beetle = Walker(100, 100, "obj_bonybeetle");
        const Value id = Id(beetle);
        At(beetle).hspeed = 0.5;
        At(beetle)[v::xscale] = 1;
        for (int a = 0; a < c.alarms; ++a) Perform(beetle, kAlarm, a);
        Perform(beetle, kStep, 0);
        EXPECT_EQ(Var(beetle, v::deathsprite), c.corpse) << c.alarms;
        CInstance* player = world.Create(100, 40, "obj_player_test");
        At(player)[v::jumpstyle] = c.jumpstyle;
        At(player).vspeed = 2;
        At(player).y = At(beetle).bbox_top - 2;
        Run(beetle, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(!Exists(id), c.scattered) << c.alarms << " " << c.jumpstyle;
        EXPECT_EQ(Var(player, v::hurts), 0) << c.alarms << " " << c.jumpstyle;
        EXPECT_EQ(Var(player, v::bounces), c.bounces) << c.alarms << " " << c.jumpstyle;
        CInstance* pile = First(obj::obj_crumblebones);
        EXPECT_EQ(pile != nullptr, c.scattered) << c.alarms;
        if (pile != nullptr) {
            EXPECT_EQ(Real(At(pile).sprite_index), kBonyPile);
            EXPECT_EQ(Var(pile, v::deathsprite), kBonyWalk);
            EXPECT_EQ(Var(pile, v::xscale), 1);
            EXPECT_FALSE(bi::variable_instance_exists({Id(pile), "type"}).Truthy());
            CInstance* popup = First(obj::obj_score);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(actors_test::PayStep(popup), 2);
            EXPECT_EQ(Var(player, v::hitcombo), 1);
        }
        ClearAll();
    }
}

// Walking, it turns toward a player more than 80 pixels off (80 is not more), but not while it
// overlaps another enemy, and never starts to walk while standing.
TEST_F(BonyBeetle, ItReaimsAtAFarPlayer) {
    struct Case {
        double playerOffset, hspeed;
        bool overlapping;
        double after;
    } cases[] = {
        {-81, 0.5, false, -0.5}, {-80, 0.5, false, 0.5}, {81, -0.5, false, 0.5}, {80, -0.5, false, -0.5},
        {-150, 0.5, true, 0.5},  {150, 0, false, 0},     {30, -0.5, false, -0.5},
    };
    for (const Case& c : cases) {
        CInstance* beetle = Walker(200, 100, "obj_bonybeetle");
        At(beetle).hspeed = c.hspeed;
        world.Create(float(200 + c.playerOffset), 100, "obj_player_test");
        if (c.overlapping) world.Create(204, 100, "obj_enemy_test");
        Perform(beetle, kStep, 0);
        EXPECT_EQ(Real(At(beetle).hspeed), c.after) << c.playerOffset << " " << c.hspeed;
        ClearAll();
    }
}
