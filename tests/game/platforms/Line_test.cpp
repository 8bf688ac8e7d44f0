// The line-guide follower on the real line pieces (one-pixel lines: straight, diagonal, circle),
// limit and end nodes, and the path platform that rides it: setting off, respawning at its start.
#include "PlatformsWorld.h"

#include <cmath>
#include <string>

using namespace platforms_test;

namespace {
class Line : public PlatformsWorld {
protected:
    // The probe centre: the point of the rider that sits on the line.
    static double CentreX(const Value& r) { return Real(At(r).x) + Real(At(r)[v::xorig]); }
    static double CentreY(const Value& r) { return Real(At(r).y) + Real(At(r)[v::yorig]); }
    // A rider made with its probe centre at (cx, cy).
    static Value Rider(int host, double cx, double cy) {
        const Value probe = Make(0, 0, host);
        const double xorig = Real(At(probe)[v::xorig]), yorig = Real(At(probe)[v::yorig]);
        bi::instance_destroy(probe);
        return Make(cx - xorig, cy - yorig, host);
    }
    // A straight run of horizontal pieces whose line is row y + 7 from column x.
    static void Straight(double x, double y, int cells) {
        for (int i = 0; i < cells; ++i) Make(x + 16 * i, y, obj::obj_track_h);
    }
};

// The hosts that ride a line guide, each set off by a right-pointing marker under it: the path
// platform and the three line motors.
const int kLineHosts[] = {obj::obj_platform_path, obj::obj_movingrope, obj::obj_movingsaw, obj::obj_movingseesaw};
}  // namespace

// One track for every host: right along a straight line, up a diagonal without turning, a corner
// up, a corner left, off at an end node with its line speed sideways, falling under gravity 0.2
// (no faster than 3 once ready, 8 steps after its last pixel), caught by the straight line below
// keeping its sense, a step without a pixel, left to the dead end, turned there without moving.
TEST_F(Line, EveryHostWalksTheTrack) {
    struct Row {
        int step;
        double cx, cy, direct;
        const char* state;
    } const rows[] = {
        {0, 64, 103, 0, "IN_LINE"},    {1, 65, 103, 0, "IN_LINE"},    {63, 127, 103, 0, "IN_LINE"},
        {64, 128, 103, 0, "IN_LINE"},  {65, 129, 102, 0, "IN_LINE"},  {79, 143, 88, 0, "IN_LINE"},
        {80, 144, 87, 0, "IN_LINE"},   {81, 144, 86, 90, "IN_LINE"},  {95, 144, 72, 90, "IN_LINE"},
        {96, 143, 72, 180, "IN_LINE"}, {103, 136, 72, 180, "IN_LINE"},
        {104, 134, 72.2, 180, "FALLING"}, {111, 127, 79.2, 180, "FALLING"}, {119, 119, 99.2, 180, "FALLING"},
        {120, 118, 102.4, 180, "FALLING"}, {121, 118, 103, 180, "IN_LINE"}, {122, 118, 103, 180, "IN_LINE"},
        {123, 117, 103, 180, "IN_LINE"},  {176, 64, 103, 180, "IN_LINE"},   {177, 64, 103, 0, "IN_LINE"},
        {178, 65, 103, 0, "IN_LINE"},
    };
    for (int host : kLineHosts) {
        Straight(64, 96, 4);
        Make(128, 88, obj::obj_track_dia_r);
        Make(137, 72, obj::obj_track_v);
        Make(128, 65, obj::obj_track_h);
        Make(120, 64, obj::obj_track_modifier);
        Make(41, 96, obj::obj_right);
        const Value r = Rider(host, 64, 103);
        At(r)[v::spd] = 1;  // the saw's own is 1.5: at one speed they all take the same path
        int at = 0;
        for (const Row& row : rows) {
            world.Step(row.step - at);
            at = row.step;
            const std::string what = std::to_string(host) + " at step " + std::to_string(row.step);
            EXPECT_FLOAT_EQ(float(CentreX(r)), float(row.cx)) << what;
            EXPECT_FLOAT_EQ(float(CentreY(r)), float(row.cy)) << what;
            EXPECT_EQ(Real(At(r)[v::direct]), row.direct) << what;
            EXPECT_TRUE(At(r)[v::state] == row.state) << what;
        }
        Clear({obj::obj_trackparent, obj::obj_track_modifier, obj::obj_right, host});
    }
}

