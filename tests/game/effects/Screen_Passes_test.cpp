// The full-screen passes: the dither filter's settings and corner box, the heat haze's clock,
// settings and mask, their working surfaces made again when lost and freed with their rooms.
#include "GradingWorld.h"

#include <map>

using namespace effects_test;

namespace {

using ScreenPasses = GradingFixture<>;
constexpr int kDistortSprite = 558, kMaskSprite = 559;
constexpr int kSubtract = 3, kNormal = 0;

// Into a room, its instances made and its first frame drawn.
void Enter(GameWorld& world, const char* room) {
    bi::room_goto(kAssetIndex(room));
    world.Step(1);
}

// The uniform each handle of `shader` stands for.
std::map<double, std::string> UniformNames(int shader, std::initializer_list<const char*> names) {
    std::map<double, std::string> out;
    for (const char* n : names) out[bi::shader_get_uniform({shader, n}).Real()] = n;
    return out;
}

// In the GUI: the wiped screen, the frame through shader 13 with the fixed settings (the room's
// size, not the view's, as its resolution), then the step count in white on a black box its size.
TEST_F(ScreenPasses, TheDitherSendsItsSettingsAndLabelsTheCorner) {
    Enter(world, "rm_lc_wide");  // 1000 x 480 under a 320 x 240 view
    Make(0, 0, obj::obj_dither);
    Calls calls({{"shader_set", nullptr}, {"shader_reset", nullptr}, {"shader_set_uniform_f", nullptr},
                 {"draw_clear_alpha", nullptr}, {"draw_surface", nullptr}, {"draw_rectangle_colour", nullptr},
                 {"draw_text_colour", nullptr}});
    world.Step(1);
    ASSERT_EQ(calls.Of("shader_set").size(), 1u);
    EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kDitherShader);
    const auto names = UniformNames(kDitherShader, {"u_resolution", "u_levels", "u_luma", "u_type", "u_seed", "u_scale",
                                                    "u_steps", "u_wide"});
    ASSERT_EQ(names.size(), 8u) << "every uniform has a handle of its own";
    const std::map<std::string, std::vector<double>> want = {
        {"u_resolution", {1000, 480}}, {"u_levels", {0}}, {"u_luma", {1}},  {"u_type", {7}},
        {"u_seed", {1.12}},            {"u_scale", {1}},  {"u_steps", {1}}, {"u_wide", {1}}};
    std::map<std::string, std::vector<double>> sent;
    for (const auto& args : calls.Of("shader_set_uniform_f")) sent[names.at(args[0].Real())] = Numbers(args, 1);
    EXPECT_EQ(sent, want);
    // The order of one pass: set, wipe, the frame, reset, then the box and its text.
    std::vector<std::string> order;
    for (const Calls::Entry& e : calls.log)
        if (e.name != "shader_set_uniform_f") order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"shader_set", "draw_clear_alpha", "draw_surface", "shader_reset",
                                               "draw_rectangle_colour", "draw_text_colour"}));
    EXPECT_EQ(Numbers(calls.Of("draw_clear_alpha")[0]), (std::vector<double>{0, 1}));
    const auto frame = calls.Of("draw_surface")[0];
    EXPECT_TRUE(frame[0] == txl::BuiltinGlobal(v::application_surface));
    EXPECT_EQ(Numbers(frame, 1), (std::vector<double>{0, 0}));
    const double w = bi::string_width("1").Real(), h = bi::string_height("1").Real();
    EXPECT_GT(w, 0);
    EXPECT_EQ(Numbers(calls.Of("draw_rectangle_colour")[0]), (std::vector<double>{0, 0, w, h, 0, 0, 0, 0, 0}));
    const auto text = calls.Of("draw_text_colour")[0];
    EXPECT_EQ(Text(text[2]), "1");
    EXPECT_EQ(Numbers({text[0], text[1], text[3], text[4], text[5], text[6], text[7]}),
              (std::vector<double>{0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1}));
}

