// The bolt lift: pushed right by a player standing or landing on it, left by a head bump from
// below, stopped by its timer or a wall (with grace after a push next to one), the dip of its top
// piece, the top piece holding the rider, and the fall once both ends have left the bolt.
#include "CarrierWorld.h"

using namespace carrier_test;

namespace {
class Boltlift : public CarrierWorld {
protected:
    void SetUp() override {
        CarrierWorld::SetUp();
        // The bolt: tiles on the layer at depth 15 over columns 64..191 of row 160.
        world.Create(64, 160, "obj_carrier_bolt");
    }
    // The lift (columns x..x + 31, rows 160..175) and its top piece.
    CInstance* Lift(double x) {
        CInstance* lift = Make("obj_boltlift", x, 160);
        top = All(obj::obj_boltlift_top).back();
        return lift;
    }
    // The player's sensors, where the player's End Step would put them: under its feet, at its top.
    void Sensors(CInstance* p) {
        foot = world.Create(float(X(p)), float(Value(At(p).bbox_bottom).Real() + 1), "obj_boundary_bottom");
        head = world.Create(float(X(p)), float(Value(At(p).bbox_top).Real()), "obj_boundary_top");
    }
    static void Expect(CInstance* lift, double hspeed, double imageSpeed, double alarm, const std::string& what) {
        EXPECT_NEAR(At(lift).hspeed.Real(), hspeed, kSpeedError) << what;
        EXPECT_NEAR(At(lift).image_speed.Real(), imageSpeed, kSpeedError) << what;
        EXPECT_EQ(Value(At(lift).alarm[0]).Real(), alarm) << what;
    }
    CInstance* top = nullptr;
    CInstance* foot = nullptr;
    CInstance* head = nullptr;
};
}  // namespace

// Standing on its top edge, grounded, with the body clear of the lift: a push right (0.25, frames
// at 0.5, stop in 30) and a dip unless it is stuck; with its top against a wall on the left, 5
// steps of grace.
TEST_F(Boltlift, StandingPushesItRight) {
    struct Case {
        double feet, gravity;
        bool touchleft, stuck, noPlayer;
        double footRow;  // the sensor's row: 160 is the lift's top edge
        bool pushed, dips;
        double headshot;
    } cases[] = {
        {159, 0, false, false, false, 160, true, true, 0},  {159, 0, true, false, false, 160, true, true, 5},
        {159, 0, false, true, false, 160, true, false, 0},  {159, 0.4, false, false, false, 160, false, false, 0},
        {159, 0, false, false, false, 161, false, false, 0}, {161, 0, false, false, false, 160, false, false, 0},
        {159, 0, false, false, true, 160, false, false, 0},
    };
    for (const Case& c : cases) {
        CInstance* lift = Lift(96);
        CInstance* p = Player(112, c.feet);
        At(p).gravity = c.gravity;
        foot = world.Create(112, float(c.footRow), "obj_boundary_bottom");
        At(top)[v::touchleft] = c.touchleft;
        At(lift)[v::stuck] = c.stuck;
        if (c.noPlayer) bi::instance_destroy(Id(p));
        Run(lift, kCollision, obj::obj_boundary_bottom);
        const std::string what = "feet " + std::to_string(c.feet) + " row " + std::to_string(c.footRow);
        Expect(lift, c.pushed ? 0.25 : 0, c.pushed ? 0.5 : 0, c.pushed ? 30 : -1, what);
        EXPECT_EQ(Value(At(lift)[v::isspin]).Truthy(), c.dips) << what;
        EXPECT_EQ(Num(lift, v::headshot), c.headshot) << what;
        Clear({obj::obj_boltlift, obj::obj_terrain_player, obj::obj_boundary_bottom});
    }
}

// Landing on it at 0.25 a step or faster, from above and with no wall in it: a dip and a push;
// slower (or with a wall in it), only a top against a wall on the left pushes it, without a dip.
TEST_F(Boltlift, LandingOnItPushesItRight) {
    struct Case {
        double vspeed;
        bool touchleft, wallInIt;
        bool pushed, dips;
    } cases[] = {
        {0.25, false, false, true, true}, {3, false, false, true, true},  {0.2, false, false, false, false},
        {0.2, true, false, true, false},  {3, false, true, false, false}, {-1, true, false, true, false},
    };
    for (const Case& c : cases) {
        CInstance* lift = Lift(96);
        CInstance* p = Player(112, 165);  // its body reaching 6 rows into the lift
        At(p).vspeed = c.vspeed;
        At(top)[v::touchleft] = c.touchleft;
        if (c.wallInIt) Make("obj_solid", 120, 168);
        Run(lift, kCollision, obj::obj_playerparent);
        const std::string what = "vspeed " + std::to_string(c.vspeed);
        Expect(lift, c.pushed ? 0.25 : 0, c.pushed ? 0.5 : 0, c.pushed ? 30 : -1, what);
        EXPECT_EQ(Value(At(lift)[v::isspin]).Truthy(), c.dips) << what;
        Clear({obj::obj_boltlift, obj::obj_terrain_player, obj::obj_solid});
    }
}

