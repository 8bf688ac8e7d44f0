// The colour grade and the screen frames: the grade's surface sized by view 0's camera when made,
// its table frame and strength; the vignette's two paths by the lighting controller; the
// television frame's switches, sizes and dimming; the shaders' names; the surfaces freed.
#include "OverlaysWorld.h"

#include <map>
#include <string>

using namespace effects_test;

namespace {

using ScreenFrames = OverlaysFixture;

// The camera's size when the surface is made, not the globals' view size; a later change of the
// camera waits until the surface is lost.
TEST_F(ScreenFrames, TheGradeTakesTheCamerasSizeWhenItMakesItsSurface) {
    View(160, 120, 0, 0);
    const Value lut = Make(0, 0, obj::obj_lut);
    Run(lut, kDrawEvent, 0);
    const Value first = txl::Of(lut)[v::surf];
    EXPECT_EQ(bi::surface_get_width(first).Real(), 320);
    EXPECT_EQ(bi::surface_get_height(first).Real(), 240);
    bi::camera_set_view_size({camera, 200, 100});
    Run(lut, kDrawEvent, 0);
    EXPECT_TRUE(txl::Of(lut)[v::surf] == first);
    EXPECT_EQ(bi::surface_get_width(first).Real(), 320);
    bi::surface_free(first);
    Run(lut, kDrawEvent, 0);
    const Value again = txl::Of(lut)[v::surf];
    EXPECT_EQ(bi::surface_get_width(again).Real(), 200);
    EXPECT_EQ(bi::surface_get_height(again).Real(), 100);
}

// A room whose view 0 has no camera, or one of no size, gets no grade and no error: the frame is
// skipped until a camera of some size is there.
TEST_F(ScreenFrames, TheGradeWaitsForACameraOfSomeSize) {
    const Value lut = Make(0, 0, obj::obj_lut);
    for (bool none : {true, false}) {
        if (none) bi::view_set_camera({0, -1});
        else bi::camera_set_view_size({camera, 0, 0});
        Calls calls({{"draw_surface_ext", nullptr}, {"surface_create", nullptr}});
        Run(lut, kDrawEvent, 0);
        EXPECT_TRUE(calls.log.empty()) << (none ? "no camera" : "no size");
        EXPECT_FALSE(bi::surface_exists(txl::Of(lut)[v::surf]).Truthy());
    }
    bi::view_set_camera({0, camera});
    bi::camera_set_view_size({camera, 320, 240});
    Run(lut, kDrawEvent, 0);
    EXPECT_EQ(bi::surface_get_width(txl::Of(lut)[v::surf]).Real(), 320);
}

// The frame the room chose and the strength go to the lookup shader while the view is copied
// through it; the copy lands at the view, untinted.
TEST_F(ScreenFrames, TheGradeLooksUpItsFrameByItsStrength) {
    View(320, 240, 16, 32);
    const Value lut = Make(0, 0, obj::obj_lut);
    txl::Of(lut)[v::l_img] = 3;
    Calls calls({{"shader_set", nullptr}, {"shader_set_uniform_f", nullptr}, {"texture_set_stage", nullptr},
                 {"draw_surface", nullptr}, {"shader_reset", nullptr}, {"draw_surface_ext", nullptr}});
    Run(lut, kDrawEvent, 0);
    std::vector<std::string> order;
    for (const Calls::Entry& e : calls.log) order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"shader_set", "shader_set_uniform_f", "texture_set_stage", "draw_surface",
                                               "shader_reset", "draw_surface_ext"}));
    EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kLookupShader);
    EXPECT_EQ(Numbers(calls.Of("shader_set_uniform_f")[0]),
              (std::vector<double>{bi::shader_get_uniform({kLookupShader, "strength"}).Real(), 0.5}));
    const auto stage = calls.Of("texture_set_stage")[0];
    EXPECT_EQ(stage[0].Real(), bi::shader_get_sampler_index({kLookupShader, "lut_tex"}).Real());
    EXPECT_TRUE(stage[1] == bi::sprite_get_texture({kLookupSprite, 3}));
    EXPECT_TRUE(calls.Of("draw_surface")[0][0] == Scene());
    const auto out = calls.Of("draw_surface_ext")[0];
    EXPECT_TRUE(out[0] == txl::Of(lut)[v::surf]);
    EXPECT_EQ(Numbers(out, 1), (std::vector<double>{16, 32, 1, 1, 0, 0xFFFFFF, 1}));
}

