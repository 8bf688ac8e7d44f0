// Gestures through a booted runner on an injected clock (1/60 s per frame, 100 DPI, window and
// room the same): fingers are mouse button 1 and touches, events reach the instances under the
// point and every instance of an object with the global form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CallBuiltin.h"
#include "Code_Function.h"
#include "Game_Load.h"
#include "GestureGame.h"
#include "IO_Gestures.h"
#include "IO_Main.h"
#include "Object_Class.h"
#include "ReplacedNeed.h"
#include "TestWorld.h"

namespace {

// Each test posts mouse or pointer input, steps the world frame by frame and compares the names
// its handlers left in the shared gesture log. The fixture replaces the clock, the DPI, the
// coordinate mappings and the hit test, so 100 pixels are exactly one inch and a frame is 16667
// microseconds. Posted input is acted on by the next step, which sets the order: post, Frame, then
// read the log with Seen or Take.
constexpr int64_t kFrame = 16667;
// In microseconds. It is not a fixture member because the clock's replacement captures nothing;
// Boot sets it back for each test.
int64_t s_now = 0;

class Gestures : public ::testing::Test {
protected:
    // In the tests, obj_touch supplies the global entries ("G0") and obj_button those of one
    // instance ("I0@" and its id).
    void SetUp() override { Boot({WorldObject{"obj_touch"}, WorldObject{"obj_button"}}); }
    void Boot(std::vector<WorldObject> objects) {
        GestureLog().clear();
        world = std::make_unique<TestWorld>(std::move(objects));
        ASSERT_TRUE(world->Boot()) << world->Log();
        // The header is global, so its flag is kept here, after the boot, and put back in
        // TearDown.
        modern = g_GameHeader.modernRuntime;
        g_GameHeader.modernRuntime = true;
        m_now.Replace([] { return s_now; });
        m_dpi.Replace([](float* x, float* y) { *x = *y = 100.0f; });
        m_toRoom.Replace([](int32_t wx, int32_t wy, int32_t* rx, int32_t* ry) {
            *rx = wx;
            *ry = wy;
        });
        // No views; the GUI is the window.
        m_toView.Replace([](int32_t, int32_t, int32_t, int32_t*, int32_t*) { return false; });
        m_toGUI.Replace([](float x, float y, float* gx, float* gy) { *gx = x, *gy = y; });
        m_viewAt.Replace([](int32_t, int32_t) { return -1; });
        // An instance is hit less than 16 pixels from its position on both axes, so one at (0, 0)
        // is not under a press at (50, 50).
        m_containsPoint.Replace([](CInstance* i, float x, float y) {
            return std::fabs(x - i->m_x) < 16 && std::fabs(y - i->m_y) < 16;
        });
        Gesture_Settings() = GestureSettings{};
        s_now = 10000000;
        world->Step(1);
    }
    void TearDown() override {
        // The world goes first, while the replaced services are still in place; left to the
        // destructors, they would be undone before it.
        world.reset();
        Gesture_Settings() = GestureSettings{};
        g_GameHeader.modernRuntime = modern;
    }
    void Frame(int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            // The clock moves before the step, so every step sees a new time.
            s_now += kFrame;
            world->Step(1);
        }
    }
    // The global events seen since the last call ("G0" ...), instance ones too when asked.
    std::vector<std::string> Seen(bool withInstances = false) {
        std::vector<std::string> out;
        for (const GestureSeen& g : GestureLog())
            if (withInstances || g.what[0] == 'G') out.push_back(g.what);
        return out;
    }
    // Hands over the log and empties it, so the next look holds only later events; Seen leaves it
    // as it is.
    std::vector<GestureSeen> Take() {
        std::vector<GestureSeen> out = GestureLog();
        GestureLog().clear();
        return out;
    }
    void Press(int32_t x, int32_t y) {
        // The move comes first, so the mouse is already at the point when the button goes down.
        IO_PostMouseMove(x, y);
        IO_PostMouseDown(1, x, y);
    }
    void Release(int32_t x, int32_t y) { IO_PostMouseUp(1, x, y); }

