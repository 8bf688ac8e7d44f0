// The skewers: the trunk's cycle from its base, its full reach in all four directions, its stop on
// ground beyond home with sound and puffs, its harm along the column, and the parent's brick count
// (with a brick that only the trunk counts, and with the stone brick that counts it too).
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
class Skewer : public HarmWorld {
protected:
    // A base placed as a room places it; its trunk, made in the base's Create, given the room's
    // start as a placed trunk gets it.
    static Value Trunk(int base, double x, double y) {
        Make(x, y, base);
        const int trunk = base == obj::obj_skewer        ? obj::obj_skewertrunk
                          : base == obj::obj_skewer_down ? obj::obj_skewertrunk_down
                          : base == obj::obj_skewer_left ? obj::obj_skewertrunk_left
                                                         : obj::obj_skewertrunk_right;
        const Value made = Last(trunk);
        Perform(made, kOther, 4);
        return made;
    }
    // Steps until the trunk is stopped (`ready` 1); the number of steps, or limit + 1.
    int StepsToStop(const Value& trunk, int limit) {
        for (int step = 1; step <= limit; ++step) {
            world.Step(1);
            if (Num(trunk, v::ready) == 1) return step;
        }
        return limit + 1;
    }
};

// The downward trunk from its base at (64, 16): home at y 64, 120 steps of waiting, pulled back
// until alarm 1 (set in alarm 0's step, so counted in it too), snapped onto the grid, held, the
// ram from step 210 under gravity 0.3, the stop at 208 below the base.
TEST_F(Skewer, DownwardCycleFromItsBase) {
    const Value trunk = Trunk(obj::obj_skewer_down, 64, 16);
    EXPECT_EQ(Real(At(trunk).x), 64);
    EXPECT_EQ(Real(At(trunk).y), 64);
    EXPECT_EQ(Num(trunk, v::parent), Real(All(obj::obj_skewer_down)[0]));
    struct Row {
        int step;
        float y;
    } const rows[] = {{119, 64}, {120, 63}, {150, 33}, {151, 32}, {209, 32}, {210, 32.3f}, {211, 32.9f}, {212, 33.8f}};
    int at = 0;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_FLOAT_EQ(float(Real(At(trunk).y)), r.y) << "step " << r.step;
        EXPECT_EQ(Num(trunk, v::ready), 0) << "step " << r.step;
    }
    const int stop = at + StepsToStop(trunk, 200);
    EXPECT_EQ(Real(At(trunk).y), 16 + 208);
    EXPECT_EQ(Real(At(trunk).vspeed), 0);
    EXPECT_EQ(Real(At(trunk).gravity), 0);
    EXPECT_EQ(Value(At(trunk).alarm[3]).Real(), 60);
    EXPECT_FALSE(Playing(kStopSound));          // open floor: no sound
    EXPECT_TRUE(All(obj::obj_smoke).empty());   // and no puffs
    // 60 held, then 1 pixel a step home, never past it, and the next wait.
    world.Step(59);
    EXPECT_EQ(Real(At(trunk).y), 224);
    world.Step(1);
    EXPECT_EQ(Real(At(trunk).y), 223);
    EXPECT_EQ(Num(trunk, v::count), 0);
    for (int step = stop + 61; step <= stop + 230; ++step) {
        world.Step(1);
        ASSERT_GE(Real(At(trunk).y), 64) << "step " << step;
    }
    EXPECT_EQ(Real(At(trunk).y), 64);
    EXPECT_EQ(Real(At(trunk).vspeed), 0);
    EXPECT_EQ(Num(trunk, v::ready), 0);
    EXPECT_GT(Value(At(trunk).alarm[0]).Real(), 0);
}

// Every direction rams the same way: home 48 from the base, 160 beyond it at full reach, reached
// in the same step from homes on the same grid phase; the other axis untouched.
TEST_F(Skewer, AllFourReachTheirFullLengthAlike) {
    struct Case {
        const char* what;
        int base;
        double bx, by, homeX, homeY, stopX, stopY;
    } const cases[] = {
        {"down", obj::obj_skewer_down, 64, 16, 64, 64, 64, 224},
        {"up", obj::obj_skewer, 64, 304, 64, 256, 64, 96},
        {"left", obj::obj_skewer_left, 304, 64, 256, 64, 96, 64},
        {"right", obj::obj_skewer_right, 16, 64, 64, 64, 224, 64},
    };
    int first = 0;
    for (const Case& c : cases) {
        const Value trunk = Trunk(c.base, c.bx, c.by);
        EXPECT_EQ(Real(At(trunk).x), c.homeX) << c.what;
        EXPECT_EQ(Real(At(trunk).y), c.homeY) << c.what;
        const int stop = StepsToStop(trunk, 400);
        if (first == 0) first = stop;
        EXPECT_EQ(stop, first) << c.what;
        EXPECT_EQ(Real(At(trunk).x), c.stopX) << c.what;
        EXPECT_EQ(Real(At(trunk).y), c.stopY) << c.what;
        EXPECT_EQ(Real(At(trunk).speed), 0) << c.what;
        Clear({obj::obj_skewerparent, obj::obj_skewer, obj::obj_skewer_down, obj::obj_skewer_left, obj::obj_skewer_right});
    }
}

