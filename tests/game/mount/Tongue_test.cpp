// The tongue: out in front of the mouth 4 pixels a step to 32, 8 steps held, back; on the way it
// eats, knocks, stops at or passes what it touches by the enemy's edible, keeps shells, bricks,
// holdables and stunned walkers in the mouth, brings a power-up in, and is gone as soon as the
// mount is not ridden any more.
#include "MountWorld.h"

#include <algorithm>

using namespace mount_test;

namespace {
constexpr double kTipTop = 105;  // the level tongue's row: the mount's y (101) + 4
constexpr double kNone = -1;     // no sprite or edible given: the object's own

class Tongue : public MountWorld {
protected:
    // A rider at (100, 100) facing right on its mount, the tongue key pressed: the tongue comes
    // out level 5 steps later, in the step that ends here.
    CInstance* Lick(double colour = 0) {
        rider = Rider(100, 100);
        CInstance* m = Ridden(rider);
        At(m)[v::colour] = colour;
        Press(kTongueKey);
        world.Step(5);
        return m;
    }
    // Something to touch at x with its box's top on the tongue's row.
    CInstance* Target(const char* object, double x, double sprite, double edible) {
        CInstance* t = world.Create(float(x), float(kTipTop), object);
        if (sprite != kNone) At(t).sprite_index = sprite;
        if (edible != kNone) At(t)[v::edible] = edible;
        At(t).y = Real(At(t).y) + kTipTop - Real(At(t).bbox_top);
        At(t).hspeed = 0;
        return t;
    }
    struct Life {
        double reach = 0;      // the farthest the tip got
        double hunger = 0;     // at the end
        double foodsprite = kNoone;
        bool finished = false; // ended by its own finish: the mount's alarm 1 just set
        bool swallowed = false;
    };
    // Steps until the tongue is gone.
    Life Follow(CInstance* m) {
        Life life;
        for (int s = 0; s < 80 && First(obj::obj_tongue) != nullptr; ++s) {
            CInstance* t = First(obj::obj_tongue);
            life.reach = std::max(life.reach, Var(t, v::t5));
            life.hunger = Var(t, v::hunger);
            life.foodsprite = Var(t, v::foodsprite);
            world.Step(1);
        }
        life.finished = Real(At(m).alarm[1]) == 5;
        life.swallowed = Playing(kSwallowSound);
        return life;
    }
    CInstance* rider = nullptr;
};
}  // namespace

// Extending 4 a step to 32, held 8 steps, back 4 a step; segments 2 to 4 stop at 8, 16 and 24.
// The tip stands in front of the mouth by the rider's facing (19 pixels ahead in the level pose,
// 13 otherwise, less 3), 4 below the mount level, 7 above it raised.
TEST_F(Tongue, ItGoesOutHoldsAndComesBackInFrontOfTheMouth) {
    struct Case {
        double facing, locked, sprite;
        double base, y;  // tongue1x and the row, the mount at (100, 101)
    } cases[] = {{1, 2, 1557, 116, 105}, {-1, 2, 1557, 78, 105}, {1, 1, 1558, 110, 94}, {-1, 1, 1558, 84, 94}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        rider = Rider(100, 100);
        At(rider)[v::xscale] = c.facing;
        CInstance* m = Ridden(rider);
        At(m)[v::licking] = 1;
        At(m)[v::locked] = c.locked;
        At(m).sprite_index = c.sprite;
        Perform(m, kAlarm, 0);
        CInstance* t = First(obj::obj_tongue);
        ASSERT_NE(t, nullptr) << label;
        EXPECT_EQ(Real(At(t).depth), -3) << label;
        std::vector<double> tips, seg2, seg4;
        for (int s = 0; s < 9; ++s) {
            Perform(t, kStep, kEndStep);
            tips.push_back(Real(At(t).x));
            seg2.push_back(Var(t, v::tongue2x));
            seg4.push_back(Var(t, v::tongue4x));
            EXPECT_EQ(Var(t, v::tongue1x), c.base) << label;
            EXPECT_EQ(Real(At(t).y), c.y) << label;
        }
        const double f = c.facing, b = c.base;
        EXPECT_EQ(tips, (std::vector<double>{b, b + 4 * f, b + 8 * f, b + 12 * f, b + 16 * f, b + 20 * f, b + 24 * f,
                                             b + 28 * f, b + 32 * f}))
            << label;
        EXPECT_EQ(seg2, (std::vector<double>{b, b + 4 * f, b + 8 * f, b + 8 * f, b + 8 * f, b + 8 * f, b + 8 * f,
                                             b + 8 * f, b + 8 * f}))
            << label;
        EXPECT_EQ(seg4.back(), b + 24 * f) << label;
        EXPECT_EQ(Var(t, v::ready), 1) << label;
        EXPECT_EQ(Real(At(t).alarm[0]), 8) << label;
        Perform(t, kAlarm, 0);
        EXPECT_EQ(Var(t, v::ready), 2) << label;
        std::vector<double> back;
        const Value id = Id(t);
        for (int s = 0; s < 10 && Exists(id); ++s) {
            Perform(t, kStep, kEndStep);
            if (Exists(id)) back.push_back(Var(t, v::t5));
        }
        EXPECT_EQ(back, (std::vector<double>{28, 24, 20, 16, 12, 8, 4, 0})) << label;
        EXPECT_FALSE(Exists(id)) << label;
        EXPECT_EQ(Real(At(m).alarm[1]), 5) << label;
        ClearMount();
    }
}

