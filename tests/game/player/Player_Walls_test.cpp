// The player against solid terrain: side walls, ceilings with the block bumped from below, the
// cape flyer and sloped ceilings, the creep out of a wall stood up into, the step back from the
// wall faced, and the squeeze that ends the Step. The fixture's box: columns x-8..x+7, rows y..y+15.
#include "PlayerPhases.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace player_test;

namespace {
constexpr int kMaskBig = 7034, kCeilingSound = 24;

class PlayerWalls : public PlayerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_solid, obj::obj_solid_moving, obj::obj_slopeparent_ceiling, obj::obj_blockparent});
        bi::audio_stop_all();
        PlayerWorld::TearDown();
    }
    // The fixture with the big forms' mask.
    CInstance* Big(double x, double y) {
        CInstance* p = Player(x, y);
        At(p).mask_index = kMaskBig;
        return p;
    }
    void ClearAll() {
        Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_solid_moving, obj::obj_slopeparent_ceiling,
               obj::obj_blockparent});
    }
};
}  // namespace

// The wall strip is the column beyond the leading edge, rows top + 4 to bottom - 1; the edge
// column is backed out of the wall unless the origin column (at top + 4) is inside it; a moving
// solid counts only when no solid does.
TEST_F(PlayerWalls, SideWalls) {
    struct Case {
        const char* what;
        const char* wall;
        double wx, wy, ww, wh;
        double hspeed;
        double expectX, expectH;
    } cases[] = {
        {"touching on the right", "obj_solid", 108, 100, 16, 16, 1, 100, 0},
        {"three columns into it", "obj_solid", 105, 100, 16, 16, 1, 97, 0},
        {"the origin column inside", "obj_solid", 100, 100, 16, 16, 1, 100, 0},
        {"only the bottom row", "obj_solid", 108, 115, 16, 1, 1, 100, 1},
        {"only the top four rows", "obj_solid", 108, 100, 16, 4, 1, 100, 1},
        {"the fifth row", "obj_solid", 108, 104, 16, 1, 1, 100, 0},
        {"touching on the left", "obj_solid", 76, 100, 16, 16, -1, 100, 0},
        {"three columns into it, left", "obj_solid", 79, 100, 16, 16, -1, 103, 0},
        {"moving solid on the left", "obj_solid_moving", 79, 100, 16, 16, -1.5, 103, 0},
        {"moving solid on the right", "obj_solid_moving", 105, 100, 16, 16, 2, 97, 0},
        {"standing still in a wall", "obj_solid", 105, 100, 16, 16, 0, 100, 0},
        {"wall behind the motion", "obj_solid", 76, 100, 16, 16, 1, 100, 1},
    };
    for (const Case& c : cases) {
        Block(c.wall, c.wx, c.wy, c.ww, c.wh);
        CInstance* p = Player(100, 100);
        At(p).hspeed = c.hspeed;
        Phase(p, player::Walls);
        EXPECT_EQ(X(p), c.expectX) << c.what;
        EXPECT_EQ(Value(At(p).hspeed).Real(), c.expectH) << c.what;
        ClearAll();
    }
}

// A solid found first keeps the moving solid from pushing at all.
TEST_F(PlayerWalls, SolidBeforeMovingSolid) {
    Block("obj_solid", 108, 100);
    Block("obj_solid_moving", 105, 100);
    CInstance* p = Player(100, 100);
    At(p).hspeed = 1;
    Phase(p, player::Walls);
    EXPECT_EQ(X(p), 100);
    EXPECT_EQ(Value(At(p).hspeed).Real(), 0);
}

