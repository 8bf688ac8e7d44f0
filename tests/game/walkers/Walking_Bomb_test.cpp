// The walking bombs: the walking bomb, the cannon-fired one and the parachute one. Their stomp and
// knock into the stunned bomb, lava, a kill, the cannon bomb's aim and fuse.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
class WalkingBomb : public WalkerWorld {
protected:
    static void ClearBombs() {
        Clear({obj::obj_explosion, obj::obj_explosion_stars, obj::obj_lava});
        ClearAll();
    }
};
const char* const kBombs[] = {"obj_fusebo", "obj_fusebo_cannon", "obj_fusebo_parachute"};
bool IsCannon(const std::string& bomb) { return bomb == "obj_fusebo_cannon"; }
}  // namespace

// Each walking bomb's start: an enemy that projectiles do not kill, stompable, edible, off two steps
// in; the corpse sprite by kind.
TEST_F(WalkingBomb, ItsStart) {
    for (const char* bomb : kBombs) {
        CInstance* b = Walker(100, 100, bomb);
        EXPECT_EQ(Var(b, v::vulnerable), 1) << bomb;
        EXPECT_EQ(Var(b, v::stomp), 0) << bomb;
        EXPECT_EQ(Var(b, v::edible), 1) << bomb;
        EXPECT_EQ(Var(b, v::deathsprite), IsCannon(bomb) ? 224 : 227) << bomb;
        EXPECT_EQ(Real(At(b).alarm[10]), 2) << bomb;
        ClearBombs();
    }
}

// Stomped, a stunned bomb lies where it walked, facing its way, with the whole fuse; the cannon
// bomb's is of its look, frozen on frame 0. A parachute bomb stomped in the air is one at once.
TEST_F(WalkingBomb, AStompMakesAStunnedBomb) {
    struct Case {
        const char* bomb;
        double xscale;
        double sprite, corpse, imageSpeed;
    } cases[] = {
        {"obj_fusebo", 1, 229, 227, 0.15},
        {"obj_fusebo", -1, 229, 227, 0.15},
        {"obj_fusebo_cannon", 1, 226, 224, 0},
        {"obj_fusebo_parachute", -1, 229, 227, 0.15},
    };
    for (const Case& c : cases) {
        CInstance* b = Walker(100, 60, c.bomb);
        const Value id = Id(b);
        At(b)[v::xscale] = c.xscale;
        At(b).image_index = 1;
        Perform(b, kOther, kStomped);
        const std::string label = std::string(c.bomb) + " " + std::to_string(c.xscale);
        EXPECT_FALSE(Exists(id)) << label;
        CInstance* s = First(obj::obj_fusebo_held);
        ASSERT_NE(s, nullptr) << label;
        EXPECT_EQ(Real(At(s).x), 100) << label;
        EXPECT_EQ(Real(At(s).y), 60) << label;
        EXPECT_EQ(Var(s, v::dir), c.xscale) << label;
        EXPECT_EQ(Real(At(s).sprite_index), c.sprite) << label;
        EXPECT_EQ(Var(s, v::deathsprite), c.corpse) << label;
        EXPECT_NEAR(Real(At(s).image_speed), c.imageSpeed, 1e-6) << label;
        if (c.imageSpeed == 0) EXPECT_EQ(Real(At(s).image_index), 0) << label;
        EXPECT_EQ(Real(At(s).alarm[0]), 312) << label;
        EXPECT_EQ(Real(At(s).alarm[1]), 432) << label;
        EXPECT_EQ(Count(obj::obj_enemyparent), 0) << label;  // the bomb of any kind gone
        ClearBombs();
    }
}

