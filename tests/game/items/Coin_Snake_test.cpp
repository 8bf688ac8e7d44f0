// The coin snake: its rise, the steering, the trail it lays (coins, or empty blocks while the
// Q-switch runs), its ends, and the music it takes over while it lives.
#include "CarryWorld.h"

#include <string>

using namespace items_test;

namespace {
class CoinSnake : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_coinsnake, obj::obj_coinchange, obj::obj_coin, obj::obj_emptyblock, obj::obj_audio_loop_sound,
               obj::obj_levelcontrol, obj::obj_slopeparent});
        CarryWorld::TearDown();
    }
    // A snake out of a block at (96, 96), the level controller's timers off.
    CInstance* Snake() {
        CInstance* lc = Make("obj_levelcontrol", 0, 0);
        for (int a = 0; a < 12; ++a) At(lc).alarm[a] = -1;
        controller = lc;
        return Make("obj_coinsnake", 96, 96);
    }
    CInstance* controller = nullptr;
};
}  // namespace

// The first way held that does not turn the snake back wins; the choice is read against the way
// it goes now, and only the tile step takes it.
TEST_F(CoinSnake, Steering) {
    struct Case {
        double direction;
        std::initializer_list<int> held;
        double nextdir;
    } cases[] = {
        {90, {}, 90},          {90, {kLeft}, 180},      {90, {kRight}, 0},           {90, {kDown}, 90},
        {90, {kUp, kLeft}, 90}, {270, {kUp, kLeft}, 180}, {0, {kLeft}, 0},            {180, {kRight}, 180},
        {0, {kDown, kRight}, 270}, {180, {kLeft, kRight}, 180}, {270, {kRight, kLeft}, 180},
    };
    for (const Case& c : cases) {
        CInstance* s = Snake();
        At(s).direction = c.direction;
        At(s)[v::nextdir] = c.direction;
        Hold(c.held);
        world.Step(1);
        EXPECT_EQ(Num(s, v::nextdir), c.nextdir) << c.direction << " " << c.held.size();
        EXPECT_EQ(At(s).direction.Real(), c.direction) << "turns only at a tile";
        Hold({});
        Clear({obj::obj_coinsnake, obj::obj_levelcontrol, obj::obj_audio_loop_sound});
    }
}

// It rises a pixel a step and 16 steps on lays a coin on the tile above the block, snapped to the
// grid, then one every 16 steps the way it was steered; where a coin is already, none; while the
// Q-switch runs, empty blocks.
TEST_F(CoinSnake, TheTrail) {
    Make("obj_coin", 160, 16);  // a coin elsewhere: the trail's first coin takes its frame
    CInstance* s = Snake();
    EXPECT_EQ(At(s).vspeed.Real(), -1);
    world.Step(16);
    ASSERT_EQ(Count(obj::obj_coinchange), 1);
    txl::Instance piece = First(obj::obj_coinchange);
    EXPECT_EQ(piece.x.Real(), 96);
    EXPECT_EQ(piece.y.Real(), 80);
    EXPECT_EQ(Value(piece.alarm[0]).Real(), 16);
    EXPECT_EQ(At(s).depth.Real(), -2);
    Hold({kRight});
    world.Step(16);
    Hold({});
    EXPECT_EQ(At(s).direction.Real(), 0);
    EXPECT_EQ(Count(obj::obj_coinchange) + Count(obj::obj_coin), 1 + 1 + 1);
    Make("obj_coin", 112, 64);  // on the next tile's middle already
    const Value first = Id(s);
    world.Step(16);
    EXPECT_FALSE(bi::instance_exists(first).Truthy()) << "it met the coin";
    Clear({obj::obj_coinchange, obj::obj_coin, obj::obj_levelcontrol});

    CInstance* q = Snake();
    At(controller)[v::switchon] = true;
    world.Step(16);
    EXPECT_EQ(Count(obj::obj_emptyblock), 1);
    EXPECT_EQ(Count(obj::obj_coinchange), 0);
    At(controller)[v::switchon] = false;
    (void)q;
}

// It ends at a solid ahead (any platform when going down), at a slope, out of the room or after
// 1024 steps; the Q-switch music loops while it lives, and the level music is called back as it
// ends.
TEST_F(CoinSnake, ItsEnds) {
    struct Case {
        const char* what;
        double nextdir;
        const char* blocker;  // nullptr: none
        double bx, by;
        int steps;
    } cases[] = {
        {"a wall to the right", 0, "obj_solid", 112, 80, 16},
        {"a ceiling above", 90, "obj_solid", 96, 64, 16},
        {"a wall to the left", 180, "obj_solid", 80, 80, 16},
        {"a platform below", 270, "obj_semisolid", 96, 96, 16},
        {"a slope", 0, "obj_slope_r", 112, 80, 24},
        {"the room's top", 90, nullptr, 0, 0, 140},
        {"its life", 90, nullptr, 0, 0, 1024},
    };
    for (const Case& c : cases) {
        CInstance* s = Snake();
        const Value id = Id(s);
        EXPECT_EQ(Value(At(controller).alarm[1]).Real(), 1) << c.what << ": the level music stops";
        EXPECT_TRUE(Playing(kSwitchMusic)) << c.what;
        At(s)[v::nextdir] = c.nextdir;
        if (c.blocker) Make(c.blocker, c.bx, c.by);
        if (c.steps == 1024) {
            At(s).alarm[0] = -1;  // hovering in open space
            At(s).vspeed = 0;
        }
        int steps = 0;
        while (bi::instance_exists(id).Truthy() && steps < c.steps) {
            world.Step(1);
            ++steps;
        }
        EXPECT_FALSE(bi::instance_exists(id).Truthy()) << c.what;
        if (c.steps == 1024) EXPECT_EQ(steps, 1024) << c.what;
        EXPECT_EQ(Value(At(controller).alarm[0]).Real(), 1) << c.what << ": the level music called back";
        EXPECT_FALSE(Playing(kSwitchMusic)) << c.what;
        Clear({obj::obj_coinsnake, obj::obj_coinchange, obj::obj_coin, obj::obj_emptyblock, obj::obj_solid,
               obj::obj_semisolid, obj::obj_slopeparent, obj::obj_levelcontrol, obj::obj_audio_loop_sound});
        bi::audio_stop_all();
    }
}