// The head sensor on its underside (bottom row 175, one row either side) while the player rises:
// the bump sound, the player falls back (vspeed 1, jumping 2) and the lift goes left (-0.25, frames
// backwards, stop in 30), no longer stuck; a wall on the right gives 5 steps of grace.
TEST_F(Boltlift, AHeadBumpDrivesItLeft) {
    struct Case {
        double headRow, vspeed;
        bool touchright, stuck;
        bool bumped;
    } cases[] = {
        {175, -3, false, false, true}, {176, -0.5, false, true, true}, {174, -3, true, false, true},
        {177, -3, false, false, false}, {175, 0, false, false, false},
    };
    for (const Case& c : cases) {
        CInstance* lift = Lift(96);
        CInstance* p = Player(112, c.headRow + 31);
        At(p).vspeed = c.vspeed;
        At(p)[v::jumping] = 1;
        head = world.Create(112, float(c.headRow + 1), "obj_boundary_top");  // its row is its y - 1
        At(top)[v::touchright] = c.touchright;
        At(lift)[v::stuck] = c.stuck;
        Run(lift, kCollision, obj::obj_boundary_top);
        const std::string what = "row " + std::to_string(c.headRow) + " vspeed " + std::to_string(c.vspeed);
        EXPECT_EQ(At(p).vspeed.Real(), c.bumped ? 1 : c.vspeed) << what;
        EXPECT_EQ(Num(p, v::jumping), c.bumped ? 2 : 1) << what;
        Expect(lift, c.bumped ? -0.25 : 0, c.bumped ? -0.5 : 0, c.bumped ? 30 : -1, what);
        EXPECT_EQ(Value(At(lift)[v::stuck]).Truthy(), c.bumped ? false : c.stuck) << what;
        EXPECT_EQ(Num(lift, v::headshot), c.bumped && c.touchright ? 5 : 0) << what;
        Clear({obj::obj_boltlift, obj::obj_terrain_player, obj::obj_boundary_top});
    }
}

// A wall stops it on a whole pixel, frame 0, top piece back up, stuck; with grace it spends a unit
// a step instead. A stuck lift stood on again moves without a dip; the stop timer ends any motion.
TEST_F(Boltlift, WallsAndTheStopTimer) {
    struct Case {
        double headshot;
        bool stops;
    } cases[] = {{0, true}, {1, false}, {5, false}};
    for (const Case& c : cases) {
        CInstance* lift = Lift(96);
        At(lift).x = 100.25;
        At(lift).hspeed = 0.25;
        At(lift).image_speed = 0.5;
        At(lift).image_index = 2;
        At(lift)[v::spinoffset] = 7;
        At(lift)[v::headshot] = c.headshot;
        Run(lift, kCollision, obj::obj_solid);
        EXPECT_EQ(X(lift), c.stops ? 100 : 100.25);
        EXPECT_NEAR(At(lift).hspeed.Real(), c.stops ? 0 : 0.25, kSpeedError);
        EXPECT_EQ(At(lift).image_index.Real(), c.stops ? 0 : 2);
        EXPECT_EQ(Num(lift, v::spinoffset), c.stops ? 0 : 7);
        EXPECT_EQ(Value(At(lift)[v::stuck]).Truthy(), c.stops);
        EXPECT_EQ(Num(lift, v::headshot), c.stops ? 0 : c.headshot - 1);
        Run(lift, kAlarm, 0);
        Expect(lift, 0, 0, -1, "after the stop timer");
        Clear({obj::obj_boltlift});
    }
}

// Pushed once and left alone, it turns on for 30 steps; a dip started with the push ends after 17
// and leaves it 60 more.
TEST_F(Boltlift, ItStopsThirtyStepsAfterThePushOrSixtyAfterADip) {
    struct Case {
        bool stuck;  // no dip then
        int stopsIn;
    } cases[] = {{true, 30}, {false, 77}};
    for (const Case& c : cases) {
        CInstance* lift = Lift(96);
        At(lift)[v::stuck] = c.stuck;
        Player(112, 159);
        foot = world.Create(112, 160, "obj_boundary_bottom");
        Run(lift, kCollision, obj::obj_boundary_bottom);
        Clear({obj::obj_terrain_player, obj::obj_boundary_bottom});
        int steps = 0;
        while (At(lift).hspeed.Real() != 0 && steps < 200) {
            world.Step(1);
            ++steps;
        }
        EXPECT_EQ(steps, c.stopsIn) << c.stuck;
        EXPECT_EQ(X(lift), 96 + 0.25 * (c.stopsIn - 1)) << c.stuck;  // no move in the step the timer ends
        EXPECT_EQ(Y(top), 160);
        Clear({obj::obj_boltlift});
    }
}

