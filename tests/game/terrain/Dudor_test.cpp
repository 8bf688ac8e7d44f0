// The lifts that give way: the countdown to the drop, the fall that carries the player's y only
// (the highest lift of the one-block kinds carries), the respawn below the view through the timer,
// and the ice lift's marker.
#include "CarrierWorld.h"

#include <algorithm>
#include <functional>

using namespace carrier_test;

namespace {
using Dudor = CarrierWorld;
}  // namespace

// The plain and ice lifts drop in the 28th step of unbroken standing and count again from any step
// without a rider; the red one drops 14 steps after the first touch, whatever follows. An airborne
// player, or none, never starts them. (Each case has its own lift and player, side by side; a
// player not standing is out of the way.)
TEST_F(Dudor, TheCountdownToTheDrop) {
    struct Case {
        const char* lift;
        std::function<bool(int)> standing;
        double state;
        int drop;  // the step it falls in, 0: not in 100
    } cases[] = {
        {"obj_dudor", [](int) { return true; }, 0, 28},
        {"obj_dudor_ice", [](int) { return true; }, 1, 28},
        {"obj_dudor_triple", [](int) { return true; }, 0, 28},
        {"obj_dudor", [](int s) { return s >= 10; }, 0, 37},  // first stood on in step 10
        {"obj_dudor", [](int s) { return s != 27; }, 0, 55},  // 26 steps, off for one: again from 28
        {"obj_dudor", [](int s) { return s != 28; }, 0, 28},  // off in the 28th: the alarm came first
        {"obj_dudor", [](int) { return true; }, 2, 0},        // airborne
        {"obj_dudor", [](int) { return false; }, 0, 0},
        {"obj_dudor_red", [](int s) { return s == 5; }, 0, 19},  // one touch
        {"obj_dudor_red", [](int s) { return s >= 5; }, 0, 19},
        {"obj_dudor_red_triple", [](int s) { return s == 1 || s == 9; }, 0, 15},
        {"obj_dudor_red", [](int) { return false; }, 0, 0},
        {"obj_dudor_red", [](int) { return true; }, 2, 0},
    };
    constexpr int n = sizeof(cases) / sizeof(cases[0]);
    const auto placed = [](int i) { return 16.0 + 64 * i; };
    std::vector<CInstance*> lifts, players;
    std::vector<int> drops(n, 0);
    for (int i = 0; i < n; ++i) {
        lifts.push_back(Make(cases[i].lift, placed(i), 200));
        players.push_back(Player(2000, 2000));
        At(players[i])[v::state] = cases[i].state;
    }
    for (int step = 1; step <= 100; ++step) {
        for (int i = 0; i < n; ++i) {
            if (drops[i]) continue;
            if (cases[i].standing(step))
                Feet(players[i], placed(i) + 8, 199);
            else
                Away(players[i]);
        }
        world.Step(1);
        // A lift is looked at only until it falls: it is gone once below the view.
        for (int i = 0; i < n; ++i)
            if (!drops[i] && At(lifts[i]).vspeed.Real() != 0) {
                drops[i] = step;
                EXPECT_EQ(Num(lifts[i], v::shake), 2) << i;
            }
    }
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(drops[i], cases[i].drop) << i << ": " << cases[i].lift << " state " << cases[i].state;
    // Without any player the lifts wait too.
    Clear({obj::obj_dudor, obj::obj_terrain_player, obj::obj_slippery});
    CInstance* lift = Make("obj_dudor", 100, 200);
    CInstance* red = Make("obj_dudor_red", 200, 200);
    world.Step(60);
    for (CInstance* l : {lift, red}) {
        EXPECT_EQ(At(l).vspeed.Real(), 0);
        EXPECT_EQ(Num(l, v::shake), 0);
    }
}

// While it is stood on it shakes a pixel to either side every other step, and shows frame 1; falling
// it shows frame 2 and moves 2 a step, nothing but its y changing.
TEST_F(Dudor, ItShakesThenFallsStraightDown) {
    CInstance* lift = Make("obj_dudor", 100, 200);
    CInstance* p = Player(108, 199);
    std::vector<double> offsets;
    for (int step = 0; step < 6; ++step) {
        world.Step(1);
        offsets.push_back(Num(lift, v::offset));
    }
    EXPECT_EQ(Num(lift, v::shake), 1);
    // The shake timer first fires in step 1 (still at rest then), then every other step.
    EXPECT_EQ(offsets, (std::vector<double>{0, 0, 1, 1, -1, -1}));
    world.Step(22);
    EXPECT_EQ(Y(lift), 202);  // dropped in step 28, moved in that step's motion
    EXPECT_EQ(Num(lift, v::shake), 2);
    world.Step(5);
    EXPECT_EQ(Y(lift), 212);
    EXPECT_EQ(X(lift), 100);
    EXPECT_EQ(Y(p), 212 - 16);  // carried: its feet on the lift's top
    EXPECT_EQ(X(p), 108);
}

