// Water: the still pools' swim regions and surface cycles; the water tide's start, stop and glide
// rules, its swim region, its current; the tide trigger.
#include "HazardsWorld.h"

using namespace hazards_test;

namespace {
class Water : public HazardsWorld {};

double Top(const Value& id) { return Value(txl::Of(id).bbox_top).Real(); }
double Bottom(const Value& id) { return Value(txl::Of(id).bbox_bottom).Real(); }
}  // namespace

// Open water's region starts 8 pixels down and ends at the pool's bottom; cave water's starts 4
// down at the pool's full height.
TEST_F(Water, SwimRegionOfAStillPool) {
    struct Case {
        const char* what;
        int object;
        double h;
        double top, bottom;  // the region's box rows; bottom < top: none
    } const cases[] = {
        {"open, one tile", obj::obj_water, 16, 108, 115},
        {"open, three tiles", obj::obj_water, 48, 108, 147},
        {"open, half a tile: no region", obj::obj_water, 8, 108, 107},
        {"cave, one tile", obj::obj_water_cave, 16, 104, 119},
        {"cave, half a tile", obj::obj_water_cave, 8, 104, 111},
    };
    for (const Case& c : cases) {
        const Value pool = Area(32, 100, 64, c.h, c.object);
        const Value region = At(pool)[v::water];
        ASSERT_TRUE(Alive(region)) << c.what;
        EXPECT_EQ(Value(At(region).object_index).Real(), obj::obj_swim) << c.what;
        EXPECT_EQ(Value(At(region).bbox_left).Real(), 32) << c.what;
        EXPECT_EQ(Value(At(region).bbox_right).Real(), 95) << c.what;
        if (c.bottom >= c.top) {
            EXPECT_EQ(Top(region), c.top) << c.what;
            EXPECT_EQ(Bottom(region), c.bottom) << c.what;
        }
        const Value probe = Player(64, c.top);
        txl::Instance self{nullptr};
        bool inside = false;
        TXL_WITH(probe) inside = bi::place_meeting({self.x, self.y, obj::obj_swim}).Truthy();
        EXPECT_EQ(inside, c.bottom >= c.top) << c.what;
        Clear({obj::obj_water, obj::obj_water_cave, obj::obj_swim, obj::obj_playerparent});
    }
}

// The surface frames: open water through 1 to 4.9 in 27 steps, cave water through 1 to 2.95 in 40.
TEST_F(Water, SurfaceCycles) {
    struct Case {
        int object;
        int cycle;
        double highest;
    } const cases[] = {{obj::obj_water, 27, 4.9}, {obj::obj_water_cave, 40, 2.95}};
    for (const Case& c : cases) {
        const Value pool = Area(32, 100, 64, 32, c.object);
        double highest = 0;
        int back = 0;
        for (int step = 1; step <= 3 * c.cycle && !back; ++step) {
            world.Step(1);
            const double anim = Num(pool, v::anim);
            highest = std::max(highest, anim);
            if (anim == 1) back = step;
        }
        EXPECT_EQ(back, c.cycle) << c.object;
        EXPECT_NEAR(highest, c.highest, 1e-9) << c.object;
        Clear({obj::obj_water, obj::obj_water_cave, obj::obj_swim});
    }
}

// The water tide: rising from its markers, its region 4 pixels under the surface each step; a
// dying player stops it with the region left where it was; a player in a pipe stops it for good.
TEST_F(Water, TideStopsForADyingPlayerOrAPipe) {
    struct Case {
        const char* what;
        int stopper;
        bool regionFollowsThatStep;
    } const cases[] = {
        {"a dying player", obj::obj_player_dead, false},
        {"a player in a pipe", obj::obj_player_warp, true},
    };
    for (const Case& c : cases) {
        Make(0, 320, obj::obj_up);
        const Value tide = Make(0, 320, obj::obj_water_tides);
        const txl::Instance t = At(tide);
        const Value region = t[v::water];
        EXPECT_EQ(Value(At(region).image_xscale).Real(), kRoomWidth) << c.what;
        EXPECT_EQ(Value(At(region).image_yscale).Real(), kRoomHeight) << c.what;
        world.Step(370);
        ASSERT_EQ(Value(t.vspeed).Real(), -0.25) << c.what;
        EXPECT_EQ(Value(At(region).y).Real(), Value(t.y).Real() + 4) << c.what;
        const double regionBefore = Value(At(region).y).Real();
        Make(600, 100, c.stopper);
        world.Step(1);
        EXPECT_EQ(Value(t.vspeed).Real(), 0) << c.what;
        EXPECT_EQ(Value(At(region).y).Real(), c.regionFollowsThatStep ? regionBefore - 0.25 : regionBefore) << c.what;
        const double stopped = Value(t.y).Real();
        Clear({c.stopper});
        world.Step(800);
        EXPECT_EQ(Value(t.y).Real(), stopped) << c.what << ": no start check comes again";
        Clear({obj::obj_water_tides, obj::obj_swim, obj::obj_up});
    }
}

