// The carried wind-up walker: its wind-down and waking (in the air it waits, in the hands it wakes),
// the player's touch by priority, the release by the keys held, and its burst.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr int kReleased = 12;
constexpr double kOwnSprite = 29001, kWoundDown = 902, kAboutToWake = 903, kCorpsePieces = 901;
constexpr double kPuffSound = 108;  // the spin puff's own

class CarriedWindup : public WalkerWorld {
protected:
    CInstance* Held(double x, double y) { return Walker(x, y, "obj_mechaturtek_held"); }
    static void ClearWindups() {
        Clear({obj::obj_mechaturtek_debris, obj::obj_invincibility});
        ClearAll();
    }
};
}  // namespace

// Left alone on the floor: its own picture at 0.15, about to wake at 0.3 from step 312, and on step
// 432 a walker in its place hops up at -3.
TEST_F(CarriedWindup, LeftAloneItWakesIntoAWalker) {
    Floor();
    CInstance* h = Held(100, kFloor - 16);
    const Value id = Id(h);
    EXPECT_EQ(Real(At(h).sprite_index), kOwnSprite);
    EXPECT_NEAR(Real(At(h).image_speed), 0.15, 1e-6);
    world.Step(311);
    EXPECT_EQ(Real(At(h).sprite_index), kOwnSprite);
    world.Step(1);
    EXPECT_EQ(Real(At(h).sprite_index), kAboutToWake);
    EXPECT_NEAR(Real(At(h).image_speed), 0.3, 1e-6);
    world.Step(119);
    EXPECT_TRUE(Exists(id));
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    CInstance* w = First(obj::obj_mechaturtek);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Real(At(w).x), 100);
    EXPECT_EQ(Real(At(w).vspeed), -3);
    ClearWindups();
}

// Waking in the air waits for the ground, looking every step; carried, it wakes in the hands,
// which it leaves empty.
TEST_F(CarriedWindup, ItWakesOnTheGroundOrInTheHands) {
    CInstance* h = Held(100, 100);
    At(h).gravity = 0.2;
    Perform(h, kAlarm, 1);
    EXPECT_TRUE(Exists(Id(h)));
    EXPECT_EQ(Real(At(h).alarm[1]), 1);
    At(h).gravity = 0;
    Perform(h, kAlarm, 1);
    EXPECT_FALSE(Exists(Id(h)));
    EXPECT_EQ(Count(obj::obj_mechaturtek), 1);
    ClearWindups();

    CInstance* p = Player(40, kFloor);
    h = Held(50, kFloor - 20);
    At(p)[v::holding] = 1;
    At(h)[v::held] = 1;
    Perform(h, kAlarm, 1);
    EXPECT_EQ(Var(p, v::holding), 0);
    EXPECT_EQ(Count(obj::obj_mechaturtek), 1);
}

