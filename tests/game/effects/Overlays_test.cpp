// The full-screen overlays: the colour overlay's two paths, the graphics levels the overlays keep
// to, the bloom's passes, tint, fade and its second caller, and the god rays' clock and place.
#include "OverlaysWorld.h"

#include <algorithm>
#include <string>

using namespace effects_test;

namespace {

using Overlays = OverlaysFixture;

// Mode 0 squares each channel of the scene over black (colour² + scene², saturated): 0.5 becomes
// a quarter, full stays full; a grey colour adds its own square.
TEST_F(Overlays, ModeZeroAddsTheSquaresOfColourAndScene) {
    struct Case {
        const char* what;
        uint32_t colour, scene;
        int want;  // each channel of the view at (50, 50)
    };
    const Case cases[] = {
        {"black over half", 0x000000, 0x808080, 64},
        {"black over full", 0x000000, 0xFFFFFF, 255},
        {"black over black", 0x000000, 0x000000, 0},
        {"half over half", 0x808080, 0x808080, 128},
    };
    for (const Case& c : cases) {
        const Value overlay = Make(0, 0, obj::obj_overlay);
        txl::Of(overlay)[v::color] = double(c.colour);
        DrawOver(overlay, c.scene);
        const Colour got = SceneAt(50, 50);
        EXPECT_NEAR(got.r, c.want, 2) << c.what;
        EXPECT_NEAR(got.g, c.want, 2) << c.what;
        EXPECT_NEAR(got.b, c.want, 2) << c.what;
        bi::instance_destroy(overlay);
    }
}

// Any other mode goes to the blend shader as an integer over the scene copy, never through the
// fixed blending; the layer lands at the view, or at the target's origin for the lighting.
TEST_F(Overlays, OtherModesGoThroughTheBlendShader) {
    View(320, 240, 48, 24);
    for (bool lighting : {false, true}) {
        const Value overlay = Make(0, 0, obj::obj_overlay);
        txl::Of(overlay)[v::blend] = txl::Int64(13);
        txl::Of(overlay)[v::is_lighting] = lighting;
        Calls calls({{"shader_set", nullptr}, {"shader_set_uniform_i", nullptr}, {"texture_set_stage", nullptr},
                     {"gpu_set_blendmode_ext", nullptr}, {"draw_surface", nullptr}});
        Run(overlay, kDrawEvent, 0);
        EXPECT_TRUE(calls.Of("gpu_set_blendmode_ext").empty());
        ASSERT_EQ(calls.Of("shader_set").size(), 1u);
        EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kBlendShader);
        const auto mode = calls.Of("shader_set_uniform_i").at(0);
        EXPECT_EQ(mode[0].Real(), bi::shader_get_uniform({kBlendShader, "u_BlendMode"}).Real());
        EXPECT_EQ(mode[1].Real(), 13);
        EXPECT_TRUE(bi::is_int64(mode[1]).Truthy());
        const auto stage = calls.Of("texture_set_stage").at(0);
        EXPECT_EQ(stage[0].Real(), bi::shader_get_sampler_index({kBlendShader, "samp_dst"}).Real());
        EXPECT_TRUE(stage[1] == bi::surface_get_texture(txl::Of(overlay)[v::surf_src]));
        const auto layer = calls.Of("draw_surface").back();
        EXPECT_TRUE(layer[0] == txl::Of(overlay)[v::surf_dest]);
        EXPECT_EQ(Numbers(layer, 1), lighting ? (std::vector<double>{0, 0}) : (std::vector<double>{48, 24}));
        bi::instance_destroy(overlay);
    }
}

// Two steps after creation each checks the level once: the overlay and the grade go below 1,
// the god rays below 3; the bloom stays at every level.
TEST_F(Overlays, EachKeepsToItsGraphicsLevel) {
    struct Case {
        int level;
        bool overlay, lut, godrays;
    };
    for (const Case& c : {Case{0, false, false, false}, Case{1, true, true, false}, Case{2, true, true, false},
                          Case{3, true, true, true}, Case{4, true, true, true}}) {
        G[v::graphiclevel] = c.level;
        const Value ids[] = {Make(0, 0, obj::obj_overlay), Make(0, 0, obj::obj_lut), Make(0, 0, obj::obj_overlay_godrays),
                             Make(0, 0, obj::obj_overlay_bloom)};
        const bool kept[] = {c.overlay, c.lut, c.godrays, true};
        world.Step(1);
        for (const Value& id : ids) EXPECT_TRUE(Alive(id)) << "level " << c.level << ": still there after one step";
        world.Step(1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Alive(ids[i]), kept[i]) << "level " << c.level << " object " << i;
        G[v::graphiclevel] = 0;  // a later change brings nothing back nor takes anything away
        world.Step(3);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Alive(ids[i]), kept[i]) << "level " << c.level << " object " << i;
        for (const Value& id : ids)
            if (Alive(id)) bi::instance_destroy(id);
    }
}

