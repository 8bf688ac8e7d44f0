// The ice boomerang and the worker hat, and the frozen enemy: the freeze, the push out of the
// ground, the kick and the pick-up, the shatter and the glitter, and the carry in the player's
// hands.
#include "ActorWorld.h"
#include "IO_Main.h"

using namespace actors_test;

namespace {
constexpr int kCarryKey = 88, kUpKey = 38;
constexpr int kShatter = 10, kPushOut = 24, kEndStep = 2, kGlitter = 2;

class FrozenEnemy : public EnemyEncounter {
protected:
    void SetUp() override {
        EnemyEncounter::SetUp();
        G[v::key][5] = kCarryKey;
        G[v::key][0] = kUpKey;
        G[v::button][5] = 0;  // the pad slots are asked too; none is plugged in
        G[v::button][0] = 0;
        G[v::graphiclevel] = 2;
        IO_ClearInput();
        Reset();
    }
    void TearDown() override { IO_ClearInput(); }
    void Reset() {
        Clear({obj::obj_enemy_frozen, obj::obj_shard, obj::obj_solid, obj::obj_pavik_boomerang_ice,
               obj::obj_worker_hat});
        Fresh();
        txl::Instance p = At(player);
        p[v::holding] = 0;
        p[v::control_enable] = true;
        p[v::turnnow] = 0;
        p[v::crouch] = false;
        p[v::offset] = 0;
        p[v::xscale] = 1;
    }
    static void Hold(int key, bool down) {
        IO_MergePostedInput();  // the first merge takes the frame's state as posted
        if (down) IO_PostKeyDown(key, false);
        else IO_PostKeyUp(key);
        IO_MergePostedInput();
    }
    // A frozen block made as the ice boomerang makes it, in the test sprite.
    CInstance* Frozen(double x, double y) {
        CInstance* block = world.Create(float(x), float(y), "obj_enemy_frozen");
        At(block).sprite_index = At(enemy).sprite_index;
        Run(block, kOther, kPushOut, block);
        return block;
    }
    static double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
};
}  // namespace

// Small enemies below 2 freeze into a block in their sprite at their place and count; big ones
// (wider and taller than 32) do not; the boomerang's own reaction runs for anything below 100,
// twice for a big one.
TEST_F(FrozenEnemy, IceBoomerang) {
    struct Case {
        double xscale, yscale, vulnerable;
        bool frozen;
        double reactions;
    } cases[] = {{1, 1, 0, true, 1},     {2.5, 1.5, 1, true, 1}, {2.5, 2.5, 0, false, 2},
                 {1, 1, 2, false, 1},    {1, 1, 100, false, 0}};
    for (const Case& c : cases) {
        Reset();
        At(enemy).image_xscale = c.xscale;
        At(enemy).image_yscale = c.yscale;
        At(enemy)[v::vulnerable] = c.vulnerable;
        CInstance* boomerang = world.Create(0, 0, "obj_shot_test");
        const double sprite = At(enemy).sprite_index.Real();
        Run(enemy, kCollision, obj::obj_pavik_boomerang_ice, boomerang);
        const std::string label = std::to_string(c.xscale) + "x" + std::to_string(c.yscale) + " " +
                                  std::to_string(c.vulnerable);
        EXPECT_EQ(!EnemyAlive(), c.frozen) << label;
        EXPECT_EQ(Num(boomerang, v::hurts), c.reactions) << label;
        EXPECT_EQ(Kills(), c.frozen ? 1 : 0) << label;
        CInstance* block = First(obj::obj_enemy_frozen);
        EXPECT_EQ(block != nullptr, c.frozen) << label;
        if (block) {
            EXPECT_EQ(At(block).x.Real(), 100) << label;
            EXPECT_EQ(At(block).y.Real(), 100) << label;
            EXPECT_EQ(At(block).sprite_index.Real(), sprite) << label;
            EXPECT_EQ(Num(block, v::held), 0) << label;
            EXPECT_EQ(Num(block, v::ready), 0) << label;
            EXPECT_EQ(Value(At(block).alarm[1]).Real(), 600) << label;
            EXPECT_EQ(Value(At(block).alarm[2]).Real(), 1) << label;
        }
    }
}

