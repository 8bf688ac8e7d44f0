// The track platforms on 16-pixel cells: the start two steps after Create, the direction the
// marker under the origin cell gives, the wait at end markers, the on/off switch holding and
// releasing them, and the blue one's rider, warnings, vanishing and return.
#include "PlatformsWorld.h"

#include <string>
#include <vector>

using namespace platforms_test;
using effects_test::Calls;

namespace {
constexpr int kWarningSprite = 1144, kPuffSprite = 1314, kWarningSound = 10, kVanishSound = 32;

class Track : public PlatformsWorld {
protected:
    void SetUp() override {
        PlatformsWorld::SetUp();
        G[v::onoff_block] = 0;
    }
    static Value Switch(int state) { return G[v::onoff_block] = state; }
    static double Speed(const Value& p) { return Real(At(p).speed); }
    static double X(const Value& p) { return Real(At(p).x); }
    static double Y(const Value& p) { return Real(At(p).y); }
    static int Count(int object) { return int(bi::instance_number(object).Real()); }
};

// The steering strip under the platform adds its push every End Step.
constexpr double kSteer = 0.0324;
}  // namespace

// Two steps after Create it sets off at speed 1; the first marker meeting the 16 x 16 cell at
// its origin, up before down, left and right, gives the direction; none leaves it going right.
TEST_F(Track, SetsOffTheWayTheMarkerUnderItsOriginCellPoints) {
    struct Marker {
        int object;
        double dx, dy;
    };
    struct Case {
        const char* what;
        std::vector<Marker> markers;
        double creep;           // the strip's push in its first End Step, before it sets off
        double hspeed, vspeed;  // after the start, the strip's push of that step added
    } const cases[] = {
        {"no marker", {}, 0, 1, 0},
        {"up", {{obj::obj_up, 0, 0}}, kSteer, 0, -1 - kSteer},
        {"down", {{obj::obj_down, 0, 0}}, kSteer, 0, 1 + kSteer},
        {"left", {{obj::obj_left, 0, 0}}, kSteer, -1 - kSteer, 0},
        {"right", {{obj::obj_right, 0, 0}}, kSteer, 1 + kSteer, 0},
        {"up before left", {{obj::obj_left, 0, 0}, {obj::obj_up, 0, 0}}, kSteer, 0, -1 - kSteer},
        {"down before right", {{obj::obj_right, 0, 0}, {obj::obj_down, 0, 0}}, kSteer, 0, 1 + kSteer},
        // Met by the cell's last row, left behind by the first pixel up.
        {"the cell's last corner", {{obj::obj_up, 15, 15}}, kSteer, 0, -1},
        // The strip is the platform's width, the cell only its first 16 columns: the strip's push
        // goes up, the cell's choice left.
        {"left in the cell, up beside it", {{obj::obj_left, 0, 0}, {obj::obj_up, 16, 0}}, kSteer, -1, -kSteer},
        {"under the cell", {{obj::obj_up, 0, 16}}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Marker& m : c.markers) Make(96 + m.dx, 96 + m.dy, m.object);
        const Value p = Make(96, 96, obj::obj_platform_track);
        world.Step(1);
        EXPECT_NEAR(Speed(p), c.creep, 1e-6);
        EXPECT_EQ(X(p), 96);
        EXPECT_EQ(Y(p), 96);
        world.Step(1);
        EXPECT_NEAR(Real(At(p).hspeed), c.hspeed, 1e-6);
        EXPECT_NEAR(Real(At(p).vspeed), c.vspeed, 1e-6);
        Clear({obj::obj_platform_track, obj::obj_up, obj::obj_down, obj::obj_left, obj::obj_right});
    }
}

// Made while the switch is not 0 it never starts, not even once the switch is back at 0.
TEST_F(Track, MadeWhileTheSwitchHoldsItNeverStarts) {
    Switch(1);
    const Value p = Make(96, 96, obj::obj_platform_track);
    world.Step(5);
    Switch(0);
    world.Step(100);
    EXPECT_EQ(Speed(p), 0);
    EXPECT_EQ(X(p), 96);
    EXPECT_EQ(Y(p), 96);
}