// An end node throws the rider off by the way it travels, scaled by `spd` (2 here), and drops the
// rest of the step's distance.
TEST_F(Line, AnEndNodeThrowsTheRiderOff) {
    struct Case {
        const char* what;
        double direct;
        bool jump, hsp;
        double hspeed, vspeed;
    } const cases[] = {
        {"right", 0, false, false, 2, 0},
        {"right, jumping", 0, true, false, 4, -5},
        {"left", 180, false, false, -2, 0},
        {"left, jumping", 180, true, false, -4, -5},
        {"up a straight line", 90, false, true, 0, -6},
        {"up a diagonal", 90, false, false, 0, -6},
        {"up a diagonal, sideways", 90, false, true, 2, -6},
        {"down", 270, false, false, 0, 2},
    };
    for (const Case& c : cases) {
        // Each line meets the node, one cell, in the pixel after the centre's.
        double cx = 0, cy = 0;
        if (c.direct == 0 || c.direct == 180) {
            Straight(64, 96, 3);
            Make(80, 96, obj::obj_track_modifier);
            cx = c.direct == 0 ? 79 : 96, cy = 103;
        } else if (c.direct == 270) {
            Make(57, 64, obj::obj_track_v), Make(57, 80, obj::obj_track_v);
            Make(56, 80, obj::obj_track_modifier);
            cx = 64, cy = 79;
        } else if (std::string(c.what) == "up a straight line") {
            Make(57, 64, obj::obj_track_v), Make(57, 80, obj::obj_track_v);
            Make(56, 64, obj::obj_track_modifier);
            cx = 64, cy = 80;
        } else {
            // Rising to the right from (64, 95) to (79, 80); the node over its top half.
            Make(64, 80, obj::obj_track_dia_r);
            Make(72, 80, obj::obj_track_modifier);
            cx = 71, cy = 88;
        }
        const Value r = Rider(obj::obj_platform_path, cx, cy);
        txl::Instance a = At(r);
        a[v::state] = "IN_LINE";
        a[v::direct] = c.direct;
        a[v::spd] = 2;
        txl::Instance node = At(bi::instance_find({obj::obj_track_modifier, 0}));
        node[v::jump] = c.jump;
        node[v::hsp] = c.hsp;
        a.xprevious = a.x;
        Perform(r, kStep, 0);
        EXPECT_TRUE(a[v::state] == "FALLING") << c.what;
        EXPECT_NEAR(Real(a.hspeed), c.hspeed, 1e-6) << c.what;
        EXPECT_NEAR(Real(a.vspeed), c.vspeed, 1e-6) << c.what;
        EXPECT_NEAR(Real(a.gravity), 0.2, 1e-6) << c.what;
        EXPECT_EQ(Real(a[v::step]), -1) << c.what << ": the second pixel is dropped";
        EXPECT_EQ(Real(a.alarm[0]), 8) << c.what;
        Clear({obj::obj_trackparent, obj::obj_track_modifier, obj::obj_platform_path});
    }
}

// A limit piece sends the rider left whichever way it came.
TEST_F(Line, ALimitPieceSendsTheRiderLeft) {
    for (const double direct : {0.0, 90.0, 180.0, 270.0}) {
        Straight(64, 96, 3);
        Make(57, 40, obj::obj_track_v), Make(57, 56, obj::obj_track_v), Make(57, 72, obj::obj_track_v);
        const bool across = direct == 0 || direct == 180;
        Make(across ? 80 : 56, across ? 96 : 64, obj::obj_track_limit);
        const double cx = direct == 0 ? 79 : direct == 180 ? 96 : 64;
        const double cy = across ? 103 : direct == 90 ? 80 : 63;
        const Value r = Rider(obj::obj_platform_path, cx, cy);
        At(r)[v::state] = "IN_LINE";
        At(r)[v::direct] = direct;
        Perform(r, kStep, 0);
        EXPECT_EQ(Real(At(r)[v::direct]), 180) << direct;
        EXPECT_TRUE(At(r)[v::state] == "IN_LINE") << direct;
        Clear({obj::obj_trackparent, obj::obj_track_limit, obj::obj_platform_path});
    }
}

