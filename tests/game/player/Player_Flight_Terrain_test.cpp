// The cape flyer against the terrain: one-way platforms from above, slopes followed down and
// lifted out of, walls, ceilings, and the landing reaction (the ground pound of a full dive, the
// slide's friction and the slopes' pull). The flyer at (100, 84): columns 92..107, rows 68..99.
#include "CapeFlight.h"

#include <string>

using namespace player_test;

namespace {
constexpr int kPoundSound = 127, kStompSprite = 1172, kPuffSprite = 1313;
constexpr int kWallEvent = 13, kLandingEvent = 10;

class FlightTerrain : public CapeFlight {
protected:
    // A flyer that has been in the air, the player on the ground or in the air.
    CInstance* Flyer(double hspeed, double vspeed, double state = player::kWalking) {
        CInstance* f = TakeOff(100, 84, hspeed, 0);
        At(f).vspeed = vspeed;
        At(f).gravity = 0.1;
        At(player)[v::state] = state;
        return f;
    }
    CInstance* Slope(const char* object, double x, double y, double w, double h, double add = 0) {
        CInstance* s = Block(object, x, y, w, h);
        At(s)[v::add] = add;
        return s;
    }
    void ClearAll() {
        Clear({obj::obj_cape_fly, obj::obj_playerparent, obj::obj_semisolid, obj::obj_semisolid_moving,
               obj::obj_slopeparent, obj::obj_iceparent, obj::obj_slopeparent_ceiling, obj::obj_smoke, obj::obj_stomp, obj::obj_solid_moving});
        bi::audio_stop_all();
    }
};
}  // namespace

// One-way platforms (top at row 100) stop a fall from above: the flyer stands 16 above the top,
// its fall and gravity gone; feet up to 4 rows below where the top was at the last step still
// land; rising never lands; a moving platform is refused with a solid between head and top.
TEST_F(FlightTerrain, OneWayLanding) {
    struct Case {
        const char* what;
        const char* platform;
        double flyerY, vspeed;
        bool solidBetween;
        bool lands;
    } cases[] = {
        {"from above", "obj_semisolid", 80, 6, false, true},
        {"feet 4 rows in", "obj_semisolid", 88, 3, false, true},
        {"feet 5 rows in", "obj_semisolid", 90, 3, false, false},
        {"rising through", "obj_semisolid", 80, -1, false, false},
        {"a solid is a floor too", "obj_solid", 80, 6, false, true},
        {"moving, from above", "obj_semisolid_moving", 80, 6, false, true},
        {"moving, a solid between", "obj_semisolid_moving", 80, 6, true, false},
        {"still, a solid between", "obj_semisolid", 80, 6, true, true},
    };
    for (const Case& c : cases) {
        Block(c.platform, 80, 100, 48, 16);
        if (c.solidBetween) Block("obj_solid", 96, 74, 8, 8);
        CInstance* f = Flyer(1, c.vspeed);
        At(f).y = c.flyerY;
        FlyStep(f, {kRun});
        if (c.lands) {
            EXPECT_EQ(Y(f), 84) << c.what;
            EXPECT_EQ(V(f), 0) << c.what;
            EXPECT_EQ(Value(At(f).gravity).Real(), 0) << c.what;
        } else {
            EXPECT_EQ(Y(f), c.flyerY) << c.what;
            EXPECT_NE(Value(At(f).gravity).Real(), 0) << c.what;
        }
        ClearAll();
    }
}

// Slopes under the centre: a sliding flyer follows a slope 4 to 8 rows under its feet down by 4;
// one its feet are in lifts it a row at a time until the two rows above its feet are clear, and
// while rising only slower than 0.85, or over the steepest slopes at any speed.
TEST_F(FlightTerrain, Slopes) {
    struct Case {
        const char* what;
        const char* slope;
        double slopeY, vspeed, gravity;
        double expectY;
    } cases[] = {
        {"followed down", "obj_slopeparent", 104, 0, 0, 88},
        {"not while in the air", "obj_slopeparent", 104, 0, 0.1, 84},
        {"lifted out", "obj_slopeparent", 96, 0, 0, 82},
        {"lifted while rising slowly", "obj_slopeparent", 96, -0.5, 0.1, 83},
        {"not while rising fast", "obj_slopeparent", 96, -1, 0.1, 84},
        {"the steepest: whatever the rise", "obj_slope_steeper_l", 96, -1, 0.1, 83},
        {"the steepest, other way", "obj_slope_steeper_r", 96, -2, 0.1, 83},
    };
    for (const Case& c : cases) {
        Slope(c.slope, 80, c.slopeY, 48, 32);
        CInstance* f = Flyer(1, c.vspeed);
        At(f).gravity = c.gravity;
        FlyStep(f, {kRun});
        EXPECT_EQ(Y(f), c.expectY) << c.what;
        ClearAll();
    }
}

