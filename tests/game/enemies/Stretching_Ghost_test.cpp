// The stretching ghosts: the rise, the first glide towards the player, the 120-step glide that
// turns where the floor (or ceiling) ahead ends, the stop, the wait and the glide that goes on the
// same way; their puff when killed.
#include "GhostWorld.h"

using namespace enemies_test;

namespace {
constexpr double kCeiling = 64;  // the ceiling strip's underside is row 63

class StretchingGhost : public GhostWorld {
protected:
    // A ghost standing on the floor (its feet on row 199), or hanging from the ceiling strip.
    CInstance* OnFloor(double x) { return world.Create(float(x), float(kFloor), "obj_boostretch"); }
    CInstance* OnCeiling(double x) { return world.Create(float(x), float(kCeiling), "obj_boostretch_ceiling"); }
    CInstance* CeilingStrip(double x, double w) { return Block("obj_solid", x, kCeiling - 16, w, 16); }
    // Steps until it glides, until it stops, until it turns back from a glide to the right.
    int UntilGliding(CInstance* g) { return StepUntil([&] { return Real(At(g).hspeed) != 0; }); }
    int UntilStopped(CInstance* g) { return StepUntil([&] { return Real(At(g).hspeed) == 0; }); }
    int UntilTurnedBack(CInstance* g) { return StepUntil([&] { return Real(At(g).hspeed) <= 0; }, 100); }
};
}  // namespace

// It rises through frames 1 to 4, seven steps apart, and glides 9 steps after frame 4: towards the
// player, right when he is level with it, left when there is none.
TEST_F(StretchingGhost, ItsFirstGlideGoesTowardsThePlayer) {
    struct Case {
        bool player;
        double dx, hspeed;
    } cases[] = {{true, 50, 1}, {true, -50, -1}, {true, 0, 1}, {false, 0, -1}};
    for (const Case& c : cases) {
        Floor();
        if (c.player) Player(200 + c.dx);
        CInstance* g = OnFloor(200);
        std::vector<double> frames;
        for (int k = 0; k < 31; ++k) {
            world.Step(1);
            frames.push_back(Real(At(g).image_index));
        }
        EXPECT_EQ(frames[0], 0);
        EXPECT_EQ(frames[1], 1) << "the first rise two steps after it is made";
        EXPECT_EQ(frames[8], 2);
        EXPECT_EQ(frames[22], 4);
        EXPECT_EQ(frames[30], 4);
        EXPECT_EQ(Real(At(g).hspeed), 0) << "still risen";
        world.Step(1);
        EXPECT_EQ(Real(At(g).hspeed), c.hspeed) << c.player << " " << c.dx;
        ClearAll();
    }
}

// Its glide lasts 120 steps: alarm 1 is set by alarm 0 in the same step, and this runner counts it
// in that step, so the glide moves it 119 pixels. Then the stop plays frames 4 to 7, it waits at
// frame 0 and rises again, and glides on the way it went though the player is now behind it.
TEST_F(StretchingGhost, ItStopsWaitsAndGoesOnTheSameWay) {
    Floor();
    CInstance* p = Player(400);
    CInstance* g = OnFloor(100);
    UntilGliding(g);
    UntilStopped(g);
    EXPECT_EQ(Real(At(g).x), 100 + 119);
    EXPECT_EQ(Var(g, v::prevhspeed), 1);
    EXPECT_EQ(Real(At(g).image_speed), 0.15f);
    At(p).x = 20.f;  // behind it now
    world.Step(27);
    EXPECT_EQ(Real(At(g).image_index), 0) << "the stop has played";
    EXPECT_EQ(Real(At(g).image_speed), 0);
    EXPECT_EQ(Var(g, v::xscale), 1) << "the facing kept while it stops and waits";
    const int restart = UntilGliding(g);
    EXPECT_GT(restart, 59 + 28);
    EXPECT_EQ(Real(At(g).hspeed), 1) << "on the way it went";
}

// Where the floor ahead ends it turns in the same step and faces back a step later; where there is
// none either side it jitters, its facing flipping every step. Walls do not stop it.
TEST_F(StretchingGhost, ItTurnsWhereTheFloorAheadEnds) {
    Block("obj_solid", 0, kFloor, 160, 32);  // a floor from column 0 to 159
    Block("obj_solid", 120, kFloor - 16, 16, 16);  // a wall in its way
    Player(300);
    CInstance* g = OnFloor(100);
    UntilGliding(g);
    ASSERT_EQ(Real(At(g).hspeed), 1);
    // ground below x + 11 up to column 159: it reverses in the step in which x + 11 reaches 160
    UntilTurnedBack(g);
    EXPECT_EQ(Real(At(g).x), 148) << "turned at 149, where x + 11 has no ground";
    EXPECT_EQ(Var(g, v::xscale), 1) << "the facing follows a step later";
    world.Step(1);
    EXPECT_EQ(Var(g, v::xscale), -1);
    EXPECT_EQ(Real(At(g).hspeed), -1);
    ClearAll();

    // nowhere to stand: a pixel each way, facing flipping
    Player(300);
    CInstance* lone = OnFloor(100);
    UntilGliding(lone);
    std::vector<double> xs, facings;
    for (int k = 0; k < 4; ++k) {
        world.Step(1);
        xs.push_back(Real(At(lone).x));
        facings.push_back(Var(lone, v::xscale));
    }
    EXPECT_EQ(xs[0], xs[2]);
    EXPECT_EQ(xs[1], xs[3]);
    EXPECT_EQ(std::abs(xs[0] - xs[1]), 1);
    EXPECT_NE(facings[0], facings[1]);
    EXPECT_EQ(facings[0], facings[2]);
}

// The ceiling twin turns where the ceiling ahead ends.
TEST_F(StretchingGhost, TheCeilingGhostTurnsWhereTheCeilingEnds) {
    CeilingStrip(0, 160);
    Player(300, kFloor);
    CInstance* g = OnCeiling(100);
    UntilGliding(g);
    ASSERT_EQ(Real(At(g).hspeed), 1);
    UntilTurnedBack(g);
    EXPECT_EQ(Real(At(g).x), 148) << "turned at 149, where x + 11 has no ground";
    world.Step(1);
    EXPECT_EQ(Var(g, v::xscale), -1);
}

// Killed, it vanishes in a puff 3 pixels below its origin (above, for the ceiling ghost); no corpse.
TEST_F(StretchingGhost, KilledItLeavesOnlyAPuff) {
    struct Case {
        const char* object;
        double dy;
    } cases[] = {{"obj_boostretch", 3}, {"obj_boostretch_ceiling", -3}};
    for (const Case& c : cases) {
        CInstance* g = world.Create(100, 120, c.object);
        const Value id = Id(g);
        Perform(g, kOther, kKilled);
        EXPECT_FALSE(Exists(id)) << c.object;
        EXPECT_TRUE(All(obj::obj_enemy_dead).empty()) << c.object;
        const auto smoke = All(obj::obj_smoke);
        ASSERT_EQ(smoke.size(), 1u) << c.object;
        EXPECT_EQ(Real(At(smoke[0]).x), 100);
        EXPECT_EQ(Real(At(smoke[0]).y), 120 + c.dy) << c.object;
        ClearAll();
    }
}