// The touch it shares with the stunned bomb, by what it leaves of this walker: the slide bursts it
// (the chain's pay and sounds, none for a fractional step), a spin stomp leaves no pieces, a kick
// winds it down afresh on frame 1 and sends it away from the player (level: not sideways), a
// pick-up or a touch while rising fast or carried leaves its wind-down running.
TEST_F(CarriedWindup, WhatThePlayersTouchLeaves) {
    enum Touch { kSlide, kSpin, kSide };
    struct Case {
        const char* name;
        Touch touch;
        double combo, playerX, rise;
        bool carry, held;
        double pieces, alarm, sprite, hspeed;
        std::vector<double> pays, sounds;
    } cases[] = {
        {"slide 0", kSlide, 0, 80, 0, false, false, 5, 0, 0, 0, {2}, {73}},
        {"slide 7", kSlide, 7, 80, 0, false, false, 5, 0, 0, 0, {9}, {7, 79}},
        {"slide 2.5", kSlide, 2.5, 80, 0, false, false, 5, 0, 0, 0, {}, {}},
        {"spin", kSpin, 0, 100, 0, false, false, 0, 0, 0, 0, {2}, {kPuffSound}},
        {"kick from the left", kSide, 0, 80, 0, false, false, 0, 432, kWoundDown, 2.9, {}, {72}},
        {"kick from the right", kSide, 0, 120, 0, false, false, 0, 432, kWoundDown, -2.9, {}, {72}},
        {"kick level", kSide, 0, 100, 0, false, false, 0, 432, kWoundDown, 0, {}, {72}},
        {"pick-up", kSide, 0, 80, 0, true, false, 0, 7, kOwnSprite, 0, {}, {}},
        {"rising fast", kSide, 0, 80, -2, false, false, 0, 7, kOwnSprite, 0, {}, {}},
        {"carried", kSide, 0, 80, 0, false, true, 0, 7, kOwnSprite, 0, {}, {}},
    };
    for (const Case& c : cases) {
        Sounds sounds;
        CInstance* p = Player(c.playerX, 100);
        CInstance* h = Held(100, 100);
        const Value id = Id(h);
        txl::Instance player = At(p);
        player[v::sliding] = c.touch == kSlide ? 1 : 0;
        player[v::jumpstyle] = c.touch == kSpin ? 1 : 0;
        player[v::hitcombo] = c.combo;
        player.hspeed = 2;
        player.vspeed = 2;
        player.y = c.touch == kSpin ? 103 : 107;  // feet on row 102 (on its top) or 106 (beside it)
        At(h).vspeed = c.rise;
        At(h).yprevious = 100;
        At(h).alarm[1] = 7;
        if (c.held) At(h)[v::held] = 1;
        Hold(kCarryKey, c.carry);
        Run(h, kCollision, obj::obj_playerparent, p);
        const std::string label = c.name;
        EXPECT_EQ(PaySteps(), c.pays) << label;
        EXPECT_EQ(sounds.Played(), c.sounds) << label;
        EXPECT_EQ(Var(p, v::hurts), 0) << label;
        EXPECT_EQ(Count(obj::obj_mechaturtek_debris), c.pieces) << label;
        for (CInstance* piece : All(obj::obj_mechaturtek_debris))
            EXPECT_EQ(Real(At(piece).sprite_index), kCorpsePieces) << label;
        if (c.touch != kSide) {
            EXPECT_FALSE(Exists(id)) << label;
        } else {
            EXPECT_EQ(Real(At(h).alarm[1]), c.alarm) << label;
            EXPECT_EQ(Real(At(h).sprite_index), c.sprite) << label;
            EXPECT_NEAR(Real(At(h).hspeed), c.hspeed, 1e-5) << label;
            EXPECT_EQ(Var(h, v::held), c.carry || c.held ? 1 : 0) << label;
            if (c.sprite == kWoundDown) {
                EXPECT_EQ(Real(At(h).image_index), 1) << label;
                EXPECT_EQ(Real(At(h).alarm[0]), 312) << label;
                EXPECT_EQ(Var(p, v::kicks), 1) << label;
            }
        }
        ClearWindups();
    }
}

