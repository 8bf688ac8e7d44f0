// The wrench mole, its wrench and its spawner: the rise, the pose, the throw towards the first
// player, the sink and the rest; the head platform and the stomp mode by the player's state; the
// platform gone with the mole; the wrench's hurt and its end outside the view; the replacement.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kMoleDefeated = 1235, kMoleHole = 200;

class WrenchMole : public EnemiesWorld {
protected:
    // A mole 16 x 16 standing on its origin (columns x-8..x+7, rows y-16..y-1).
    CInstance* Mole(double x = 100) { return world.Create(float(x), float(kMoleHole), "obj_rockywrench"); }
    static CInstance* Top(CInstance* mole) {
        const Value id = At(mole)[v::mytop];
        for (CInstance* i : All(obj::obj_semisolid_moving))
            if (Id(i) == id) return i;
        return nullptr;
    }
    void TearDown() override {
        Clear({obj::obj_rockywrench_infinite, obj::obj_rockywrench, obj::obj_rockywrench_wrench,
               obj::obj_semisolid_moving, obj::obj_enemy_stomped});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// With a player: from step 2, 16 up in 32 steps, the pose held 45, the throw, 45 more, 16 down in
// 32, 90 at rest, and the next rise; the platform on its head all the way. The runner counts an
// alarm in the step an earlier alarm set it, so each phase after the first rise ends a step sooner
// than its count alone says.
TEST_F(WrenchMole, OneCycleWithItsPlatformOnItsHead) {
    struct Sample {
        int frame;
        double up, frameShown, wrenches;
    } samples[] = {{1, 0, 0, 0},     {2, 0.5, 0, 0},   {32, 15.5, 0, 0}, {33, 16, 1, 0},   {76, 16, 1, 0},
                   {77, 16, 0, 1},   {120, 16, 0, 0},  {121, 15.5, 0, 0}, {151, 0.5, 0, 0}, {152, 0, 0, 0},
                   {241, 0, 0, 0},   {242, 0.5, 0, 0}};
    View(0, 0);
    Player(300);
    CInstance* mole = Mole();
    int frame = 0;
    for (const Sample& s : samples) {
        world.Step(s.frame - frame);
        frame = s.frame;
        EXPECT_EQ(kMoleHole - Real(At(mole).y), s.up) << "frame " << frame;
        EXPECT_EQ(Real(At(mole).image_index), s.frameShown) << "frame " << frame;
        EXPECT_EQ(Count(obj::obj_rockywrench_wrench), s.wrenches) << "frame " << frame;  // thrown since the last
        EXPECT_EQ(Real(At(mole).depth), 10);
        CInstance* top = Top(mole);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(Real(At(top).x), 92) << "frame " << frame;
        Clear({obj::obj_rockywrench_wrench});
    }
}

// Without a player it stays hidden, asking every step, facing left with its platform and stomp 3.
TEST_F(WrenchMole, WithoutAPlayerItStaysHidden) {
    CInstance* mole = Mole();
    world.Step(50);
    EXPECT_EQ(Real(At(mole).y), kMoleHole);
    EXPECT_EQ(Real(At(mole).alarm[0]), 1);
    EXPECT_EQ(Var(mole, v::xscale), -1);
    EXPECT_EQ(Var(mole, v::stomp), 3);
    EXPECT_EQ(Real(At(Top(mole)).y), Real(At(mole).bbox_top));
}

// A player in cape flight finds no platform and may stomp; in any other state the platform sits on
// the mole's head and landing there is riding.
TEST_F(WrenchMole, CapeFlightTakesThePlatformAway) {
    struct Case {
        double state, stomp, topX, topY;
    } cases[] = {{2, 0, -1000, -1000}, {0, 3, 92, kMoleHole - 16}, {1, 3, 92, kMoleHole - 16},
                 {3, 3, 92, kMoleHole - 16}};
    for (const Case& c : cases) {
        CInstance* player = Player(300);
        At(player)[v::state] = c.state;
        CInstance* mole = Mole();
        Perform(mole, kStep, 0);
        EXPECT_EQ(Var(mole, v::stomp), c.stomp) << c.state;
        EXPECT_EQ(Real(At(Top(mole)).x), c.topX) << c.state;
        EXPECT_EQ(Real(At(Top(mole)).y), c.topY) << c.state;
        ClearAll();
        Clear({obj::obj_rockywrench, obj::obj_semisolid_moving});
    }
}

// The mole faces the player and throws from 6 behind its facing and 2 up, so the wrench flies
// towards the player even one pixel beside it; level with the wrench it goes right, with none left.
TEST_F(WrenchMole, TheWrenchFliesTowardsThePlayer) {
    struct Case {
        bool player;
        double playerX, wrenchX, hspeed;
    } cases[] = {{true, 300, 94, 1.5}, {true, -100, 106, -1.5}, {true, 101, 94, 1.5}, {true, 99, 106, -1.5},
                 {true, 100, 94, 1.5}, {false, 0, 106, -1.5}};
    for (const Case& c : cases) {
        if (c.player) Player(c.playerX);
        CInstance* mole = Mole();
        Perform(mole, kStep, 0);
        Perform(mole, kAlarm, 2);
        ASSERT_EQ(Count(obj::obj_rockywrench_wrench), 1);
        CInstance* wrench = All(obj::obj_rockywrench_wrench)[0];
        EXPECT_EQ(Real(At(wrench).x), c.wrenchX) << c.playerX;
        EXPECT_EQ(Real(At(wrench).y), kMoleHole - 2);
        EXPECT_EQ(Real(At(wrench).vspeed), -1);
        EXPECT_EQ(Real(At(wrench).hspeed), c.hspeed) << c.playerX;
        EXPECT_EQ(Real(At(mole).alarm[3]), 45);
        ClearAll();
        Clear({obj::obj_rockywrench, obj::obj_semisolid_moving, obj::obj_rockywrench_wrench});
    }
}

// Killed, stomped or simply removed, its platform goes in the same step; the remains stay 10 deep.
TEST_F(WrenchMole, ThePlatformGoesWithTheMole) {
    for (int how : {kKilled, kStomped, 0}) {
        CInstance* mole = Mole();
        At(mole)[v::xscale] = -1;
        const Value id = Id(mole), top = At(mole)[v::mytop];
        if (how) Perform(mole, kOther, how);
        else bi::instance_destroy(id);
        EXPECT_FALSE(Exists(id)) << how;
        EXPECT_FALSE(Exists(top)) << how;
        if (how == kStomped) {
            ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
            CInstance* body = All(obj::obj_enemy_stomped)[0];
            EXPECT_EQ(Real(At(body).sprite_index), kMoleDefeated);
            EXPECT_EQ(Real(At(body).image_xscale), -1);
            EXPECT_EQ(Real(At(body).depth), 10);
            EXPECT_EQ(Real(At(body).x), 99.5);  // box 92..107 by 184..199: the sums rounded, then halved
            EXPECT_EQ(Real(At(body).y), 191.5);
        }
        if (how == kKilled) {
            ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
            CInstance* corpse = All(obj::obj_enemy_dead)[0];
            EXPECT_EQ(Real(At(corpse).depth), 10);
            EXPECT_FLOAT_EQ(Real(At(corpse).image_speed), 0.1);
        }
        ClearAll();
        Clear({obj::obj_rockywrench, obj::obj_semisolid_moving, obj::obj_enemy_stomped});
    }
}

// The wrench drifts through the ground under its light gravity, hurting on every step of contact,
// and goes once its origin is more than 16 outside the view.
TEST_F(WrenchMole, TheWrenchPassesThroughAndHurtsOnEveryContact) {
    View(0, 0);
    Floor();
    CInstance* player = Player(100);
    CInstance* wrench = world.Create(100, float(kFloor - 4), "obj_rockywrench_wrench");
    const Value wrenchId = Id(wrench);
    world.Step(3);
    EXPECT_EQ(Hurts(player), 3);
    EXPECT_EQ(Real(At(wrench).gravity), 0.02f);
    At(wrench).x = 320 + 16;  // its origin just 16 outside
    world.Step(1);
    EXPECT_TRUE(Exists(wrenchId));
    At(wrench).x = 320 + 17;
    world.Step(1);
    EXPECT_FALSE(Exists(wrenchId));
}

// The spawner's mole starts rising 2 steps after it is made, at the spawner's place; gone, a new
// one comes 90 steps after the spawner notices, never two at once.
TEST_F(WrenchMole, TheSpawnerReplacesItsMole90StepsAfterItIsGone) {
    Player(300);
    CInstance* spawner = world.Create(64, 160, "obj_rockywrench_infinite");
    ASSERT_EQ(Count(obj::obj_rockywrench), 1);
    CInstance* mole = All(obj::obj_rockywrench)[0];
    EXPECT_EQ(Real(At(mole).x), 64);
    world.Step(1);
    EXPECT_EQ(Real(At(mole).y), 160);
    world.Step(1);
    EXPECT_EQ(Real(At(mole).y), 159.5);
    Perform(mole, kOther, kStomped);
    world.Step(90);  // the first step notices it gone
    EXPECT_EQ(Count(obj::obj_rockywrench), 0);
    EXPECT_EQ(Var(spawner, v::ready), 1);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_rockywrench), 1);
    EXPECT_EQ(Var(spawner, v::ready), 0);
    EXPECT_EQ(Real(At(All(obj::obj_rockywrench)[0]).y), 160);
    world.Step(200);
    EXPECT_EQ(Count(obj::obj_rockywrench), 1);
}