// The bloom and the god rays draw only at level 3: the highest setting, 4, draws neither.
TEST_F(Overlays, BloomAndRaysDrawOnlyAtLevelThree) {
    for (int level : {2, 3, 4}) {
        G[v::graphiclevel] = level;
        const Value bloom = Make(0, 0, obj::obj_overlay_bloom), rays = Make(0, 0, obj::obj_overlay_godrays);
        Calls calls({{"shader_set", nullptr}});
        Run(bloom, kDrawEvent, 0);
        Run(bloom, kOtherEvent, 11);
        Run(rays, kDrawEvent, 0);
        std::vector<double> shaders;
        for (const auto& s : calls.Of("shader_set")) shaders.push_back(s[0].Real());
        if (level == 3)
            EXPECT_EQ(shaders, (std::vector<double>{kThresholdShader, kDownShader, kUpShader, kCombineShader,
                                                    kThresholdShader, kDownShader, kUpShader, kCombineShader,
                                                    kGodRayShader}));
        else
            EXPECT_TRUE(shaders.empty()) << "level " << level;
        bi::instance_destroy(bloom);
        bi::instance_destroy(rays);
    }
}

// What the bloom lays over the view at level 3: the tinted scene copy, then (when shown) the glow
// through the combine shader with its values and the copy as "bloom_texture", then the copy
// again by 1 - intensity. Its second caller gets it at the target's origin, without the last copy.
TEST_F(Overlays, TheBloomTintsCombinesAndFades) {
    G[v::graphiclevel] = 3;
    View(320, 240, 32, 8);
    struct Case {
        const char* what;
        bool show;
        double intensity;
        int event;
    };
    const Case cases[] = {{"shown", true, 0.75, 10},
                          {"not shown: only the tint", false, 0.75, 10},
                          {"intensity 1: the copy at alpha 0", true, 1, 10},
                          {"for the lighting: at the origin", true, 0.75, 11}};
    for (const Case& c : cases) {
        const Value bloom = Make(0, 0, obj::obj_overlay_bloom);
        txl::Of(bloom).image_blend = 0x80FF80;
        txl::Of(bloom)[v::show] = c.show;
        txl::Of(bloom)[v::intensity] = c.intensity;
        Calls calls({{"shader_set", nullptr}, {"shader_set_uniform_f", nullptr}, {"texture_set_stage", nullptr},
                     {"draw_surface", nullptr}, {"draw_surface_ext", nullptr}, {"draw_surface_stretched_ext", nullptr}});
        Run(bloom, kOtherEvent, c.event);
        const Value surf2 = txl::Of(bloom)[v::surf2], surf3 = txl::Of(bloom)[v::surf3];
        const auto tint = calls.Of("draw_surface_stretched_ext").at(0);
        EXPECT_TRUE(tint[0] == Scene()) << c.what;
        EXPECT_EQ(Numbers(tint, 1), (std::vector<double>{0, 0, 320, 240, 0x80FF80, 1})) << c.what;
        const double x = c.event == 11 ? 0 : 32, y = c.event == 11 ? 0 : 8;
        std::vector<std::vector<double>> overView;  // the draws of the overlay's own surfaces
        for (const Calls::Entry& e : calls.log) {
            if (e.name != "draw_surface" && e.name != "draw_surface_ext") continue;
            const double which = e.args[0] == surf3 ? 3 : e.args[0] == surf2 ? 2 : 0;
            if (which == 0) continue;
            std::vector<double> d{which};
            for (size_t i = 1; i < e.args.size(); ++i) d.push_back(e.args[i].Real());
            overView.push_back(d);
        }
        std::vector<std::vector<double>> want{{3, x, y}};
        if (c.show) want.push_back({2, x, y, 1, 1, 0, 0x80FF80, 1});
        if (c.show && c.event == 10) want.push_back({3, x, y, 1, 1, 0, 0x80FF80, 1 - c.intensity});
        EXPECT_EQ(overView, want) << c.what;
        std::map<std::pair<double, double>, double> uniforms;  // by shader and handle
        double shader = -1;
        for (const Calls::Entry& e : calls.log) {
            if (e.name == "shader_set") shader = e.args[0].Real();
            if (e.name == "shader_set_uniform_f") uniforms[{shader, e.args[0].Real()}] = e.args[1].Real();
        }
        auto sent = [&](int s, const char* name) { return uniforms[{s, bi::shader_get_uniform({s, name}).Real()}]; };
        if (c.show) {
            EXPECT_EQ(sent(kCombineShader, "bloom_intensity"), 0.75) << c.what;
            EXPECT_EQ(sent(kCombineShader, "bloom_darken"), 0.75) << c.what;
            EXPECT_EQ(sent(kCombineShader, "bloom_saturation"), 0.75) << c.what;
            const auto stage = calls.Of("texture_set_stage").at(0);
            EXPECT_EQ(stage[0].Real(), bi::shader_get_sampler_index({kCombineShader, "bloom_texture"}).Real());
            EXPECT_TRUE(stage[1] == bi::surface_get_texture(surf3)) << c.what;
        } else {
            EXPECT_TRUE(calls.Of("texture_set_stage").empty()) << c.what;
        }
        EXPECT_EQ(sent(kThresholdShader, "bloom_threshold"), 0.1) << c.what;
        EXPECT_EQ(sent(kThresholdShader, "bloom_range"), 0.3) << c.what;
        bi::instance_destroy(bloom);
    }
}