// A rising head in a ceiling stops (unless cape-flying); outside a climb the rest of the rise is
// uncontrolled and the bump sounds; a ready block in the two rows above is bumped once, a
// wooden block never.
TEST_F(PlayerWalls, Ceilings) {
    struct Case {
        const char* what;
        const char* ceiling;
        const char* block;
        double ready;
        int state;
        double flying, vspeed;
        double expectV, expectJumping;
        bool expectSound, expectBump;
    } cases[] = {
        {"a solid", "obj_solid", nullptr, 0, 2, 0, -3, 0, 2, true, false},
        {"a moving solid", "obj_solid_moving", nullptr, 0, 2, 0, -3, 0, 2, true, false},
        {"a sloped ceiling", "obj_ceiling_slope_steep_r", nullptr, 0, 2, 0, -3, 0, 2, true, false},
        {"falling", "obj_solid", nullptr, 0, 2, 0, 1, 1, 1, false, false},
        {"climbing", "obj_solid", nullptr, 0, 3, 0, -1, 0, 1, false, false},
        {"cape-flying", "obj_solid", nullptr, 0, 2, 1, -3, -3, 1, false, false},
        {"a ready block", "obj_solid", "obj_bump_probe", 0, 2, 0, -3, 0, 2, true, true},
        {"a block already hit", "obj_solid", "obj_bump_probe", 1, 2, 0, -3, 0, 2, true, false},
        {"a wooden block", "obj_solid", "obj_woodblock", 0, 2, 0, -3, 0, 2, true, false},
    };
    for (const Case& c : cases) {
        // The head's row is 100; the ceiling holds it, the block sits in the two rows above.
        Block(c.ceiling, 92, 85, 16, 16);
        CInstance* block = c.block ? Block(c.block, 92, 84, 16, 16) : nullptr;
        if (block) At(block)[v::ready] = c.ready;
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s.vspeed = c.vspeed;
        s[v::state] = bi::int64(c.state);
        s[v::flying] = c.flying;
        s[v::jumping] = 1;
        s[v::flytiming] = 7;
        Phase(p, player::Ceilings);
        if (c.flying == 0) EXPECT_EQ(Value(s.vspeed).Real(), c.expectV) << c.what;
        EXPECT_EQ(Num(p, v::jumping), c.expectJumping) << c.what;
        EXPECT_EQ(Num(p, v::flytiming), c.expectJumping == 2 ? 0 : 7) << c.what;
        EXPECT_EQ(bi::audio_is_playing(kCeilingSound).Truthy(), c.expectSound) << c.what;
        if (block) {
            txl::Instance b = At(block);
            if (Value(b[v::bumps]).IsNumber()) EXPECT_EQ(Num(block, v::bumps), c.expectBump ? 1 : 0) << c.what;
            if (!c.expectBump) EXPECT_EQ(Value(b.alarm[0]).Real(), -1) << c.what;
            if (c.expectBump) {
                EXPECT_EQ(Num(block, v::ready), 1) << c.what;
                EXPECT_EQ(Value(b.vspeed).Real(), -2.25) << c.what;
                EXPECT_EQ(Value(b.alarm[0]).Real(), 4) << c.what;
            }
        }
        bi::audio_stop_all();
        ClearAll();
    }
}

// The next jump into the same block finds it no longer ready.
TEST_F(PlayerWalls, BlockBumpedOnce) {
    Block("obj_solid", 92, 85);
    CInstance* block = Block("obj_bump_probe", 92, 84);
    CInstance* p = Player(100, 100);
    for (int step = 0; step < 2; ++step) {
        At(p).vspeed = -3;
        Phase(p, player::Ceilings);
    }
    EXPECT_EQ(Num(block, v::bumps), 1);
}

// A cape flyer keeps its rise and is moved down a pixel at a time until the band from above its
// head to |vspeed| rows under its top is clear (the ceiling's last row is 100).
TEST_F(PlayerWalls, CapeFlyerPushedDown) {
    struct Case {
        const char* ceiling;
        double vspeed;
    } cases[] = {{"obj_solid", -3}, {"obj_solid_moving", -2}, {"obj_ceiling_slope_steep_r", -3}};
    for (const Case& c : cases) {
        Block(c.ceiling, 92, 85, 16, 16);
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s.vspeed = c.vspeed;
        s[v::flying] = 1;
        s[v::state] = bi::int64(1);  // (not in the air: no sloped-ceiling push besides)
        Phase(p, player::Ceilings);
        EXPECT_EQ(Y(p), 102) << c.ceiling;
        EXPECT_EQ(Value(s.vspeed).Real(), c.vspeed) << c.ceiling;
        ClearAll();
    }
}