// Knocked, the stunned bomb flips at the box's centre (each sum rounded, then halved) two pixels
// up, thrown at -5 and half a pixel a step away from the hitter, right on a tie; on the tongue it
// stays put. The bomb at (100, 100): box 92..107, centre 99.5.
TEST_F(WalkingBomb, AKnockThrowsAStunnedBomb) {
    struct Case {
        const char* bomb;
        double hitterX;
        bool tongue;
        double hspeed, vspeed;
    } cases[] = {
        {"obj_fusebo", 80, false, 0.5, -5},           {"obj_fusebo", 120, false, -0.5, -5},
        {"obj_fusebo", 100, false, 0.5, -5},          {"obj_fusebo", 120, true, 0, 0},
        {"obj_fusebo_cannon", 120, false, -0.5, -5},  {"obj_fusebo_cannon", 100, true, 0, 0},
        {"obj_fusebo_parachute", 100, false, 0.5, -5},
    };
    for (const Case& c : cases) {
        CInstance* hitter = Actor(c.hitterX, 100);
        if (c.tongue) Block("obj_tongue", 104, 104, 16, 4);
        CInstance* b = Walker(100, 100, c.bomb);
        const Value id = Id(b);
        At(b)[v::xscale] = 1;
        Run(b, kOther, kKnocked, hitter);
        const std::string label =
            std::string(c.bomb) + " " + std::to_string(c.hitterX) + " " + std::to_string(c.tongue);
        EXPECT_FALSE(Exists(id)) << label;
        CInstance* s = First(obj::obj_fusebo_held);
        ASSERT_NE(s, nullptr) << label;
        EXPECT_EQ(Value(At(b)[v::imdead]), Id(s)) << label;
        EXPECT_EQ(Real(At(s).x), 99.5) << label;
        EXPECT_EQ(Real(At(s).y), 98) << label;
        EXPECT_EQ(Var(s, v::dir), 1) << label;
        EXPECT_NEAR(Real(At(s).hspeed), c.hspeed, 1e-5) << label;
        EXPECT_NEAR(Real(At(s).vspeed), c.vspeed, 1e-5) << label;
        EXPECT_EQ(Real(At(s).sprite_index), IsCannon(c.bomb) ? 226 : 229) << label;
        EXPECT_EQ(Var(s, v::deathsprite), IsCannon(c.bomb) ? 224 : 227) << label;
        ClearBombs();
    }
}

// Touching lava, each of them blows up where it is. In play only the cannon bomb, which runs no
// inherited step, gets to its lava contact: the others run the physics parent's step first, whose
// own lava test ends an actor in a puff before the step's collisions.
TEST_F(WalkingBomb, LavaBlowsItUp) {
    for (const char* bomb : kBombs) {
        CInstance* lava = Block("obj_lava", 80, 110, 48, 16);
        CInstance* b = Walker(100, 100, bomb);
        const Value id = Id(b);
        Run(b, kCollision, obj::obj_lava, lava);
        EXPECT_FALSE(Exists(id)) << bomb;
        CInstance* blast = First(obj::obj_explosion);
        ASSERT_NE(blast, nullptr) << bomb;
        EXPECT_EQ(Real(At(blast).x), 100) << bomb;
        EXPECT_EQ(Real(At(blast).y), 100) << bomb;
        EXPECT_EQ(Count(obj::obj_fusebo_held), 0) << bomb;
        ClearBombs();
    }
    Block("obj_lava", 80, 110, 48, 16);
    CInstance* b = Walker(100, 100, "obj_fusebo_cannon");
    const Value id = Id(b);
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Count(obj::obj_explosion), 1);
}

// A killing attack leaves a corpse: the cannon bomb's in its own sprite.
TEST_F(WalkingBomb, AKillLeavesACorpse) {
    for (const char* bomb : {"obj_fusebo", "obj_fusebo_cannon"}) {
        CInstance* killer = Actor(80, 100);
        At(killer).hspeed = 3;
        CInstance* b = Walker(100, 100, bomb);
        Run(b, kOther, kKilled, killer);
        CInstance* dead = First(obj::obj_enemy_dead);
        ASSERT_NE(dead, nullptr) << bomb;
        EXPECT_EQ(Real(At(dead).sprite_index), IsCannon(bomb) ? 224 : 227) << bomb;
        EXPECT_EQ(Count(obj::obj_fusebo_held), 0) << bomb;
        ClearBombs();
    }
}

// Two steps in, a launched cannon bomb keeps its speed and one without aims at the player (right
// when level, left with none); the aim and the fuse start.
TEST_F(WalkingBomb, TheCannonBombSetsOff) {
    struct Case {
        bool player;
        double playerX, hspeed, after;
    } cases[] = {{true, 160, -1, -1}, {true, 160, 0, 1}, {true, 100, 0, 1}, {true, 40, 0, -1}, {false, 0, 0, -1}};
    for (const Case& c : cases) {
        if (c.player) Player(c.playerX, kFloor);
        CInstance* b = Walker(100, 100, "obj_fusebo_cannon");
        At(b).hspeed = c.hspeed;
        Perform(b, kAlarm, 10);
        const std::string label =
            std::to_string(c.player) + " " + std::to_string(c.playerX) + " " + std::to_string(c.hspeed);
        EXPECT_EQ(Real(At(b).hspeed), c.after) << label;
        EXPECT_EQ(Real(At(b).alarm[11]), 60) << label;
        EXPECT_EQ(Real(At(b).alarm[0]), 312) << label;
        ClearBombs();
    }
}

