// The blowing pipe: its direction from the sign it was placed over, the current it blows over the
// player, and the two bubble emitters sweeping across its mouth. The pipe is 32 pixels square from
// its corner at (100, 200): columns 100..131, rows 200..231.
#include "GadgetWorld.h"

#include <cmath>
#include <string>
#include <vector>

using namespace terrain_test;

namespace {
constexpr double kPipeX = 100, kPipeY = 200;

class Blowpipe : public GadgetWorld {
protected:
    CInstance* Pipe(double direct) {
        CInstance* pipe = Make("obj_blowpipe", kPipeX, kPipeY);
        At(pipe)[v::direct] = direct;
        return pipe;
    }
    // A level controller whose Q-switch is running or not.
    void Switch(bool on) {
        CInstance* control = world.Create(0, 0, "obj_levelcontrol");
        At(control)[v::switchon] = on ? 1 : 0;
    }
    // The one bubble the emitter made, or null.
    static CInstance* Bubble() {
        if (Count(obj::obj_bubble_blown) != 1) return nullptr;
        return txl::Of(bi::instance_find({obj::obj_bubble_blown, 0})).AsInstance();
    }
};
}  // namespace

// The first sign met, in the order up, down, left, right, gives the direction and goes; any other
// sign stays. A sign beside the pipe, or none, leaves it blowing up.
TEST_F(Blowpipe, TheFirstSignMetGivesTheDirection) {
    struct Sign {
        const char* object;
        double x, y;
    };
    struct Case {
        std::vector<Sign> signs;
        double direct;
        std::vector<bool> left;  // which signs are still there
    } cases[] = {
        {{}, 0, {}},
        {{{"obj_up", 108, 208}}, 0, {false}},
        {{{"obj_down", 108, 208}}, 1, {false}},
        {{{"obj_left", 100, 200}}, 2, {false}},
        {{{"obj_right", 116, 216}}, 3, {false}},               // the sign in the pipe's last cell
        {{{"obj_right", 132, 216}}, 0, {true}},                // just beside it
        {{{"obj_right", 108, 208}, {"obj_down", 116, 216}}, 1, {true, false}},
        {{{"obj_left", 108, 208}, {"obj_up", 100, 200}}, 0, {true, false}},
        {{{"obj_right", 108, 208}, {"obj_left", 116, 216}}, 2, {true, false}},
    };
    for (const Case& c : cases) {
        std::vector<Value> signs;
        for (const Sign& s : c.signs) signs.push_back(Id(Make(s.object, s.x, s.y)));
        CInstance* pipe = Make("obj_blowpipe", kPipeX, kPipeY);
        const std::string what = std::to_string(c.signs.size()) + " signs, direct " + std::to_string(c.direct);
        EXPECT_EQ(Num(pipe, v::direct), c.direct) << what;
        for (size_t i = 0; i < signs.size(); ++i) EXPECT_EQ(Exists(signs[i]), c.left[i]) << what << " sign " << i;
        EXPECT_EQ(Value(At(pipe).alarm[0]).Real(), 5) << what;
        EXPECT_EQ(Value(At(pipe).alarm[1]).Real(), 5) << what;
        Clear({obj::obj_blowpipe, obj::obj_up, obj::obj_down, obj::obj_left, obj::obj_right});
    }
}