// Over an end marker the water tide stops on the grid and checks again 360 steps later; the
// flood's glide closes 2.5 % of the distance a step from the step's start.
TEST_F(Water, TideStopsAtTheEndMarkerAndGlides) {
    Make(0, 320, obj::obj_down);
    Make(0, 384, obj::obj_endmarker);
    const Value tide = Make(0, 320, obj::obj_water_tides);
    const txl::Instance t = At(tide);
    world.Step(360);
    ASSERT_EQ(Value(t.vspeed).Real(), 0.25);
    int steps = 0;
    while (Value(t.vspeed).Real() != 0 && steps < 400) {
        world.Step(1);
        ++steps;
    }
    EXPECT_EQ(Value(t.y).Real(), 368);
    EXPECT_EQ(Value(t.alarm[0]).Real(), 360);
    Clear({obj::obj_down, obj::obj_endmarker});
    t[v::targety] = 100.f;
    for (int step = 0; step < 5; ++step) {
        const double from = Value(t.y).Real();
        world.Step(1);
        EXPECT_FLOAT_EQ(float(Value(t.y).Real()), float(from + (100 - from) * 0.025)) << step;
    }
    EXPECT_FLOAT_EQ(float(Value(At(t[v::water]).y).Real()), float(Value(t.yprevious).Real() + 4))
        << "the region takes the surface before the glide";
}

// The current carries a swimming player left 0.3 a step while `push` is set, never into a wall,
// nor while a power change runs or the player is not swimming.
TEST_F(Water, CurrentPushesASwimmingPlayer) {
    struct Case {
        const char* what;
        bool push, swimming, wall, transform;
        double moved;
    } const cases[] = {
        {"pushed", true, true, false, false, -0.3},
        {"no push", false, true, false, false, 0},
        {"not swimming", true, false, false, false, 0},
        {"a wall to the left", true, true, true, false, 0},
        {"a power change", true, true, false, true, 0},
    };
    for (const Case& c : cases) {
        const Value tide = Make(0, 100, obj::obj_water_tides);
        At(tide)[v::push] = c.push;
        if (c.wall) Area(176, 150, 16, 16, obj::obj_solid);
        if (c.transform) Make(600, 50, obj::obj_player_transform);
        const Value player = Player(200, 150);
        txl::Instance p = At(player);
        p[v::swimming] = c.swimming;
        p[v::control_enable] = false;
        p[v::gravity_enable] = false;
        const float x = 200.f;
        // The tide's End Step alone, so that only the current moves the player.
        Perform(tide, 3, 2);
        EXPECT_TRUE(Value(At(tide)[v::player]) == player) << c.what;
        EXPECT_FLOAT_EQ(float(Value(p.x).Real()), x + float(c.moved)) << c.what;
        Clear({obj::obj_water_tides, obj::obj_swim, obj::obj_solid, obj::obj_playerparent, obj::obj_player_transform});
    }
}

// A player's touch removes the trigger, and every tide eases to its height over its steps.
TEST_F(Water, TriggerEasesEveryTide) {
    Make(0, 0, obj::obj_SharedTweener);
    const Value water = Make(0, 400, obj::obj_water_tides);
    const Value lava = Make(0, 420, obj::obj_lava_tides);
    const Value trigger = Make(96, 96, obj::obj_tideflow);
    EXPECT_EQ(Num(trigger, v::dest_y), 0);
    EXPECT_EQ(Num(trigger, v::dur), 30);
    At(trigger)[v::dest_y] = 160;
    At(trigger)[v::dur] = 60;
    world.Step(1);
    ASSERT_TRUE(Alive(trigger));
    Area(80, 112, 48, 16, obj::obj_solid);
    Player(104, 96);
    world.Step(1);
    EXPECT_FALSE(Alive(trigger));
    world.Step(30);
    const double half = Value(At(water).y).Real();
    EXPECT_GT(half, 160);
    EXPECT_LT(half, 400);
    world.Step(40);
    EXPECT_EQ(Value(At(water).y).Real(), 160);
    EXPECT_EQ(Value(At(lava).y).Real(), 160);
    EXPECT_EQ(Value(At(water).x).Real(), 0);
}