// In a lit room the vignette's frame 1 is drawn plainly over the view, whatever mode creation code
// gave it; from the step after the controller goes, the blend shader with the lasting mode.
TEST_F(ScreenFrames, TheVignetteIsPlainWhileTheRoomIsLit) {
    View(320, 240, 40, 20);
    struct Case {
        const char* what;
        int lasting;  // the `_blend` creation code leaves (13 by default)
    };
    for (const Case& c : {Case{"default", 13}, Case{"given 12", 12}}) {
        const Value controller = Make(0, 0, obj::obj_lightcontrol);
        const Value vignette = Make(0, 0, obj::obj_vignette);
        txl::Of(vignette)[v::_blend] = txl::Int64(c.lasting);
        txl::Of(vignette)[v::blend] = txl::Int64(12);  // creation code's own mode lasts until the Step
        Calls calls({{"shader_set", nullptr}, {"shader_set_uniform_i", nullptr}, {"draw_sprite_stretched", nullptr},
                     {"draw_surface_stretched", nullptr}});
        for (int frame = 0; frame < 2; ++frame) {
            calls.log.clear();
            world.Step(1);
            EXPECT_TRUE(calls.Of("shader_set").empty() ||
                        std::none_of(calls.Of("shader_set").begin(), calls.Of("shader_set").end(),
                                     [](const auto& s) { return s[0].Real() == kBlendShader; }))
                << c.what;
            const auto plain = calls.Of("draw_sprite_stretched");
            ASSERT_EQ(plain.size(), 1u) << c.what;
            EXPECT_EQ(Numbers(plain[0]), (std::vector<double>{kVignetteSprite, 1, 40, 20, 320, 240})) << c.what;
        }
        bi::instance_destroy(controller);
        calls.log.clear();
        world.Step(1);
        const auto modes = calls.Of("shader_set_uniform_i");
        ASSERT_EQ(modes.size(), 1u) << c.what;
        EXPECT_EQ(modes[0][1].Real(), c.lasting) << c.what;
        EXPECT_TRUE(bi::is_int64(modes[0][1]).Truthy()) << c.what;
        const auto layer = calls.Of("draw_sprite_stretched");
        ASSERT_EQ(layer.size(), 1u) << c.what;
        EXPECT_EQ(Numbers(layer[0]), (std::vector<double>{kVignetteSprite, 0, 0, 0, 320, 240})) << c.what;
        const auto out = calls.Of("draw_surface_stretched").at(0);
        EXPECT_EQ(Numbers(out, 1), (std::vector<double>{40, 20, 320, 240})) << c.what;
        EXPECT_TRUE(bi::gpu_get_blendenable().Truthy()) << c.what;
        bi::instance_destroy(vignette);
    }
}

// The television frame sends its switches as 1.0 or 0.0, the amount, the input and output sizes,
// and copies the view dimmed to 0xC0C0C0 through the curve before laying it over the view.
TEST_F(ScreenFrames, TheTelevisionSendsItsSwitchesAndDims) {
    View(320, 240, 24, 12);
    struct Case {
        bool distort, border;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        const Value tv = Make(0, 0, obj::obj_tvborder);
        txl::Of(tv)[v::var_distort] = c.distort;
        txl::Of(tv)[v::var_border] = c.border;
        Calls calls({{"shader_set", nullptr}, {"shader_set_uniform_f", nullptr}, {"draw_surface_stretched_ext", nullptr},
                     {"draw_surface", nullptr}});
        Run(tv, kDrawEvent, 0);
        EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kCurveShader);
        std::map<double, std::vector<double>> sent;
        for (const auto& u : calls.Of("shader_set_uniform_f")) sent[u[0].Real()] = Numbers(u, 1);
        auto of = [&](const char* name) { return sent[bi::shader_get_uniform({kCurveShader, name}).Real()]; };
        EXPECT_EQ(of("u_crt_sizes"), (std::vector<double>{320, 240, 320, 240}));
        EXPECT_EQ(of("distort"), std::vector<double>{c.distort ? 1.0 : 0.0});
        EXPECT_EQ(of("distortion"), std::vector<double>{0.32});
        EXPECT_EQ(of("border"), std::vector<double>{c.border ? 1.0 : 0.0});
        const auto copy = calls.Of("draw_surface_stretched_ext").at(0);
        EXPECT_TRUE(copy[0] == Scene());
        EXPECT_EQ(Numbers(copy, 1), (std::vector<double>{0, 0, 320, 240, 0xC0C0C0, 1}));
        const auto out = calls.Of("draw_surface").at(0);
        EXPECT_TRUE(out[0] == txl::Of(tv)[v::surf]);
        EXPECT_EQ(Numbers(out, 1), (std::vector<double>{24, 12}));
        bi::instance_destroy(tv);
    }
}

