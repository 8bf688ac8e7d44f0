// The falling slab (64 x 64 from its origin at (200, 100)): a touch starts its 64-step fall with a
// crush zone following its top edge; the landing booms from the nearest player, shakes with the
// rumble on the player's side, raises two dust clouds and leaves a one-way platform 8 pixels above
// its bottom. A slab with `slip` cleared is scenery. Its drawing surface goes with it and its room.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kCrashSound = 127;
constexpr double kX = 200, kY = 100;

class Slab : public HarmWorld {
protected:
    void SetUp() override {
        HarmWorld::SetUp();
        G[v::vibcontrol] = -1;
    }
    Value Slab_() { return Make(kX, kY, obj::obj_slab); }
    // Touched by a player at its side that then steps to dx of the slab's x, clear of the zone.
    Value Topple(const Value& slab, double dx) {
        const Value p = Walker(kX + 8, kY + 64);
        Touch(slab, p);
        At(p).x = kX + dx;
        return p;
    }
    // Steps until the slab lies; the step count (limit + 1 if it never does).
    int StepsToLand(const Value& slab, int limit = 120) {
        for (int step = 1; step <= limit; ++step) {
            world.Step(1);
            if (Num(slab, v::state) == 2) return step;
        }
        return limit + 1;
    }
    static Value Zone(const Value& slab) { return At(slab)[v::_myhurt]; }
    void Reset() {
        Clear({obj::obj_slab, obj::obj_hurtblock_lethal, obj::obj_semisolid, obj::obj_smoke, obj::obj_playerparent,
               obj::obj_player_dead, obj::obj_SharedTweener});
        bi::audio_stop_all();
        G[v::vibcontrol] = -1;
    }
};

// Its crush zone is made with it, just in front, four times as wide as one block per unit of
// its width and flat while it stands.
TEST_F(Slab, ItStandsWithAFlatCrushZone) {
    const Value slab = Slab_();
    EXPECT_EQ(Num(slab, v::height), 64);
    EXPECT_EQ(Num(slab, v::state), 0);
    const Value zone = Zone(slab);
    ASSERT_TRUE(Alive(zone));
    EXPECT_EQ(Real(At(zone).object_index), obj::obj_hurtblock_lethal);
    EXPECT_EQ(Real(At(zone).image_xscale), 4);
    EXPECT_EQ(Real(At(zone).depth), Real(At(slab).depth) - 1);
    world.Step(1);
    EXPECT_EQ(Real(At(zone).y), kY - 8);
    EXPECT_EQ(Real(At(zone).image_yscale), 0);
}

// The fall follows the fifth-power ease over 64 steps (from the step after the touch), the zone reaching down from the top edge
// and the depth coming forward; a second touch does not start it again. (step, fall) as stored.
TEST_F(Slab, TheFallEasesInAndTheZoneFollows) {
    const Value slab = Slab_();
    const double depth0 = Real(At(slab).depth);
    Topple(slab, 300);
    int landed = 0;
    for (int step = 1; step <= 70 && landed == 0; ++step) {
        world.Step(1);
        if (step == 10) Touch(slab, Walker(kX + 8, kY + 64));  // touched again: nothing restarts
        const double fall = Num(slab, v::fall);
        if (Num(slab, v::state) == 2) {
            landed = step;
            break;
        }
        // The tween's first update comes in the step after the touch's.
        const double t = (step - 1) / 64.0;
        EXPECT_NEAR(fall, 64 * std::pow(t, 5), 1e-4) << step;
        const Value zone = Zone(slab);
        EXPECT_FLOAT_EQ(float(Real(At(zone).y)), float(kY + fall - 8)) << step;
        EXPECT_NEAR(Real(At(zone).image_yscale), fall / 64, 1e-6) << step;
        EXPECT_NEAR(Real(At(slab).depth), depth0 + 64 - fall, 1e-4) << step;
        Clear({obj::obj_player_dead});
    }
    EXPECT_EQ(landed, 65);  // the 64 steps of the ease, from the step after the touch
    EXPECT_EQ(Num(slab, v::fall), 64);
}