// The switch freezes a running platform at once on frame 0 and keeps its speed; back at 0 it goes
// on the same way at the same speed, animating again; a start due while it holds waits for it.
TEST_F(Track, TheSwitchFreezesAndReleasesIt) {
    const Value p = Make(32, 96, obj::obj_platform_track);
    world.Step(10);
    const double x = X(p);
    ASSERT_EQ(Speed(p), 1);
    EXPECT_EQ(Real(At(p).image_speed), double(0.2f));
    Switch(1);
    world.Step(1);
    EXPECT_EQ(Speed(p), 0);
    EXPECT_EQ(Num(p, v::prevspd), 1);
    EXPECT_EQ(Real(At(p).image_speed), 0);
    EXPECT_EQ(Real(At(p).image_index), 0);
    const double held = X(p);
    EXPECT_EQ(held, x + 1) << "the step's own move is made before End Step holds it";
    world.Step(30);
    EXPECT_EQ(X(p), held);
    EXPECT_EQ(Num(p, v::prevspd), 1) << "the saved speed is kept, not overwritten by 0";
    Switch(0);
    world.Step(1);
    EXPECT_EQ(Speed(p), 1);
    EXPECT_EQ(Real(At(p).direction), 0);
    EXPECT_EQ(Num(p, v::prevspd), 0);
    EXPECT_EQ(Real(At(p).image_speed), double(0.2f));
    world.Step(1);
    EXPECT_EQ(X(p), held + 1);

    // The start is tried again every step while the switch holds it.
    const Value late = Make(32, 160, obj::obj_platform_track);
    world.Step(1);
    Switch(1);
    world.Step(20);
    EXPECT_EQ(Speed(late), 0);
    Switch(0);
    world.Step(1);
    EXPECT_EQ(Speed(late), 1);
}