// Every effect shader compiles with the names its callers look up.
TEST_F(ScreenFrames, TheShadersCompileWithTheirNames) {
    const std::map<int, std::vector<const char*>> uniforms = {
        {kDownShader, {"texel"}},
        {kUpShader, {"texel"}},
        {kCombineShader, {"bloom_intensity", "bloom_darken", "bloom_saturation"}},
        {kGodRayShader, {"iResolution", "iGlobalTime"}},
        {kLookupShader, {"strength"}},
        {kCurveShader, {"u_crt_sizes", "distort", "distortion", "border"}}};
    const std::map<int, const char*> samplers = {{kCombineShader, "bloom_texture"}, {kLookupShader, "lut_tex"}};
    for (const auto& [shader, names] : uniforms) {
        EXPECT_TRUE(bi::shader_is_compiled(shader).Truthy()) << shader;
        for (const char* n : names) EXPECT_NE(bi::shader_get_uniform({shader, n}).Real(), -1) << shader << " " << n;
    }
    for (const auto& [shader, name] : samplers)
        EXPECT_GT(bi::shader_get_sampler_index({shader, name}).Real(), 0) << shader << " " << name;
}

// On the device, a full grade of the identity table leaves colours as they were; the television
// frame leaves its corners black and dims the middle to three quarters.
TEST_F(ScreenFrames, TheGradeAndTheFrameOnTheDevice) {
    const Value lut = Make(0, 0, obj::obj_lut);
    txl::Of(lut)[v::l_strength] = 1;
    DrawOver(lut, 0x4080C0);
    const Colour graded = SceneAt(100, 100);
    EXPECT_NEAR(graded.r, 0xC0, 6);
    EXPECT_NEAR(graded.g, 0x80, 6);
    EXPECT_NEAR(graded.b, 0x40, 6);
    bi::instance_destroy(lut);
    const Value tv = Make(0, 0, obj::obj_tvborder);
    DrawOver(tv, 0xFFFFFF);
    EXPECT_EQ(SceneAt(0, 0).r, 0);
    EXPECT_NEAR(SceneAt(160, 120).r, 192, 3);
}

// The surfaces go with their owner and at its room's end.
TEST_F(ScreenFrames, SurfacesAreFreedWithTheirOwnerAndAtRoomEnd) {
    G[v::graphiclevel] = 3;
    const std::map<int, std::vector<txl::VariableName*>> kept = {
        {obj::obj_overlay, {&v::surf_src, &v::surf_dest}},
        {obj::obj_overlay_bloom, {&v::surf, &v::surf2, &v::surf3, &v::surf_ping, &v::surf_pong}},
        {obj::obj_overlay_godrays, {&v::surf_dest, &v::surf_src}},
        {obj::obj_lut, {&v::surf}},
        {obj::obj_vignette, {&v::surf_src, &v::surf_dest}},
        {obj::obj_tvborder, {&v::surf}}};
    for (int ends : {0, 1}) {
        for (const auto& [object, surfaces] : kept) {
            SCOPED_TRACE(Text(bi::object_get_name(object)));
            const Value id = Make(0, 0, object);
            Run(id, kDrawEvent, 0);
            std::vector<Value> made;
            for (txl::VariableName* s : surfaces) made.push_back(txl::Of(id)[*s]);
            for (const Value& s : made) ASSERT_TRUE(bi::surface_exists(s).Truthy());
            if (ends) Run(id, kOtherEvent, kRoomEnd);
            else bi::instance_destroy(id);
            for (const Value& s : made) EXPECT_FALSE(bi::surface_exists(s).Truthy());
            if (Alive(id)) bi::instance_destroy(id);
        }
    }
}

}  // namespace