// In the air a sloped ceiling pushes the player down by 0.9 pixels a pass until clear; a solid
// ceiling does not, nor does a sloped one while on the ground.
TEST_F(PlayerWalls, SlopedCeilingsInTheAir) {
    struct Case {
        const char* ceiling;
        int state;
        bool pushed;
    } cases[] = {{"obj_ceiling_slope_steep_r", 2, true}, {"obj_solid", 2, false}, {"obj_ceiling_slope_steep_r", 1, false}};
    for (const Case& c : cases) {
        Block(c.ceiling, 92, 85, 16, 16);
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s.vspeed = -3;
        s[v::state] = bi::int64(c.state);
        Phase(p, player::Ceilings);
        EXPECT_EQ(Value(s.vspeed).Real(), 0) << c.ceiling;
        if (c.pushed) {
            const double passes = (Y(p) - 100) / 0.9;
            EXPECT_GE(passes, 1) << c.ceiling;
            EXPECT_NEAR(passes, std::round(passes), 1e-4)  // (positions are single precision)
            << c.ceiling;
            EXPECT_FALSE(bi::collision_rectangle({s.bbox_left, s.bbox_top, s.bbox_right, s.bbox_top - 0.9,
                                                  obj::obj_slopeparent_ceiling, true, false}).Truthy());
        } else {
            EXPECT_EQ(Y(p), 100) << c.ceiling;
        }
        ClearAll();
    }
}

// A big player (box rows y-16..y+15) that stood up into a low ceiling creeps against its first
// facing one pixel a step until its top row is free; crouching, moving or small it does not.
TEST_F(PlayerWalls, StandingUpInsideAWall) {
    // A low ceiling over rows 96..104 from column 80 to 119: the row top + 4 is blocked.
    Block("obj_solid", 80, 96, 40, 9);
    CInstance* p = Big(100, 116);
    txl::Instance s = At(p);
    s[v::xscale] = 1;
    Phase(p, player::StandUpInWall);
    EXPECT_TRUE(Value(s[v::inwall]).Truthy());
    EXPECT_EQ(Num(p, v::direct2), 1);
    EXPECT_EQ(Num(p, v::direct), -1);
    EXPECT_EQ(X(p), 100);  // the choice takes its step; the creep starts on the next
    G[v::powerup] = 1;
    for (int step = 1; step <= 3; ++step) {
        Phase(p, player::StandUpInWall);
        EXPECT_EQ(X(p), 100 - step);
    }
    s[v::xscale] = -1;  // the first facing is kept
    Phase(p, player::StandUpInWall);
    EXPECT_EQ(X(p), 96);
    EXPECT_EQ(Num(p, v::direct2), 1);
    G[v::powerup] = 0;
}

// The creep reverses when the box meets a wall on its side, and ends when small or free.
TEST_F(PlayerWalls, CreepReversesAndEnds) {
    Block("obj_solid", 80, 96, 40, 9);
    Block("obj_solid", 76, 120, 16, 12);  // a wall on the left from row 120 down
    CInstance* p = Big(100, 116);
    txl::Instance s = At(p);
    s[v::inwall] = true;
    s[v::direct] = -1;
    s[v::direct2] = 1;
    G[v::powerup] = 1;
    Phase(p, player::StandUpInWall);  // to 99: the left column 91 is in the wall
    EXPECT_EQ(X(p), 99);
    EXPECT_EQ(Num(p, v::direct), 1);
    Phase(p, player::StandUpInWall);
    EXPECT_EQ(X(p), 100);
    G[v::powerup] = 0;  // small: one more pixel, then free
    Phase(p, player::StandUpInWall);
    EXPECT_EQ(X(p), 101);
    EXPECT_FALSE(Value(s[v::inwall]).Truthy());
    EXPECT_EQ(Num(p, v::direct2), 0);
    // Free of the ceiling: the creep ends too.
    Clear({obj::obj_solid});
    s[v::inwall] = true;
    s[v::direct2] = 1;
    G[v::powerup] = 1;
    Phase(p, player::StandUpInWall);
    EXPECT_FALSE(Value(s[v::inwall]).Truthy());
    EXPECT_EQ(X(p), 102);
    G[v::powerup] = 0;
}