    std::unique_ptr<TestWorld> world;
    bool modern = false;
    NeedFault<Gesture_Services, &GestureServices::now> m_now;
    NeedFault<Gesture_Services, &GestureServices::dpi> m_dpi;
    NeedFault<Gesture_Services, &GestureServices::toRoom> m_toRoom;
    NeedFault<Gesture_Services, &GestureServices::toView> m_toView;
    NeedFault<Gesture_Services, &GestureServices::toGUI> m_toGUI;
    NeedFault<Gesture_Services, &GestureServices::viewAt> m_viewAt;
    NeedFault<Gesture_Services, &GestureServices::containsPoint> m_containsPoint;
};

using Names = std::vector<std::string>;

}  // namespace

TEST(GesturesWithoutHandlers, NoGestureOrHistoryIsEverMade) {
    GestureLog().clear();
    TestWorld world{{WorldObject{"obj_plain"}}};
    ASSERT_TRUE(world.Boot()) << world.Log();
    // There is no fixture here, so the test keeps and restores the global flag itself.
    const bool modern = g_GameHeader.modernRuntime;
    g_GameHeader.modernRuntime = true;
    IO_PostMouseDown(1, 10, 10);
    // The button stays down for three steps, and with no object handling gestures nothing may be
    // tracked even then.
    world.Step(3);
    EXPECT_EQ(Gesture_Count(), 0);
    EXPECT_EQ(Gesture_HistoryCount(), 0);
    IO_PostMouseUp(1, 10, 10);
    world.Step(1);
    g_GameHeader.modernRuntime = modern;
    EXPECT_TRUE(GestureLog().empty());
}

TEST_F(Gestures, ATapReachesTheInstanceUnderItAndEveryGlobalHandler) {
    world->Create(0, 0, "obj_touch");
    CInstance* near = world->Create(100, 100, "obj_button");
    // This one is 200 pixels away on each axis, so it must log nothing: the list below has just
    // two entries.
    world->Create(300, 300, "obj_button");
    Press(100, 100);
    Frame();
    EXPECT_EQ(Gesture_Count(), 1);
    Release(100, 100);
    Frame();
    const std::vector<GestureSeen> seen = Take();
    ASSERT_EQ(seen.size(), 2u);
    // The instance under the point is told before the global handlers.
    EXPECT_EQ(seen[0].what, "I0@" + std::to_string(near->m_id));
    EXPECT_EQ(seen[1].what, "G0");
    EXPECT_EQ(seen[1].tapcount, 1);
    EXPECT_EQ(seen[1].rawposX, 100);
    Frame(10);  // the tap's wait for another ends; the history ends the frame after the lift
    EXPECT_EQ(Gesture_Count(), 0);
    EXPECT_EQ(Gesture_HistoryCount(), 0);
}

TEST_F(Gestures, ThreeQuickTapsCountUpAndGiveOneDoubleTap) {
    world->Create(0, 0, "obj_touch");
    for (int32_t tap = 0; tap < 3; ++tap) {
        Press(50, 50);
        Frame();
        Release(50, 50);
        Frame();
    }
    std::vector<double> counts;
    Names names;
    for (const GestureSeen& g : Take()) {
        names.push_back(g.what);
        if (g.what == "G0") counts.push_back(g.tapcount);
    }
    // The second tap logs its own G0 with count 2 and then the double tap G1. The third only
    // counts on to 3 and does not pair with the second again.
    EXPECT_EQ(names, (Names{"G0", "G0", "G1", "G0"}));
    EXPECT_EQ(counts, (std::vector<double>{1, 2, 3}));
}