// Let go: crushed in a wall (100 points and five pieces); up throws it (two thirds of the player's
// run, a pixel up, -7 or -3.5 with its top in water); down sets it down the way the player faces;
// else a kick away from the player; level with a turning player, the kick goes the way the player
// now faces. All but the crush leave it wound down on frame 2 with both alarms rearmed.
TEST_F(CarriedWindup, TheReleaseByTheKeysHeld) {
    enum Key { kNone, kUp, kDown };
    enum Where { kOpen, kInWall, kInWater };
    struct Case {
        const char* name;
        Key key;
        Where where;
        double playerX, playerHspeed, facing, turning;
        double hspeed, vspeed, y, imageXscale;
        std::vector<double> sounds;
    } cases[] = {
        {"crushed", kUp, kInWall, 80, 3, 1, 0, 0, 0, 100, 1, {72}},
        {"up", kUp, kOpen, 80, 3, 1, 0, 2, -7, 99, 1, {72}},
        {"up in water", kUp, kInWater, 80, 3, 1, 0, 2, -3.5, 99, 1, {72}},
        {"down facing left", kDown, kOpen, 120, 3, -1, 0, -0.5, 1.5, 100, 1, {}},
        {"kick from the left", kNone, kOpen, 80, 0, 1, 0, 2.4, -2, 100, 1, {72}},
        {"kick from the right", kNone, kOpen, 120, 2, -1, 0, -2.9, -2, 100, -1, {72}},
        {"level, turning left", kNone, kOpen, 100, 2, -1, 1, -2.9, -2, 100, -1, {72}},
        {"level, turning right", kNone, kOpen, 100, 0, 1, 1, 2.4, -2, 100, 1, {72}},
        {"level, not turning", kNone, kOpen, 100, 0, -1, 0, 0, -2, 100, 1, {72}},
    };
    for (const Case& c : cases) {
        CInstance* p = Player(c.playerX, 100);
        At(p).hspeed = c.playerHspeed;
        At(p)[v::xscale] = c.facing;
        At(p)[v::turnnow] = c.turning;
        if (c.where == kInWall) Block("obj_solid", 104, 90, 16, 16);
        if (c.where == kInWater) Block("obj_swim", 60, 60, 100, 100);
        CInstance* h = Held(100, 100);
        const Value id = Id(h);
        At(h).vspeed = 1.5;
        At(h).alarm[0] = 5;
        At(h).alarm[1] = 7;
        Hold(kUpKey, c.key == kUp);
        Hold(kDownKey, c.key == kDown);
        Sounds sounds;
        Perform(h, kOther, kReleased);
        const std::string label = c.name;
        EXPECT_EQ(sounds.Played(), c.sounds) << label;
        if (c.where == kInWall) {
            EXPECT_FALSE(Exists(id)) << label;
            EXPECT_EQ(PaySteps(), std::vector<double>{1}) << label;
            EXPECT_EQ(Count(obj::obj_mechaturtek_debris), 5) << label;
        } else {
            EXPECT_NEAR(Real(At(h).hspeed), c.hspeed, 1e-5) << label;
            EXPECT_NEAR(Real(At(h).vspeed), c.vspeed, 1e-5) << label;
            EXPECT_EQ(Real(At(h).y), c.y) << label;
            EXPECT_EQ(Real(At(h).image_xscale), c.imageXscale) << label;
            EXPECT_EQ(Real(At(h).sprite_index), kWoundDown) << label;
            EXPECT_EQ(Real(At(h).image_index), 2) << label;
            EXPECT_EQ(Real(At(h).alarm[0]), 312) << label;
            EXPECT_EQ(Real(At(h).alarm[1]), 432) << label;
            EXPECT_EQ(Var(h, v::swimming), c.where == kInWater ? 1 : 0) << label;
            EXPECT_EQ(Count(obj::obj_spinthump), c.sounds.empty() ? 0 : 1) << label;
        }
        ClearWindups();
    }
}

// The wound-down picture rests on frame 2 at its end; the about-to-wake one loops on.
TEST_F(CarriedWindup, TheWoundDownPictureRests) {
    for (const double sprite : {kWoundDown, kAboutToWake}) {
        CInstance* h = Held(100, 100);
        At(h).sprite_index = sprite;
        At(h).image_speed = 0.3;
        At(h).image_index = 0;
        Perform(h, kOther, kAnimationEnd);
        EXPECT_NEAR(Real(At(h).image_speed), sprite == kWoundDown ? 0 : 0.3, 1e-6) << sprite;
        EXPECT_EQ(Real(At(h).image_index), sprite == kWoundDown ? 2 : 0) << sprite;
        ClearWindups();
    }
}

// Knocked out (a bumped block, the spin attack, a stomp object) it bursts as when killed.
TEST_F(CarriedWindup, AKnockOutBurstsIt) {
    CInstance* h = Held(100, 100);
    Perform(h, kOther, kKnocked);
    EXPECT_FALSE(Exists(Id(h)));
    EXPECT_EQ(Count(obj::obj_mechaturtek_debris), 5);
    ClearWindups();
}