// A dip lowers the top piece 1 to 16 pixels on 16 End Steps, puts it back on the 17th and sets the
// stop timer to 60, whatever it held.
TEST_F(Boltlift, TheDip) {
    CInstance* lift = Lift(96);
    At(lift)[v::isspin] = true;
    At(lift).alarm[0] = 12;
    for (int step = 1; step <= 17; ++step) {
        Run(lift, kStep, kEndStep);
        const double offset = step <= 16 ? step : 0;
        EXPECT_EQ(Num(lift, v::spinoffset), offset) << step;
        EXPECT_EQ(Y(top), 160 + offset) << step;
        EXPECT_EQ(X(top), 96);
    }
    EXPECT_FALSE(Value(At(lift)[v::isspin]).Truthy());
    EXPECT_EQ(Value(At(lift).alarm[0]).Real(), 60);
}

// Whole steps through a dip with a rider: the top piece's End Step runs before the lift's, so it
// holds the rider on the top where the lift put it the step before, and the rider follows the dip
// one step late.
TEST_F(Boltlift, TheRiderFollowsADipOneStepLate) {
    ASSERT_LT(obj::obj_boltlift_top, obj::obj_boltlift);
    CInstance* lift = Lift(96);
    At(lift)[v::isspin] = true;
    CInstance* p = Player(112, 159);
    const auto offset = [](int step) { return step >= 1 && step <= 16 ? step : 0; };
    for (int step = 1; step <= 17; ++step) {
        world.Step(1);
        EXPECT_EQ(Y(top), 160 + offset(step)) << step;
        EXPECT_EQ(Y(p) + 15, 159 + offset(step - 1)) << step;
    }
}

// The top piece's wall flags: a solid on its right edge line counts first; one on its left only
// without one on the right.
TEST_F(Boltlift, TheTopPieceFeelsWallsAtItsSides) {
    struct Case {
        double leftWall, rightWall;  // a wall's x, 0: none; the piece spans columns 96..127
        bool touchleft, touchright;
    } cases[] = {{0, 0, false, false}, {81, 0, true, false}, {80, 0, false, false},
                 {0, 127, false, true}, {0, 128, false, false}, {81, 127, false, true}};
    for (const Case& c : cases) {
        Lift(96);
        if (c.leftWall) Make("obj_solid", c.leftWall, 160);
        if (c.rightWall) Make("obj_solid", c.rightWall, 160);
        Run(top, kStep, 0);
        EXPECT_EQ(Value(At(top)[v::touchleft]).Truthy(), c.touchleft) << c.leftWall << " " << c.rightWall;
        EXPECT_EQ(Value(At(top)[v::touchright]).Truthy(), c.touchright) << c.leftWall << " " << c.rightWall;
        Clear({obj::obj_boltlift, obj::obj_solid});
    }
}

// The top piece holds a player over it (its y above the piece's y - 11, or above where the piece
// was at its last End Step: coming back up at a dip's end, it takes the rider up), not airborne,
// with its feet on the surface, moves it with the piece's own move since then, and a pixel out of
// a wall beside it.
TEST_F(Boltlift, TheTopPieceHoldsTheRider) {
    struct Case {
        double feet, state, moved, rose, wall;  // the piece moved and came up since its last End Step; a wall's x, 0: none
        double expectFeet, expectX;
    } cases[] = {
        {159, 0, 0.25, 0, 0, 159, 112.25}, {156, 1, 0, 0, 0, 159, 112},   {163, 0, 0, 0, 0, 159, 112},
        {164, 0, 0, 0, 0, 164, 112},       {154, 0, 0, 0, 0, 154, 112},   {159, 2, 0.25, 0, 0, 159, 112},
        {175, 0, 0, 16, 0, 159, 112},      {175, 0, 0, 0, 0, 175, 112},   {159, 0, 0, 0, 120, 159, 111},
        {159, 0, 0, 0, 89, 159, 113},
    };
    for (const Case& c : cases) {
        Lift(96);
        At(top)[v::lastx] = X(top) - c.moved;
        At(top)[v::lasty] = Y(top) + c.rose;
        if (c.wall) Make("obj_solid", c.wall, 130);
        CInstance* p = Player(112, c.feet);
        At(p)[v::state] = c.state;
        Run(top, kStep, kEndStep);
        EXPECT_EQ(Y(p) + 15, c.expectFeet) << c.feet << " state " << c.state << " rose " << c.rose;
        EXPECT_EQ(X(p), c.expectX) << c.feet << " wall " << c.wall;
        Clear({obj::obj_boltlift, obj::obj_solid, obj::obj_terrain_player});
    }
}