// What the tip touches, by kind and edible: eaten (gone, the tongue stops and holds it), knocked
// (user event 7: the test enemy dies of it; the tongue goes on), stopped at (left there), passed.
// A kept shell goes in as a kicked one, which the mount's colour powers count as a plain shell
// from the End Step of that same step on: the mouth holds obj_shell by the time the tongue is back.
TEST_F(Tongue, WhatItTouchesByKindAndEdible) {
    const double shell = obj::obj_shell, fire = obj::obj_fendro_fire, held = obj::obj_roundlet_held;
    struct Case {
        const char* object;
        double sprite, edible, colour;
        bool gone, caught;
        double mouthholder, mouthsprite;
        bool swallowed;
    } cases[] = {
        {"obj_enemy_test", kNone, 0, 0, true, true, kNoone, kNoone, true},
        {"obj_enemy_test", kNone, 1, 0, true, false, kNoone, kNoone, false},
        {"obj_enemy_test", kNone, 2, 0, false, false, kNoone, kNoone, false},
        {"obj_enemy_test", kNone, 3, 0, false, false, kNoone, kNoone, false},
        {"obj_enemy_test", kNone, -0.5, 0, true, true, kNoone, kNoone, true},
        {"obj_carried_test", kNone, 0, 0, true, true, kNoone, kNoone, true},
        {"obj_carried_test", kNone, 1, 0, true, true, kNoone, kNoone, true},
        {"obj_carried_test", kNone, 2, 0, false, false, kNoone, kNoone, false},
        {"obj_carried_test", kNone, 3, 0, false, false, kNoone, kNoone, false},
        {"obj_shell_kicked", 1267, 0, 0, true, true, shell, 1267, false},
        {"obj_shell_kicked", 1267, 0, 1, true, true, fire, kNoone, false},
        {"obj_shell_kicked", 1268, 0, 1, true, true, kNoone, kNoone, true},
        {"obj_shell_kicked", 1274, 0, 0, true, true, kNoone, kNoone, true},
        {"obj_shell", 1275, 0, 0, true, true, shell, 1275, false},
        {"obj_shell", 1273, 0, 1, true, true, shell, 1273, false},
        {"obj_shell", 1274, kNone, 0, true, true, kNoone, kNoone, true},
        {"obj_shell", 1275, 1, 0, true, true, shell, 1275, false},
        {"obj_shell", 1275, 2, 0, false, false, kNoone, kNoone, false},
        {"obj_roundlet_held", kNone, 0, 0, true, true, held, 9505, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.object) + " " + std::to_string(&c - cases);
        CInstance* m = Lick(c.colour);
        CInstance* target = Target(c.object, 150, c.sprite, c.edible);
        const double sprite = Real(At(target).sprite_index);
        const Value id = Id(target);
        const Life life = Follow(m);
        EXPECT_EQ(!Exists(id), c.gone) << label;
        EXPECT_EQ(life.hunger, c.caught ? 1 : 0) << label;
        EXPECT_EQ(life.reach < 32, c.caught || c.edible == 2) << label;
        if (c.caught) EXPECT_EQ(life.foodsprite, sprite) << label;
        EXPECT_TRUE(life.finished) << label;
        EXPECT_EQ(Var(m, v::mouthholder), c.mouthholder) << label;
        EXPECT_EQ(Var(m, v::mouthsprite), c.mouthsprite) << label;
        EXPECT_EQ(life.swallowed, c.swallowed) << label;
        if (!c.caught && c.gone) EXPECT_EQ(Count(obj::obj_enemy_dead), 1) << label;
        ClearMount();
    }
}

// An eaten enemy's picture is drawn about its box's centre: the offset is the centre less its x.
TEST_F(Tongue, AnEatenEnemyKeepsItsFrameAndCentre) {
    CInstance* m = Lick();
    CInstance* enemy = Target("obj_enemy_test", 150.25, kNone, 0);
    At(enemy).image_index = 1;
    const double offset = (Real(At(enemy).bbox_left) + Real(At(enemy).bbox_right)) / 2 - Real(At(enemy).x);
    const Value id = Id(enemy);
    for (int s = 0; s < 6 && Exists(id); ++s) world.Step(1);
    CInstance* t = First(obj::obj_tongue);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Var(t, v::foodindex), 1);
    EXPECT_EQ(Var(t, v::foodoffset), offset);
    (void)m;
}

