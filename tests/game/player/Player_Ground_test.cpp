// Ground that is not flat or that moves the player: the slope snap of a player not rising, the
// belts that carry it unless a wall is in the way, the escalators that carry a grounded player
// and lead it down their incline. The fixture's box: columns x-8..x+7, rows y..y+15.
#include "PlayerPhases.h"

using namespace player_test;

namespace {
class PlayerGround : public PlayerWorld {
protected:
    void TearDown() override {
        ClearAll();
        PlayerWorld::TearDown();
    }
    void ClearAll() {
        Clear({obj::obj_playerparent, obj::obj_slopeparent, obj::obj_slopeparent_move, obj::obj_conveyorparent,
               obj::obj_escalatorparent, obj::obj_solid});
    }
    // A flat slope, its surface `rise` rows above the block's origin (the block is 16 square).
    CInstance* Slope(const char* object, double x, double y, double rise = 0) {
        CInstance* s = Block(object, x, y);
        txl::Instance slope = At(s);
        slope[v::slope_x1] = 0;
        slope[v::slope_x2] = 16;
        slope[v::slope_y1] = -rise;
        slope[v::slope_y2] = -rise;
        return s;
    }
};
}  // namespace

// A surface on row 120 under x 92..108. The feet (row y + 16 as the slope script counts) must
// be within the band of 3 rows around the slope's box to snap, and the player must not rise.
TEST_F(PlayerGround, SlopeSnap) {
    struct Case {
        const char* what;
        const char* slope;
        double y, vspeed;
        double expectY;
    } cases[] = {
        {"resting just inside", "obj_slopeparent", 106, 0, 104},
        {"falling onto it", "obj_slopeparent", 102, 2, 104},
        {"rising through it", "obj_slopeparent", 106, -1, 106},
        {"too far above its box", "obj_slopeparent", 100, 1, 100},
        {"a moving slope", "obj_slopeparent_move", 106, 1, 104},
    };
    for (const Case& c : cases) {
        // (made before the slope: a player made in one is put onto it at once)
        CInstance* p = Player(100, c.y);
        Slope(c.slope, 92, 120);
        At(p).vspeed = c.vspeed;
        At(p)[v::jumping] = 2;
        Phase(p, player::SlopeSnap);
        EXPECT_EQ(Y(p), c.expectY) << c.what;
        if (c.expectY != c.y) {
            EXPECT_EQ(Value(At(p).vspeed).Real(), 0) << c.what;
            EXPECT_EQ(Num(p, v::jumping), 0) << c.what;  // landed
        }
        ClearAll();
    }
}

// Once one slope is near the feet every slope runs its script, in the engine's order (the newest
// first): the older one, whose line (not its box) is under the feet, runs last and decides.
TEST_F(PlayerGround, EverySlopeRuns) {
    CInstance* p = Player(100, 106);
    Slope("obj_slopeparent", 92, 300, 178);  // its line on row 122, its box far below
    Slope("obj_slopeparent", 92, 120);
    Phase(p, player::SlopeSnap);
    EXPECT_EQ(Y(p), 106);
}

// A belt in the box or the row under it moves x by its speed unless a wall is just ahead.
TEST_F(PlayerGround, Belts) {
    struct Case {
        const char* what;
        double beltY, speed;
        double wallX;  // 0: no wall
        double expectX;
    } cases[] = {
        {"right under the feet", 116, 0.5, 0, 100.5},
        {"left under the feet", 116, -1, 0, 99},
        {"stopped", 116, 0, 0, 100},
        {"a wall on the right", 116, 0.5, 108, 100},
        {"a wall on the left", 116, -0.5, 76, 100},
        {"a wall behind", 116, 0.5, 76, 100.5},
        {"one row too low", 117, 0.5, 0, 100},
        {"overlapping the box's feet", 112, 0.5, 0, 100.5},
        {"overlapping the wall strip", 108, 0.5, 0, 100},  // a belt is solid: its own wall
    };
    for (const Case& c : cases) {
        CInstance* belt = Block("obj_conveyorparent", 92, c.beltY);
        At(belt).image_speed = c.speed;
        if (c.wallX != 0) Block("obj_solid", c.wallX, 100);
        CInstance* p = Player(100, 100);
        Phase(p, player::Conveyors);
        EXPECT_EQ(X(p), c.expectX) << c.what;
        ClearAll();
    }
}

// A running escalator 4 to 8 rows under the feet carries a player on the ground that is not
// sliding by its add, and down its incline by one row while the band is over its slope and the
// row 4 above the feet is not.
TEST_F(PlayerGround, Escalators) {
    struct Case {
        const char* what;
        double speed;
        int state;
        bool sliding;
        double slopeY;  // 0: no slope; -1: a destroyed one
        double expectX, expectY;
    } cases[] = {
        {"carried, over its slope", 1, 0, false, 118, 101.5, 101},
        {"carried, already in its slope", 1, 1, false, 108, 101.5, 100},
        {"carried, no slope", 1, 0, false, 0, 101.5, 100},
        {"carried, its slope destroyed", 1, 0, false, -1, 101.5, 100},
        {"stopped", 0, 0, false, 118, 100, 100},
        {"in the air", 1, 2, false, 118, 100, 100},
        {"sliding", 1, 0, true, 118, 100, 100},
    };
    for (const Case& c : cases) {
        CInstance* e = Block("obj_escalatorparent", 92, 120);
        txl::Instance escalator = At(e);
        escalator.image_speed = c.speed;
        escalator[v::add] = 1.5;
        escalator[v::myslope] = -4;
        if (c.slopeY != 0) {
            CInstance* slope = Block("obj_slopeparent", 92, c.slopeY < 0 ? 118 : c.slopeY);
            escalator[v::myslope] = Id(slope);
            if (c.slopeY < 0) bi::instance_destroy(Id(slope));
        }
        CInstance* p = Player(100, 100);
        At(p)[v::state] = bi::int64(c.state);
        At(p)[v::sliding] = c.sliding;
        Phase(p, player::Escalators);
        EXPECT_EQ(X(p), c.expectX) << c.what;
        EXPECT_EQ(Y(p), c.expectY) << c.what;
        ClearAll();
    }
}

// An escalator as a room makes it: its Create makes its slope and keeps what instance_create gave,
// and a player carried over that slope is led down it a pixel a step.
TEST_F(PlayerGround, EscalatorLeadsDownTheSlopeItMade) {
    CInstance* e = world.Create(92, 118, "obj_escalator_r");
    const Value slope = At(e)[v::myslope];
    ASSERT_TRUE(bi::instance_exists(slope).Truthy());
    CInstance* p = Player(100, 100);
    At(p)[v::state] = bi::int64(0);
    At(p)[v::sliding] = false;
    Phase(p, player::Escalators);
    EXPECT_EQ(X(p), float(100 + 0.2));
    EXPECT_EQ(Y(p), 101);
}
