// The lifts that give way: the countdown to the drop, the fall that carries the player's y only
// (the highest lift of the one-block kinds carries), the respawn below the view through the timer,
// and the ice lift's marker.
#include "CarrierWorld.h"

#include <functional>

using namespace carrier_test;

namespace {
class Dudor : public CarrierWorld {
protected:
    // Whole steps, the player put on the lift's top (feet on row 199) or away as `standing` says,
    // until the lift starts falling; the step it falls in, or 0 when it has not within `limit`.
    int DropStep(CInstance* lift, CInstance* p, const std::function<bool(int)>& standing, int limit = 120) {
        for (int step = 1; step <= limit; ++step) {
            if (standing(step))
                Feet(p, 108, 199);
            else
                Away(p);
            world.Step(1);
            if (At(lift).vspeed.Real() != 0) return step;
        }
        return 0;
    }
};
}  // namespace

// The plain and ice lifts drop in the 28th step of unbroken standing and count again from any step
// without a rider; the red one drops 14 steps after the first touch, whatever follows. An airborne
// player, or none, never starts them.
TEST_F(Dudor, TheCountdownToTheDrop) {
    struct Case {
        const char* lift;
        std::function<bool(int)> standing;
        double state;
        int drop;
    } cases[] = {
        {"obj_dudor", [](int) { return true; }, 0, 28},
        {"obj_dudor_ice", [](int) { return true; }, 1, 28},
        {"obj_dudor_triple", [](int) { return true; }, 0, 28},
        {"obj_dudor", [](int s) { return s >= 10; }, 0, 37},            // first stood on in step 10
        {"obj_dudor", [](int s) { return s != 27; }, 0, 55},            // 26 steps, off for one: again from 28
        {"obj_dudor", [](int s) { return s != 28; }, 0, 28},            // off in the 28th: the alarm came first
        {"obj_dudor", [](int) { return true; }, 2, 0},                  // airborne
        {"obj_dudor", [](int) { return false; }, 0, 0},
        {"obj_dudor_red", [](int s) { return s == 5; }, 0, 19},         // one touch
        {"obj_dudor_red", [](int s) { return s >= 5; }, 0, 19},
        {"obj_dudor_red_triple", [](int s) { return s == 1 || s == 9; }, 0, 15},
        {"obj_dudor_red", [](int) { return false; }, 0, 0},
        {"obj_dudor_red", [](int) { return true; }, 2, 0},
    };
    for (const Case& c : cases) {
        CInstance* lift = Make(c.lift, 100, 200);
        CInstance* p = Player(2000, 2000);
        At(p)[v::state] = c.state;
        EXPECT_EQ(DropStep(lift, p, c.standing), c.drop) << c.lift << " state " << c.state;
        if (c.drop) EXPECT_EQ(Num(lift, v::shake), 2) << c.lift;
        Clear({obj::obj_dudor, obj::obj_terrain_player, obj::obj_slippery});
    }
    // Without any player the lift waits too.
    CInstance* lift = Make("obj_dudor", 100, 200);
    world.Step(60);
    EXPECT_EQ(At(lift).vspeed.Real(), 0);
    EXPECT_EQ(Num(lift, v::shake), 0);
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
// where the room put it, at rest with a fresh countdown.
TEST_F(Dudor, BelowTheViewATimerBringsTheLiftBack) {
    struct Case {
        const char* lift;
        int32_t object;
        double kind, timerX, countdown;  // the red lifts count only from a touch
    } cases[] = {
        {"obj_dudor", obj::obj_dudor, 0, 108, 28},
        {"obj_dudor_triple", obj::obj_dudor_triple, 1, 124, 28},
        {"obj_dudor_red", obj::obj_dudor_red, 2, 108, -1},
        {"obj_dudor_red_triple", obj::obj_dudor_red_triple, 3, 124, -1},
        {"obj_dudor_ice", obj::obj_dudor_ice, 4, 108, 28},
        {"obj_dudor_ice_triple", obj::obj_dudor_ice_triple, 5, 124, 28},
    };
    for (const Case& c : cases) {
        CInstance* lift = Make(c.lift, 100, 200);
        At(lift).alarm[0] = 1;  // dropped at once
        // Falling 2 a step from row 200: its top passes row 240, the view's bottom edge, at y 242.
        int fell = 0;
        while (Count(obj::obj_dudor_ticker) == 0 && fell < 100) {
            world.Step(1);
            ++fell;
            if (Count(obj::obj_dudor_ticker) == 0) EXPECT_LE(Value(At(lift).bbox_top).Real(), 240) << c.lift;
        }
        ASSERT_EQ(Count(obj::obj_dudor_ticker), 1) << c.lift;
        EXPECT_EQ(fell, 21) << c.lift;
        EXPECT_EQ(Count(obj::obj_dudor), 0) << c.lift;
        EXPECT_EQ(Count(obj::obj_slippery), 0) << c.lift;  // the ice marker went with its lift
        CInstance* timer = All(obj::obj_dudor_ticker)[0];
        EXPECT_EQ(X(timer), c.timerX);
        EXPECT_EQ(Y(timer), 208);
        EXPECT_EQ(At(timer).image_index.Real(), c.kind);
        int hidden = 1, growing = 0;  // the step it was made in shows nothing either
        while (Count(obj::obj_dudor_ticker) == 1 && hidden + growing < 400) {
            world.Step(1);
            if (Count(obj::obj_dudor_ticker) == 0) break;
            const double scale = Num(timer, v::scale);
            if (scale == 0)
                ++hidden;
            else {
                ++growing;
                EXPECT_NEAR(scale, 0.05 * growing, 1e-9);
            }
        }
        EXPECT_EQ(hidden, 180) << c.lift;
        EXPECT_EQ(growing, 20) << c.lift;
        const std::vector<CInstance*> back = All(obj::obj_dudor);
        ASSERT_EQ(back.size(), 1u) << c.lift;
        EXPECT_EQ(At(back[0]).object_index.Real(), c.object);
        EXPECT_EQ(X(back[0]), 100);
        EXPECT_EQ(Y(back[0]), 200);
        EXPECT_EQ(At(back[0]).vspeed.Real(), 0);
        EXPECT_EQ(Value(At(back[0]).alarm[0]).Real(), c.countdown);
        Clear({obj::obj_dudor, obj::obj_slippery});
    }
}

// The timer of a kind it does not know makes nothing; the icicle's sprite brings back an icicle 8
// to the left of the timer, on its row. The kind is a frame of the respawn picture, so a number
// past its six frames wraps round to one of them.
TEST_F(Dudor, ATimerMakesOnlyWhatItKnows) {
    struct Case {
        double kind;
        bool icicleSprite;
        int32_t made;
        double x, y;
    } cases[] = {{2.5, false, -1, 0, 0},
                 {5.5, false, -1, 0, 0},
                 {6, false, obj::obj_dudor, 92, 200},
                 {-1, false, obj::obj_dudor_ice_triple, 76, 200},
                 {0, true, obj::obj_icicle, 92, 208}};
    for (const Case& c : cases) {
        CInstance* timer = Make("obj_dudor_ticker", 100, 208);
        At(timer).image_index = c.kind;
        if (c.icicleSprite) At(timer).sprite_index = 612;
        world.Step(201);
        EXPECT_EQ(Count(obj::obj_dudor_ticker), 0) << c.kind;
        EXPECT_EQ(Count(obj::obj_dudor), c.made == -1 ? 0 : 1) << c.kind;
        if (c.made != -1) {
            CInstance* made = All(obj::obj_dudor)[0];
            EXPECT_EQ(At(made).object_index.Real(), c.made);
            EXPECT_EQ(X(made), c.x);
            EXPECT_EQ(Y(made), c.y);
        }
        Clear({obj::obj_dudor});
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