// A player in the band off the mouth gains 0.5 along the current while its speed that way is below
// 4: tested before the push, so -3.8 goes on to -4.3 and -4 stays. The band is 32 wide and 80 long;
// upward it reaches the tide water's surface instead, however far. The other component stays.
TEST_F(Blowpipe, TheCurrentPushesThePlayerAlongIt) {
    constexpr double kNoTide = -1;
    struct Case {
        const char* what;
        double direct, tide;  // the surface row, or none
        double x, feet, hspeed, vspeed, switchon;
        double hspeedAfter, vspeedAfter;
    } cases[] = {
        {"up, over the mouth", 0, kNoTide, 116, 199, 1.5, 0, 0, 1.5, -0.5},
        {"up, below the limit", 0, kNoTide, 116, 199, 0, -3.8, 0, 0, -4.3},
        {"up, at the limit", 0, kNoTide, 116, 199, 0, -4, 0, 0, -4},
        {"up, past the limit", 0, kNoTide, 116, 199, 0, -4.2, 0, 0, -4.2},
        {"up, falling", 0, kNoTide, 116, 199, 0, 3, 0, 0, 2.5},
        {"up, the band's last row", 0, kNoTide, 116, 120, 0, 0, 0, 0, -0.5},
        {"up, above the band", 0, kNoTide, 116, 119, 0, 0, 0, 0, 0},
        {"up, beside the band", 0, kNoTide, 140, 199, 0, 0, 0, 0, 0},
        {"up, the band's last column", 0, kNoTide, 139, 199, 0, 0, 0, 0, -0.5},
        {"up to a far surface", 0, 20, 116, 60, 0, 0, 0, 0, -0.5},
        {"up, over the surface", 0, 20, 116, 19, 0, 0, 0, 0, 0},
        {"up, a near surface", 0, 180, 116, 150, 0, 0, 0, 0, 0},
        {"down", 1, kNoTide, 116, 280, -1, 0, 0, -1, 0.5},
        {"down, below the limit", 1, kNoTide, 116, 280, 0, 3.8, 0, 0, 4.3},
        {"down, at the limit", 1, kNoTide, 116, 280, 0, 4, 0, 0, 4},
        {"down, past the band", 1, kNoTide, 116, 360, 0, 0, 0, 0, 0},
        {"left", 2, kNoTide, 60, 215, 0, 2, 0, -0.5, 2},
        {"left, below the limit", 2, kNoTide, 60, 215, -3.8, 0, 0, -4.3, 0},
        {"left, past the band", 2, kNoTide, 11, 215, 0, 0, 0, 0, 0},
        {"right", 3, kNoTide, 170, 215, 0, -2, 0, 0.5, -2},
        {"right, at the limit", 3, kNoTide, 170, 215, 4, 0, 0, 4, 0},
        {"right, under the band", 3, kNoTide, 170, 263, 0, 0, 0, 0, 0},
        {"up, the Q-switch running", 0, kNoTide, 116, 199, 0, 0, 1, 0, 0},
        {"right, the Q-switch over", 3, kNoTide, 170, 215, 0, 0, 0, 0.5, 0},
    };
    for (const Case& c : cases) {
        Switch(c.switchon != 0);
        if (c.tide != kNoTide) Make("obj_water_tides", 0, c.tide, 20, 1);
        CInstance* pipe = Pipe(c.direct);
        CInstance* p = Player(c.x, c.feet);
        At(p).hspeed = c.hspeed;
        At(p).vspeed = c.vspeed;
        Run(pipe, kStep, 0);
        EXPECT_NEAR(At(p).hspeed.Real(), c.hspeedAfter, kSpeedError) << c.what;
        EXPECT_NEAR(At(p).vspeed.Real(), c.vspeedAfter, kSpeedError) << c.what;
        Clear({obj::obj_blowpipe, obj::obj_water_tides, obj::obj_terrain_player, obj::obj_levelcontrol, obj::obj_solid});
    }
}

// Without a player, or with a direction of none of the four, the pipe blows nothing.
TEST_F(Blowpipe, NoPlayerOrNoDirectionBlowsNothing) {
    CInstance* pipe = Pipe(0);
    Run(pipe, kStep, 0);
    At(pipe)[v::direct] = 4;
    CInstance* p = Player(116, 199);
    Run(pipe, kStep, 0);
    EXPECT_EQ(At(p).vspeed.Real(), 0);
    EXPECT_EQ(At(p).hspeed.Real(), 0);
}

