// The springboards: the plain, fixed and timed floor boards and the wall board. A player coming down
// onto a board lands (its motion stops), is held on the board while it compresses and is thrown up
// when the compression ends; the floor boards that can be carried are picked up from the side; the
// timed board goes up in smoke some seconds after its first pick-up and comes back where it was.
#include "GadgetWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace terrain_test;

namespace {
constexpr const char* kBoards[] = {"obj_trampoline", "obj_trampoline_fixed", "obj_trampoline_timed", "obj_walltrampoline"};
bool IsWall(const std::string& board) { return board == "obj_walltrampoline"; }
const txl::VariableName& LaunchFlag(const std::string& board) { return IsWall(board) ? v::ready2 : v::s_ready; }
double CompressSprite(const std::string& board) {
    return board == "obj_trampoline_timed" ? 1495 : IsWall(board) ? 1510 : 1496;
}
double ReleaseSprite(const std::string& board) {
    return board == "obj_trampoline_timed" ? 1494 : IsWall(board) ? 1509 : 1493;
}

class Springboards : public GadgetWorld {
protected:
    // A board at (100, 100), its top on row 100, on a floor from column 60 to 187.
    CInstance* Board(const std::string& board) {
        Make("obj_solid", 60, 116, 8, 1);
        return Make(board.c_str(), 100, 100);
    }
    void ClearAll() {
        Clear({obj::obj_trampoline, obj::obj_walltrampoline, obj::obj_solid, obj::obj_terrain_player, obj::obj_camera,
               obj::obj_smoke});
    }
};
}  // namespace

// A player moving down lands with its bottom above the line 5 rows under the board's top, moved by
// the board's own vspeed; the wall board takes a bottom on the line too. Landing stops the player
// (a positive gravity too), readies the board and ends the player's jump.
TEST_F(Springboards, LandingLines) {
    struct Case {
        double feet, vspeed, boardVspeed;
        bool floorLands, wallLands;
    } cases[] = {
        {104, 1, 0, true, true},  {105, 1, 0, false, true},  {106, 1, 0, false, false},
        {100, 0, 0, false, false}, {100, -2, 0, false, false},
        {102, 1, 2, true, true},  {103, 1, 2, false, true},   {106, 4, -2, true, true}, {107, 4, -2, false, true},
        {108, 4, -2, false, false},
    };
    Keys(false, false, false);
    for (const char* board : kBoards) {
        for (const Case& c : cases) {
            CInstance* b = Board(board);
            At(b).vspeed = c.boardVspeed;
            const double readyBefore = Num(b, v::ready);
            CInstance* p = Rider(108, c.feet);
            At(p).vspeed = c.vspeed;
            At(p).hspeed = 1.5;
            At(p).gravity = 0.3;
            At(p)[v::jumpstyle] = 1;
            Touch(b, p);
            const bool lands = IsWall(board) ? c.wallLands : c.floorLands;
            const std::string what = std::string(board) + " feet " + std::to_string(c.feet) + " v " + std::to_string(c.vspeed) +
                                     " board v " + std::to_string(c.boardVspeed);
            EXPECT_EQ(At(p).vspeed.Real(), lands ? 0 : c.vspeed) << what;
            EXPECT_EQ(At(p).hspeed.Real(), lands ? 0 : 1.5) << what;
            EXPECT_NEAR(At(p).gravity.Real(), lands ? 0 : 0.3, kSpeedError) << what;
            EXPECT_EQ(Num(p, v::jumpstyle), lands ? 0 : 1) << what;
            EXPECT_EQ(Num(b, LaunchFlag(board)), lands ? 1 : 0) << what;
            EXPECT_EQ(Num(b, v::ready), lands ? 1 : readyBefore) << what;
            EXPECT_NEAR(At(b).image_speed.Real(), lands ? 0.4 : 0, kSpeedError) << what;
            ClearAll();
        }
    }
}

// A landing leaves a gravity that is not positive as it is.
TEST_F(Springboards, ALandingKeepsANegativeGravity) {
    for (const char* board : kBoards) {
        CInstance* b = Board(board);
        CInstance* p = Rider(108, 104);
        At(p).vspeed = 1;
        At(p).gravity = -0.25;
        Touch(b, p);
        EXPECT_EQ(At(p).gravity.Real(), -0.25) << board;
        ClearAll();
    }
}