TEST_F(Gestures, WithoutTapCountingTheTapWaitsAndASecondPressMakesADoubleTap) {
    world->Create(0, 0, "obj_touch");
    // With counting off, a tap cannot be reported until it is certain that no second press
    // follows.
    Gesture_Settings().tapCount = false;
    Press(50, 50);
    Frame();
    Release(50, 50);
    Frame(5);  // 5/60 s: still within the double tap time
    EXPECT_TRUE(Seen().empty());
    // Now 7/60 s, about 0.117 s, have gone by since the press was seen; the wait is over and the
    // single tap is sent.
    Frame(2);
    EXPECT_EQ(Seen(), (Names{"G0"}));
    Take();

    Press(200, 200);
    Frame();
    Release(200, 200);
    Frame();
    // The offset of 3 and 2 pixels is about 3.6 pixels, or 0.036 in.
    Press(203, 202);  // within 0.1 in of the first press
    Frame();
    Release(203, 202);
    Frame();
    // The first tap was still waiting and is absorbed by the double tap, so no G0 appears.
    EXPECT_EQ(Seen(), (Names{"G1"}));
}

// A held press becomes a drag; its end is a flick when the last frame's move was fast enough.
TEST_F(Gestures, ADragEndsAsAFlickOnlyWhenItsLastMoveWasFast) {
    struct Case {
        int32_t lastMove;
        // At 100 DPI, 300 pixels in one frame is about 180 in/s, and 1 pixel is 0.6 in/s.
        bool flick;
    } cases[] = {{300, true}, {1, false}};  // 3 in or 0.01 in in 1/60 s
    world->Create(0, 0, "obj_touch");
    CInstance* button = world->Create(100, 100, "obj_button");
    for (const Case& c : cases) {
        Take();
        Press(100, 100);
        // Twelve frames are 0.2 s without movement; the hold alone starts the drag.
        Frame(12);  // held past the drag time
        IO_PostMouseMove(110, 100);
        Frame();
        IO_PostMouseMove(110 + c.lastMove, 100);
        Frame();
        Release(110 + c.lastMove, 100);
        Frame();
        const std::vector<GestureSeen> seen = Take();
        Names names;
        for (const GestureSeen& g : seen) names.push_back(g.what);
        // The start reaches the button and then the global handler, the two moves give one G3
        // each, and the lift gives G4. A flick adds G5 after the drag's end rather than replacing
        // it.
        Names want{"I2@" + std::to_string(button->m_id), "G2", "G3", "G3", "G4"};
        if (c.flick) want.push_back("G5");
        EXPECT_EQ(names, want) << c.lastMove;
        for (const GestureSeen& g : seen) {
            if (g.what == "G4") {
                EXPECT_EQ(g.isflick, c.flick ? 1 : 0);
            }
        }
        // Idle frames let the finished gesture and its history run out before the next case
        // presses.
        Frame(2);
    }
}

TEST_F(Gestures, FingersMovingApartPinchOutAndLiftingOneEndsThePinch) {
    world->Create(0, 0, "obj_touch");
    IO_PostPointerDown(1, 100, 100);
    IO_PostPointerDown(2, 200, 100);
    Frame();
    // Each finger moves 5 pixels outwards per frame, so the gap grows by 10, from 100 to 160
    // pixels after six steps.
    for (int32_t step = 1; step <= 6; ++step) {
        IO_PostPointerMove(1, 100 - 5 * step, 100);
        IO_PostPointerMove(2, 200 + 5 * step, 100);
        Frame();
    }
    IO_PostPointerUp(2, 230, 100);
    Frame();
    Names pinch;
    std::vector<double> scales;
    for (const GestureSeen& g : Take())
        if (g.what >= "G6" && g.what <= "G9" && g.what.size() == 2) {
            pinch.push_back(g.what);
            scales.push_back(g.scale);
        }
    ASSERT_GE(pinch.size(), 3u);
    EXPECT_EQ(pinch.front(), "G6");
    EXPECT_EQ(pinch.back(), "G9");
    // The start and the end carry the neutral scale 1; only the steps between report growth.
    EXPECT_EQ(scales.front(), 1);
    EXPECT_EQ(scales.back(), 1);
    for (size_t i = 1; i + 1 < pinch.size(); ++i) {
        EXPECT_EQ(pinch[i], "G8");
        EXPECT_GT(scales[i], 1);
    }
}

