// The carriers' End Step: a moving one-way platform carries a player standing on it, a moving slope
// carries it along x, a moving solid shoves it along its line, and an enemy with a top carries its
// rider and takes the top with it. Each carrier has moved this step: x - xprevious is its move.
#include "TerrainWorld.h"

using namespace terrain_test;

namespace {
class Carriers : public TerrainWorld {
protected:
    // A one-way platform 32 wide with its top at row 100, moved from x 100 to 100 + dx this step.
    CInstance* Platform(const char* object, double dx, double hspeed) {
        CInstance* p = Make(object, 100 + dx, 100, 2, 1);
        At(p).hspeed = hspeed;
        At(p).xprevious = 100;
        At(p).yprevious = 100;
        return p;
    }
};
}  // namespace

// Carried: y := ceil(top - 16), x gains the platform's move. The band runs from 5 rows over the top
// to 4 under it; the feet must be over the platform's previous y + 5; an airborne player stays.
TEST_F(Carriers, AMovingPlatformCarriesWhoStandsOnIt) {
    struct Case {
        double hspeed, vspeed, yprevious;  // the platform's
        double feet, state;
        bool carried;
    } cases[] = {
        {2, 0, 100, 99, 0, true},    // standing on the top
        {2, 0, 100, 95, 1, true},    // 5 rows over: the band's first row
        {2, 0, 100, 94, 1, false},   // 6 over
        {2, 0, 100, 104, 0, true},   // sunk 4 rows: the band's last row, under previous y + 5
        {2, 0, 100, 105, 0, false},  // under the band
        {2, 1, 99, 103, 0, true},    // moved down a row: feet under previous y + 5
        {2, 1, 99, 104, 0, false},   // in the band, but not over previous y + 5
        {2, 0, 100, 99, 2, false},   // airborne
        {0, 0, 100, 99, 0, false},   // at rest
        {0, 1, 99, 99, 0, true},     // moving down only: still in motion
        {-2, 0, 100, 99, 1, true},
    };
    for (const Case& c : cases) {
        CInstance* plat = Platform("obj_semisolid_moving", c.hspeed, c.hspeed);
        At(plat).vspeed = c.vspeed;
        At(plat).yprevious = c.yprevious;
        CInstance* p = Player(110, c.feet);
        At(p)[v::state] = c.state;
        const double y = At(p).y.Real();
        Run(plat, kStep, kEndStep);
        EXPECT_EQ(At(p).x.Real(), c.carried ? 110 + c.hspeed : 110) << c.hspeed << " " << c.feet << " " << c.state;
        EXPECT_EQ(At(p).y.Real(), c.carried ? 84 : y) << c.hspeed << " " << c.feet << " " << c.state;
        Clear({obj::obj_semisolid_moving, obj::obj_terrain_player});
    }
}

// The snap takes the top up to a whole pixel; two players in the band: only the first found rides.
TEST_F(Carriers, TheSnapRoundsUpAndOnlyOneRides) {
    CInstance* plat = Make("obj_semisolid_moving", 101, 100.5, 2, 1);
    At(plat).hspeed = 1;
    At(plat).xprevious = 100;
    At(plat).yprevious = 100.5;
    CInstance* p = Player(110, 99);
    CInstance* q = Player(120, 99);
    Run(plat, kStep, kEndStep);
    const int moved = (At(p).x.Real() == 111) + (At(q).x.Real() == 121);
    EXPECT_EQ(moved, 1);
    CInstance* rider = At(p).x.Real() == 111 ? p : q;
    EXPECT_EQ(At(rider).y.Real(), std::ceil(At(plat).bbox_top.Real() - 16));
}