// Ground beyond home stops the ram: the head set onto it, the stop sound, two puffs of sprite 1313
// from the leading edge's corners drifting apart at speed 1. A one-way floor stops only the
// downward trunk; the others ram through it.
TEST_F(Skewer, GroundBeyondHomeStopsItWithSoundAndPuffs) {
    struct Case {
        const char* what;
        int base;
        double bx, by;
        int ground;
        double gx, gy, gw, gh;
        double stopX, stopY;
        bool impact;
        double puff1[2], puff2[2];  // where the puffs start
        double drift1[2], drift2[2];  // their hspeed, vspeed
    } const cases[] = {
        {"down on a solid", obj::obj_skewer_down, 64, 16, obj::obj_solid, 48, 160, 96, 16, 64, 144, true,
         {64, 159}, {127, 159}, {-1, 0}, {1, 0}},
        {"down on a one-way floor", obj::obj_skewer_down, 64, 16, obj::obj_semisolid, 48, 160, 96, 16, 64, 144, true,
         {64, 159}, {127, 159}, {-1, 0}, {1, 0}},
        {"right into a wall", obj::obj_skewer_right, 16, 64, obj::obj_solid, 160, 48, 16, 96, 144, 64, true,
         {159, 64}, {159, 127}, {0, -1}, {0, 1}},
        {"right through a one-way floor", obj::obj_skewer_right, 16, 64, obj::obj_semisolid, 160, 48, 16, 96, 224, 64,
         false, {}, {}, {}, {}},
        {"up into a ceiling", obj::obj_skewer, 64, 300, obj::obj_solid, 48, 128, 96, 16, 64, 144, true, {64, 144},
         {127, 144}, {-1, 0}, {1, 0}},
        {"left into a wall", obj::obj_skewer_left, 300, 64, obj::obj_solid, 128, 48, 16, 96, 144, 64, true, {144, 64},
         {144, 127}, {0, -1}, {0, 1}},
    };
    for (const Case& c : cases) {
        Area(c.gx, c.gy, c.gw, c.gh, c.ground);
        const Value trunk = Trunk(c.base, c.bx, c.by);
        StepsToStop(trunk, 400);
        EXPECT_EQ(Real(At(trunk).x), c.stopX) << c.what;
        EXPECT_EQ(Real(At(trunk).y), c.stopY) << c.what;
        EXPECT_EQ(Playing(kStopSound), c.impact) << c.what;
        const auto puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), c.impact ? 2u : 0u) << c.what;
        for (size_t i = 0; i < puffs.size(); ++i) {
            const double* at = i == 0 ? c.puff1 : c.puff2;
            const double* drift = i == 0 ? c.drift1 : c.drift2;
            EXPECT_EQ(Real(At(puffs[i]).sprite_index), kPuffSprite) << c.what << " puff " << i;
            EXPECT_EQ(Real(At(puffs[i]).xstart), at[0]) << c.what << " puff " << i;
            EXPECT_EQ(Real(At(puffs[i]).ystart), at[1]) << c.what << " puff " << i;
            EXPECT_NEAR(Real(At(puffs[i]).hspeed), drift[0], 1e-9) << c.what << " puff " << i;
            EXPECT_NEAR(Real(At(puffs[i]).vspeed), drift[1], 1e-9) << c.what << " puff " << i;
        }
        Clear({obj::obj_skewerparent, obj::obj_skewer, obj::obj_skewer_down, obj::obj_skewer_left, obj::obj_skewer_right,
               obj::obj_semisolid, obj::obj_smoke});
        bi::audio_stop_all();
    }
}

// At rest at home, the downward trunk hurts a player anywhere on its column, from 16 below the
// base's origin to the head's bottom row, every step.
TEST_F(Skewer, HurtsAlongTheWholeColumnAtRest) {
    struct Case {
        double x, y;  // the player's box: x-8..x+7, y-16..y-1; the column 64..127 by 32..79
        int hurts;
    } const cases[] = {{96, 48, 2}, {96, 32, 0}, {96, 33, 2}, {140, 60, 0}, {135, 60, 2}, {48, 60, 0},
                       {57, 60, 2}, {96, 80, 2}, {96, 96, 0}};
    const Value trunk = Trunk(obj::obj_skewer_down, 64, 16);
    for (const Case& c : cases) {
        const Value player = Walker(c.x, c.y);
        world.Step(2);
        EXPECT_EQ(Hurts(player), c.hurts) << c.x << "," << c.y;
        EXPECT_EQ(Real(At(trunk).y), 64);
        Clear({obj::obj_playerparent});
    }
}

