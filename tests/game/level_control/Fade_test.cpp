// The goal's dusk: 161 steps to dark and held there, 81 back to light once the walk-off player
// asks, then gone; the front post, the tide and rain overlays and the foreground tiles with it.
#include "GoalWorld.h"

using namespace goal_test;

namespace {
constexpr double kTideAlpha = 0.8, kTideStrength = 0.5, kRainAlpha = 1;
constexpr int kDuskUnderTheController = 160;

class Fade : public GoalWorld {
protected:
    // The fade's own step, its Alarm 0 (which re-arms itself every step), run until `done` holds,
    // at most `limit` times; how many it took.
    template <typename Done>
    static int StepsUntil(CInstance* fade, Done done, int limit) {
        for (int step = 1; step <= limit; ++step) {
            Perform(fade, kAlarm, 0);
            if (done()) return step;
        }
        return -1;
    }
    static void Steps(CInstance* fade, int n) {
        StepsUntil(fade, [] { return false; }, n);
    }
};
}  // namespace

// A whole dusk and dawn in a room with foreground tiles (one of them removed on the way), a tile
// of another depth, the front post, a tide with an overlay strength and one without, and rain.
TEST_F(Fade, DarkensHoldsAndBrightensTheGoal) {
    const Value front = bi::layer_create({-6, "fade_front"}), back = bi::layer_create({10, "fade_back"});
    const Value sprite = Asset("spr_solid");
    const Value kept = bi::layer_tile_create({front, 40, 60, sprite, 0, 0, 16, 16});
    const Value removed = bi::layer_tile_create({front, 56, 60, sprite, 0, 0, 16, 16});
    const Value behind = bi::layer_tile_create({back, 40, 60, sprite, 0, 0, 16, 16});
    CInstance* post = Make("obj_goal_gate_front", 200, 100);
    CInstance* tide = Make("obj_water_tides", 0, 200);
    At(tide).image_alpha = kTideAlpha;
    At(tide)[v::alpha] = kTideStrength;
    At(tide)[v::alphaval] = kTideStrength;
    CInstance* plainTide = Make("obj_water_tides", 0, 220);
    At(plainTide).image_alpha = kTideAlpha;
    CInstance* rain = Make("obj_rainmaker", 0, 0);
    At(rain)[v::alpha] = kRainAlpha;
    CInstance* fade = txl::Of(scr::instance_create({0, 0, obj::obj_goal_fade})).AsInstance();
    EXPECT_EQ(Value(At(fade).depth).Real(), -4);
    EXPECT_EQ(Value(At(fade).image_alpha).Real(), 0);

    Steps(fade, 80);
    EXPECT_NEAR(Value(At(post)[v::alpha]).Real(), 79 * 0.00625, 1e-6);  // the alpha from the step's start
    EXPECT_EQ(bi::layer_tile_get_blend(kept).Real(), bi::merge_colour({0xFFFFFF, 0, At(fade).image_alpha}).Real());
    bi::layer_tile_destroy(removed);
    const int dusk = 80 + StepsUntil(fade, [&] { return Num(fade, v::fade) == 1; }, 200);
    EXPECT_EQ(dusk, kDuskUnderTheController);
    EXPECT_EQ(Value(At(fade).image_alpha).Real(), 1);
    EXPECT_EQ(bi::layer_tile_get_blend(kept).Real(), 0);
    EXPECT_EQ(uint32_t(bi::layer_tile_get_blend(behind).Real()) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(Value(At(tide).image_alpha).Real(), kTideAlpha - dusk * 0.00625, 1e-5);
    EXPECT_NEAR(Num(tide, v::alpha), kTideStrength - dusk * kTideStrength / 100, 1e-9);
    EXPECT_NEAR(Value(At(plainTide).image_alpha).Real(), kTideAlpha - dusk * 0.00625, 1e-5);
    EXPECT_FALSE(bi::variable_instance_exists({Id(plainTide), "alpha"}).Truthy());
    EXPECT_NEAR(Num(rain, v::alpha), kRainAlpha - dusk * 0.00625, 1e-9);

    // Held: nothing moves until the walk-off player asks.
    Steps(fade, 100);
    EXPECT_EQ(Value(At(fade).image_alpha).Real(), 1);
    EXPECT_NEAR(Num(rain, v::alpha), kRainAlpha - dusk * 0.00625, 1e-9);
    At(fade)[v::fade] = 2;
    const double id = Id(fade).Real();
    const int light = StepsUntil(fade, [&] { return !bi::instance_exists(id).Truthy(); }, 200);
    EXPECT_EQ(light, 81);
    EXPECT_EQ(uint32_t(bi::layer_tile_get_blend(kept).Real()) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(Value(At(post)[v::alpha]).Real(), 0, 1e-5);
    EXPECT_NEAR(Value(At(tide).image_alpha).Real(), kTideAlpha - dusk * 0.00625 + 81 * 0.0125, 1e-5);
    EXPECT_NEAR(Num(tide, v::alpha), kTideStrength - dusk * kTideStrength / 100 + 81 * kTideStrength / 50, 1e-9);
    EXPECT_NEAR(Num(rain, v::alpha), kRainAlpha - dusk * 0.00625 + 81 * 0.0125, 1e-9);
    bi::layer_destroy(front);
    bi::layer_destroy(back);
}

// The dusk ends on the step its darkness passes 1 by more than the comparison epsilon: the 161st at
// the runtime's 1e-5, the 160th at the game controller's 1e-6 (the darkness is held in single
// precision, 1.0000015 after 160 steps).
TEST_F(Fade, DuskEndsWhenTheDarknessPassesOne) {
    const double controllers = bi::math_get_epsilon().Real();
    struct Case {
        double epsilon;
        int dusk;
    } cases[] = {{1e-5, 161}, {1e-6, kDuskUnderTheController}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.epsilon);
        bi::math_set_epsilon(c.epsilon);
        CInstance* fade = Make("obj_goal_fade", 0, 0);
        EXPECT_EQ(StepsUntil(fade, [&] { return Num(fade, v::fade) == 1; }, 200), c.dusk);
        EXPECT_EQ(Value(At(fade).image_alpha).Real(), 1);
        bi::instance_destroy(Id(fade));
    }
    bi::math_set_epsilon(controllers);
}

// Asked to brighten part way through the dusk, the fade goes back from where it stands: its steps
// to light follow the darkness it reached, and the rain moves only for the steps run.
TEST_F(Fade, BrightensFromWhereverItStands) {
    struct Case {
        int darkSteps, lightSteps;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {40, 21}, {kDuskUnderTheController, 81}};
    CInstance* rain = Make("obj_rainmaker", 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.darkSteps);
        At(rain)[v::alpha] = kRainAlpha;
        CInstance* fade = Make("obj_goal_fade", 0, 0);
        Steps(fade, c.darkSteps);
        At(fade)[v::fade] = 2;
        const double id = Id(fade).Real();
        EXPECT_EQ(StepsUntil(fade, [&] { return !bi::instance_exists(id).Truthy(); }, 200), c.lightSteps);
        EXPECT_NEAR(Num(rain, v::alpha), kRainAlpha - c.darkSteps * 0.00625 + c.lightSteps * 0.0125, 1e-9);
    }
}

// The overlay hangs from the middle of the view's top edge, as dark as the fade stands.
TEST_F(Fade, DrawsItsOverlayOverTheView) {
    bi::camera_set_view_pos({camera, 40, 10});
    CInstance* fade = Make("obj_goal_fade", 0, 0);
    At(fade).image_alpha = 0.25;
    Calls calls(Watched({"draw_sprite_ext"}));
    DrawEvent(fade);
    ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u);
    const std::vector<Value> a = calls.Of("draw_sprite_ext")[0];
    EXPECT_EQ(SpriteName(a[0]), "spr_1389");
    EXPECT_EQ(std::vector<double>({a[2].Real(), a[3].Real(), a[4].Real(), a[5].Real(), a[7].Real(), a[8].Real()}),
              (std::vector<double>{200, 10, 1, 1, 0xFFFFFF, 0.25}));
}