// Walls one column ahead (rows top + 4 to bottom - 4, four rows shorter for a solid while in a
// slope) stop the flyer and push it back out, unless its head's point is inside; moving away is
// never stopped; a moving solid counts only without a solid.
TEST_F(FlightTerrain, Walls) {
    struct Case {
        const char* what;
        const char* wall;
        double wx, wy, wh, hspeed, slope;
        double expectX, expectH;
    } cases[] = {
        {"touching", "obj_solid", 108, 60, 48, 2, 0, 100, 0},
        {"three columns in", "obj_solid", 105, 60, 48, 2, 0, 97, 0},
        {"the head's point inside", "obj_solid", 100, 60, 48, 2, 0, 100, 0},
        {"on the left", "obj_solid", 76, 60, 48, -2, 0, 100, 0},
        {"three columns in, left", "obj_solid", 79, 60, 48, -2, 0, 103, 0},
        {"moving away", "obj_solid", 76, 60, 48, 2, 0, 100, 2},
        {"only the bottom four rows", "obj_solid", 108, 96, 4, 2, 0, 100, 2},
        {"rows 92 to 95", "obj_solid", 108, 92, 4, 2, 0, 100, 0},
        {"rows 92 to 95 in a slope", "obj_solid", 108, 92, 4, 2, 1, 100, 2},
        {"a moving solid", "obj_solid_moving", 105, 60, 48, 2, 0, 97, 0},
        {"a moving solid in a slope", "obj_solid_moving", 108, 92, 4, 2, 1, 100, 0},
        {"standing still", "obj_solid", 105, 60, 48, 0, 0, 100, 0},
    };
    for (const Case& c : cases) {
        Block(c.wall, c.wx, c.wy, 16, c.wh);
        CInstance* f = Flyer(c.hspeed, 0);
        At(f)[v::slope] = c.slope;
        world.RunEvent(f, kOther, kWallEvent);
        EXPECT_EQ(X(f), c.expectX) << c.what;
        EXPECT_EQ(H(f), c.expectH) << c.what;
        Clear({obj::obj_solid, obj::obj_solid_moving});
        ClearAll();
    }
}

// A rising flyer's top row on a ceiling (rows 60..70) loses its rise, and while the player is
// airborne it is moved down until the row under its top is clear; a sloped ceiling there keeps
// the rise.
TEST_F(FlightTerrain, Ceilings) {
    struct Case {
        const char* what;
        const char* ceiling;
        bool sloped;
        double state;
        double expectY, expectV;
    } cases[] = {
        {"airborne", "obj_solid", false, player::kInAir, 86, 0},
        {"on the ground", "obj_solid", false, player::kWalking, 84, 0},
        {"a moving solid", "obj_solid_moving", false, player::kInAir, 86, 0},
        {"a sloped ceiling too", "obj_solid", true, player::kInAir, 84, -2},
    };
    for (const Case& c : cases) {
        Block(c.ceiling, 80, 60, 48, 11);
        if (c.sloped) Block("obj_ceiling_slope_steep_r", 92, 60, 16, 11);  // its full column at the box's left
        CInstance* f = Flyer(1, -2, c.state);
        FlyStep(f, {kRun});
        EXPECT_EQ(Y(f), c.expectY) << c.what;
        EXPECT_EQ(V(f), c.expectV) << c.what;
        Clear({obj::obj_solid, obj::obj_solid_moving});
        ClearAll();
    }
}