// In a lit room without a day/night object, a drawn bloom runs twice a frame at level 3: its own
// Draw at the view, and the controller's call into its surface.
TEST_F(Overlays, ALitRoomBloomsTwiceAFrame) {
    G[v::graphiclevel] = 3;
    const Value controller = Make(0, 0, obj::obj_lightcontrol);
    const Value bloom = Make(0, 0, obj::obj_overlay_bloom);
    Calls calls({{"shader_set", nullptr}});
    world.Step(1);
    const auto sets = calls.Of("shader_set");
    EXPECT_EQ(std::count_if(sets.begin(), sets.end(), [](const auto& s) { return s[0].Real() == kThresholdShader; }), 2);
    txl::Of(bloom)[v::draw] = false;
    calls.log.clear();
    world.Step(1);
    const auto once = calls.Of("shader_set");
    EXPECT_EQ(std::count_if(once.begin(), once.end(), [](const auto& s) { return s[0].Real() == kThresholdShader; }), 1)
        << "the controller's call alone";
    bi::instance_destroy(controller);
}

// The god rays' clock counts seconds; the shader gets the view's size and the clock; the rays are
// masked by subtraction and laid at the view's x, at the top of the room.
TEST_F(Overlays, TheRaysRunInSecondsAndHangFromTheTop) {
    G[v::graphiclevel] = 3;
    View(320, 240, 80, 40);
    const Value rays = Make(0, 0, obj::obj_overlay_godrays);
    const double speed = txl::BuiltinGlobal(v::room_speed).Real();
    ASSERT_GT(speed, 0);
    world.Step(int(speed));
    EXPECT_NEAR(Num(rays, v::sec), 1, 1e-9);
    Calls calls({{"shader_set_uniform_f", nullptr}, {"gpu_set_blendmode", nullptr}, {"draw_sprite", nullptr},
                 {"draw_rectangle", nullptr}, {"draw_surface", nullptr}});
    Run(rays, kDrawEvent, 0);
    const auto u = calls.Of("shader_set_uniform_f");
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(Numbers(u[0]), (std::vector<double>{Num(rays, v::u_resolution), 320, 240}));
    EXPECT_EQ(u[1][0].Real(), Num(rays, v::u_seconds));
    EXPECT_NEAR(u[1][1].Real(), 1, 1e-9);
    EXPECT_NE(Num(rays, v::u_resolution), -1);
    EXPECT_NE(Num(rays, v::u_seconds), -1);
    EXPECT_EQ(Numbers(calls.Of("draw_rectangle")[0]), (std::vector<double>{0, 0, 800, 600, 0}));
    EXPECT_EQ(Numbers(calls.Of("draw_sprite")[0]), (std::vector<double>{kGodRayMask, 0, 0, 0}));
    const auto modes = calls.Of("gpu_set_blendmode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0][0].Real(), 3);
    EXPECT_EQ(modes[1][0].Real(), 0);
    const auto last = calls.Of("draw_surface").back();
    EXPECT_TRUE(last[0] == txl::Of(rays)[v::surf_src]);
    EXPECT_EQ(Numbers(last, 1), (std::vector<double>{80, 0}));
    // On the device: bright near the top, fading out by the bottom.
    const Value out = txl::Of(rays)[v::surf_src];
    int top = 0, bottom = 0;
    for (int x = 0; x < 320; x += 8) {
        top = std::max(top, ColourOf(bi::surface_getpixel_ext({out, x, 10})).a);
        bottom = std::max(bottom, ColourOf(bi::surface_getpixel_ext({out, x, 235})).a);
    }
    EXPECT_GT(top, 30);
    EXPECT_LT(bottom, top / 4);
}

}  // namespace