// While the board is ready every player stands on it, whoever touched it, as deep as its frame has
// sunk: a floor board 2 rows a frame from 16 over its top, rounded up; the wall board 3 rows a frame
// from 14 over its origin, not rounded.
TEST_F(Springboards, TheHoldRule) {
    struct Case {
        double frame;
        double floorY, wallY;
    } cases[] = {{0, 84, 86}, {1.2, 87, 89.6}, {3, 90, 95}, {3.6, 92, 96.8}};
    Keys(false, false, false);
    for (const char* board : kBoards) {
        for (const Case& c : cases) {
            for (const bool ready : {true, false}) {
                CInstance* b = Board(board);
                At(b)[v::ready] = ready ? 1 : 0;
                At(b).image_index = c.frame;
                CInstance* p = Rider(108, 120);
                CInstance* far = Rider(300, 40);
                for (CInstance* q : {p, far}) {
                    At(q)[v::state] = 2;
                    At(q)[v::jumping] = 1;
                    At(q)[v::sliding] = true;
                }
                Touch(b, p);
                const std::string what = std::string(board) + " frame " + std::to_string(c.frame) + " ready " + std::to_string(ready);
                const double y = IsWall(board) ? c.wallY : c.floorY;
                for (CInstance* q : {p, far}) {
                    EXPECT_NEAR(At(q).y.Real(), ready ? y : (q == p ? 105 : 25), 1e-4) << what;
                    EXPECT_EQ(Num(q, v::state), ready ? 0 : 2) << what;
                    EXPECT_EQ(Num(q, v::jumping), ready ? 2 : 1) << what;
                    EXPECT_EQ(Value(At(q)[v::sliding]).Truthy(), !ready) << what;
                }
                if (ready) {
                    EXPECT_TRUE(bi::is_int64(Value(At(p)[v::state])).Truthy()) << what;
                }
                ClearAll();
            }
        }
    }
}

// The end of the compression throws every player up while the landing's flag is still up: the floor
// boards at the player's trampoline speed, 8 pixels up, rising on with jump or spin held; the wall
// board at its note-block speed, 1 pixel up, rising on with jump only. The plain and fixed boards
// free the cameras. The release plays either way, and the flag drops 8 steps after it began.
TEST_F(Springboards, TheLaunch) {
    struct Case {
        bool flag, jump, spin;
    } cases[] = {{true, false, false}, {true, true, false}, {true, false, true}, {true, true, true}, {false, true, false}};
    for (const char* board : kBoards) {
        for (const Case& c : cases) {
            CInstance* b = Board(board);
            CInstance* camera = world.Create(0, 0, "obj_camera");
            At(camera)[v::fixed] = true;
            At(b)[LaunchFlag(board)] = c.flag ? 1 : 0;
            At(b)[v::ready] = 1;
            At(b).image_index = 3.6;
            CInstance* p = Rider(108, 99);
            CInstance* q = Rider(300, 99);
            Keys(c.jump, false, c.spin);
            Run(b, kOther, kAnimationEnd);
            const bool wall = IsWall(board);
            const std::string what = std::string(board) + " flag " + std::to_string(c.flag) + " jump " + std::to_string(c.jump) +
                                     " spin " + std::to_string(c.spin);
            for (CInstance* r : {p, q}) {
                EXPECT_EQ(At(r).vspeed.Real(), c.flag ? (wall ? -6 : -7.5) : 0) << what;
                EXPECT_EQ(At(r).y.Real(), c.flag ? (wall ? 83 : 76) : 84) << what;
                const bool rising = c.jump || (!wall && c.spin);
                EXPECT_EQ(Num(r, v::jumping), c.flag ? (rising ? 1 : 2) : 0) << what;
            }
            const bool frees = c.flag && (std::string(board) == "obj_trampoline" || std::string(board) == "obj_trampoline_fixed");
            EXPECT_EQ(Value(At(camera)[v::fixed]).Truthy(), !frees) << what;
            EXPECT_EQ(At(b).sprite_index.Real(), ReleaseSprite(board)) << what;
            EXPECT_NEAR(At(b).image_speed.Real(), wall ? 0.8 : 1, kSpeedError) << what;
            EXPECT_EQ(At(b).image_index.Real(), 0) << what;
            EXPECT_EQ(Num(b, v::ready), 0) << what;
            EXPECT_EQ(Value(At(b).alarm[0]).Real(), 8) << what;
            // The release's end: at rest on the compress sprite's first frame.
            At(b).image_index = 3.5;
            Run(b, kOther, kAnimationEnd);
            EXPECT_EQ(At(b).sprite_index.Real(), CompressSprite(board)) << what;
            EXPECT_EQ(At(b).image_speed.Real(), 0) << what;
            EXPECT_EQ(At(b).image_index.Real(), 0) << what;
            ClearAll();
        }
    }
}