// The rule needs vspeed 0, no crouch and the big mask; otherwise inwall is simply cleared.
TEST_F(PlayerWalls, StandUpRuleInactive) {
    struct Case {
        const char* what;
        double vspeed;
        bool crouch, big;
    } cases[] = {{"moving", 1, false, true}, {"crouching", 0, true, true}, {"the small mask", 0, false, false}};
    for (const Case& c : cases) {
        Block("obj_solid", 80, 96, 40, 9);
        CInstance* p = c.big ? Big(100, 116) : Player(100, 100);
        txl::Instance s = At(p);
        s.vspeed = c.vspeed;
        s[v::crouch] = c.crouch;
        s[v::inwall] = true;
        s[v::direct] = -1;
        Phase(p, player::StandUpInWall);
        EXPECT_FALSE(Value(s[v::inwall]).Truthy()) << c.what;
        EXPECT_EQ(X(p), 100) << c.what;
        ClearAll();
    }
}

// Both corners of the faced side inside terrain: the player steps back until one is free, only
// on the ground and not while creeping out of a wall.
TEST_F(PlayerWalls, PushOutOfTheWallFaced) {
    struct Case {
        const char* what;
        double wx, xscale;
        int state;
        bool inwall;
        double expectX;
    } cases[] = {
        {"facing right, three columns in", 105, 1, 0, false, 97},
        {"facing left, three columns in", 79, -1, 1, false, 103},
        {"facing away from it", 105, -1, 0, false, 100},
        {"in the air", 105, 1, 2, false, 100},
        {"climbing", 105, 1, 3, false, 100},
        {"creeping out", 105, 1, 0, true, 100},
    };
    for (const Case& c : cases) {
        Block("obj_solid", c.wx, 96, 16, 24);
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s[v::xscale] = c.xscale;
        s[v::state] = bi::int64(c.state);
        s[v::inwall] = c.inwall;
        Phase(p, player::PushOutOfFacedWall);
        EXPECT_EQ(X(p), c.expectX) << c.what;
        ClearAll();
    }
}

// Only the three exact sensor patterns squeeze, never while creeping, never character 2 in form 2;
// a squeezed Step ends before the grounded flag.
TEST_F(PlayerWalls, Squeeze) {
    struct Case {
        int t, b, l, r;
        double player, powerup;
        bool inwall;
        double direct2;
        bool squeezed;
    } cases[] = {
        {1, 1, 0, 0, 0, 0, false, 0, true},  {0, 0, 1, 1, 0, 0, false, 0, true},  {1, 1, 1, 1, 0, 0, false, 0, true},
        {1, 0, 1, 0, 0, 0, false, 0, false}, {1, 1, 1, 0, 0, 0, false, 0, false}, {0, 1, 1, 1, 0, 0, false, 0, false},
        {0, 0, 0, 0, 0, 0, false, 0, false}, {1, 1, 0, 0, 2, 2, false, 0, false}, {1, 1, 0, 0, 2, 1, false, 0, true},
        {1, 1, 0, 0, 1, 2, false, 0, true},  {1, 1, 0, 0, 0, 0, true, 0, false},  {1, 1, 0, 0, 0, 0, false, 1, false},
    };
    for (const Case& c : cases) {
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        const int checks[] = {c.t, c.b, c.l, c.r};
        const txl::VariableName* sensors[] = {&v::t, &v::b, &v::l, &v::r};
        for (int i = 0; i < 4; ++i) txl::Of(s[*sensors[i]])[v::check] = checks[i];
        G[v::player] = c.player;
        G[v::powerup] = c.powerup;
        s[v::inwall] = c.inwall;
        s[v::direct2] = c.direct2;
        const std::string what = std::to_string(c.t) + std::to_string(c.b) + std::to_string(c.l) + std::to_string(c.r) +
                                 " char " + std::to_string(c.player) + " form " + std::to_string(c.powerup);
        EXPECT_EQ(RunPhase(p, player::Squeezed), c.squeezed) << what;
        // The whole Step: the grounded flag (b.check 1) is only set when the Step went on.
        s[v::gravity_enable] = false;
        s[v::inwall] = c.inwall;
        s[v::direct2] = c.direct2;
        s.vspeed = 1;  // no creep rule this step: inwall and direct2 stay as set
        StepEvent(p);
        if (c.b == 1 && !c.inwall && c.direct2 == 0) EXPECT_EQ(Value(s[v::_grounded]).Truthy(), !c.squeezed) << what;
        ClearAll();
    }
    G[v::player] = 0;
    G[v::powerup] = 0;
}