// While it rams, a stone brick within 2 pixels counts 1, 2, 3 and stops it at the fourth, snapped,
// with the stop sound; an ice block is hit without counting. The stone brick's own Step counts the
// trunk too, so with it the count moves two a step and the second step stops it.
TEST_F(Skewer, StoneBricksCountAndTheFourthStopsTheRam) {
    struct Case {
        const char* what;
        int brick;
        int stopsAt;  // the step beside a brick that stops it; 0 never
        double counts[4];
        double hold;  // alarm 3 after that step: the trunk's stop in the Begin Step is counted by
                      // that step's alarms, the brick's in its Step is not
    } const cases[] = {
        {"a brick only the trunk counts", obj::obj_brick_stepless, 4, {1, 2, 3, 3}, 59},
        {"the stone brick", obj::obj_brick_stone, 2, {2, 3, 3, 3}, 60},
        {"an ice block", obj::obj_iceblock, 0, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const Value trunk = Trunk(obj::obj_skewer_down, 64, 16);
        while (Real(At(trunk).y) <= 96) world.Step(1);  // ramming, past home
        for (int n = 1; n <= 4; ++n) {
            const bool stopped = Num(trunk, v::ready) == 1;
            Clear({obj::obj_brick_stone});
            if (!stopped) Make(48, Real(At(trunk).y), c.brick);  // beside the head, 1 pixel off
            world.Step(1);
            EXPECT_EQ(Num(trunk, v::count), c.counts[n - 1]) << c.what << " step " << n;
            if (stopped) continue;
            EXPECT_EQ(Num(trunk, v::ready) == 1, n == c.stopsAt) << c.what << " step " << n;
            if (n == c.stopsAt) {
                EXPECT_TRUE(Playing(kStopSound)) << c.what;
                EXPECT_EQ(Real(At(trunk).gravity), 0) << c.what;
                EXPECT_EQ(Real(At(trunk).speed), 0) << c.what;
                EXPECT_EQ(std::fmod(Real(At(trunk).y), 16), 0) << c.what;
                EXPECT_EQ(Value(At(trunk).alarm[3]).Real(), c.hold) << c.what;
            }
        }
        if (c.stopsAt == 0) EXPECT_EQ(Num(trunk, v::ready), 0) << c.what;
        Clear({obj::obj_skewerparent, obj::obj_skewer_down, obj::obj_brick_stone, obj::obj_shard});
        bi::audio_stop_all();
    }
}

// A trunk at rest touches blocks without effect; ramming, it breaks a hittable block at once.
TEST_F(Skewer, RammingBreaksHittableBlocks) {
    for (bool ramming : {false, true}) {
        const Value trunk = Trunk(obj::obj_skewer_down, 64, 16);
        if (ramming) while (Real(At(trunk).y) <= 96) world.Step(1);
        const Value block = Make(48, Real(At(trunk).y), obj::obj_brick);
        world.Step(1);
        EXPECT_EQ(Alive(block), !ramming) << ramming;
        Clear({obj::obj_skewerparent, obj::obj_skewer_down, obj::obj_blockparent, obj::obj_shard});
    }
}

// A new room clears the count, whatever the thrust.
TEST_F(Skewer, RoomStartClearsTheCount) {
    const Value trunk = Trunk(obj::obj_skewer_down, 64, 16);
    At(trunk)[v::count] = 3;
    Perform(trunk, kOther, 4);
    EXPECT_EQ(Num(trunk, v::count), 0);
}

// Far from the view the trunk waits at home, retrying every step; it pulls back in the first step
// it is within 64 pixels.
TEST_F(Skewer, WaitsWhileFarOutOfView) {
    const Value trunk = Trunk(obj::obj_skewer_down, 500, 16);  // home x 500: 180 right of the view's edge
    world.Step(130);
    EXPECT_EQ(Real(At(trunk).y), 64);
    EXPECT_EQ(Value(At(trunk).alarm[0]).Real(), 1);
    bi::camera_set_view_pos({camera, 120, 0});  // the view's right edge at 440: within 64
    world.Step(1);
    EXPECT_EQ(Real(At(trunk).y), 63);
}

// The body fills the gap from base to head, its tiles aligned on the head.
TEST_F(Skewer, DrawsTheBodyFromTheBaseToTheHead) {
    const Value trunk = Trunk(obj::obj_skewer_down, 64, 16);
    world.Step(125);  // pulled back 6 pixels: the head at y 58
    Calls calls({{"draw_sprite_ext", nullptr}, {"draw_sprite_part_ext", nullptr}});
    Perform(trunk, kDraw, 0);
    const double sprite = Real(At(trunk).sprite_index);
    const auto heads = calls.Of("draw_sprite_ext");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(Numbers(heads[0]), (std::vector<double>{sprite, 0, 64, 58, 1, 1, 0, 16777215, 1}));
    const auto body = Pieces(calls, sprite);
    ASSERT_FALSE(body.empty());
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    bool alignedRow = false;
    for (const Piece& p : body) {
        EXPECT_EQ(p.frame, 1);
        left = std::min(left, p.left), top = std::min(top, p.top);
        right = std::max(right, p.right), bottom = std::max(bottom, p.bottom);
        alignedRow = alignedRow || p.top == 58 - 16;
    }
    EXPECT_EQ(left, 64);
    EXPECT_EQ(top, 32);   // 16 below the base
    EXPECT_EQ(right, 128);
    EXPECT_EQ(bottom, 57);  // the row above the head
    EXPECT_TRUE(alignedRow);
}

}  // namespace
