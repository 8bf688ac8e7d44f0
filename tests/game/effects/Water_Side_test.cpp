// The water side: its picture from the line to the bottom of the application surface, its full
// width, resized as the line moves on the screen; the reflection's source rows, the shader's
// settings, the channel offsets, the bob on the clock and the filtering around the Draw.
#include "WaterWorld.h"

#include <map>
#include <string>

using namespace effects_test;

namespace {

constexpr int kWaterSideShader = 29, kPatternSprite = 1526, kStripSprite = 1528;

class WaterSide : public WaterWorld {
protected:
    // On a whole bob cycle (5.4 s) the line stands at its placed height: its Step, then its Draw, as
    // a frame runs them.
    void FrameAtRest(const Value& water) {
        ClockAt(5400, 0);
        Run(water, kStepEvent, 0);
        Run(water, kDrawEvent, kDrawNormal);
    }
};

// For lines on the screen, at its bottom and below it: a picture the application surface's width
// and (at least one) rows to its bottom; the copy reaches up over the rows above the line (twice
// the depth at most, less 2), at half height upside down; the picture is drawn at the view's left
// edge on the line.
TEST_F(WaterSide, ThePictureReachesFromTheLineToTheBottom) {
    world.Step(1);  // the application surface made
    const double screenW = Width(AppSurface()), screenH = Height(AppSurface());
    ASSERT_GT(screenH, 100);
    const double lines[] = {20, 100, screenH - 1, screenH, screenH + 40};
    for (const double line : lines) {
        SCOPED_TRACE(line);
        ViewAt(48, 16);
        const Value water = Make(0, line + 16, obj::obj_water_side_distortion);
        Calls calls({{"draw_surface_part_ext", nullptr}, {"draw_surface_ext", nullptr},
                     {"draw_sprite_stretched", nullptr}, {"draw_clear_alpha", nullptr}});
        FrameAtRest(water);
        const Value srf = txl::Of(water)[v::srf_water];
        ASSERT_TRUE(bi::surface_exists(srf).Truthy());
        const double below = std::max(1.0, screenH - line);
        EXPECT_EQ(Width(srf), screenW);
        EXPECT_EQ(Height(srf), below);
        const double rows = std::min(below / 0.5, line) - 2;
        const auto copy = calls.Of("draw_surface_part_ext");
        ASSERT_EQ(copy.size(), 1u);
        EXPECT_TRUE(copy[0][0] == AppSurface());
        EXPECT_EQ(Numbers(copy[0], 1), (std::vector<double>{0, line, screenW, -rows, 0, 0, 1, -0.5, 0xFFFFFF, 1}));
        EXPECT_EQ(Numbers(calls.Of("draw_sprite_stretched")[0]), (std::vector<double>{kStripSprite, 0, 0, 0, screenW, 1}));
        EXPECT_EQ(Numbers(calls.Of("draw_clear_alpha")[0]),
                  (std::vector<double>{bi::make_color_hsv({145.35, 127.5, 51}).Real(), 1}));
        const auto shown = calls.Of("draw_surface_ext");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0][0] == srf);
        EXPECT_EQ(Numbers(shown[0], 1),
                  (std::vector<double>{48, line + 16, 1, 1, 0, bi::make_color_hsv({142.8, 158.1, 242.25}).Real(), 1}));
        bi::instance_destroy(water);
        EXPECT_FALSE(bi::surface_exists(srf).Truthy()) << "freed by its Clean Up";
    }
}

// The camera moving up and down: one surface, made once, resized to the new depth each frame.
TEST_F(WaterSide, ThePictureIsResizedNotMadeAgain) {
    const Value water = Make(0, 120, obj::obj_water_side_distortion);
    world.Step(1);
    const double screenH = Height(AppSurface());
    const Value srf = txl::Of(water)[v::srf_water];
    Calls calls({{"surface_create", nullptr}, {"surface_resize", nullptr}});
    for (const double cameraY : {0.0, 30.0, -20.0, 90.0}) {
        SCOPED_TRACE(cameraY);
        ViewAt(0, cameraY);
        world.Step(1);
        EXPECT_TRUE(txl::Of(water)[v::srf_water] == srf);
        EXPECT_EQ(Height(srf), std::ceil(std::max(1.0, screenH - (Num(water, v::y) - cameraY))));
    }
    EXPECT_TRUE(calls.Of("surface_create").empty());
    EXPECT_EQ(calls.Of("surface_resize").size(), 4u);
}