// A room run frame by frame (the jump pressed through the keys the frame loop takes): walking
// right into a wall the player stops beside it, on its feet; jumping into a ceiling with a block
// over it, the block is bumped once and the player lands again.
TEST_F(PlayerWalls, WallsAndCeilingsInARoom) {
    Block("obj_solid", 0, 200, 320, 16);
    Block("obj_solid", 200, 136, 16, 64);  // columns 200..215
    CInstance* p = Player(100, 184);
    for (int frame = 0; frame < 150; ++frame) {
        Hold({kRight});
        world.Step(1);
    }
    EXPECT_EQ(Value(At(p).bbox_right).Real(), 199);
    EXPECT_EQ(Y(p), 184);
    EXPECT_EQ(Value(At(p).hspeed).Real(), 0);
    EXPECT_TRUE(Value(At(p)[v::_grounded]).Truthy());
    ClearAll();

    Block("obj_solid", 0, 200, 320, 16);
    Block("obj_solid", 92, 150, 16, 16);  // the ceiling's last row 165
    CInstance* block = Block("obj_bump_probe", 92, 150);
    p = Player(100, 184);
    IO_PostKeyDown(kKeys[kJump], false);
    double highest = 184;
    for (int frame = 0; frame < 90; ++frame) {
        if (frame == 30) IO_PostKeyUp(kKeys[kJump]);
        world.Step(1);
        highest = std::min(highest, Y(p));
    }
    EXPECT_GT(highest, 166 - 5);  // the head at most one rise (under 5 rows) into the ceiling
    EXPECT_LT(highest, 166);
    EXPECT_EQ(Num(block, v::bumps), 1);
    EXPECT_EQ(Y(p), 184);
    EXPECT_TRUE(Value(At(p)[v::_grounded]).Truthy());
}

// The hero walked or run into a wall stops half his width (8 columns) short of its face, on
// either side alike, small and big: his box is centred on him, columns x-8..x+7.
TEST_F(PlayerWalls, TheHeroStopsHalfHisWidthFromTheWall) {
    constexpr double kGround = 208, kStart = 176;
    struct Case {
        const char* what;
        int dir;
        double powerup;
        bool run;
    } cases[] = {
        {"small, walking right", 1, 0, false}, {"small, walking left", -1, 0, false},
        {"big, walking right", 1, 1, false},   {"big, walking left", -1, 1, false},
        {"big, running right", 1, 1, true},    {"big, running left", -1, 1, true},
    };
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        Block("obj_solid", 0, kGround, 400, 16);
        // The wall's face: column 240 on the right, column 111 on the left.
        CInstance* wall = Block("obj_solid", c.dir > 0 ? 240 : 96, kGround - 48, 16, 48);
        CInstance* hero = world.Create(float(kStart), float(kGround - 16), "obj_tavro");
        world.Step(5);
        for (int frames = 0; frames < 120; ++frames) {
            if (c.run)
                Hold({c.dir > 0 ? kRight : kLeft, kRun});
            else
                Hold({c.dir > 0 ? kRight : kLeft});
            world.Step(1);
        }
        Hold({});
        world.Step(30);
        const txl::Instance h = At(hero), w = At(wall);
        const double face = c.dir > 0 ? w.bbox_left.Real() : w.bbox_right.Real() + 1;
        EXPECT_EQ(std::round(h.x.Real()), face - c.dir * 8) << c.what;
        EXPECT_EQ(h.bbox_left.Real(), std::round(h.x.Real()) - 8) << c.what;
        EXPECT_EQ(h.bbox_right.Real(), std::round(h.x.Real()) + 7) << c.what;
        EXPECT_EQ(h.bbox_bottom.Real(), kGround - 1) << c.what;
        EXPECT_EQ(h.bbox_top.Real(), kGround - (c.powerup > 0 ? 32 : 16)) << c.what;
        Clear({obj::obj_playerparent, obj::obj_solid, obj::obj_camera, obj::obj_smoke});
    }
    G[v::powerup] = 0;
}