// While `push` is set and a player exists, a drifting bubble every 7 steps from the view's right
// edge, somewhere below the surface strip.
TEST_F(Water, BubblesWhileThePushIsOn) {
    struct Case {
        const char* what;
        bool push, player;
        size_t bubbles;
    } const cases[] = {
        {"pushing", true, true, 3},
        {"no push", false, true, 0},
        {"no player", true, false, 0},
    };
    for (const Case& c : cases) {
        const Value tide = Make(0, 300, obj::obj_water_tides);
        At(tide)[v::push] = c.push;
        if (c.player) {
            Area(480, 116, 48, 16, obj::obj_solid);
            Player(500, 100);
        }
        world.Step(21);
        const auto bubbles = All(obj::obj_bubble_h);
        EXPECT_EQ(bubbles.size(), c.bubbles) << c.what;
        // The player's camera has settled on it.
        const double viewRight = (scr::__view_get({0, 0}) + scr::__view_get({2, 0})).Real();
        for (const Value& b : bubbles) {
            EXPECT_EQ(Value(At(b).xstart).Real(), viewRight) << c.what;
            EXPECT_GE(Value(At(b).ystart).Real(), 316) << c.what;
            EXPECT_LE(Value(At(b).ystart).Real(), kRoomHeight) << c.what;
        }
        Clear({obj::obj_water_tides, obj::obj_swim, obj::obj_solid, obj::obj_playerparent, obj::obj_bubble_h});
    }
}

// Still water adds its strip (the current surface frame) and, in a pool taller than a tile, its
// body to the picture; the tide draws its two textures a room wide, their tiles shifted left a
// pixel a step.
TEST_F(Water, DrawsAdditively) {
    struct Case {
        const char* what;
        int object;
        double h;
        double bodyBottom;  // -1: no body
    } const cases[] = {
        {"a one-tile pool", obj::obj_water, 16, -1},
        {"17 rows", obj::obj_water, 17, 116},
        {"a cave pool", obj::obj_water_cave, 48, 147},
    };
    for (const Case& c : cases) {
        const Value pool = Area(32, 100, 40, c.h, c.object);
        world.Step(3);
        Calls calls({{"draw_sprite_part_ext", nullptr}, {"gpu_set_blendmode", nullptr}});
        Perform(pool, kDraw, 0);
        double band = 0, body = -1;
        const double anim = Num(pool, v::anim);
        for (const Piece& p : Pieces(calls, Value(At(pool).sprite_index).Real())) {
            if (p.frame == 0) body = std::max(body, p.bottom);
            else {
                band = std::max(band, p.bottom);
                EXPECT_EQ(p.frame, anim) << c.what;
            }
            EXPECT_LE(p.right, 71) << c.what;
        }
        EXPECT_EQ(band, 115) << c.what;
        EXPECT_EQ(body, c.bodyBottom) << c.what;
        const auto modes = calls.Of("gpu_set_blendmode");
        ASSERT_EQ(modes.size(), 2u) << c.what;
        EXPECT_EQ(modes[0][0].Real(), 1) << c.what;
        EXPECT_EQ(modes[1][0].Real(), 0) << c.what;
        Clear({c.object, obj::obj_swim});
    }
    constexpr int kSurfaceTexture = 1423, kBodyTexture = 1422;
    const Value tide = Make(0, 300, obj::obj_water_tides);
    world.Step(5);
    Calls calls({{"draw_sprite_part_ext", nullptr}});
    Perform(tide, kDraw, 0);
    for (const auto& [sprite, top, bottom] : {std::tuple{kSurfaceTexture, 300.0, 315.0}, {kBodyTexture, 316.0, kRoomHeight - 1}}) {
        const auto pieces = Pieces(calls, sprite);
        ASSERT_FALSE(pieces.empty()) << sprite;
        double lowest = 0, highest = 1e9, right = 0, firstWidth = 0;
        for (const Piece& p : pieces) {
            lowest = std::max(lowest, p.bottom);
            highest = std::min(highest, p.top);
            right = std::max(right, p.right);
            if (p.left == 0 && p.top == top) firstWidth = p.right - p.left + 1;
        }
        EXPECT_EQ(highest, top) << sprite;
        EXPECT_EQ(lowest, bottom) << sprite;
        EXPECT_EQ(right, kRoomWidth - 1) << sprite;
        EXPECT_EQ(firstWidth, 16 - 5) << sprite << ": the tiles 5 pixels left after 5 steps";
    }
}
