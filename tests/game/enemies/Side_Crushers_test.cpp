// The side crushers, both twins by one table of sides: what sets them off, the walls and end
// markers that stop a slam (and what does not), the impact, the wait and the creep home, the faces.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {

// A twin and its side: -1 slams left, 1 right. Each stands at home x 200 on the floor (24 x 32
// about its centre: columns 188..211, rows 168..199).
struct Twin {
    const char* object;
    double dir;
    double Lead() const { return dir < 0 ? 188 : 211; }
};
constexpr Twin kTwins[] = {{"obj_slabbo_left", -1}, {"obj_slabbo_right", 1}};

class SideCrushers : public EnemiesWorld {
protected:
    static constexpr int kWaiting = 0, kSlamming = 1, kStopped = 2, kReturning = 3;
    static constexpr double kImpact = 127;
    void TearDown() override {
        Clear({obj::obj_endmarker});
        EnemiesWorld::TearDown();
    }
    CInstance* Crusher(const Twin& t) { return world.Create(200, 184, t.object); }
    static double Ready(CInstance* c) { return Var(c, v::ready); }
    // A 16-wide obstacle whose near edge is `gap` pixels ahead of the twin's leading edge.
    CInstance* Ahead(const Twin& t, const char* object, double gap) {
        const double nearEdge = t.Lead() + t.dir * gap;
        return Block(object, t.dir < 0 ? nearEdge - 15 : nearEdge, 150, 16, 50);
    }
    void StepWhileSlamming(CInstance* c) {
        for (int k = 0; k < 200 && Ready(c) <= kSlamming; ++k) world.Step(1);
    }
};
}  // namespace

// A player anywhere in the 128-pixel band of its own height on its slam side sets it off; above,
// below, behind or beyond the band does not.
TEST_F(SideCrushers, ALevelPlayerAheadSetsItOff) {
    struct Case {
        double ahead, y;  // the player's x beyond the leading edge, and its feet row
        bool slams;
    } cases[] = {
        {60, kFloor, true},  {127, kFloor, true}, {140, kFloor, false}, {-40, kFloor, false},
        {60, 169, true},     {60, 168, false},    {60, 168 + 16 + 32, false},
    };
    for (const Twin& t : kTwins)
        for (const Case& c : cases) {
            Floor();
            Player(t.Lead() + t.dir * c.ahead, c.y);
            CInstance* crusher = Crusher(t);
            world.Step(1);
            EXPECT_EQ(Ready(crusher), c.slams ? kSlamming : kWaiting) << t.object << " " << c.ahead << "," << c.y;
            EXPECT_FLOAT_EQ(float(Real(At(crusher).gravity)), c.slams ? 0.15f : 0.f) << t.object;
            ClearAll();
        }
}

// A wall stops a slam with the impact, the shake and two puffs; an end marker stops it quietly; a
// wall wins over a marker in the same strip; a one-way platform does not stop it. It stands
// beside the obstacle: 13 right of a left twin's wall, 12 left of a right twin's.
TEST_F(SideCrushers, WallsAndEndMarkersStopASlam) {
    struct Case {
        const char* first;
        const char* second;  // also ahead, at the same place
        const char* stopper;  // what it stands beside, or none
        bool loud;
    } cases[] = {
        {"obj_solid", nullptr, "obj_solid", true},
        {"obj_endmarker", nullptr, "obj_endmarker", false},
        {"obj_endmarker", "obj_solid", "obj_solid", true},
        {"obj_semisolid", nullptr, nullptr, false},
    };
    for (const Twin& t : kTwins)
        for (const Case& c : cases) {
            Floor();
            Player(t.Lead() + t.dir * 60);
            CInstance* crusher = Crusher(t);
            CInstance* obstacle = Ahead(t, c.first, 100);
            if (c.second) obstacle = Ahead(t, c.second, 100);
            Sounds sounds;
            G[v::vibcontrol] = -1;
            if (c.stopper) {
                StepWhileSlamming(crusher);
            } else {
                world.Step(60);
            }
            const std::string what = std::string(t.object) + " at " + c.first + (c.second ? "+" : "");
            if (!c.stopper) {
                EXPECT_EQ(Ready(crusher), kSlamming) << what;
                // Capped at 4 in the Step; the motion adds the pull once more.
                EXPECT_FLOAT_EQ(float(Real(At(crusher).hspeed)), float(4.15 * t.dir)) << what;
                ClearAll();
                continue;
            }
            EXPECT_EQ(Ready(crusher), kStopped) << what;
            EXPECT_EQ(Real(At(crusher).hspeed), 0) << what;
            EXPECT_EQ(Real(At(crusher).gravity), 0) << what;
            const double nearEdge = t.dir < 0 ? Real(At(obstacle).bbox_right) : Real(At(obstacle).bbox_left);
            EXPECT_EQ(Real(At(crusher).x), nearEdge + (t.dir < 0 ? 13 : -12)) << what;
            EXPECT_EQ(sounds.Of(kImpact), c.loud ? 1 : 0) << what;
            EXPECT_EQ(Value(G[v::vibcontrol]).Real(), c.loud ? 25 : -1) << what;
            const auto smokes = All(obj::obj_smoke);
            ASSERT_EQ(smokes.size(), c.loud ? 2u : 0u) << what;
            if (c.loud) {
                // At the leading edge's corners as it met the wall, before it stood back.
                EXPECT_EQ(Real(At(smokes[0]).y), 168) << what;
                EXPECT_EQ(Real(At(smokes[1]).y), 199) << what;
                for (CInstance* s : smokes) {
                    EXPECT_EQ(Real(At(s).sprite_index), kPuff) << what;
                    const double past = (Real(At(s).x) - nearEdge) * t.dir;
                    EXPECT_LE(past, 0) << what;
                    EXPECT_GE(past, -5) << what;
                }
            }
            ClearAll();
            Clear({obj::obj_endmarker});
        }
}