// No player, no launch; the release still plays.
TEST_F(Springboards, NoPlayerNoLaunch) {
    for (const char* board : kBoards) {
        CInstance* b = Board(board);
        At(b)[LaunchFlag(board)] = 1;
        Run(b, kOther, kAnimationEnd);
        EXPECT_EQ(At(b).sprite_index.Real(), ReleaseSprite(board)) << board;
        ClearAll();
    }
}

// A player who lands again within 8 steps after a release began is let go at the end of that
// compression without a launch: the release's alarm drops the flag the landing raised. From the
// eighth step on the landing launches again.
TEST_F(Springboards, ALandingTooSoonAfterAReleaseDoesNotLaunch) {
    struct Case {
        int stepsAfterRelease;
        bool launches;
    } cases[] = {{5, false}, {7, false}, {8, true}, {12, true}};
    Keys(false, false, false);
    for (const char* board : kBoards) {
        for (const Case& c : cases) {
            CInstance* b = Board(board);
            CInstance* p = Rider(108, 104);
            At(p).vspeed = 1;
            Touch(b, p);
            Run(b, kOther, kAnimationEnd);  // the first launch
            At(p).x = 400;                  // out of touch while the board plays
            world.Step(c.stepsAfterRelease);
            const std::string what = std::string(board) + " after " + std::to_string(c.stepsAfterRelease);
            ASSERT_EQ(At(b).sprite_index.Real(), CompressSprite(board)) << what;  // the release is over
            At(p).x = 108;
            At(p).y = 89;
            At(p).vspeed = 1;
            Touch(b, p);
            ASSERT_EQ(At(p).vspeed.Real(), 0) << what;
            At(p).x = 400;
            world.Step(12);  // the compression plays out
            EXPECT_EQ(At(b).sprite_index.Real(), ReleaseSprite(board)) << what;
            EXPECT_EQ(At(p).vspeed.Real(), c.launches ? (IsWall(board) ? -6 : -7.5) : 0) << what;
            ClearAll();
        }
    }
}

// A landing while the board springs back lets the release play on slowly; at its end the board
// rests still ready, so it keeps the player on its first frame.
TEST_F(Springboards, ALandingDuringTheReleaseKeepsThePlayerHeld) {
    Keys(false, false, false);
    for (const char* board : kBoards) {
        CInstance* b = Board(board);
        CInstance* p = Rider(108, 104);
        At(p).vspeed = 1;
        Touch(b, p);
        Run(b, kOther, kAnimationEnd);
        At(p).y = 89;
        At(p).vspeed = 1;
        Touch(b, p);
        EXPECT_EQ(At(b).sprite_index.Real(), ReleaseSprite(board)) << board;
        EXPECT_NEAR(At(b).image_speed.Real(), 0.4, kSpeedError) << board;
        Run(b, kOther, kAnimationEnd);
        EXPECT_EQ(At(b).sprite_index.Real(), CompressSprite(board)) << board;
        EXPECT_EQ(Num(b, v::ready), 1) << board;
        At(p).y = 40;
        Touch(b, p);
        EXPECT_EQ(At(p).y.Real(), IsWall(board) ? 86 : 84) << board;
        ClearAll();
    }
}

