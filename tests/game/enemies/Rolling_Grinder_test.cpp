// The rolling grinder: its start towards the player, its fall capped at 4 and stopped by a
// ceiling, its roll back at walls, and its grinding only near the view, never over itself.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class RollingGrinder : public EnemiesWorld {
protected:
    static constexpr double kGrind = 44;
    // 32 x 32 about its centre: columns x-16..x+15, rows y-16..y+15; on the floor at y 184.
    CInstance* Grinder(double x = 100, double y = 184) { return world.Create(float(x), float(y), "obj_grinder"); }
    static float Speed(CInstance* g) { return float(Real(At(g).hspeed)); }
};
}  // namespace

// Two steps in it rolls at 1.5 towards the first player (level counts as right), left with none;
// one given a speed before keeps it.
TEST_F(RollingGrinder, ItRollsTowardsThePlayerUnlessAlreadyMoving) {
    for (const Towards& t : kTowardsFirstPlayer) {
        Floor();
        if (t.player) Player(100 + t.offset, 100);
        CInstance* grinder = Grinder();
        world.Step(2);
        EXPECT_FLOAT_EQ(Speed(grinder), float(1.5 * t.dir)) << t.offset;
        EXPECT_EQ(Var(grinder, v::xscale), t.dir) << t.offset;
        ClearAll();
    }
    Floor();
    Player(300, 100);
    CInstance* grinder = Grinder();
    At(grinder).hspeed = -0.25f;
    world.Step(2);
    EXPECT_FLOAT_EQ(Speed(grinder), -0.25f);
}

// With no ground it falls for ever, never faster than 4 before the motion adds the pull (4.2
// seen after it); a solid ceiling stops a rise and leaves it clear of the ceiling.
TEST_F(RollingGrinder, ItsFallIsCappedAndACeilingStopsItsRise) {
    CInstance* grinder = Grinder(100, 100);
    float fastest = 0;
    for (int k = 0; k < 60; ++k) {
        world.Step(1);
        fastest = std::max(fastest, float(Real(At(grinder).vspeed)));
    }
    EXPECT_FLOAT_EQ(fastest, 4.2f);
    ClearAll();
    Block("obj_solid", 60, 60, 80, 16);  // underside row 75
    grinder = Grinder(100, 94);
    At(grinder).vspeed = -3;
    for (int k = 0; k < 4 && Real(At(grinder).vspeed) < 0; ++k) world.Step(1);
    EXPECT_GE(Real(At(grinder).vspeed), 0);
    EXPECT_GE(Real(At(grinder).bbox_top), 75);
}

// A wall sends it back at its full speed.
TEST_F(RollingGrinder, AWallTurnsItBack) {
    Floor();
    Block("obj_solid", 140, 150, 16, 50);
    Player(300, 100);
    CInstance* grinder = Grinder();
    float speed = 0;
    for (int k = 0; k < 60 && speed >= 0; ++k) {
        world.Step(1);
        speed = Speed(grinder);
    }
    EXPECT_FLOAT_EQ(speed, -1.5f);
}

// The grinding starts at the seventh step's check while the grinder is within 16 pixels of the
// view, and is never started again while it plays; far off the view it is silent.
TEST_F(RollingGrinder, ItGrindsOnlyNearTheView) {
    struct Case {
        double x;
        bool heard;
    } cases[] = {{100, true}, {320 + 16, true}, {320 + 16 + 1, false}, {1000, false}};  // by its x
    for (const Case& c : cases) {
        View();
        Block("obj_solid", c.x - 32, kFloor, 64, 16);
        CInstance* grinder = Grinder(c.x);
        At(grinder).hspeed = -0.0001f;  // keeps it about in place, starting no roll
        Sounds sounds;
        world.Step(6);
        EXPECT_EQ(sounds.Of(kGrind), 0) << c.x;
        world.Step(1);
        EXPECT_EQ(sounds.Of(kGrind), c.heard ? 1 : 0) << c.x;
        world.Step(12);
        EXPECT_EQ(sounds.Of(kGrind), c.heard ? 1 : 0) << c.x;
        bi::audio_stop_all();
        ClearAll();
    }
}

// Ground is a one-way platform at the feet or a slope; a moving one-way platform holds a physics
// actor but not the grinder, which drops through it.
TEST_F(RollingGrinder, AMovingOneWayPlatformIsNoGroundForIt) {
    struct Case {
        const char* ground;
        const char* actor;
        double y;  // feet on row kFloor - 1
        bool held;
    } cases[] = {{"obj_semisolid", "obj_grinder", kFloor - 16, true},
                 {"obj_semisolid_moving", "obj_grinder", kFloor - 16, false},
                 {"obj_semisolid_moving", "obj_actor_test", kFloor, true}};
    for (const Case& c : cases) {
        Block(c.ground, 60, kFloor, 80, 16);
        CInstance* actor = world.Create(100, float(c.y), c.actor);
        At(actor).hspeed = -0.0001f;  // no roll
        world.Step(10);
        EXPECT_EQ(Real(At(actor).bbox_bottom) == kFloor - 1, c.held) << c.ground << ' ' << c.actor;
        ClearAll();
        Clear({obj::obj_semisolid_moving});
    }
}

// In water it sinks under a pull of 0.05, never faster than 1 before the motion adds it.
TEST_F(RollingGrinder, InWaterItSinksSlowly) {
    Block("obj_swim", 0, 0, 320, 240);
    CInstance* grinder = Grinder(100, 60);
    ASSERT_EQ(Var(grinder, v::swimming), 1);
    float fastest = 0;
    for (int k = 0; k < 60; ++k) {
        world.Step(1);
        fastest = std::max(fastest, float(Real(At(grinder).vspeed)));
    }
    EXPECT_FLOAT_EQ(fastest, 1.05f);
}