// The other catches, tested on hunger alone: power-ups and feather sprouts are handed over at the
// end and come out of the mount 12 steps after it (alarms 1, 2 and 3 of 5, 5 and 4 steps, each
// set by the one before as it runs, so counting down in that same step); holdables and bricks go
// into the mouth; the holdable that shows sprite 1175 is left alone.
TEST_F(Tongue, PowerUpsHoldablesAndBricks) {
    const double holdable = obj::obj_mount_holdable, brick = obj::obj_brick_throw_th;
    struct Case {
        const char* object;
        double sprite;
        bool caught;
        double mouthholder, mouthsprite, powerup;
    } cases[] = {
        {"obj_mushroom", kNone, true, kNoone, kNoone, double(obj::obj_mushroom)},
        {"obj_feather_sprout", kNone, true, kNoone, kNoone, double(obj::obj_feather_sprout)},
        {"obj_mount_holdable", kNone, true, holdable, 6201, kNoone},
        {"obj_mount_holdable", 1175, false, kNoone, kNoone, kNoone},
        {"obj_brick_throw", kNone, true, brick, 269, kNoone},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.object) + " " + std::to_string(&c - cases);
        CInstance* m = Lick();
        CInstance* target = Target(c.object, 150, c.sprite, kNone);
        const Value id = Id(target);
        const Life life = Follow(m);
        EXPECT_EQ(!Exists(id), c.caught) << label;
        EXPECT_EQ(life.hunger, c.caught ? 1 : 0) << label;
        EXPECT_EQ(life.reach < 32, c.caught) << label;
        EXPECT_EQ(Var(m, v::mouthholder), c.mouthholder) << label;
        EXPECT_EQ(Var(m, v::mouthsprite), c.mouthsprite) << label;
        EXPECT_EQ(Var(m, v::powerup), c.powerup) << label;
        EXPECT_EQ(life.swallowed, c.powerup != kNoone) << label;
        if (c.powerup != kNoone) {
            const int before = Count(int32_t(c.powerup));
            world.Step(11);
            EXPECT_EQ(Count(int32_t(c.powerup)), before) << label;
            Clear({obj::obj_playerparent});  // or the rider would take it at once
            world.Step(1);
            EXPECT_EQ(Count(int32_t(c.powerup)), before + 1) << label;
            EXPECT_EQ(Var(m, v::powerup), kNoone) << label;
        }
        ClearMount();
    }
}

// A melon in the mouth when an enemy is eaten stays there and is loaded with 3 shots, without a
// swallow; the lick ends (licking 0) 9 steps after the tongue is back (alarm 1, then alarm 2).
TEST_F(Tongue, AMelonInTheMouthIsLoadedAndTheLickEndsNineStepsAfter) {
    for (int32_t melon : {obj::obj_watermelon_fire, obj::obj_watermelon_bomb}) {
        CInstance* m = Lick();
        At(m)[v::mouthholder] = melon;
        At(m)[v::ammo] = 0;
        Target("obj_enemy_test", 150, kNone, 0);
        const Life life = Follow(m);
        EXPECT_TRUE(life.finished);
        EXPECT_EQ(Var(m, v::mouthholder), melon);
        EXPECT_EQ(Var(m, v::ammo), 3);
        EXPECT_FALSE(life.swallowed);
        for (int s = 0; s < 8; ++s) {
            world.Step(1);
            EXPECT_EQ(Var(m, v::licking), 1) << s;
        }
        world.Step(1);
        EXPECT_EQ(Var(m, v::licking), 0);
        EXPECT_EQ(Var(m, v::anim), 0);
        ClearMount();
    }
}

// Dismounted, knocked off, the mount gone or the rider gone: the tongue goes at its next End
// Step without a finish, and a mount still there is left with licking and locked cleared.
TEST_F(Tongue, ItGoesAtOnceWhenTheMountIsNotRiddenAnyMore) {
    enum End { kDismounted, kKnocked, kMountGone, kRiderGone };
    for (End end : {kDismounted, kKnocked, kMountGone, kRiderGone}) {
        CInstance* m = Lick();
        const Value mount = Id(m);
        ASSERT_NE(First(obj::obj_tongue), nullptr) << end;
        world.Step(1);
        At(m)[v::locked] = 2;
        if (end == kDismounted) Perform(m, kOther, kDismount);
        if (end == kKnocked) At(m)[v::state] = bi::int64(kRunaway);
        if (end == kMountGone) {
            txl::Instance self{nullptr};
            TXL_WITH(mount) bi::instance_destroy();
        }
        if (end == kRiderGone) Clear({obj::obj_playerparent});
        CInstance* t = First(obj::obj_tongue);
        ASSERT_NE(t, nullptr) << end;
        Perform(t, kStep, kEndStep);
        EXPECT_EQ(First(obj::obj_tongue), nullptr) << end;
        if (Exists(mount)) {
            EXPECT_EQ(Var(m, v::licking), 0) << end;
            EXPECT_EQ(Var(m, v::locked), 0) << end;
            EXPECT_NE(Real(At(m).alarm[1]), 5) << end;
        }
        ClearMount();
    }
}