// A carriable board is picked up by a player who may hold things and reaches below its top, when it
// is neither ready to launch nor stuck in a wall, and not in the step of a landing. The fixed board
// never is.
TEST_F(Springboards, PickUp) {
    struct Case {
        const char* what;
        double feet, vspeed;
        bool run, sReady, inwall, holding, held;
        bool picked;
    } cases[] = {
        {"from the side", 110, 0, true, false, false, false, false, true},
        {"sunk in, still", 103, 0, true, false, false, false, false, true},
        {"moving up", 110, -1, true, false, false, false, false, true},
        {"without run", 110, 0, false, false, false, false, false, false},
        {"ready to launch", 110, 0, true, true, false, false, false, false},
        {"stuck in a wall", 110, 0, true, false, true, false, false, false},
        {"hands full", 110, 0, true, false, false, true, false, false},
        {"already carried", 110, 0, true, false, false, false, true, false},
        {"bottom on the top", 100, 0, true, false, false, false, false, false},
        {"landing", 103, 1, true, false, false, false, false, false},
    };
    for (const char* board : {"obj_trampoline", "obj_trampoline_timed", "obj_trampoline_fixed"}) {
        for (const Case& c : cases) {
            CInstance* b = Board(board);
            At(b)[v::s_ready] = c.sReady ? 1 : 0;
            At(b)[v::inwall] = c.inwall;
            At(b)[v::held] = c.held ? 1 : 0;
            At(b).gravity = 0.2;
            const double depth = At(b).depth.Real();
            CInstance* p = Rider(108, c.feet);
            At(p).vspeed = c.vspeed;
            At(p)[v::holding] = c.holding ? 1 : 0;
            Keys(false, c.run, false);
            Touch(b, p);
            const bool picked = c.picked && std::string(board) != "obj_trampoline_fixed";
            const std::string what = std::string(board) + " " + c.what;
            EXPECT_EQ(Num(p, v::holding), picked || c.holding ? 1 : 0) << what;
            EXPECT_EQ(Num(b, v::held), picked || c.held ? 1 : 0) << what;
            EXPECT_EQ(At(b).depth.Real(), picked ? -4 : depth) << what;
            EXPECT_NEAR(At(b).gravity.Real(), picked ? 0 : 0.2, kSpeedError) << what;
            ClearAll();
        }
    }
}

// The countdown starts at the first pick-up: with `time` 8 the board blinks from 360 steps on, shown
// every other step, and 120 steps later goes: the vanish sound, smoke where it is, and a fresh board
// where it was made, with the same time, not counting, at the depth of its kind; the player's hands
// are free again. Blinking begins at
// once for a time under 2 seconds; a time too short for a step still ends.
TEST_F(Springboards, TheTimedBoardsCountdown) {
    struct Case {
        double time;
        int blinkAt, endAt;
    } cases[] = {{8, 360, 480}, {2, 1, 120}, {1, 1, 60}, {0, 1, 1}};
    for (const Case& c : cases) {
        CInstance* b = Board("obj_trampoline_timed");
        At(b)[v::time] = c.time;
        CInstance* p = Rider(90, 110);
        Keys(false, true, false);
        Touch(b, p);
        ASSERT_EQ(Num(b, v::held), 1) << c.time;
        // Carried away, run still held: in the hands at (140, 100).
        At(p).x = 130;
        At(p).y = 102;
        At(b).x = 140;
        const Value id = Id(b);
        const std::string what = "time " + std::to_string(c.time);
        world.Step(c.blinkAt - 1);
        EXPECT_EQ(At(b).image_alpha.Real(), 1) << what;
        if (c.blinkAt < c.endAt) {
            world.Step(1);
            EXPECT_EQ(At(b).image_alpha.Real(), 0) << what;
            world.Step(1);
            EXPECT_EQ(At(b).image_alpha.Real(), 1) << what;
            world.Step(c.endAt - c.blinkAt - 2);
            ASSERT_TRUE(Exists(id)) << what;
        }
        ASSERT_EQ(Num(p, v::holding), 1) << what;
        world.Step(1);
        EXPECT_FALSE(Exists(id)) << what;
        EXPECT_EQ(Num(p, v::holding), 0) << what;  // the carried objects' parent frees the hands
        ASSERT_EQ(Count(obj::obj_trampoline_timed), 1) << what;
        const txl::Instance fresh = txl::Of(Value(obj::obj_trampoline_timed));
        EXPECT_EQ(fresh.x.Real(), 100) << what;
        EXPECT_EQ(fresh.y.Real(), 100) << what;
        EXPECT_EQ(Value(fresh[v::time]).Real(), c.time) << what;
        EXPECT_EQ(Value(fresh[v::carried]).Real(), 0) << what;
        EXPECT_EQ(Value(fresh[v::held]).Real(), 0) << what;
        EXPECT_EQ(Value(fresh.alarm[1]).Real(), -1) << what;
        EXPECT_EQ(Value(fresh.alarm[2]).Real(), -1) << what;
        EXPECT_EQ(fresh.depth.Real(), -2) << what;
        ASSERT_EQ(Count(obj::obj_smoke), 1) << what;
        const txl::Instance smoke = txl::Of(Value(obj::obj_smoke));
        EXPECT_EQ(smoke.sprite_index.Real(), 1313) << what;
        EXPECT_EQ(smoke.x.Real(), 140) << what;
        EXPECT_EQ(smoke.y.Real(), 108) << what;
        ClearAll();
    }
}