// A landing out of a full dive pounds the ground: the sound, the stomp at the view's top centre,
// two puffs 16 to each side and 8 below, and the flight ends with half the speed to the player. A
// shorter dive turns into a slide at depth 2.
TEST_F(FlightTerrain, GroundPound) {
    Block("obj_semisolid", 80, 100, 48, 16);
    CInstance* f = Flyer(2, 4, player::kInAir);
    const Value was[] = {scr::__view_get({0, 0}), scr::__view_get({1, 0}), scr::__view_get({2, 0})};
    scr::__view_set({0, 0, 40});
    scr::__view_set({1, 0, 20});
    scr::__view_set({2, 0, 320});
    At(f).y = 82;
    At(f)[v::smash] = 1;
    At(f)[v::dive_index] = 5;
    FlyStep(f, {kRun});
    EXPECT_FALSE(Flying());
    EXPECT_TRUE(bi::audio_is_playing(kPoundSound).Truthy());
    const auto stomps = All(obj::obj_stomp);
    ASSERT_EQ(stomps.size(), 1u);
    EXPECT_EQ(X(stomps[0]), 40 + 160);
    EXPECT_EQ(Y(stomps[0]), 20);
    EXPECT_EQ(Value(At(stomps[0]).sprite_index).Real(), kStompSprite);
    std::vector<double> puffs;
    for (CInstance* s : All(obj::obj_smoke)) {
        if (Value(At(s).hspeed).Real() != 0) continue;  // the stomp's own drifting pair
        EXPECT_EQ(Value(At(s).sprite_index).Real(), kPuffSprite);
        puffs.push_back(X(s));
        EXPECT_EQ(Y(s), 92);
    }
    EXPECT_EQ(puffs, (std::vector<double>{84, 116}));
    EXPECT_TRUE(Value(At(player).visible).Truthy());
    EXPECT_EQ(H(player), 1);
    for (int what = 0; what < 3; ++what) scr::__view_set({what, 0, was[what]});
}

TEST_F(FlightTerrain, ShortDiveSlides) {
    Block("obj_semisolid", 80, 100, 48, 16);
    CInstance* f = Flyer(2, 4);
    At(f).y = 82;
    At(f)[v::smash] = 1;
    At(f)[v::dive_index] = 4.8;
    FlyStep(f, {kRun});
    ASSERT_TRUE(Flying());
    EXPECT_EQ(Get(f, v::smash), 0);
    EXPECT_EQ(Get(f, v::dive_index), 2);  // 2, and the glide's own step holds it there
    EXPECT_TRUE(All(obj::obj_stomp).empty());
}

// The landing reaction alone, on the ground: friction 0.05 (0.0125 on ice) until the speed is
// below it, then the flight ends at 0; over a slope its add instead, except at exactly 2.5.
TEST_F(FlightTerrain, Slide) {
    struct Case {
        const char* what;
        double hspeed;
        bool ice, slope;
        double add;
        bool ends;
        double expectH;
    } cases[] = {
        {"friction", 2, false, false, 0, false, 1.95},
        {"friction, left", -2, false, false, 0, false, -1.95},
        {"on ice", 2, true, false, 0, false, 1.9875},
        {"stops", 0.09, false, false, 0, true, 0},
        {"stops on ice", 0.02, true, false, 0, true, 0},
        {"a slope's pull", 2, false, true, 0.1, false, 2.1},
        {"a slope's brake", -1, false, true, 0.25, false, -0.75},
        {"2.5 on a slope", 2.5, false, true, 0.1, false, 2.5},
        {"-2.5 on a slope", -2.5, false, true, 0.1, false, -2.5},
        {"a slope never stops it", 0.01, false, true, 0, false, 0.01},
    };
    for (const Case& c : cases) {
        if (c.ice) Block("obj_iceparent", 80, 96, 48, 16);
        if (c.slope) Slope("obj_slopeparent", 80, 100, 48, 16, c.add);
        CInstance* f = Flyer(c.hspeed, 0);
        At(f).gravity = 0;
        world.RunEvent(f, kOther, kLandingEvent);
        EXPECT_EQ(Flying(), !c.ends) << c.what;
        EXPECT_NEAR(H(f), c.expectH, 1e-6) << c.what;
        if (c.ends) EXPECT_EQ(H(player), 0) << c.what;
        ClearAll();
    }
}

// A glide run frame by frame over a floor: the flyer sinks, lands 16 above the floor's top and
// slides with friction until it comes to rest; the player is back, standing there, with the slow
// speed it came to rest at.
TEST_F(FlightTerrain, GlideLandsAndSlidesToRest) {
    Block("obj_solid", 0, 160, 400, 16);
    CInstance* f = TakeOff(60, 60, 1, 1);
    Post({kRun});
    int frames = 0;
    while (Flying() && frames < 400) {
        world.Step(1);
        ++frames;
    }
    EXPECT_FALSE(Flying());
    EXPECT_LT(frames, 400);
    EXPECT_TRUE(Value(At(player).visible).Truthy());
    EXPECT_EQ(Get(player, v::flying), 0);
    EXPECT_GT(H(player), 0);
    EXPECT_LT(H(player), 0.26);
    EXPECT_EQ(Value(At(player).bbox_bottom).Real(), 159);
    (void)f;
}