// It leaves the bolt only when both x and x + 31 are off it: then a falling piece takes its place
// with its speed and frames, and the top piece goes with it.
TEST_F(Boltlift, ItFallsOnlyOffBothEnds) {
    struct Case {
        double x;
        bool falls;
    } cases[] = {{96, false}, {160, false}, {176, false}, {191.5, false}, {192, true}, {33, false}, {32.5, true}, {20, true}};
    for (const Case& c : cases) {
        CInstance* lift = Lift(c.x);
        At(lift).hspeed = 0.25;
        At(lift).image_speed = 0.5;
        At(lift).image_index = 3;
        Run(lift, kStep, 0);
        EXPECT_EQ(Count(obj::obj_boltlift), c.falls ? 0 : 1) << c.x;
        EXPECT_EQ(Count(obj::obj_boltlift_top), c.falls ? 0 : 1) << c.x;
        EXPECT_EQ(Count(obj::obj_boltlift_fall), c.falls ? 1 : 0) << c.x;
        if (c.falls) {
            CInstance* piece = All(obj::obj_boltlift_fall)[0];
            EXPECT_EQ(X(piece), c.x);
            EXPECT_EQ(Y(piece), 160);
            EXPECT_NEAR(At(piece).hspeed.Real(), 0.25, kSpeedError);
            EXPECT_NEAR(At(piece).image_speed.Real(), 0.5, kSpeedError);
            EXPECT_EQ(At(piece).image_index.Real(), 3);
        }
        Clear({obj::obj_boltlift, obj::obj_boltlift_fall});
    }
}

// The falling piece gains 0.15 a step until it is faster than 4, then falls at exactly 4, and is gone
// once 32 pixels below the room.
TEST_F(Boltlift, TheFallingPieceFallsOutOfTheRoom) {
    CInstance* piece = Make("obj_boltlift_fall", 96, 160);
    const double bottom = txl::BuiltinGlobal(v::room_height).Real() + 32;
    double last = 160, lastTop = 160;
    int steps = 0;
    while (steps < 1000) {
        world.Step(1);
        ++steps;
        if (!Count(obj::obj_boltlift_fall)) break;
        const double fell = Y(piece) - last;
        last = Y(piece);
        // 0.15 more each step up to 4.05 in the 27th; capped at 4 from the 28th on.
        EXPECT_NEAR(fell, steps <= 27 ? 0.15 * steps : 4, 1e-4) << steps;
        EXPECT_LE(lastTop, bottom) << steps;  // it was still in reach when this step began
        lastTop = Value(At(piece).bbox_top).Real();
    }
    EXPECT_EQ(Count(obj::obj_boltlift_fall), 0);
    EXPECT_GT(lastTop, bottom);
    EXPECT_LT(steps, 1000);
}

// In the room: a player standing on it (its own landing done by the test: the feet put back on the
// top piece each step) drives it right with dips and travels with it; it stops once the player has
// left, and it drops away off the bolt's end.
TEST_F(Boltlift, ARideAlongTheBolt) {
    CInstance* lift = Lift(96);
    CInstance* p = Player(112, 159);
    Sensors(p);
    double lowest = 160;
    for (int step = 0; step < 40; ++step) {
        Feet(p, X(p), Value(At(top).bbox_top).Real() - 1);
        world.Step(1);
        lowest = std::max(lowest, Y(top));
    }
    EXPECT_GT(X(lift), 96 + 0.25 * 35);
    EXPECT_LE(X(lift), 96 + 0.25 * 40);
    EXPECT_EQ(lowest, 176);  // a dip all the way
    EXPECT_NEAR(X(p) - 112, X(lift) - 96, 0.25 + 1e-9);  // it moved the player with it
    Away(p);
    double x = X(lift);
    int moving = 0;
    for (int step = 0; step < 100; ++step) {
        world.Step(1);
        if (X(lift) != x) ++moving;
        x = X(lift);
    }
    EXPECT_GE(moving, 30);
    EXPECT_LE(moving, 16 + 60 + 1);
    EXPECT_EQ(At(lift).hspeed.Real(), 0);

    // Off the end of the bolt (its last tile ends at column 191).
    At(lift).x = 191.75;
    At(lift).hspeed = 0.25;
    world.Step(2);
    EXPECT_EQ(Count(obj::obj_boltlift), 0);
    EXPECT_EQ(Count(obj::obj_boltlift_top), 0);
    EXPECT_EQ(Count(obj::obj_boltlift_fall), 1);
}