// Each emitter moves its offset before its bubble: 1, 2 .. 8, 7 .. 0, 1. The bubble starts at 6
// along the current, just outside the mouth: the first emitter 0..8 from the left or top edge, the
// second 4..12 before the right or bottom edge. Each re-arms for 5 to 10 whole steps.
TEST_F(Blowpipe, TheEmittersSweepAcrossTheMouth) {
    const std::vector<double> sweep = {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    struct Case {
        double direct;
        int alarm;
        double x0, y0, dx, dy, direction;  // the point at offset 0 and its move per offset
    } cases[] = {
        {0, 0, 100, 196, 1, 0, 90},   {0, 1, 127, 196, -1, 0, 90}, {1, 0, 100, 231, 1, 0, 270},
        {1, 1, 127, 231, -1, 0, 270}, {2, 0, 96, 200, 0, 1, 180},  {2, 1, 96, 227, 0, -1, 180},
        {3, 0, 131, 200, 0, 1, 0},    {3, 1, 131, 227, 0, -1, 0},
    };
    for (const Case& c : cases) {
        CInstance* pipe = Pipe(c.direct);
        for (size_t i = 0; i < sweep.size(); ++i) {
            Run(pipe, kAlarm, c.alarm);
            const std::string what = "direct " + std::to_string(int(c.direct)) + " alarm " + std::to_string(c.alarm) +
                                     " bubble " + std::to_string(i);
            CInstance* bubble = Bubble();
            ASSERT_NE(bubble, nullptr) << what;
            EXPECT_EQ(At(bubble).x.Real(), c.x0 + c.dx * sweep[i]) << what;
            EXPECT_EQ(At(bubble).y.Real(), c.y0 + c.dy * sweep[i]) << what;
            EXPECT_NEAR(At(bubble).direction.Real(), c.direction, kSpeedError) << what;
            EXPECT_NEAR(At(bubble).speed.Real(), 6, kSpeedError) << what;
            const double wait = Value(At(pipe).alarm[c.alarm]).Real();
            EXPECT_GE(wait, 5) << what;
            EXPECT_LE(wait, 10) << what;
            EXPECT_EQ(wait, std::floor(wait)) << what;
            Clear({obj::obj_bubble_blown});
        }
        // The other emitter's sweep is its own.
        EXPECT_EQ(Num(pipe, c.alarm == 0 ? v::b : v::a), 0);
        Clear({obj::obj_blowpipe});
    }
}

// While the Q-switch runs no bubble comes and the sweep waits, but both emitters re-arm every 5 to
// 10 steps, so that bubbles come again as soon as it ends.
TEST_F(Blowpipe, TheQSwitchPausesTheBubblesNotTheirTimers) {
    CInstance* pipe = Pipe(0);
    Run(pipe, kAlarm, 0);
    Run(pipe, kAlarm, 0);
    Switch(true);
    for (int i = 0; i < 20; ++i) {
        for (int alarm : {0, 1}) {
            At(pipe).alarm[alarm] = -1;
            Run(pipe, kAlarm, alarm);
            const double wait = Value(At(pipe).alarm[alarm]).Real();
            ASSERT_GE(wait, 5);
            ASSERT_LE(wait, 10);
        }
    }
    EXPECT_EQ(Count(obj::obj_bubble_blown), 2);
    EXPECT_EQ(Num(pipe, v::a), 2);
    EXPECT_EQ(Num(pipe, v::b), 0);
    Clear({obj::obj_bubble_blown});
    txl::Of(bi::instance_find({obj::obj_levelcontrol, 0}))[v::switchon] = 0;
    Run(pipe, kAlarm, 0);
    ASSERT_NE(Bubble(), nullptr);
    EXPECT_EQ(At(Bubble()).x.Real(), 103);
}

// Over 200 steps of the world each emitter makes a bubble every 5 to 10 steps, on its own timer.
TEST_F(Blowpipe, BubblesComeEveryFiveToTenSteps) {
    CInstance* pipe = Pipe(3);
    At(pipe).alarm[0] = 1;
    At(pipe).alarm[1] = 1;
    int made = 0;
    for (int i = 0; i < 200; ++i) {
        world.Step(1);
        made += Count(obj::obj_bubble_blown);
        Clear({obj::obj_bubble_blown});
    }
    EXPECT_GE(made, 2 * (200 / 10));
    EXPECT_LE(made, 2 * (200 / 5 + 1));
}