// Met while moving, an end marker snaps it to the nearest 16-pixel cell and stops it for 60
// steps; with no marker under it then it goes on its old way, meets the end marker again and waits
// once more.
TEST_F(Track, StopsAtAnEndMarkerOnTheGridFor60Steps) {
    struct Case {
        double marker;  // the end marker's x; the 32-wide platform meets it at marker - 31
        double snapped;
    } const cases[] = {{48, 16}, {56, 32}, {64, 32}, {72, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        Make(c.marker, 96, obj::obj_endmarker);
        const Value p = Make(0, 96, obj::obj_platform_track);
        int stopped = 0;
        for (int step = 1; step <= 200 && !stopped; ++step) {
            world.Step(1);
            if (Speed(p) == 0 && step > 2) stopped = step;
        }
        ASSERT_GT(stopped, 0);
        EXPECT_EQ(stopped, 2 + int(c.marker - 31) - 1) << "moved a pixel a step from its start on step 2";
        EXPECT_EQ(X(p), c.snapped);
        EXPECT_EQ(Y(p), 96);
        for (int wait = 1; wait < 60; ++wait) {
            world.Step(1);
            ASSERT_EQ(Speed(p), 0) << wait;
            ASSERT_EQ(X(p), c.snapped) << wait;
        }
        world.Step(1);
        EXPECT_EQ(X(p), c.snapped) << "set off and snapped back in the same step";
        EXPECT_EQ(Speed(p), 0);
        EXPECT_EQ(Real(At(p).alarm[10]), 60);
        Clear({obj::obj_platform_track, obj::obj_endmarker});
    }
}

// The blue platform waits for a rider: one standing on it out of cape flight, his feet over its
// previous y + 5, while the switch is 0; then it chooses its way 2 steps later.
TEST_F(Track, TheBlueOneSetsOffUnderItsRider) {
    struct Case {
        const char* what;
        double feet;
        double state;
        int onoff;
        bool setsOff;
    } const cases[] = {
        {"standing on it", 95, 0, 0, true},
        {"the band's top row", 91, 0, 0, true},
        {"over the band", 90, 0, 0, false},
        {"feet at y + 4", 100, 0, 0, true},
        {"feet at y + 5", 101, 0, 0, false},
        {"in cape flight", 95, 2, 0, false},
        {"the switch holding it", 95, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Switch(c.onoff);
        const Value p = Make(96, 96, obj::obj_platform_track_blue);
        const Value hero = Player(104, c.feet);
        At(hero)[v::state] = c.state;
        world.Step(1);
        EXPECT_EQ(Num(p, v::ready), c.setsOff ? 1 : 0);
        EXPECT_EQ(Real(At(p).alarm[10]), c.setsOff ? 2 : -1);
        // No marker under it: its choice 2 steps later is the break-up.
        world.Step(2);
        EXPECT_EQ(Num(p, v::ready), c.setsOff ? 2 : 0);
        EXPECT_EQ(Speed(p), 0);
        if (c.onoff != 0) {
            // Tried again every step: once the switch lets it, the rider sets it off.
            Switch(0);
            world.Step(1);
            EXPECT_EQ(Num(p, v::ready), 1);
        }
        Clear({obj::obj_platform_track_blue, obj::obj_terrain_player});
        Switch(0);
    }
}

// With no marker to go by it breaks up where it stands: three warnings (sound 10 each), then it
// vanishes (sound 32) with a puff there and at its start, where a fresh one waits for a rider. The
// step numbers count from the rider's step; an alarm armed by the animation end is counted in the
// same step, so each wait after a warning is 29 steps long here.
TEST_F(Track, TheBlueOneWithoutAMarkerWarnsThriceAndComesBackAtItsStart) {
    Calls calls({{"audio_play_sound", nullptr}});
    const Value p = Make(96, 96, obj::obj_platform_track_blue);
    Player(104, 95);
    std::vector<std::pair<int, int>> sounds;  // (step, sound)
    int brokeAt = 0, goneAt = 0;
    for (int step = 1; step <= 400 && !goneAt; ++step) {
        const size_t before = calls.Of("audio_play_sound").size();
        world.Step(1);
        const auto played = calls.Of("audio_play_sound");
        for (size_t i = before; i < played.size(); ++i) sounds.push_back({step, int(played[i][0].Real())});
        if (!brokeAt && Alive(p) && Num(p, v::ready) == 2) {
            brokeAt = step;
            EXPECT_EQ(Real(At(p).sprite_index), kWarningSprite);
            EXPECT_EQ(Speed(p), 0);
            Clear({obj::obj_terrain_player});
            Switch(1);  // the switch no longer matters
        }
        if (!Alive(p)) goneAt = step;
    }
    ASSERT_EQ(brokeAt, 3) << "set off on step 1, its choice 2 steps later";
    std::vector<std::pair<int, int>> expected;
    // A warning runs 4 frames at 0.15 a step.
    const int first = brokeAt + 60, run = 27, pause = 30 - 1;
    for (int w = 0; w < 3; ++w) expected.push_back({first + w * (run + pause), kWarningSound});
    expected.push_back({first + 2 * (run + pause) + run + pause, kVanishSound});
    EXPECT_EQ(sounds, expected);
    EXPECT_EQ(goneAt, expected.back().first);

    ASSERT_EQ(Count(obj::obj_platform_track_blue), 1);
    const Value fresh = bi::instance_find({obj::obj_platform_track_blue, 0});
    EXPECT_EQ(X(fresh), 96);
    EXPECT_EQ(Y(fresh), 96);
    EXPECT_EQ(Num(fresh, v::ready), 0);
    EXPECT_EQ(Num(fresh, v::loops), 2);
    EXPECT_NE(Real(At(fresh).sprite_index), kWarningSprite);
    ASSERT_EQ(Count(obj::obj_smoke), 2);
    for (int i = 0; i < 2; ++i) {
        txl::Instance smoke = At(bi::instance_find({obj::obj_smoke, i}));
        EXPECT_EQ(Real(smoke.sprite_index), kPuffSprite);
        EXPECT_EQ(Real(smoke.x), 112);
        EXPECT_EQ(Real(smoke.y), 112);
    }
}

// Set off on a marker it runs, stops at the end marker and, with no marker there, breaks up
// there; it comes back at its start.
TEST_F(Track, TheBlueOneRunsToAnEndMarkerAndBreaksUpThere) {
    Make(96, 96, obj::obj_right);
    Make(160, 96, obj::obj_endmarker);
    const Value p = Make(96, 96, obj::obj_platform_track_blue);
    const Value hero = Player(104, 95);
    world.Step(3);
    Clear({obj::obj_terrain_player});
    ASSERT_EQ(Num(p, v::ready), 1);
    int broke = 0;
    for (int step = 1; step <= 300 && !broke; ++step) {
        world.Step(1);
        if (Num(p, v::ready) == 2) broke = step;
    }
    ASSERT_GT(broke, 0);
    EXPECT_EQ(X(p), 128);
    EXPECT_EQ(Real(At(p).sprite_index), kWarningSprite);
    for (int step = 0; step < 400 && Alive(p); ++step) world.Step(1);
    ASSERT_FALSE(Alive(p));
    const Value fresh = bi::instance_find({obj::obj_platform_track_blue, 0});
    EXPECT_EQ(X(fresh), 96);
    EXPECT_EQ(Y(fresh), 96);
    (void)hero;
}