// Falling, a rider catches the line only once ready and moving down: straight down or onto a
// circle it heads down on a row of 2, sideways onto a straight piece it keeps its sense on a row
// of 8. Only while ready is its fall held at 3.
TEST_F(Line, AFallingRiderCatchesTheLine) {
    struct Case {
        const char* what;
        int piece;
        double ready, hspeed, vspeed;
        bool caught;
        double direct, grid, vspeedAfter;
    } const cases[] = {
        {"straight down onto a straight piece", obj::obj_track_h, 1, 0, 2, true, 270, 2, 0},
        {"rightwards onto a straight piece", obj::obj_track_h, 1, 1, 2, true, 0, 8, 0},
        {"leftwards onto a straight piece", obj::obj_track_h, 1, -1, 2, true, 180, 8, 0},
        {"sideways onto a circle", obj::obj_track_circle, 1, 1, 2, true, 270, 2, 0},
        {"sideways onto a big circle", obj::obj_track_circle_2x, 1, -1, 2, true, 270, 2, 0},
        {"sideways onto an upright piece", obj::obj_track_v, 1, 1, 2, true, 270, 2, 0},
        {"not ready", obj::obj_track_h, 0, 0, 4, false, 0, 0, 4},
        {"moving up", obj::obj_track_h, 1, 0, -1, false, 0, 0, -1},
        {"ready, fast, no line", 0, 1, 0, 4, false, 0, 0, 3},
    };
    for (const Case& c : cases) {
        // The piece's line crosses column 96 at row 96, within the probe's 3 rows over the
        // centre at (96, 98.5).
        if (c.piece == obj::obj_track_h) Make(88, 89, obj::obj_track_h);
        if (c.piece == obj::obj_track_v) Make(89, 90, obj::obj_track_v);
        if (c.piece == obj::obj_track_circle) Make(64, 96, obj::obj_track_circle);
        if (c.piece == obj::obj_track_circle_2x) Make(32, 96, obj::obj_track_circle_2x);
        const Value r = Rider(obj::obj_platform_path, 96, 98.5);
        txl::Instance a = At(r);
        a[v::state] = "FALLING";
        a[v::ready] = c.ready;
        a[v::direct] = 90;
        a.hspeed = c.hspeed;
        a.vspeed = c.vspeed;
        a.gravity = 0.2;
        Perform(r, kStep, 0);
        EXPECT_TRUE(a[v::state] == (c.caught ? "IN_LINE" : "FALLING")) << c.what;
        if (c.caught) {
            EXPECT_EQ(Real(a[v::direct]), c.direct) << c.what;
            EXPECT_EQ(std::fmod(Real(a.y), c.grid), 0) << c.what;
            EXPECT_EQ(Real(a.x), std::round(Real(a.x))) << c.what;
            EXPECT_EQ(Real(a.hspeed), 0) << c.what;
            EXPECT_EQ(Real(a.gravity), 0) << c.what;
            EXPECT_EQ(Real(a[v::ready]), 0) << c.what;
        }
        EXPECT_NEAR(Real(a.vspeed), c.vspeedAfter, 1e-6) << c.what;
        Clear({obj::obj_trackparent, obj::obj_platform_path});
    }
}