// Every 60 steps, walking on the ground, it aims again; in the air or standing still it keeps its
// speed (standing still, its step aims).
TEST_F(WalkingBomb, TheCannonBombReAims) {
    struct Case {
        double hspeed, gravity, after;
    } cases[] = {{-1, 0, 1}, {-1, 0.2, -1}, {0, 0, 0}};
    for (const Case& c : cases) {
        Player(160, kFloor);
        CInstance* b = Walker(100, 100, "obj_fusebo_cannon");
        At(b).hspeed = c.hspeed;
        At(b).gravity = c.gravity;
        Perform(b, kAlarm, 11);
        EXPECT_EQ(Real(At(b).hspeed), c.after) << c.hspeed << " " << c.gravity;
        EXPECT_EQ(Real(At(b).alarm[11]), 60) << c.hspeed << " " << c.gravity;
        ClearBombs();
    }
}

// In play: fired left at a player to its right, it flies on, lands and walks left until the first
// re-aim on the ground turns it; standing still on the ground it aims at once.
TEST_F(WalkingBomb, TheCannonBombWalksAtThePlayer) {
    Floor();
    Player(300, kFloor);
    CInstance* b = Walker(100, kFloor - 40, "obj_fusebo_cannon");
    At(b).hspeed = -1;
    At(b).vspeed = -3.5;
    world.Step(3);
    EXPECT_EQ(Real(At(b).hspeed), -1);
    EXPECT_EQ(Var(b, v::xscale), -1);
    // The re-aim that Alarm 10 sets (step 2) counts down in that same step, as the runner counts a
    // later-numbered alarm set by an earlier one, so it comes 59 steps on, in step 61.
    world.Step(57);
    EXPECT_EQ(Real(At(b).hspeed), -1);
    world.Step(1);
    EXPECT_EQ(Real(At(b).gravity), 0);
    EXPECT_EQ(Real(At(b).hspeed), 1);
    EXPECT_EQ(Var(b, v::xscale), 1);
    ClearBombs();

    Floor();
    b = Walker(100, kFloor - 16, "obj_fusebo_cannon");
    world.Step(1);
    EXPECT_EQ(Real(At(b).hspeed), -1);  // no player: left
}

// It has no ledge test: walking off the floor's end it falls.
TEST_F(WalkingBomb, TheCannonBombWalksOffLedges) {
    Block("obj_solid", 0, kFloor, 100, 32);
    Player(0, kFloor);
    CInstance* b = Walker(90, kFloor - 16, "obj_fusebo_cannon");
    At(b).hspeed = 1;
    world.Step(30);
    EXPECT_GT(Real(At(b).y), kFloor - 16);
    EXPECT_GT(Real(At(b).x), 100);
}

// 312 steps after its Alarm 10 it becomes a stunned bomb of its look, frozen, that flashes 30 steps
// and blows up 150 steps later, facing as it walked.
TEST_F(WalkingBomb, TheCannonBombsFuse) {
    Floor();
    Player(300, kFloor);
    CInstance* b = Walker(100, kFloor - 16, "obj_fusebo_cannon");
    const Value id = Id(b);
    world.Step(2);
    ASSERT_EQ(Real(At(b).alarm[0]), 312);
    world.Step(311);
    ASSERT_TRUE(Exists(id));
    const double x = Real(At(b).x);
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    CInstance* s = First(obj::obj_fusebo_held);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Real(At(s).x), x);  // the alarm runs before the step's walk
    EXPECT_EQ(Real(At(s).sprite_index), 226);
    EXPECT_EQ(Var(s, v::deathsprite), 224);
    EXPECT_EQ(Real(At(s).image_speed), 0);
    EXPECT_EQ(Var(s, v::dir), 1);
    EXPECT_EQ(Real(At(s).alarm[0]), 30);
    EXPECT_EQ(Real(At(s).alarm[1]), 150);
}