// Falling lifts under one player: only the highest of the one-block kinds (the icicle counts as one)
// carries, the smaller id at a tie; any other moving platform there, or a fixed one-way platform,
// leaves the player alone.
TEST_F(Dudor, OfSeveralFallingLiftsTheHighestCarries) {
    // Lift a at x 100 (its box 100..), b at 116; the player over both (columns 108..123), its feet
    // on row 197, inside both bands.
    struct Case {
        const char* a;
        double ay;
        const char* b;
        double by;
        bool fixedUnderFeet;
        bool aCarries, bCarries;
    } cases[] = {
        {"obj_dudor", 200, nullptr, 0, false, true, false},
        {"obj_dudor", 200, "obj_dudor", 202, false, true, false},
        {"obj_dudor", 202, "obj_dudor", 200, false, false, true},
        {"obj_dudor", 200, "obj_dudor", 200, false, true, false},  // a tie: a was made first
        {"obj_dudor", 200, "obj_dudor_red", 200, false, true, false},
        {"obj_dudor_red", 201, "obj_dudor", 200, false, false, true},
        {"obj_dudor", 200, "obj_icicle", 201, false, true, false},
        {"obj_dudor", 201, "obj_icicle", 200, false, false, true},
        {"obj_dudor", 200, "obj_dudor_ice", 200, false, false, false},  // the ice lift is another kind
        {"obj_dudor", 201, "obj_dudor_ice", 200, false, false, true},
        {"obj_dudor_triple", 200, "obj_dudor_triple", 200, false, false, false},
        {"obj_dudor", 200, "obj_semisolid_moving", 200, false, false, false},
        {"obj_dudor", 200, nullptr, 0, true, false, false},
    };
    for (const Case& c : cases) {
        CInstance* a = Make(c.a, 100, c.ay);
        CInstance* b = c.b ? Make(c.b, 116, c.by) : nullptr;
        for (CInstance* lift : {a, b})
            if (lift && At(lift).object_index != obj::obj_semisolid_moving) At(lift).vspeed = 2;
        if (c.fixedUnderFeet) Make("obj_semisolid", 108, 196);
        CInstance* p = Player(116, 197);
        const auto carries = [&](CInstance* lift) {
            Feet(p, 116, 197);
            Run(lift, kStep, kEndStep);
            return Y(p) != 182;
        };
        EXPECT_EQ(carries(a), c.aCarries) << c.a << " " << c.ay << " / " << (c.b ? c.b : "-") << " " << c.by;
        if (c.aCarries) EXPECT_EQ(Y(p), c.ay - 16);
        if (b && At(b).object_index != obj::obj_semisolid_moving) {
            EXPECT_EQ(carries(b), c.bCarries) << c.a << " " << c.ay << " / " << c.b << " " << c.by;
            if (c.bCarries) EXPECT_EQ(Y(p), c.by - 16);
        }
        Clear({obj::obj_semisolid_moving, obj::obj_semisolid, obj::obj_terrain_player, obj::obj_slippery});
    }
}

// Each kind, fallen past view 0's bottom edge, leaves a timer at the centre of its placement that
// shows nothing for 180 steps, grows over 20, and on the 21st makes a fresh lift of the kind
// where the room put it, at rest with a fresh countdown. (The six fall side by side.)
TEST_F(Dudor, BelowTheViewATimerBringsTheLiftBack) {
    struct Case {
        const char* lift;
        int32_t object;
        double kind, half, countdown;  // the red lifts count only from a touch
    } cases[] = {
        {"obj_dudor", obj::obj_dudor, 0, 8, 28},
        {"obj_dudor_triple", obj::obj_dudor_triple, 1, 24, 28},
        {"obj_dudor_red", obj::obj_dudor_red, 2, 8, -1},
        {"obj_dudor_red_triple", obj::obj_dudor_red_triple, 3, 24, -1},
        {"obj_dudor_ice", obj::obj_dudor_ice, 4, 8, 28},
        {"obj_dudor_ice_triple", obj::obj_dudor_ice_triple, 5, 24, 28},
    };
    const auto placed = [](int i) { return 16.0 + 64 * i; };
    for (int i = 0; i < 6; ++i) At(Make(cases[i].lift, placed(i), 200)).alarm[0] = 1;  // dropped at once
    // Falling 2 a step from row 200, their tops pass row 240, the view's bottom edge, at y 242.
    for (int step = 1; step < 21; ++step) {
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_dudor_ticker), 0) << step;
    }
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_dudor), 0);
    EXPECT_EQ(Count(obj::obj_slippery), 0);  // the ice markers went with their lifts
    const std::vector<CInstance*> timers = All(obj::obj_dudor_ticker);
    ASSERT_EQ(timers.size(), 6u);
    for (const Case& c : cases) {
        const int i = int(&c - cases);
        const auto at = std::find_if(timers.begin(), timers.end(), [&](CInstance* t) {
            return X(t) == placed(i) + c.half && Y(t) == 208;
        });
        ASSERT_NE(at, timers.end()) << c.lift;
        EXPECT_EQ(At(*at).image_index.Real(), c.kind) << c.lift;
    }
    int hidden = 1, growing = 0;  // the step they were made in shows nothing either
    for (int step = 0; step < 400 && Count(obj::obj_dudor_ticker); ++step) {
        world.Step(1);
        if (!Count(obj::obj_dudor_ticker)) break;
        ASSERT_EQ(Count(obj::obj_dudor_ticker), 6);
        const double scale = Num(timers[0], v::scale);
        for (CInstance* t : timers) EXPECT_EQ(Num(t, v::scale), scale);
        if (scale == 0)
            ++hidden;
        else
            EXPECT_NEAR(scale, 0.05 * ++growing, 1e-9);
    }
    EXPECT_EQ(hidden, 180);
    EXPECT_EQ(growing, 20);
    const std::vector<CInstance*> back = All(obj::obj_dudor);
    ASSERT_EQ(back.size(), 6u);
    for (const Case& c : cases) {
        const int i = int(&c - cases);
        const auto at = std::find_if(back.begin(), back.end(), [&](CInstance* l) { return X(l) == placed(i); });
        ASSERT_NE(at, back.end()) << c.lift;
        EXPECT_EQ(At(*at).object_index.Real(), c.object);
        EXPECT_EQ(Y(*at), 200);
        EXPECT_EQ(At(*at).vspeed.Real(), 0);
        EXPECT_EQ(Value(At(*at).alarm[0]).Real(), c.countdown) << c.lift;
    }
}

