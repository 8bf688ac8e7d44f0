// The winged shell walkers: their flags, the wing drawn behind the body (their stomp is in
// Winged_Hoppers_test.cpp's table), the turn and its end, the wing puffs, the corpses of a kill and of a
// burn thrown by the attacker, the blue one's circle, the green one's drift and bob, and the red
// ones' patrols.
#include "EnemiesWorld.h"

#include <algorithm>
#include <cmath>

using namespace enemies_test;

namespace {
constexpr double kWing = 638, kWingPuff = 1543;
constexpr double kBlueFly = 621, kBlueTurn = 622, kRedFly = 634, kRedTurn = 635, kGreenFly = 629, kGreenTurn = 637;

class WingedShells : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_enemy_dead});
        EnemiesWorld::TearDown();
    }
    CInstance* Winged(const char* object, double x = 100, double y = 100) {
        return world.Create(float(x), float(y), object);
    }
    static double CentreX(CInstance* i) { return (Real(At(i).bbox_left) + Real(At(i).bbox_right)) / 2; }
    static std::vector<CInstance*> Corpses() { return All(obj::obj_enemy_dead); }
};

struct Member {
    const char* object;
    double flySprite, corpse, secondCorpse, dir;
};
constexpr Member kMembers[] = {{"obj_paraturtek_blue", kBlueFly, 620, 156, 1},
                               {"obj_paraturtek_fly", kGreenFly, 628, 166, -1},
                               {"obj_paraturtek_red_hor", kRedFly, 632, 167, -1},
                               {"obj_paraturtek_red", kRedFly, 632, 167, -1}};
}  // namespace

// Killed by anything, stomped plainly, eaten as a shell; its corpses, its way, its body's speed
// and the first decision two steps on; facing left as the parent gives it.
TEST_F(WingedShells, CreateGivesTheFlagsAndCorpses) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.object);
        CInstance* e = Winged(m.object);
        EXPECT_EQ(Var(e, v::vulnerable), 0);
        EXPECT_EQ(Var(e, v::stomp), 0);
        EXPECT_EQ(Var(e, v::edible), 1);
        EXPECT_EQ(Var(e, v::deathsprite), m.corpse);
        EXPECT_EQ(Var(e, v::deathsprite_alt), m.secondCorpse);
        EXPECT_EQ(Var(e, v::dir), m.dir);
        EXPECT_EQ(Var(e, v::anim), 0);
        EXPECT_EQ(Var(e, v::xscale), -1);
        EXPECT_NEAR(Real(At(e).image_speed), 0.15, 1e-6);
        EXPECT_EQ(Real(At(e).alarm[10]), 2);
        EXPECT_EQ(Real(At(e).sprite_index), m.flySprite);
        ClearAll();
    }
}

// The wing first, then the body's current frame, both at the rounded place a pixel low and
// mirrored by the facing; the wing counts 0.15 a drawn frame whatever the body's speed.
TEST_F(WingedShells, TheWingIsDrawnBehindTheBody) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.object);
        CInstance* e = Winged(m.object, 100.6f, 99.4f);
        At(e)[v::xscale] = 1;
        At(e).image_speed = 1;
        Drawn(e);
        const auto calls = Drawn(e);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(Real(calls[0][0]), kWing);
        EXPECT_NEAR(Real(calls[0][1]), 0.3, 1e-9);
        EXPECT_EQ(Real(calls[1][0]), m.flySprite);
        EXPECT_EQ(Real(calls[1][1]), -1);
        for (const auto& call : calls) {
            EXPECT_EQ(Real(call[2]), 101);
            EXPECT_EQ(Real(call[3]), 100);
            EXPECT_EQ(Real(call[4]), 1);
            EXPECT_EQ(Real(call[5]), 1);
        }
        ClearAll();
    }
}

// The green one has no drift until its first decision, so a stomp in its first step leaves a
// still walker.
TEST_F(WingedShells, TheGreenOneStompedBeforeItsFirstDecisionLeavesAStillWalker) {
    Player(300);
    CInstance* e = Winged("obj_paraturtek_fly");
    world.Step(1);
    EXPECT_EQ(Var(e, v::xscale), 0);
    Perform(e, kOther, kStomped);
    ASSERT_EQ(Count(obj::obj_turtek), 1);
    EXPECT_EQ(Real(At(First(obj::obj_turtek)).hspeed), 0);
}