// Rule W: a carried rider with a wall beside its middle rows goes back one pixel; walls on both sides
// push it left; a wall only at its top four rows or bottom row does not count.
TEST_F(Carriers, ACarriedRiderIsPushedOutOfWalls) {
    // The carried player spans columns 104..119 (x 112 after the carry) and rows 68..99; the strips
    // leave out rows 68..71 and 99.
    struct Case {
        const char* wall;
        double wx, wy, ww, wh;
        bool both;
        double expectX;
    } cases[] = {
        {"obj_solid", 120, 90, 16, 16, false, 111},        // touching on the right
        {"obj_solid", 121, 90, 16, 16, false, 112},        // one pixel off
        {"obj_solid", 88, 90, 16, 16, false, 113},         // touching on the left
        {"obj_solid", 120, 90, 16, 16, true, 111},         // both sides: the right wins
        {"obj_solid_moving", 120, 90, 16, 16, false, 111},
        {"obj_solid", 120, 52, 16, 20, false, 112},        // only the top 4 rows
        {"obj_solid", 120, 52, 16, 21, false, 111},        // the fifth row too
        {"obj_solid", 120, 99, 16, 16, false, 112},        // only the bottom row
        {"obj_solid", 120, 98, 16, 16, false, 111},
    };
    for (const Case& c : cases) {
        CInstance* plat = Platform("obj_semisolid_moving", 2, 2);
        Make(c.wall, c.wx, c.wy, c.ww / 16, c.wh / 16);
        if (c.both) Make(c.wall, 88, 90);
        CInstance* p = Player(110, 99);
        Run(plat, kStep, kEndStep);
        EXPECT_EQ(At(p).x.Real(), c.expectX) << c.wall << " " << c.wx << "," << c.wy << " both " << c.both;
        Clear({obj::obj_semisolid_moving, obj::obj_solid, obj::obj_terrain_player});
        bi::instance_destroy(Id(plat));
    }
}

// A moving slope carries along x whoever is not rising and has its feet over its bottom edge,
// airborne or not; it never moves the player up or down.
TEST_F(Carriers, AMovingSlopeCarriesAlongX) {
    // The slope, 16 x 16 at (100 + 3, 100), rises to the right; its bottom row is 115.
    struct Case {
        double x, feet, vspeed, state;
        bool carried;
    } cases[] = {
        {111, 107, 0, 0, true},  {111, 107, 2, 2, true},  {111, 107, -0.5, 2, false},
        {111, 114, 0, 0, true},  {111, 115, 0, 0, false},  // feet on the bottom row: not above it
        {111, 90, 0, 0, false},                            // clear of the box grown by 5
    };
    for (const Case& c : cases) {
        CInstance* s = Make("obj_terrain_slope_move", 103, 100);
        At(s).xprevious = 100;
        CInstance* p = Player(c.x, c.feet);
        At(p).vspeed = c.vspeed;
        At(p)[v::state] = c.state;
        const double y = At(p).y.Real();
        Run(s, kStep, kEndStep);
        EXPECT_EQ(At(p).x.Real(), c.carried ? c.x + 3 : c.x) << c.x << "," << c.feet << " v " << c.vspeed;
        EXPECT_EQ(At(p).y.Real(), y);
        Clear({obj::obj_slopeparent_move, obj::obj_terrain_player});
    }
}

// The moving slope's own values, and the frame it holds.
TEST_F(Carriers, AMovingSlopeHoldsFrameOne) {
    CInstance* s = Make("obj_terrain_slope_move", 100, 100);
    EXPECT_EQ(At(s).image_speed.Real(), 0);
    EXPECT_EQ(At(s).image_index.Real(), 1);
    EXPECT_EQ(Value(At(s)[v::slope_y1]).Real(), 16);
    EXPECT_FALSE(bi::variable_instance_exists({Id(s), "add"}).Truthy());
    At(s).image_index = 0;
    Run(s, kStep, 0);
    EXPECT_EQ(At(s).image_index.Real(), 1);
}

