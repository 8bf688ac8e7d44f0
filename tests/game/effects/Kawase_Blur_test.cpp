// The Kawase blur scripts, run as the bloom overlay runs them: the working sizes and texels, the
// passes each way with their surfaces, sizes and texel uniforms, the pass count rounded and held
// to what the surfaces allow, the final draw's place, and the GPU state left behind.
#include "OverlaysWorld.h"

#include <cmath>

using namespace effects_test;

namespace {

using KawaseBlur = OverlaysFixture;

// A bloom overlay's blur, its state made by kawase_init at w x h.
Value Blur(double w, double h) {
    const Value bloom = scr::instance_create({0, 0, obj::obj_overlay_bloom});
    As(bloom, [&] { return scr::kawase_init({w, h}); });
    return bloom;
}
// One frame of the blur: the picture surface set, a white square drawn on black, the passes.
void BlurOnce(const Value& blur, double passes) {
    As(blur, [&] {
        scr::kawase_set();
        bi::draw_clear(0);
        bi::draw_set_colour(0xFFFFFF);
        bi::draw_rectangle({10, 10, 20, 20, false});
        scr::kawase_reset();
        return scr::kawase_draw(passes);
    });
}

TEST_F(KawaseBlur, InitTakesThePowersOfTwoAndThePicturesShare) {
    struct Case {
        double w, h, w_2, h_2;
    };
    for (const Case& c : {Case{320, 240, 512, 256}, Case{256, 256, 256, 256}, Case{100, 1, 128, 1}}) {
        const Value blur = Blur(c.w, c.h);
        EXPECT_EQ(Num(blur, v::w_2), c.w_2) << c.w;
        EXPECT_EQ(Num(blur, v::h_2), c.h_2) << c.w;
        EXPECT_DOUBLE_EQ(Num(blur, v::texel_w), 1 / c.w_2) << c.w;
        EXPECT_DOUBLE_EQ(Num(blur, v::texel_h), 1 / c.h_2) << c.w;
        EXPECT_DOUBLE_EQ(Num(blur, v::w_ratio), c.w / c.w_2) << c.w;
        EXPECT_DOUBLE_EQ(Num(blur, v::h_ratio), c.h / c.h_2) << c.w;
        EXPECT_EQ(Num(blur, v::surf_ping), -1);
        EXPECT_EQ(Num(blur, v::surf_pong), -1);
        EXPECT_EQ(Num(blur, v::uni_d_texel), bi::shader_get_uniform({kDownShader, "texel"}).Real());
        EXPECT_EQ(Num(blur, v::uni_u_texel), bi::shader_get_uniform({kUpShader, "texel"}).Real());
        bi::instance_destroy(blur);
    }
    EXPECT_NE(bi::shader_get_uniform({kDownShader, "texel"}).Real(), -1);
    EXPECT_NE(bi::shader_get_uniform({kUpShader, "texel"}).Real(), -1);
}

// Two passes on 320 x 240: down into pong at half, ping at a quarter; up into pong at half, ping
// at full size, each with its target's texel size; the result is ping, drawn at full size.
TEST_F(KawaseBlur, TwoPassesTakeTurnsBetweenTheSurfaces) {
    const Value blur = Blur(320, 240);
    Calls calls({{"surface_resize", nullptr}, {"shader_set", nullptr}, {"shader_set_uniform_f", nullptr},
                 {"draw_surface_ext", nullptr}, {"draw_surface", nullptr}});
    BlurOnce(blur, 2);
    const Value ping = txl::Of(blur)[v::surf_ping], pong = txl::Of(blur)[v::surf_pong];
    const double tw = Num(blur, v::texel_w), th = Num(blur, v::texel_h);
    EXPECT_DOUBLE_EQ(tw, 1.0 / 512);
    EXPECT_DOUBLE_EQ(th, 1.0 / 256);
    struct Pass {
        Value target, source;
        double w, h, scale, factor;
        int shader;
    };
    const Pass passes[] = {{pong, ping, 256, 128, 2, 0.5, kDownShader}, {ping, pong, 128, 64, 4, 0.5, kDownShader},
                           {pong, ping, 256, 128, 2, 2, kUpShader},     {ping, pong, 512, 256, 1, 2, kUpShader}};
    const auto resizes = calls.Of("surface_resize");
    const auto texels = calls.Of("shader_set_uniform_f");
    const auto draws = calls.Of("draw_surface_ext");
    ASSERT_EQ(resizes.size(), 4u);
    ASSERT_EQ(texels.size(), 4u);
    ASSERT_EQ(draws.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Pass& p = passes[i];
        EXPECT_TRUE(resizes[i][0] == p.target) << "pass " << i;
        EXPECT_EQ(Numbers(resizes[i], 1), (std::vector<double>{p.w, p.h})) << "pass " << i;
        const double handle = bi::shader_get_uniform({p.shader, "texel"}).Real();
        EXPECT_EQ(texels[i][0].Real(), handle) << "pass " << i;
        EXPECT_EQ(Numbers(texels[i], 1), (std::vector<double>{tw * p.scale, th * p.scale, 0.625, 0.9375})) << "pass " << i;
        EXPECT_TRUE(draws[i][0] == p.source) << "pass " << i;
        EXPECT_EQ(Numbers(draws[i], 1), (std::vector<double>{0, 0, p.factor, p.factor, 0, -1, 1})) << "pass " << i;
    }
    EXPECT_EQ(Numbers(calls.Of("shader_set")[0]), std::vector<double>{kDownShader});
    EXPECT_EQ(Numbers(calls.Of("shader_set")[1]), std::vector<double>{kUpShader});
    ASSERT_EQ(calls.Of("draw_surface").size(), 1u);
    EXPECT_TRUE(calls.Of("draw_surface")[0][0] == ping);
    EXPECT_EQ(bi::surface_get_width(ping).Real(), 512);
    EXPECT_EQ(bi::surface_get_width(pong).Real(), 256) << "left at half size";
}

// The pass count is rounded, and held so that the smaller side halves down to one pixel at most
// (256 high: eight); the final draw is at (0, 0) unless x, then y, are given.
TEST_F(KawaseBlur, PassesAreRoundedAndHeldAndTheDrawIsPlaced) {
    struct Case {
        const char* what;
        double passes;
        std::vector<Value> at;
        size_t resizes;
        double x, y;
    };
    const Case cases[] = {
        {"1.6 rounds to 2", 1.6, {}, 4, 0, 0},
        {"(2) at the origin", 2, {}, 4, 0, 0},
        {"(2, 10) at x 10", 2, {10}, 4, 10, 0},
        {"(2, 10, 7) at (10, 7)", 2, {10, 7}, 4, 10, 7},
        {"0: no passes", 0, {}, 0, 0, 0},
        {"20 held to 8", 20, {}, 16, 0, 0},
        {"-3: no passes", -3, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Value blur = Blur(320, 240);
        Calls calls({{"surface_resize", nullptr}, {"draw_surface", nullptr}});
        As(blur, [&] {
            scr::kawase_set();
            scr::kawase_reset();
            if (c.at.empty()) return scr::kawase_draw(c.passes);
            if (c.at.size() == 1) return scr::kawase_draw({c.passes, c.at[0]});
            return scr::kawase_draw({c.passes, c.at[0], c.at[1]});
        });
        EXPECT_EQ(calls.Of("surface_resize").size(), c.resizes) << c.what;
        for (const auto& r : calls.Of("surface_resize")) EXPECT_GE(r[2].Real(), 1) << c.what;
        ASSERT_EQ(calls.Of("draw_surface").size(), 1u) << c.what;
        const auto draw = calls.Of("draw_surface")[0];
        EXPECT_TRUE(draw[0] == txl::Of(blur)[v::surf_ping]) << c.what;
        EXPECT_EQ(Numbers(draw, 1), (std::vector<double>{c.x, c.y})) << c.what;
        bi::instance_destroy(blur);
    }
}

// The filter setting comes back as it was and blending is on, whatever it was before.
TEST_F(KawaseBlur, TheFilterIsRestoredAndBlendingLeftOn) {
    for (bool filter : {false, true}) {
        const Value blur = Blur(320, 240);
        bi::gpu_set_tex_filter(filter);
        bi::gpu_set_blendenable(false);
        BlurOnce(blur, 2);
        EXPECT_EQ(bi::gpu_get_tex_filter().Truthy(), filter);
        EXPECT_TRUE(bi::gpu_get_blendenable().Truthy());
        bi::gpu_set_tex_filter(false);
        bi::instance_destroy(blur);
    }
}

// On the device: no passes leave the square sharp; two spread it past its edge and soften its
// middle, and what lies outside the picture stays out of it.
TEST_F(KawaseBlur, TheSquareIsSpreadOnlyByPasses) {
    for (int passes : {0, 2}) {
        const Value blur = Blur(320, 240);
        const Value out = bi::surface_create({512, 256});
        bi::surface_set_target(out);
        bi::draw_clear_alpha({0, 1});
        BlurOnce(blur, passes);
        bi::surface_reset_target();
        const Colour inside = ColourOf(bi::surface_getpixel_ext({out, 15, 15}));
        const Colour beside = ColourOf(bi::surface_getpixel_ext({out, 22, 15}));
        const Colour far = ColourOf(bi::surface_getpixel_ext({out, 200, 200}));
        if (passes == 0) {
            EXPECT_EQ(inside.r, 255);
            EXPECT_EQ(beside.r, 0);
        } else {
            EXPECT_GT(inside.r, 100);
            EXPECT_GT(beside.r, 5) << "the glow reaches past the square";
        }
        EXPECT_EQ(far.r, 0);
        bi::surface_free(out);
        bi::instance_destroy(blur);
    }
}

}  // namespace
