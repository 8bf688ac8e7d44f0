// The sledge thrower: the throw rhythm on a floor and the hammer's start, the stop, the jump and
// the heavy landing that shakes the screen, puffs dust at its feet and stuns every player.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class SledgeThrower : public EnemiesWorld {
protected:
    static constexpr double kWalkSprite = 21503, kWindUpSprite = 1292, kThrowSprite = 1293;
    static constexpr double kThrowSound = 61, kLandingSound = 41;
    // A thrower 24 x 32 with its origin at its centre: standing on the floor at row kFloor - 16.
    static constexpr double kStand = kFloor - 16;
    CInstance* Thrower(double x, double y = kStand) { return world.Create(float(x), float(y), "obj_sledgebro"); }
    // A player with what the landing reads of it: the first's state, and the stun it is given.
    CInstance* StunnablePlayer(double x, double y = kFloor, double state = 0) {
        CInstance* p = Player(x, y);
        At(p)[v::state] = state;
        At(p)[v::stun] = 0;
        return p;
    }
    void TearDown() override {
        G[v::vibcontrol] = 0;
        G[v::vib_val] = 0;
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// By play: the first wind-up at step 62, the throw 29 steps on (the runner counts alarm 4 in the
// step alarm 3 arms it), the next wind-up 60 after the throw; it walks on the while, and the sprite
// shows the wind-up for the 29 steps before each throw and the throw sprite otherwise.
TEST_F(SledgeThrower, ItWindsUpAndThrowsOnItsRhythm) {
    struct Row {
        int step;
        double sprite;
        size_t hammers;
    } rows[] = {{61, kWalkSprite, 0},  {62, kWindUpSprite, 0},  {90, kWindUpSprite, 0}, {91, kThrowSprite, 1},
                {150, kThrowSprite, 1}, {151, kWindUpSprite, 1}, {180, kThrowSprite, 2}};
    Floor();
    StunnablePlayer(300);
    CInstance* thrower = Thrower(100);
    int step = 0;
    for (const Row& r : rows) {
        world.Step(r.step - step);
        step = r.step;
        EXPECT_EQ(Real(At(thrower).sprite_index), r.sprite) << step;
        EXPECT_EQ(Var(thrower, v::stompsprite), r.sprite) << step;
        EXPECT_EQ(All(obj::obj_hammerkin_hammer).size(), r.hammers) << step;
        EXPECT_NE(Real(At(thrower).hspeed), 0) << step;
    }
    ClearAll();
}

// From 15 behind and 22 over its origin, towards the first player (right when level with it, left
// with none), the sound plain in every case.
TEST_F(SledgeThrower, TheHammerStartsHighBehindItAndFliesAtThePlayer) {
    for (const Towards& c : kTowardsFirstPlayer) {
        if (c.player) StunnablePlayer(100 + c.offset);
        CInstance* thrower = Thrower(100);
        Sounds sounds;
        Perform(thrower, kAlarm, 4);
        CInstance* hammer = First(obj::obj_hammerkin_hammer);
        ASSERT_NE(hammer, nullptr);
        EXPECT_EQ(Real(At(hammer).x), 100 - 15 * c.dir) << c.offset;
        EXPECT_EQ(Real(At(hammer).y), kStand - 22);
        EXPECT_EQ(Real(At(hammer).hspeed), c.dir) << c.offset;
        EXPECT_EQ(Real(At(hammer).image_xscale), c.dir);
        EXPECT_EQ(sounds.Of(kThrowSound), 1);
        EXPECT_EQ(Real(At(thrower).sprite_index), kThrowSprite);
        EXPECT_EQ(Real(At(thrower).alarm[3]), 60);
        ClearAll();
        Clear({obj::obj_hammerkin_hammer});
    }
}

// Off the floor, or moving up or down, the wind-up and the stop look again next step.
TEST_F(SledgeThrower, TheWindUpAndTheStopWaitForTheFloor) {
    struct Case {
        bool floor;
        double vspeed, gravity;
        bool windsUp, stops;
    } cases[] = {{true, 0, 0, true, true}, {false, 0, 0.2, false, false}, {true, -2, 0.2, false, false}};
    for (const Case& c : cases) {
        if (c.floor) Floor();
        CInstance* thrower = Thrower(100);
        At(thrower).hspeed = 0.25;
        At(thrower).vspeed = c.vspeed;
        At(thrower).gravity = c.gravity;
        At(thrower).alarm[0] = 17;
        Perform(thrower, kAlarm, 3);
        EXPECT_EQ(Real(At(thrower).alarm[c.windsUp ? 4 : 3]), c.windsUp ? 30 : 1) << c.floor << c.vspeed;
        Perform(thrower, kAlarm, 1);
        if (c.stops) {
            EXPECT_EQ(Real(At(thrower).hspeed), 0);
            EXPECT_EQ(Var(thrower, v::prevhsp), 0.25);
            EXPECT_EQ(Var(thrower, v::prevalm), 17);
            EXPECT_EQ(Real(At(thrower).alarm[0]), -1);
            EXPECT_EQ(Real(At(thrower).alarm[2]), 30);
        } else {
            EXPECT_EQ(Real(At(thrower).alarm[1]), 1) << c.floor << c.vspeed;
            EXPECT_EQ(Real(At(thrower).hspeed), 0.25);
        }
        ClearAll();
    }
}

// By play: it stops at step 302, takes off 29 steps later (alarm 2 counted in the step alarm 1 arms
// it) straight up, and on landing walks on at its kept speed with its kept turn count, the screen
// shaking, the landing sound, dust at both feet.
TEST_F(SledgeThrower, ItStopsJumpsAndLandsHeavily) {
    Floor();
    StunnablePlayer(300);
    CInstance* thrower = Thrower(100);
    world.Step(301);
    const double speed = Real(At(thrower).hspeed);
    ASSERT_NE(speed, 0);
    world.Step(1);
    EXPECT_EQ(Real(At(thrower).hspeed), 0);
    const double x = Real(At(thrower).x);
    const double turnIn = Var(thrower, v::prevalm);
    world.Step(28);
    EXPECT_EQ(Var(thrower, v::jump), 0);
    world.Step(1);
    EXPECT_EQ(Var(thrower, v::jump), 1);
    EXPECT_EQ(Real(At(thrower).alarm[1]), 300);
    Sounds sounds;
    const double left = Real(At(thrower).bbox_left), right = Real(At(thrower).bbox_right);
    int landedAt = 0;
    for (int step = 1; step <= 120 && landedAt == 0; ++step) {
        world.Step(1);
        if (Var(thrower, v::jump) == 0) landedAt = step;
        else EXPECT_EQ(Real(At(thrower).x), x) << step;
    }
    ASSERT_GT(landedAt, 10);
    EXPECT_EQ(Real(At(thrower).y), kStand);
    EXPECT_EQ(Real(At(thrower).hspeed), speed);
    EXPECT_EQ(Real(At(thrower).alarm[0]), turnIn);
    EXPECT_EQ(sounds.Of(kLandingSound), 1);
    EXPECT_EQ(Real(G[v::vibcontrol]), 25);
    std::vector<std::pair<double, double>> dust;
    for (CInstance* s : All(obj::obj_smoke)) {
        EXPECT_EQ(Real(At(s).sprite_index), kPuff);
        dust.push_back({Real(At(s).x), Real(At(s).y)});
    }
    EXPECT_EQ(dust, (std::vector<std::pair<double, double>>{{left, kFloor - 1}, {right, kFloor - 1}}));
    ClearAll();
    Clear({obj::obj_hammerkin_hammer});
}

// Every player is stunned 60 steps, on the ground or in the air, unless the first is in cape
// flight; with none, the landing still shakes and puffs.
TEST_F(SledgeThrower, TheLandingStunsEveryPlayerUnlessTheFirstFlies) {
    struct Case {
        int players;
        double firstState, stun;
    } cases[] = {{2, 0, 60}, {2, 2, 0}, {2, 1, 60}, {0, 0, 0}};
    for (const Case& c : cases) {
        Floor();
        std::vector<CInstance*> players;
        if (c.players) {
            players.push_back(StunnablePlayer(300, kFloor, c.firstState));
            players.push_back(StunnablePlayer(-100, 80));  // the second far off and in the air
        }
        CInstance* thrower = Thrower(100);
        At(thrower)[v::jump] = 1;
        At(thrower).gravity = 0;
        Perform(thrower, kStep, 0);
        EXPECT_EQ(Var(thrower, v::jump), 0);
        for (CInstance* p : players) EXPECT_EQ(Var(p, v::stun), c.stun) << c.firstState;
        EXPECT_EQ(All(obj::obj_smoke).size(), 2u);
        EXPECT_EQ(Real(G[v::vibcontrol]), 25);
        G[v::vibcontrol] = 0;
        ClearAll();
    }
}