// The timer of a kind it does not know makes nothing; the icicle's sprite brings back an icicle 8
// to the left of the timer, on its row. The kind is a frame of the respawn picture, so a number
// past its six frames wraps round to one of them. (The timers wait side by side.)
TEST_F(Dudor, ATimerMakesOnlyWhatItKnows) {
    struct Case {
        double kind;
        bool icicleSprite;
        int32_t made;
        double dx, dy;  // where from the timer
    } cases[] = {{2.5, false, -1, 0, 0},
                 {5.5, false, -1, 0, 0},
                 {6, false, obj::obj_dudor, -8, -8},
                 {-1, false, obj::obj_dudor_ice_triple, -24, -8},
                 {0, true, obj::obj_icicle, -8, 0}};
    const auto placed = [](int i) { return 40.0 + 64 * i; };
    for (const Case& c : cases) {
        CInstance* timer = Make("obj_dudor_ticker", placed(int(&c - cases)), 208);
        At(timer).image_index = c.kind;
        if (c.icicleSprite) At(timer).sprite_index = 612;
    }
    world.Step(201);
    EXPECT_EQ(Count(obj::obj_dudor_ticker), 0);
    const std::vector<CInstance*> made = All(obj::obj_dudor);
    EXPECT_EQ(made.size(), 3u);
    for (const Case& c : cases) {
        const int i = int(&c - cases);
        const auto at = std::find_if(made.begin(), made.end(), [&](CInstance* l) {
            return X(l) == placed(i) + c.dx && Y(l) == 208 + c.dy;
        });
        EXPECT_EQ(at != made.end(), c.made != -1) << c.kind;
        if (at != made.end()) EXPECT_EQ(At(*at).object_index.Real(), c.made) << c.kind;
    }
}

// The ice lift's marker covers the 16 rows over its whole top, counts as ice, and follows it down.
TEST_F(Dudor, TheIceMarkerRidesOnTheIceLift) {
    struct Case {
        const char* lift;
        double xscale;
    } cases[] = {{"obj_dudor_ice", 1}, {"obj_dudor_ice_triple", 3}};
    EXPECT_TRUE(bi::object_is_ancestor({obj::obj_slippery, obj::obj_iceparent}).Truthy());
    for (const Case& c : cases) {
        CInstance* lift = Make(c.lift, 100, 200);
        ASSERT_EQ(Count(obj::obj_slippery), 1);
        CInstance* ice = All(obj::obj_slippery)[0];
        EXPECT_EQ(Value(At(lift)[v::myice]).Real(), Id(ice).Real());
        EXPECT_EQ(At(ice).image_xscale.Real(), c.xscale);
        EXPECT_EQ(Value(At(ice).bbox_left).Real(), 100);
        EXPECT_EQ(Value(At(ice).bbox_right).Real(), 100 + 16 * c.xscale - 1);
        EXPECT_EQ(Value(At(ice).bbox_top).Real(), 184);
        EXPECT_EQ(Value(At(ice).bbox_bottom).Real(), 199);
        At(lift).alarm[0] = 1;
        world.Step(6);
        EXPECT_EQ(Y(lift), 212);
        EXPECT_EQ(Y(ice), 196);
        // A marker destroyed by something else: the lift goes on without it.
        bi::instance_destroy(Id(ice));
        world.Step(2);
        EXPECT_EQ(Y(lift), 216);
        Clear({obj::obj_dudor});
    }
}