// A resting platform sets off under its first rider, heading down at first: on a straight line the
// turn to its left (towards the right for 270) finds the line and it travels right, its rider with it.
TEST_F(Line, ARiderSetsThePathPlatformOff) {
    Straight(64, 96, 4);
    const Value platform = Rider(obj::obj_platform_path, 80, 103);
    const Value rider = Player(70, 95);
    world.Step(1);
    EXPECT_TRUE(At(platform)[v::state] == "IN_LINE");
    EXPECT_EQ(Real(At(platform)[v::direct]), 270);
    EXPECT_EQ(Real(At(rider).y), Real(At(platform).bbox_top) - 15);
    EXPECT_EQ(Real(At(rider).x), 70);
    world.Step(1);
    EXPECT_EQ(Real(At(platform)[v::direct]), 0);
    EXPECT_EQ(CentreX(platform), 81);
    EXPECT_EQ(Real(At(rider).x), 71);
}

// Out of view together with its start, a platform is replaced by a fresh one at its start that
// keeps its speed; with either in view it stays.
TEST_F(Line, APlatformComesBackToItsStart) {
    struct Case {
        const char* what;
        double startX, x;
        bool replaced;
    } const cases[] = {
        {"both out of view", 400, 400, true},
        {"its start in view", 100, 1000, false},
        {"just past the view, its start too", 330, 330, false},
        {"far past the view, its start just past it", 321, 400, true},
        {"its start at the view's right edge", 320, 400, false},
    };
    for (const Case& c : cases) {
        const Value old = Make(c.startX, 100, obj::obj_platform_path);
        At(old)[v::spd] = 2;
        At(old).x = c.x;
        world.Step(1);
        const Value now = bi::instance_find({obj::obj_platform_path, 0});
        EXPECT_EQ(Alive(old), !c.replaced) << c.what;
        ASSERT_TRUE(Alive(now)) << c.what;
        EXPECT_EQ(Real(At(now).x), c.replaced ? c.startX : c.x) << c.what;
        EXPECT_EQ(Real(At(now)[v::spd]), 2) << c.what;
        EXPECT_TRUE(At(now)[v::state] == "IDLE") << c.what;
        Clear({obj::obj_platform_path});
    }
}

// At the end of a straight line: diagonally ahead keeps the heading, a side step turns it by 90
// (left before right), and with nothing near the rider turns back where it stands.
TEST_F(Line, TheProbesAroundTheEndOfALine) {
    struct Case {
        const char* what;
        double upright1, upright2;  // the rows of upright pieces at column 79 or 80 (0: none)
        double column;
        double cx, cy, direct;
    } const cases[] = {
        {"ahead and to the right", 104, 0, 80, 80, 104, 0},
        {"a right turn", 104, 0, 79, 79, 104, 270},
        {"a left turn", 88, 0, 79, 79, 102, 90},
        {"both turns: left", 88, 104, 79, 79, 102, 90},
        {"a dead end", 0, 0, 79, 79, 103, 180},
    };
    for (const Case& c : cases) {
        Straight(64, 96, 1);
        for (double row : {c.upright1, c.upright2})
            if (row) Make(c.column - 7, row, obj::obj_track_v);
        const Value r = Rider(obj::obj_platform_path, 79, 103);
        At(r)[v::state] = "IN_LINE";
        At(r)[v::direct] = 0;
        Perform(r, kStep, 0);
        EXPECT_EQ(CentreX(r), c.cx) << c.what;
        EXPECT_EQ(CentreY(r), c.cy) << c.what;
        EXPECT_EQ(Real(At(r)[v::direct]), c.direct) << c.what;
        Clear({obj::obj_trackparent, obj::obj_platform_path});
    }
}

// A rider given an endless speed stays where it is rather than travelling for ever.
TEST_F(Line, AnEndlessSpeedDoesNotHang) {
    Straight(64, 96, 4);
    const Value r = Rider(obj::obj_platform_path, 80, 103);
    At(r)[v::state] = "IN_LINE";
    At(r)[v::spd] = INFINITY;
    world.Step(2);
    EXPECT_EQ(CentreX(r), 80);
    EXPECT_EQ(Real(At(r)[v::step]), 0);
}