// A player the zone reaches dies; one beside the slab is safe.
TEST_F(Slab, TheCrushZoneKills) {
    struct Case {
        double x;
        bool dies;
    } const cases[] = {{kX + 32, true}, {kX + 90, false}};
    for (const Case& c : cases) {
        const Value slab = Slab_();
        Topple(slab, 300);
        world.Step(60);  // the zone down to row 100 + 46 - 8 and below
        const Value p = Walker(c.x, kY + 60);
        world.Step(2);
        EXPECT_EQ(Alive(p), !c.dies) << c.x;
        Reset();
    }
}

// The landing: the boom at the nearest player, the rumble on the player's side beyond 128 pixels
// of the slab's x (2 left, 1 right, 0 between), nothing heard or felt without a player; in every
// case two dust clouds at its sides, the zone gone and a platform 8 pixels above its bottom.
TEST_F(Slab, TheLandingBoomsShakesAndLeavesAPlatform) {
    struct Case {
        double dx;  // the player from the slab's x; NAN: no player
        double side;
    } const cases[] = {{-200, 2}, {-129, 2}, {-128, 0}, {100, 0}, {128, 0}, {129, 1}, {200, 1}, {NAN, -1}};
    for (const Case& c : cases) {
        const Value slab = Slab_();
        const Value zone = Zone(slab);
        const Value p = Topple(slab, std::isnan(c.dx) ? 0 : c.dx);
        if (std::isnan(c.dx)) Clear({obj::obj_playerparent});
        ASSERT_EQ(StepsToLand(slab), 65) << c.dx;
        EXPECT_EQ(Playing(kCrashSound), !std::isnan(c.dx)) << c.dx;
        EXPECT_EQ(Value(G[v::vibcontrol]).Real(), c.side) << c.dx;
        EXPECT_FALSE(Alive(zone)) << c.dx;
        const auto dust = All(obj::obj_smoke);
        ASSERT_EQ(dust.size(), 2u) << c.dx;
        EXPECT_EQ(Real(At(dust[0]).x), kX);
        EXPECT_EQ(Real(At(dust[1]).x), kX + 63);
        for (const Value& d : dust) {
            EXPECT_EQ(Real(At(d).y), kY + 56);
            EXPECT_EQ(Real(At(d).sprite_index), kPuffSprite);
        }
        const auto floors = All(obj::obj_semisolid);
        ASSERT_EQ(floors.size(), 1u) << c.dx;
        EXPECT_EQ(Real(At(floors[0]).x), kX);
        EXPECT_EQ(Real(At(floors[0]).y), kY + 56);
        EXPECT_EQ(Real(At(floors[0]).image_xscale), 4);
        world.Step(30);
        EXPECT_EQ(Num(slab, v::state), 2) << "it lies for good";
        EXPECT_EQ(All(obj::obj_semisolid).size(), 1u);
        (void)p;
        Reset();
    }
}

// With `slip` cleared by its placement it never falls, its zone flat 8 pixels above its top.
TEST_F(Slab, ASlabThatDoesNotSlipIsScenery) {
    const Value slab = Slab_();
    At(slab)[v::slip] = false;
    const Value p = Walker(kX + 8, kY + 64);
    world.Step(100);
    EXPECT_EQ(Num(slab, v::state), 0);
    EXPECT_EQ(Num(slab, v::fall), 0);
    EXPECT_EQ(Real(At(Zone(slab)).y), kY - 8);
    EXPECT_EQ(Real(At(Zone(slab)).image_yscale), 0);
    EXPECT_TRUE(Alive(p));
}

// The drawing surface goes with the slab and with its room.
TEST_F(Slab, SurfaceFreedWhenTheSlabOrItsRoomGoes) {
    ExpectSurfaceFreedWithItOrItsRoom([&] { return Slab_(); });
}

}  // namespace