// A moving hat knocks out even a stomped enemy and falls away as its own image; a still one does
// nothing.
TEST_F(FrozenEnemy, WorkerHat) {
    for (double speed : {0.0, 3.0}) {
        Reset();
        At(enemy)[v::vulnerable] = 100;
        CInstance* hat = world.Create(104, 96, "obj_worker_hat");
        At(hat).hspeed = speed;
        Run(enemy, kCollision, obj::obj_worker_hat, hat);
        EXPECT_EQ(EnemyAlive(), speed == 0);
        EXPECT_EQ(bi::instance_exists(Id(hat)).Truthy(), speed == 0);
        std::vector<CInstance*> falling;
        for (CInstance* dead : All(obj::obj_enemy_dead))
            if (At(dead).sprite_index == 1547) falling.push_back(dead);
        ASSERT_EQ(falling.size(), speed == 0 ? 0u : 1u);
        if (!falling.empty()) {
            EXPECT_EQ(At(falling[0]).x.Real(), 104);
            EXPECT_EQ(At(falling[0]).y.Real(), 96);
        }
    }
}

// Out of the ground along the one free side: a wall on the left pushes it right until its left
// edge is free; stuck left and right with the bottom free, it goes down; stuck all round, it stays.
TEST_F(FrozenEnemy, PushedOutOfTheGround) {
    struct Wall {
        double x, y, w, h;
    };
    struct Case {
        std::vector<Wall> walls;
        double x, y;
    } cases[] = {
        {{{80, 84, 16, 16}}, 104, 100},                    // left edge 92 in 80..95: to 96
        {{{100, 84, 16, 16}}, 92, 100},                    // right edge 107 in 100..115: to 99
        {{{80, 70, 16, 26}, {104, 70, 16, 26}}, 100, 112},  // top rows to 95 stuck: down to 96
        {{{60, 60, 80, 80}}, 100, 100},
    };
    for (const Case& c : cases) {
        Reset();
        for (const Wall& w : c.walls) Block("obj_solid", w.x, w.y, w.w, w.h);
        CInstance* block = Frozen(100, 100);
        EXPECT_EQ(At(block).x.Real(), c.x) << c.walls.size();
        EXPECT_EQ(At(block).y.Real(), c.y) << c.walls.size();
    }
}

// Touched without the carry conditions, a resting block is kicked away from the player, faster
// the faster the player runs, and stops timing out; from the same x it keeps its speed; rising
// fast it is left alone; a harmful block hurts instead.
TEST_F(FrozenEnemy, Kicked) {
    struct Case {
        double playerX, playerHspeed, vspeed, harm;
        bool kicked;
        double hspeed, hurts;
    } cases[] = {{80, 2, 0, 0, true, 3.2, 0},    {120, -2, 0, 0, true, -3.2, 0}, {100, 2, 0, 0, true, 0, 0},
                 {80, 0, -0.5, 0, false, 0, 0},  {80, 0, -0.4, 0, true, 2.7, 0}, {80, 0, 0, 1, false, 0, 1}};
    for (const Case& c : cases) {
        Reset();
        CInstance* block = Frozen(100, 200);
        At(block).vspeed = c.vspeed;
        At(block)[v::harmplayer] = c.harm;
        At(player).x = c.playerX;
        At(player).hspeed = c.playerHspeed;
        Run(block, kCollision, obj::obj_playerparent, player);
        const std::string label = std::to_string(c.playerX) + " " + std::to_string(c.vspeed);
        EXPECT_EQ(Num(block, v::ready), c.kicked ? 1 : 0) << label;
        EXPECT_FLOAT_EQ(float(At(block).hspeed.Real()), float(c.hspeed)) << label;
        EXPECT_EQ(Num(player, v::hurts), c.hurts) << label;
        EXPECT_EQ(Value(At(block).alarm[1]).Real(), c.kicked ? -1 : 600) << label;
        if (c.kicked) {
            EXPECT_NE(First(obj::obj_spinthump), nullptr) << label;
        }
    }
}

// With the carry button held, a player below the block's top picks it up; one that already
// carries, or a kicked block, is not picked up.
TEST_F(FrozenEnemy, PickedUp) {
    struct Case {
        double holding, ready, playerY;
        bool picked;
    } cases[] = {{0, 0, 200, true}, {1, 0, 200, false}, {0, 1, 200, false}, {0, 0, 180, false}};
    Hold(kCarryKey, true);
    for (const Case& c : cases) {
        Reset();
        CInstance* block = Frozen(100, 200);  // box rows 184..199
        At(block).vspeed = 1;
        At(block)[v::ready] = c.ready;
        At(player)[v::holding] = c.holding;
        At(player).y = c.playerY;  // player rows playerY-16..playerY-1
        Run(block, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Num(block, v::held), c.picked ? 1 : 0) << c.holding << c.ready << c.playerY;
        if (c.picked) {
            EXPECT_EQ(Num(player, v::holding), 1);
            EXPECT_EQ(At(block).speed.Real(), 0);
            EXPECT_EQ(At(block).gravity.Real(), 0);
        }
    }
}