// Each frame: the frame through shader 18 with its distortion texture on the texture's stage,
// unfiltered, the clock and the fixed settings, the mask taken away by subtraction, the result
// over the view; filtering stays off after it.
TEST_F(ScreenPasses, TheHazeDistortsByItsClockAndTakesItsMaskAway) {
    View(320, 240, 64, 16);
    const Value haze = Make(0, 0, obj::obj_heat_haze);
    Calls calls({{"shader_set", nullptr}, {"shader_reset", nullptr}, {"shader_set_uniform_f", nullptr},
                 {"texture_set_stage", nullptr}, {"gpu_set_tex_filter_ext", nullptr}, {"gpu_set_tex_filter", nullptr},
                 {"gpu_set_blendmode", nullptr}, {"draw_sprite", nullptr}, {"draw_surface", nullptr}});
    world.Step(1);
    const Value stage = bi::shader_get_sampler_index({kHazeShader, "distort_tex"});
    EXPECT_GT(stage.Real(), 0);
    const Value surf = txl::Of(haze)[v::surf];
    std::vector<std::string> order;
    for (const Calls::Entry& e : calls.log) order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"gpu_set_tex_filter_ext", "shader_set", "texture_set_stage",
                                               "shader_set_uniform_f", "shader_set_uniform_f", "shader_set_uniform_f",
                                               "shader_set_uniform_f", "draw_surface", "shader_reset",
                                               "gpu_set_blendmode", "draw_sprite", "gpu_set_blendmode",
                                               "gpu_set_tex_filter", "draw_surface"}));
    EXPECT_EQ(Numbers(calls.Of("gpu_set_tex_filter_ext")[0]), (std::vector<double>{stage.Real(), 0}));
    EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kHazeShader);
    const auto bound = calls.Of("texture_set_stage")[0];
    EXPECT_EQ(bound[0].Real(), stage.Real());
    EXPECT_TRUE(bound[1] == bi::sprite_get_texture({kDistortSprite, 0}));
    const auto names = UniformNames(kHazeShader, {"time", "size", "strength", "show_result"});
    std::map<std::string, double> sent;
    for (const auto& args : calls.Of("shader_set_uniform_f")) sent[names.at(args[0].Real())] = args[1].Real();
    EXPECT_EQ(sent, (std::map<std::string, double>{{"time", 0.007}, {"size", 2}, {"strength", 0.005}, {"show_result", 1}}));
    const auto modes = calls.Of("gpu_set_blendmode");
    EXPECT_EQ(modes[0][0].Real(), kSubtract);
    EXPECT_EQ(modes[1][0].Real(), kNormal);
    EXPECT_EQ(Numbers(calls.Of("draw_sprite")[0]), (std::vector<double>{kMaskSprite, 0, 0, 0}));
    const auto draws = calls.Of("draw_surface");
    EXPECT_TRUE(draws[0][0] == txl::BuiltinGlobal(v::application_surface));
    EXPECT_EQ(Numbers(draws[0], 1), (std::vector<double>{0, 0}));
    EXPECT_TRUE(draws[1][0] == surf);
    EXPECT_EQ(Numbers(draws[1], 1), (std::vector<double>{64, 16}));
    EXPECT_FALSE(bi::gpu_get_tex_filter().Truthy());
}

TEST_F(ScreenPasses, TheHazeClockIsSevenAfterAThousandFrames) {
    const Value haze = Make(0, 0, obj::obj_heat_haze);
    world.Step(1000);
    EXPECT_NEAR(Num(haze, v::time), 7, 1e-9);
}

// Lost between frames, a working surface is made again at the view's current size, by each object
// that keeps one.
TEST_F(ScreenPasses, LostSurfacesAreMadeAgain) {
    for (int object : {int(obj::obj_heat_haze), int(obj::obj_day_night), int(obj::obj_day_night_addon)}) {
        SCOPED_TRACE(Text(bi::object_get_name(object)));
        View(320, 240, 0, 0);
        const Value id = Make(0, 0, object);
        if (object == obj::obj_day_night) {
            txl::Of(id)[v::draw] = true;
            txl::Of(id)[v::include] = false;
        }
        world.Step(2);
        const Value first = txl::Of(id)[v::surf];
        ASSERT_TRUE(bi::surface_exists(first).Truthy());
        bi::surface_free(first);
        View(160, 120, 0, 0);
        world.Step(1);
        const Value again = txl::Of(id)[v::surf];
        ASSERT_TRUE(bi::surface_exists(again).Truthy());
        EXPECT_EQ(bi::surface_get_width(again).Real(), 160);
        EXPECT_EQ(bi::surface_get_height(again).Real(), 120);
        bi::instance_destroy(id);
        EXPECT_FALSE(bi::surface_exists(again).Truthy()) << "freed with its owner";
    }
}

// A room of a drawn grade (with the add-on it makes) and a heat haze, restarted twenty times:
// their surfaces go with each run of the room, so the count stays where the first run left it,
// and leaving the room frees them all.
TEST_F(ScreenPasses, SurfacesGoWithTheirRoom) {
    Enter(world, "rm_0");
    world.Step(1);  // the frame's own surface made
    const int32_t before = Surface_Count();
    Enter(world, "rm_fx_grade");
    world.Step(3);  // the add-on made and drawn
    ASSERT_EQ(bi::instance_number(obj::obj_day_night_addon).Real(), 1);
    const int32_t running = Surface_Count();
    EXPECT_EQ(running, before + 3);
    for (int restart = 0; restart < 20; ++restart) {
        bi::room_restart();
        world.Step(4);
        ASSERT_EQ(Surface_Count(), running) << "restart " << restart;
    }
    Enter(world, "rm_0");
    EXPECT_EQ(Surface_Count(), before);
}

}  // namespace