// The slam speeds up by 0.15 a step up to 4; after the stop it waits 60 steps, backs away at a
// pixel a step and is set exactly home, ready to slam again.
TEST_F(SideCrushers, ItWaitsAndCreepsBackHome) {
    for (const Twin& t : kTwins) {
        Floor();
        CInstance* player = Player(t.Lead() + t.dir * 60);
        CInstance* crusher = Crusher(t);
        Ahead(t, "obj_solid", 150);
        world.Step(2);
        EXPECT_FLOAT_EQ(float(Real(At(crusher).hspeed)), float(0.3 * t.dir)) << t.object;
        StepWhileSlamming(crusher);
        ASSERT_EQ(Ready(crusher), kStopped) << t.object;
        const double stoppedX = Real(At(crusher).x);
        world.Step(59);
        EXPECT_EQ(Real(At(crusher).x), stoppedX) << t.object;
        world.Step(1);
        EXPECT_EQ(Ready(crusher), kReturning) << t.object;
        EXPECT_EQ(Real(At(crusher).x), stoppedX - t.dir) << t.object;
        At(player).y = 100;  // no longer level, so it stays home
        for (int k = 0; k < 300 && Ready(crusher) == kReturning; ++k) world.Step(1);
        EXPECT_EQ(Ready(crusher), kWaiting) << t.object;
        EXPECT_EQ(Real(At(crusher).x), 200) << t.object;
        EXPECT_EQ(Real(At(crusher).hspeed), 0) << t.object;
        ClearAll();
    }
}

// With nothing ahead it slams on at the capped speed, for ever, without failing.
TEST_F(SideCrushers, WithNothingAheadItSlamsOnAndOn) {
    for (const Twin& t : kTwins) {
        Player(t.Lead() + t.dir * 60, 200);
        CInstance* crusher = Crusher(t);
        world.Step(100);
        const double x = Real(At(crusher).x);
        world.Step(100);
        EXPECT_EQ(Ready(crusher), kSlamming) << t.object;
        EXPECT_NEAR((Real(At(crusher).x) - x) * t.dir, 100 * 4.15, 0.01) << t.object;
        ClearAll();
    }
}

// The face: alert only while waiting for a first player 128 to 192 pixels ahead (by x alone);
// angry while slamming or stopped; calm on the way back. It always faces its slam side.
TEST_F(SideCrushers, ItsFaceFollowsItsStateAndThePlayer) {
    struct Case {
        double ahead, y;
        int ready;
        double face;
    } cases[] = {
        {150, kFloor, kWaiting, 1}, {128, kFloor, kWaiting, 0}, {129, kFloor, kWaiting, 1},
        {191, kFloor, kWaiting, 1}, {192, kFloor, kWaiting, 0}, {150, 20, kWaiting, 1},
        {60, kFloor, kWaiting, 0},  {-150, kFloor, kWaiting, 0}, {60, kFloor, kSlamming, 2},
        {60, kFloor, kStopped, 2},  {150, kFloor, kReturning, 0},
    };
    for (const Twin& t : kTwins)
        for (const Case& c : cases) {
            Player(t.Lead() + t.dir * c.ahead, c.y);
            CInstance* crusher = Crusher(t);
            At(crusher)[v::ready] = c.ready;
            Perform(crusher, kStep, 2);
            EXPECT_EQ(Real(At(crusher).image_index), c.face) << t.object << " " << c.ahead << " ready " << c.ready;
            EXPECT_EQ(Var(crusher, v::xscale), t.dir) << t.object;
            ClearAll();
        }
}