// After n drawn frames the offsets are (-0.8 n, -0.6 n, 0.075 n), and the shader gets them with its
// fixed settings, the pattern on its sampler's stage; filtering is on for the Draw and off after,
// whatever it was before.
TEST_F(WaterSide, OffsetsGrowEachFrameAndTheShaderGetsItsSettings) {
    const Value water = Make(0, 120, obj::obj_water_side_distortion);
    for (const int n : {1, 7, 100}) {
        SCOPED_TRACE(n);
        world.Step(n - int(Num(water, v::water_shift_B) / 0.075 + 0.5));
        EXPECT_NEAR(Num(water, v::water_shift_R), -0.8 * n, 1e-9);
        EXPECT_NEAR(Num(water, v::water_shift_G), -0.6 * n, 1e-9);
        EXPECT_NEAR(Num(water, v::water_shift_B), 0.075 * n, 1e-9);
    }
    const char* names[] = {"water_shift_RGB", "distort_strength", "pattern_size", "water_col", "col_mix", "brt_sat_con",
                           "blend_mode", "show_result"};
    std::map<double, std::string> byHandle;
    for (const char* name : names) byHandle[bi::shader_get_uniform({kWaterSideShader, name}).Real()] = name;
    ASSERT_EQ(byHandle.size(), 8u) << "every uniform has a handle of its own";
    for (const bool before : {true, false}) {
        bi::gpu_set_tex_filter(before);
        Calls calls({{"shader_set_uniform_f", nullptr}, {"gpu_set_tex_filter", nullptr}, {"texture_set_stage", nullptr},
                     {"shader_set", nullptr}});
        world.Step(1);
        const double n = Num(water, v::water_shift_B) / 0.075;
        std::map<std::string, std::vector<double>> sent;
        std::vector<std::string> order;
        for (const auto& a : calls.Of("shader_set_uniform_f")) {
            order.push_back(byHandle.at(a[0].Real()));
            sent[order.back()] = Numbers(a, 1);
        }
        EXPECT_EQ(order, std::vector<std::string>(std::begin(names), std::end(names)));
        const Value water_col = bi::make_color_hsv({145.35, 127.5, 51});
        const std::map<std::string, std::vector<double>> want = {
            {"water_shift_RGB", {-0.8 * n, -0.6 * n, 0.075 * n}},
            {"distort_strength", {0.16, 1.7}},
            {"pattern_size", {0.75 * bi::sprite_get_width(kPatternSprite).Real() * 2,
                              0.4 * bi::sprite_get_height(kPatternSprite).Real() * 0.25}},
            {"water_col", {bi::colour_get_red(water_col).Real() / 255, bi::colour_get_green(water_col).Real() / 255,
                           bi::colour_get_blue(water_col).Real() / 255}},
            {"col_mix", {-0.26, 1.21}},
            {"brt_sat_con", {0, 1, 1}},
            {"blend_mode", {0}},
            {"show_result", {0}}};
        for (const auto& [name, values] : want) {
            SCOPED_TRACE(name);
            ASSERT_EQ(sent[name].size(), values.size());
            for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(sent[name][i], values[i], 1e-9);
        }
        EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kWaterSideShader);
        const auto bound = calls.Of("texture_set_stage")[0];
        EXPECT_EQ(bound[0].Real(), bi::shader_get_sampler_index({kWaterSideShader, "distort_tex"}).Real());
        EXPECT_TRUE(bound[1] == bi::sprite_get_texture({kPatternSprite, 0}));
        const auto filter = calls.Of("gpu_set_tex_filter");
        ASSERT_EQ(filter.size(), 2u);
        EXPECT_TRUE(filter[0][0].Truthy());
        EXPECT_FALSE(filter[1][0].Truthy());
        EXPECT_FALSE(bi::gpu_get_tex_filter().Truthy());
    }
}

// The line bobs 2.33 px about its placed height on the real clock: a quarter of the 5.4 s cycle
// puts it lowest in the room (highest y), three quarters highest.
TEST_F(WaterSide, TheLineBobsOnTheClock) {
    const struct {
        double past, offset;
    } cases[] = {{0, 0}, {1350, 2.33}, {2700, 0}, {4050, -2.33}, {675, 2.33 * std::sqrt(0.5)}};
    const Value water = Make(0, 120, obj::obj_water_side_distortion);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.past);
        ClockAt(5400, c.past);
        Run(water, kStepEvent, 0);
        EXPECT_NEAR(Num(water, v::y) - 120, c.offset, 1e-4);
    }
}

}  // namespace