// The shatter: four shards from one point, 32 glitters, gone; the glitter of its own every 4
// steps only from graphics level 2.
TEST_F(FrozenEnemy, ShatterAndGlitter) {
    CInstance* block = Frozen(100, 100);
    const Value id = Id(block);
    Run(block, kOther, kShatter, block);
    EXPECT_FALSE(bi::instance_exists(id).Truthy());
    std::vector<double> directions;
    for (CInstance* shard : All(obj::obj_shard)) {
        directions.push_back(At(shard).direction.Real());
        EXPECT_EQ(At(shard).x.Real(), 108);
        EXPECT_EQ(At(shard).y.Real(), 108);
        EXPECT_EQ(At(shard).speed.Real(), 6);
    }
    EXPECT_EQ(directions, (std::vector<double>{45, 60, 120, 135}));
    EXPECT_EQ(SmokeSprites(), std::vector<double>(32, 1327));

    for (double level : {1.0, 2.0}) {
        Reset();
        Clear({obj::obj_smoke});
        G[v::graphiclevel] = level;
        block = Frozen(100, 100);
        Run(block, kAlarm, kGlitter, block);
        EXPECT_EQ(SmokeSprites().size(), level >= 2 ? 1u : 0u) << level;
        EXPECT_EQ(Value(At(block).alarm[2]).Real(), level >= 2 ? 4 : -1) << level;
    }
}

// In the hands: in front of the player and just behind it, at a height by crouch, character and
// size; at the player's own x while it turns; let go, it is thrown and no longer held.
TEST_F(FrozenEnemy, CarriedInTheHands) {
    struct Case {
        bool carry, crouch, big, turning, control;
        double character, offset;
        double x, y, depth;
        bool held;
    } cases[] = {
        {true, false, false, false, true, 1, 0, 110, 98, 1, true},
        {true, true, false, false, true, 1, 0, 110, 100, 1, true},
        {true, false, true, false, true, 1, 0, 110, 96, 1, true},
        {true, false, false, false, true, 3, 5, 110, 103, 1, true},
        {true, false, true, false, true, 3, 5, 110, 97, 1, true},
        {true, false, false, true, true, 1, 0, 100, 98, -6, true},
        {false, false, false, true, true, 1, 0, 100, 98, -2, false},
        {true, false, false, false, false, 1, 0, 50, 50, -2, false},
    };
    for (const Case& c : cases) {
        Reset();
        Hold(kCarryKey, c.carry);
        G[v::player] = c.character;
        CInstance* block = Frozen(50, 50);
        At(block)[v::held] = 1;
        txl::Instance p = At(player);
        p.x = 100;
        p.y = 100;
        p.depth = 0;
        p[v::crouch] = c.crouch;
        p[v::turnnow] = c.turning ? 1 : 0;
        p[v::control_enable] = c.control;
        p[v::offset] = c.offset;
        p[v::holding] = 1;
        p.mask_index = c.big ? 898 : -1;
        Run(block, kStep, kEndStep, block);
        const std::string label = std::to_string(c.carry) + std::to_string(c.crouch) + std::to_string(c.big) +
                                  std::to_string(c.turning) + std::to_string(c.control) + " " +
                                  std::to_string(c.character);
        EXPECT_EQ(At(block).x.Real(), c.x) << label;
        EXPECT_EQ(At(block).y.Real(), c.y) << label;
        EXPECT_EQ(At(block).depth.Real(), c.depth) << label;
        EXPECT_EQ(Value(At(block)[v::held]).Truthy(), c.held) << label;
        EXPECT_EQ(Num(player, v::holding), c.held ? 1 : 0) << label;
        // Let go by a player standing still, it is set down, not kicked: it stays unarmed.
        EXPECT_EQ(Num(block, v::ready), 0) << label;
    }
}

// Without a player or anyone to take its place, the block drops; destroying a held block frees
// the player's hands.
TEST_F(FrozenEnemy, DroppedAndDestroyed) {
    CInstance* block = Frozen(50, 50);
    At(block)[v::held] = 1;
    bi::instance_destroy(Id(player));
    Run(block, kStep, kEndStep, block);
    EXPECT_FALSE(Value(At(block)[v::held]).Truthy());

    Reset();
    block = Frozen(50, 50);
    At(block)[v::held] = 1;
    At(player)[v::holding] = 1;
    bi::instance_destroy(Id(block));
    EXPECT_EQ(Num(player, v::holding), 0);
}

// A frame with a frozen block, with and without a sprite, draws without failing.
TEST_F(FrozenEnemy, Drawn) {
    Frozen(100, 100);
    world.Create(140, 100, "obj_enemy_frozen");
    world.Step(1);
    EXPECT_NE(First(obj::obj_enemy_frozen), nullptr);
}