// A later pick-up does not start the countdown again.
TEST_F(Springboards, OnlyTheFirstPickUpCounts) {
    CInstance* b = Board("obj_trampoline_timed");
    CInstance* p = Rider(90, 110);
    Keys(false, true, false);
    Touch(b, p);
    world.Step(100);
    At(b)[v::held] = 0;
    At(p)[v::holding] = 0;
    Touch(b, p);
    EXPECT_EQ(Num(b, v::held), 1);
    EXPECT_EQ(Value(At(b).alarm[1]).Real(), 260);
    EXPECT_EQ(Value(At(b).alarm[2]).Real(), 380);
}

// The wall board faces away from a wall it finds 25 pixels to its left, once, when it is made.
TEST_F(Springboards, TheWallBoardFacesAwayFromItsWall) {
    struct Case {
        double wallX, wallY;
        bool before;
        double xscale;
    } cases[] = {
        {60, 92, true, -1},   // columns 60..75, rows 92..107: (75, 104) is in it
        {59, 92, true, 1},    // its right column 74
        {60, 105, true, 1},   // its top row 105
        {60, 89, true, -1},   // its bottom row 104
        {60, 92, false, 1},   // made after the board
    };
    for (const Case& c : cases) {
        if (c.before) Make("obj_solid", c.wallX, c.wallY);
        CInstance* b = world.Create(100, 100, "obj_walltrampoline");
        if (!c.before) Make("obj_solid", c.wallX, c.wallY);
        EXPECT_EQ(At(b).image_xscale.Real(), c.xscale) << c.wallX << "," << c.wallY << " before " << c.before;
        Clear({obj::obj_walltrampoline, obj::obj_solid});
    }
}

namespace {
// The player tests' fixture (the hero's tuning, rows y .. y + 15) dropped onto a board, moving by
// the player's own movement, frame by frame.
class SpringboardsUnderThePlayer : public GadgetWorld {
protected:
    void SetUp() override {
        GadgetWorld::SetUp();
        scr::init_globals();
        G[v::powerup] = 0;
        Keys(false, false, false);
    }
    // The frames until the player is thrown up, where it was held last, and how far it rises over
    // that in the 40 frames after.
    struct Flight {
        int framesToLaunch = -1;
        double lastHeldY = 0, rise = 0;
    };
    Flight Drop(const char* board, double boardX) {
        Make("obj_solid", 0, 116, 20, 1);
        Make(board, boardX, 100);
        CInstance* p = world.Create(108, 40, "obj_player_fixture");
        Flight f;
        for (int i = 1; i <= 80 && f.framesToLaunch < 0; ++i) {
            const double y = At(p).y.Real();
            world.Step(1);
            if (At(p).vspeed.Real() < -5) {
                f.framesToLaunch = i;
                f.lastHeldY = y;
            }
        }
        double highest = f.lastHeldY;
        for (int i = 0; i < 40; ++i) {
            world.Step(1);
            highest = std::min(highest, At(p).y.Real());
        }
        f.rise = f.lastHeldY - highest;
        return f;
    }
};
}  // namespace

// Falling onto a board, the player stands on it while it compresses, sunk as deep as its last
// frame, and is thrown up: from a floor board at the hero's trampoline speed (7.5, some 75 pixels
// under its gravity), from the wall board at its note-block speed (6, some 48).
TEST_F(SpringboardsUnderThePlayer, ThePlayerIsThrownUp) {
    struct Case {
        const char* board;
        double x;
        double lastHeldY, rise;
    } cases[] = {{"obj_trampoline_fixed", 100, 92, 64}, {"obj_trampoline", 100, 92, 64}, {"obj_walltrampoline", 108, 96.8, 40}};
    for (const Case& c : cases) {
        const Flight f = Drop(c.board, c.x);
        ASSERT_GT(f.framesToLaunch, 0) << c.board;
        EXPECT_NEAR(f.lastHeldY, c.lastHeldY, 1e-4) << c.board;
        EXPECT_GT(f.rise, c.rise) << c.board;
        Clear({obj::obj_trampoline, obj::obj_walltrampoline, obj::obj_solid, obj::obj_playerparent, obj::obj_camera,
               obj::obj_cape, obj::obj_boundary_top, obj::obj_boundary_bottom, obj::obj_boundary_left,
               obj::obj_boundary_right});
    }
}