// Two fingers turning about their middle start a rotation once they have been down for the
// rotate time; turning across the angle 0 gives small steps, not one near 360 degrees.
TEST_F(Gestures, TurningFingersRotateAndCrossingZeroStaysSmall) {
    world->Create(0, 0, "obj_touch");
    // Places the fingers opposite each other, 100 pixels from (300, 300), with 0 degrees along the
    // vertical. At -20 degrees dx is -34 and dy is 94, so finger 1 is at (334, 206) and finger 2
    // at (266, 394).
    auto place = [](bool down, double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        const int32_t dx = int32_t(std::lround(100 * std::sin(a))), dy = int32_t(std::lround(100 * std::cos(a)));
        if (down) {
            IO_PostPointerDown(1, 300 - dx, 300 - dy);
            IO_PostPointerDown(2, 300 + dx, 300 + dy);
        } else {
            IO_PostPointerMove(1, 300 - dx, 300 - dy);
            IO_PostPointerMove(2, 300 + dx, 300 + dy);
        }
    };
    place(true, -20);
    Frame();
    // Steps of 2 degrees run from -20 to 20 and pass 0 at step 10.
    for (int32_t step = 1; step <= 20; ++step) {
        place(false, -20 + 2 * step);
        Frame();
    }
    Names rotate;
    double total = 0;
    for (const GestureSeen& g : Take()) {
        if (g.what != "G10" && g.what != "G11") continue;
        rotate.push_back(g.what);
        if (g.what == "G11") {
            // A step is about 2 degrees; one that failed to wrap would be near 358.
            EXPECT_LT(std::fabs(g.angle), 5.0) << "a step across 0 stays small";
            total += g.angle;
        }
    }
    ASSERT_GE(rotate.size(), 2u);
    EXPECT_EQ(rotate.front(), "G10");
    // Each G11 stands for one 2 degree step, so the sum is twice their number. The margin covers
    // positions rounded to whole pixels, and the absolute value leaves the direction open.
    EXPECT_NEAR(std::fabs(total), 2.0 * double(rotate.size() - 1), 1.5);
    // Lifting one of the two fingers is enough to end the rotation, and it must end exactly once.
    IO_PostPointerUp(1, 0, 0);
    Frame();
    Names end;
    for (const GestureSeen& g : Take())
        if (g.what == "G12") end.push_back(g.what);
    EXPECT_EQ(end, (Names{"G12"}));
}

TEST_F(Gestures, SettingBuiltinsKeepTheirValuesInTheirUnits) {
    int index = -1;
    // The built-ins are registered only when the boot has not already done so.
    if (!Function_Find("gesture_drag_time", &index)) InitFunctions_Gesture();
    struct Case {
        const char *set, *get;
        double value, read;
    } cases[] = {
        {"gesture_drag_time", "gesture_get_drag_time", 0.25, 0.25},
        {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.3, 0.3},
        {"gesture_rotate_time", "gesture_get_rotate_time", 1.5, 1.5},
        {"gesture_drag_distance", "gesture_get_drag_distance", 0.5, 0.5},
        {"gesture_flick_speed", "gesture_get_flick_speed", 4, 4},
        {"gesture_double_tap_distance", "gesture_get_double_tap_distance", 0.25, 0.25},
        {"gesture_pinch_distance", "gesture_get_pinch_distance", 0.75, 0.75},
        {"gesture_pinch_angle_towards", "gesture_get_pinch_angle_towards", 30, 30},
        {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", 60, 60},
        {"gesture_rotate_angle", "gesture_get_rotate_angle", 12, 12},
        {"gesture_tap_count", "gesture_get_tap_count", 0, 0},
    };
    for (const Case& c : cases) {
        CallBuiltin(c.set, RealArgs({c.value}));
        EXPECT_DOUBLE_EQ(CallBuiltin(c.get, {}).real, c.read) << c.set;
    }
    // The script gives seconds and the setting holds microseconds: 0.25 becomes 250000.
    EXPECT_EQ(Gesture_Settings().dragTime, 250000);
    // Not-a-number has no whole value to convert to, so the setting becomes 0.
    CallBuiltin("gesture_drag_time", RealArgs({std::nan("")}));
    EXPECT_EQ(Gesture_Settings().dragTime, 0);
}