// At the End Step a facing that has to change flips and the turn plays from frame 0, a turn
// already playing restarted; the turn's end gives back the flying body at its speed. The green
// one has no end to its turn: its turn just loops.
TEST_F(WingedShells, AReversalPlaysTheTurnAndItsEndGivesTheBodyBack) {
    struct Case {
        const char* object;
        double turnSprite, flySprite, flySpeed;
        bool byVspeed;
    } const cases[] = {{"obj_paraturtek_red_hor", kRedTurn, kRedFly, 1, false},
                       {"obj_paraturtek_red", kRedTurn, kRedFly, 1, true},
                       {"obj_paraturtek_fly", kGreenTurn, kGreenTurn, 0.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* e = Winged(c.object);
        const auto speed = [&](double s) {
            if (c.byVspeed) At(e).vspeed = s;
            else At(e).hspeed = s;
        };
        const double placed = Real(At(e).sprite_index);
        speed(0);
        Perform(e, kStep, 2);
        EXPECT_EQ(Real(At(e).sprite_index), placed);  // no way to face: nothing
        EXPECT_EQ(Var(e, v::xscale), -1);
        speed(1);
        Perform(e, kStep, 2);
        EXPECT_EQ(Real(At(e).sprite_index), c.turnSprite);
        EXPECT_EQ(Var(e, v::xscale), 1);
        EXPECT_NEAR(Real(At(e).image_speed), 0.3, 1e-6);
        At(e).image_index = 1.5;
        Perform(e, kStep, 2);
        EXPECT_EQ(Real(At(e).image_index), 1.5);  // already facing that way
        speed(-1);
        Perform(e, kStep, 2);
        EXPECT_EQ(Real(At(e).image_index), 0);
        EXPECT_EQ(Var(e, v::xscale), -1);
        Perform(e, kOther, kAnimationEnd);
        EXPECT_EQ(Real(At(e).sprite_index), c.flySprite);
        EXPECT_NEAR(Real(At(e).image_speed), c.flySpeed, 1e-6);
        ClearAll();
    }
}

// The blue one faces the line through its centre: the turn plays as it crosses the bottom, and
// its end gives back the flying body at 0.15.
TEST_F(WingedShells, TheBlueOneTurnsAsItCrossesItsCentreLine) {
    Player(300);
    CInstance* e = Winged("obj_paraturtek_blue", 200, 100);
    world.Step(91);  // angle 90 used: straight below, still facing left
    EXPECT_EQ(Var(e, v::xscale), -1);
    EXPECT_EQ(Real(At(e).sprite_index), kBlueFly);
    world.Step(1);  // now left of the line
    EXPECT_EQ(Var(e, v::xscale), 1);
    EXPECT_EQ(Real(At(e).sprite_index), kBlueTurn);
    Perform(e, kOther, kAnimationEnd);
    EXPECT_EQ(Real(At(e).sprite_index), kBlueFly);
    EXPECT_NEAR(Real(At(e).image_speed), 0.15, 1e-6);
}

// Once turned the green one keeps showing its turn, looping, for lack of an end to it.
TEST_F(WingedShells, TheGreenOneKeepsShowingItsTurn) {
    Player(300);
    CInstance* e = Winged("obj_paraturtek_fly");
    world.Step(2);
    ASSERT_EQ(Real(At(e).hspeed), 0.5);
    world.Create(110, 116, "obj_enemy_test");  // overlapping on its right
    world.Step(1);
    EXPECT_EQ(Real(At(e).hspeed), -0.5);
    EXPECT_EQ(Var(e, v::xscale), -1);
    EXPECT_EQ(Real(At(e).sprite_index), kGreenTurn);
    Clear({obj::obj_enemy_test});
    world.Step(30);  // three frames at 0.3: the turn has ended more than once
    EXPECT_EQ(Real(At(e).sprite_index), kGreenTurn);
    EXPECT_EQ(Real(At(e).hspeed), -0.5);
}

// A hit: a puff of its own, then the kill's (two at the higher graphics levels, none below), and
// the corpses: the parent's one for the blue and green ones, two for the red ones. Burnt, the blue
// one puffs grey before the parent's grey corpse.
TEST_F(WingedShells, AHitPuffsTwiceAndLeavesItsCorpses) {
    CInstance* spinner = Block("obj_spinner", 40, 84, 16, 16);
    for (double graphics : {2.0, 1.0}) {
        for (const Member& m : kMembers) {
            SCOPED_TRACE(std::string(m.object) + " " + std::to_string(graphics));
            G[v::graphiclevel] = graphics;
            const bool red = std::string(m.object).find("red") != std::string::npos;
            CInstance* e = Winged(m.object);
            Run(e, kOther, kKnocked, spinner);
            EXPECT_FALSE(Exists(Id(e)));
            EXPECT_EQ(SmokeSprites().size(), graphics >= 2 ? 2u : 0u);
            ASSERT_EQ(Corpses().size(), red ? 2u : 1u);
            EXPECT_EQ(Real(At(Corpses()[0]).sprite_index), m.corpse);
            if (red) EXPECT_EQ(Real(At(Corpses()[1]).sprite_index), m.secondCorpse);
            Clear({obj::obj_enemy_dead, obj::obj_smoke});
        }
    }
    G[v::graphiclevel] = 2;
    CInstance* blue = Winged("obj_paraturtek_blue");
    Run(blue, kOther, kFire, spinner);
    ASSERT_EQ(Count(obj::obj_smoke), 1);
    EXPECT_EQ(Real(At(First(obj::obj_smoke)).image_blend), kGrey);
    ASSERT_EQ(Corpses().size(), 1u);
    EXPECT_EQ(Real(At(Corpses()[0]).image_blend), kGrey);
}

// How the corpses fly, by attacker: the spinner and block objects themselves (not their children)
// throw high, half a push away from their centre; any other attacker at rest pushes them away, a
// moving one its own way; the player object itself only when sliding, at its speed. The second
// corpse of a kill goes twice as fast sideways; water lowers the throw; equal centres set no
// sideways speed. A burn throws its one corpse as a kill throws the first.
TEST_F(WingedShells, TheCorpsesAreThrownByTheAttacker) {
    struct Case {
        const char* attacker;
        double ax, ahspeed;
        bool water, sliding;
        double hspeed, vspeed;  // the first corpse's; the second's hspeed is twice it
    } const cases[] = {
        {"obj_spinner", 40, 0, false, false, 0.5, -5},
        {"obj_spinner", 40, 0, true, false, 0.5, -3},
        {"obj_spinner", -1, 0, false, false, 0, -5},  // -1: on the enemy's centre
        {"obj_spinner_child", 40, 0, false, false, 1, -3},
        {"obj_blockparent", 160, 0, false, false, -0.5, -5},
        {"obj_bump_probe", 160, 0, false, false, -1, -3},
        {"obj_actor_test", -1, 0, false, false, 0, -3},
        {"obj_actor_test", 40, -2, false, false, -1, -3},
        {"obj_actor_test", 160, 3, true, false, 1, -1.5},
        {"obj_playerparent", 40, 2, false, true, 2, -3},
        {"obj_playerparent", 40, 2, false, false, 0, -3},
        {"obj_walker_player", 40, 2, false, true, 1, -3},
    };
    for (const Case& c : cases) {
        const std::pair<const char*, bool> beaten[] = {{"obj_paraturtek_red_hor", true},
                                                        {"obj_paraturtek_fly", false},
                                                        {"obj_paraturtek", true},
                                                        {"obj_paraturtek", false}};
        for (const auto& [object, killed] : beaten) {
            SCOPED_TRACE(std::string(object) + (killed ? " killed" : " burnt") + " by " + c.attacker + " at " + std::to_string(c.ax) + " moving " +
                         std::to_string(c.ahspeed) + (c.water ? " in water" : ""));
            if (c.water) Block("obj_swim", 0, 0, 320, 240);
            CInstance* e = Winged(object);
            At(e)[v::xscale] = 1;
            At(e).image_index = 1;
            CInstance* attacker = world.Create(float(c.ax < 0 ? 100 : c.ax), 100, c.attacker);
            if (c.ax < 0) At(attacker).x = Real(At(attacker).x) + CentreX(e) - CentreX(attacker);
            ASSERT_EQ(CentreX(attacker) < CentreX(e), c.ax >= 0 && c.ax < 100);
            At(attacker).hspeed = c.ahspeed;
            At(attacker)[v::sliding] = c.sliding;
            Run(e, kOther, killed ? kKilled : kFire, attacker);
            EXPECT_FALSE(Exists(Id(e)));
            const std::vector<CInstance*> corpses = Corpses();
            ASSERT_EQ(corpses.size(), killed ? 2u : 1u);
            for (size_t k = 0; k < corpses.size(); ++k) {
                const txl::Instance dead = At(corpses[k]);
                EXPECT_EQ(Real(dead.hspeed), c.hspeed * (k == 1 && c.attacker != std::string("obj_playerparent") ? 2 : 1))
                    << k;
                EXPECT_EQ(Real(dead.vspeed), c.vspeed) << k;
                EXPECT_EQ(Real(dead.x), 99.5) << k;  // round(92 + 107) / 2
                EXPECT_EQ(Real(dead.image_index), 1) << k;
                EXPECT_EQ(Real(dead.image_xscale), 1) << k;
                EXPECT_EQ(Real(dead.image_blend) == kGrey, !killed) << k;
                EXPECT_EQ(Real(dead.alarm[1]), killed ? -1 : 2) << k;
            }
            ClearAll();
        }
    }
}

// The blue one circles 40 pixels about its placed point at a degree a step, placed from the angle
// before it moves on: clockwise with the first player level with it (it is at 240 when it decides)
// or to its right, the other way with none or a player to its left; it never gets a speed of its own.
TEST_F(WingedShells, TheBlueOneCirclesItsPlacedPoint) {
    struct Case {
        bool player;
        double px;
        int steps;
        double dx, dy;
    } const cases[] = {
        {true, 240, 1, 40, 0},     {true, 240, 91, 0, 40},    {true, 300, 181, -40, 0},
        {true, 300, 271, 0, -40},  {false, 0, 93, 0, -40},    {true, 100, 183, -40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " " + std::to_string(c.px) + " " + std::to_string(c.steps));
        if (c.player) Player(c.px);
        CInstance* e = Winged("obj_paraturtek_blue", 200, 100);
        world.Step(c.steps);
        EXPECT_NEAR(Real(At(e).x), 200 + c.dx, 1e-4);
        EXPECT_NEAR(Real(At(e).y), 100 + c.dy, 1e-4);
        EXPECT_EQ(Real(At(e).hspeed), 0);
        EXPECT_EQ(Real(At(e).vspeed), 0);
        ClearAll();
    }
}

// Clockwise its angle is brought back into 1..360; the other way it runs on below 0.
TEST_F(WingedShells, TheBlueOnesAngleWrapsOnlyAbove360) {
    for (const auto& [dir, from, to] : {std::tuple{1.0, 360.0, 1.0}, {1.0, 359.0, 360.0}, {-1.0, 0.0, -1.0}}) {
        CInstance* e = Winged("obj_paraturtek_blue", 200, 100);
        At(e)[v::dir] = dir;
        At(e)[v::angle] = from;
        Perform(e, kStep, 0);
        EXPECT_EQ(Var(e, v::angle), to) << from;
        EXPECT_NEAR(Real(At(e).x), 200 + 40 * std::cos(from * M_PI / 180), 1e-4) << from;
        ClearAll();
    }
}

// The green one drifts at half a pixel a step toward the first player (right when level with it,
// left with none), never stopped by its own events, and bobs about 5 pixels either side of its
// placed height, never settling.
TEST_F(WingedShells, TheGreenOneDriftsTowardThePlayerAndBobs) {
    for (const Towards& t : kTowardsFirstPlayer) {
        SCOPED_TRACE(std::to_string(t.player) + " " + std::to_string(t.offset));
        if (t.player) Player(100 + t.offset);
        CInstance* e = Winged("obj_paraturtek_fly");
        world.Step(2);
        EXPECT_EQ(Real(At(e).hspeed), 0.5 * t.dir);
        EXPECT_EQ(Real(At(e).vspeed), 0.5);
        double low = 100, high = 100;
        for (int s = 0; s < 200; ++s) {
            world.Step(1);
            low = std::min(low, Real(At(e).y));
            high = std::max(high, Real(At(e).y));
        }
        EXPECT_NEAR(Real(At(e).x), 100 + 0.5 * t.dir * 201, 1e-3);
        EXPECT_EQ(Var(e, v::xscale), t.dir);
        EXPECT_GT(high - 100, 4.5);
        EXPECT_LT(high - 100, 6);
        EXPECT_GT(100 - low, 4.5);
        EXPECT_LT(100 - low, 6);
        ClearAll();
    }
}

// Before the first decision the patrol already heads the creation's way (-0.02); the sideways one
// then goes toward the first player's x and bobs, the upright one toward its height (down when
// level) and faces that way at once.
TEST_F(WingedShells, TheRedOnesStartTowardThePlayer) {
    struct Case {
        bool player;
        double px, py;
        double horDir, upDir;
    } const cases[] = {{false, 0, 0, -1, -1}, {true, 100, 100, 1, 1}, {true, 50, 150, -1, 1}, {true, 150, 50, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " " + std::to_string(c.px) + "," + std::to_string(c.py));
        if (c.player) Player(c.px, c.py);
        CInstance* across = Winged("obj_paraturtek_red_hor");
        CInstance* upright = Winged("obj_paraturtek_red");
        world.Step(1);
        EXPECT_NEAR(Real(At(across).hspeed), -0.02, 1e-9);
        EXPECT_NEAR(Real(At(upright).vspeed), -0.02, 1e-9);
        world.Step(1);
        EXPECT_EQ(Var(across, v::dir), c.horDir);
        EXPECT_NEAR(Real(At(across).vspeed), 0.5, 1e-9);  // the bob starts level with its place
        EXPECT_EQ(Var(upright, v::dir), c.upDir);
        EXPECT_EQ(Var(upright, v::xscale), c.upDir);
        EXPECT_EQ(Real(At(upright).hspeed), 0);
        ClearAll();
    }
}

// The patrol swings about 65 pixels either side of its start, no faster than 1.02, turning at
// each end; the upright one faces right going down and left going up.
TEST_F(WingedShells, TheRedOnesSwingToAndFro) {
    for (const char* object : {"obj_paraturtek_red_hor", "obj_paraturtek_red"}) {
        SCOPED_TRACE(object);
        const bool across = std::string(object) == "obj_paraturtek_red_hor";
        CInstance* e = Winged(object, 200, 120);
        double low = 0, high = 0, fastest = 0;
        int turns = 0;
        for (int s = 0; s < 800; ++s) {
            const double facing = Var(e, v::xscale);
            world.Step(1);
            const double p = across ? Real(At(e).x) - 200 : Real(At(e).y) - 120;
            const double speed = across ? Real(At(e).hspeed) : Real(At(e).vspeed);
            low = std::min(low, p), high = std::max(high, p), fastest = std::max(fastest, std::abs(speed));
            if (Var(e, v::xscale) != facing) {
                ++turns;
                EXPECT_EQ(Real(At(e).sprite_index), kRedTurn);
                EXPECT_EQ(Var(e, v::xscale), speed > 0 ? 1 : -1);
            }
        }
        EXPECT_NEAR(fastest, 1.02, 1e-6);
        EXPECT_GT(high, 60);
        EXPECT_LT(high, 70);
        EXPECT_LT(low, -60);
        EXPECT_GT(low, -70);
        EXPECT_GE(turns, 4);
        if (across) {
            EXPECT_GT(Real(At(e).y), 120 - 6);
            EXPECT_LT(Real(At(e).y), 120 + 6);
        }
        ClearAll();
    }
}
// The corpses stand at the sum of the box's sides halved: this runner keeps boxes on whole
// pixels, so an odd sum leaves a half (100..115: 107.5) and an even one none (101..115: 108).
TEST_F(WingedShells, TheCorpsesStandAtTheBoxSidesHalved) {
    struct Case {
        double x, xscale, corpseX;
    } const cases[] = {{108, 1, 107.5}, {108.4, 0.95, 108}};
    for (const Case& c : cases) {
        CInstance* e = Winged("obj_paraturtek_red", c.x);
        At(e).image_xscale = c.xscale;
        SCOPED_TRACE(std::to_string(Real(At(e).bbox_left)) + ".." + std::to_string(Real(At(e).bbox_right)));
        Perform(e, kOther, kKilled);
        ASSERT_EQ(Corpses().size(), 2u);
        for (CInstance* dead : Corpses()) EXPECT_EQ(Real(At(dead).x), c.corpseX);
        ClearAll();
    }
}