// A moving solid shoves a player its leading edge sweeps through this step (one diagonal line from
// the edge's top, moved by hspeed, to its bottom) by its hspeed, never vertically.
TEST_F(Carriers, AMovingSolidShovesAlongItsLine) {
    // The block spans columns 100..115 and rows 100..115 after its move.
    struct Case {
        double hspeed, vspeed, px, feet;
        double expectX;
    } cases[] = {
        {3, 0, 124, 115, 127},   // the player's left column 116: on the line from (115, 100) to (118, 115)
        {3, 0, 127, 115, 127},   // 119: beyond the sweep
        {-3, 0, 91, 115, 88},    // on the left: the line from (97, 100) to (100, 115)
        {-3, 0, 88, 115, 88},
        {0, 0, 124, 115, 124},   // at rest
        {0, 3, 108, 99, 108},    // moving down into the player: nothing
    };
    for (const Case& c : cases) {
        CInstance* b = Make("obj_solid_moving", 100, 100);
        At(b).hspeed = c.hspeed;
        At(b).vspeed = c.vspeed;
        CInstance* p = Player(c.px, c.feet);
        const double y = At(p).y.Real();
        Run(b, kStep, kEndStep);
        EXPECT_EQ(At(p).x.Real(), c.expectX) << c.hspeed << " " << c.px;
        EXPECT_EQ(At(p).y.Real(), y);
        Clear({obj::obj_solid_moving, obj::obj_terrain_player});
    }
}

// A moving solid is also a moving platform: it carries the player standing on it first.
TEST_F(Carriers, AMovingSolidCarriesItsRider) {
    CInstance* b = Make("obj_solid_moving", 100, 100);
    At(b).hspeed = 3;
    At(b).xprevious = 97;
    CInstance* p = Player(108, 99);
    Run(b, kStep, kEndStep);
    EXPECT_EQ(At(p).x.Real(), 111);
    EXPECT_EQ(At(p).y.Real(), 84);
}

// An enemy with a top keeps it at (x - 16, bbox_top - 1), carries the player standing on it by its
// own move, pushes it out of solid blocks only, and takes the top with it.
TEST_F(Carriers, AStoodOnEnemyCarriesItsRider) {
    // The enemy at (200, 200) spans columns 184..215 and rows 184..199; it moved 2 to the right.
    CInstance* e = world.Create(200, 200, "obj_terrain_enemy");
    At(e).xprevious = 198;
    At(e).yprevious = 200;
    const Value top = At(e)[v::mytop];
    ASSERT_TRUE(Exists(top));
    CInstance* p = Player(200, 183);
    Run(e, kStep, kEndStep);
    EXPECT_EQ(txl::Of(top).x.Real(), 184);
    EXPECT_EQ(txl::Of(top).y.Real(), 183);
    EXPECT_EQ(At(p).x.Real(), 202);
    EXPECT_EQ(At(p).y.Real(), std::ceil(txl::Of(top).bbox_top.Real() - 16));
    // A moving solid beside the rider is no wall here; a solid block is.
    CInstance* moving = Make("obj_solid_moving", 210, 160);
    At(p).x = 200;
    Run(e, kStep, kEndStep);
    EXPECT_EQ(At(p).x.Real(), 202);
    bi::instance_destroy(Id(moving));
    Make("obj_solid", 210, 160);
    At(p).x = 200;
    Run(e, kStep, kEndStep);
    EXPECT_EQ(At(p).x.Real(), 201);
    // Airborne: left alone.
    At(p)[v::state] = 2;
    At(p).x = 200;
    Run(e, kStep, kEndStep);
    EXPECT_EQ(At(p).x.Real(), 200);
    bi::instance_destroy(Id(e));
    EXPECT_FALSE(Exists(top));
}

// Without a top the enemy carries nobody and destroys nothing; a top destroyed apart stays gone.
TEST_F(Carriers, AnEnemyWithoutItsTop) {
    CInstance* e = world.Create(200, 200, "obj_terrain_enemy");
    const Value top = At(e)[v::mytop];
    bi::instance_destroy(top);
    CInstance* p = Player(200, 183);
    At(e).xprevious = 198;
    Run(e, kStep, kEndStep);
    EXPECT_EQ(At(p).x.Real(), 200);
    CInstance* other = Make("obj_semisolid_moving", 300, 300);
    At(e)[v::mytop] = -4;
    bi::instance_destroy(Id(e));
    EXPECT_TRUE(Exists(Id(other)));
}
