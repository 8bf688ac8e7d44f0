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
// at full size, each with its target's texel size; the result is ping, drawn at full size. Each
// pass draws its source over the part of the target read later: the picture's share and the
// pixel past it, rounded to even, and the last two columns and rows, where a repeating texture
// wraps; at a quarter the height is all read.
TEST_F(KawaseBlur, TwoPassesTakeTurnsBetweenTheSurfaces) {
    const Value blur = Blur(320, 240);
    Calls calls({{"surface_resize", nullptr}, {"shader_set", nullptr}, {"shader_set_uniform_f", nullptr},
                 {"draw_surface_part_ext", nullptr}, {"draw_surface_ext", nullptr}, {"draw_surface", nullptr}});
    BlurOnce(blur, 2);
    const Value ping = txl::Of(blur)[v::surf_ping], pong = txl::Of(blur)[v::surf_pong];
    const double tw = Num(blur, v::texel_w), th = Num(blur, v::texel_h);
    EXPECT_DOUBLE_EQ(tw, 1.0 / 512);
    EXPECT_DOUBLE_EQ(th, 1.0 / 256);
    struct Span {
        double at, length;
    };
    using Spans = std::vector<Span>;
    struct Pass {
        Value target, source;
        double w, h, scale, factor;
        int shader;
        Spans across, down;
    };
    const Pass passes[] = {
        {pong, ping, 256, 128, 2, 0.5, kDownShader, Spans{{0, 162}, {254, 2}}, Spans{{0, 122}, {126, 2}}},
        {ping, pong, 128, 64, 4, 0.5, kDownShader, Spans{{0, 82}, {126, 2}}, Spans{{0, 64}}},
        {pong, ping, 256, 128, 2, 2, kUpShader, Spans{{0, 162}, {254, 2}}, Spans{{0, 122}, {126, 2}}},
        {ping, pong, 512, 256, 1, 2, kUpShader, Spans{{0, 322}, {510, 2}}, Spans{{0, 242}, {254, 2}}}};
    const auto resizes = calls.Of("surface_resize");
    const auto texels = calls.Of("shader_set_uniform_f");
    const auto draws = calls.Of("draw_surface_part_ext");
    ASSERT_EQ(resizes.size(), 4u);
    ASSERT_EQ(texels.size(), 4u);
    ASSERT_EQ(draws.size(), 14u);
    EXPECT_TRUE(calls.Of("draw_surface_ext").empty());
    size_t draw = 0;
    for (size_t i = 0; i < 4; ++i) {
        const Pass& p = passes[i];
        EXPECT_TRUE(resizes[i][0] == p.target) << "pass " << i;
        EXPECT_EQ(Numbers(resizes[i], 1), (std::vector<double>{p.w, p.h})) << "pass " << i;
        const double handle = bi::shader_get_uniform({p.shader, "texel"}).Real();
        EXPECT_EQ(texels[i][0].Real(), handle) << "pass " << i;
        EXPECT_EQ(Numbers(texels[i], 1), (std::vector<double>{tw * p.scale, th * p.scale, 0.625, 0.9375})) << "pass " << i;
        for (const Span& x : p.across)
            for (const Span& y : p.down) {
                const auto& d = draws[draw++];
                EXPECT_TRUE(d[0] == p.source) << "pass " << i << " at " << x.at << ", " << y.at;
                EXPECT_EQ(Numbers(d, 1), (std::vector<double>{x.at / p.factor, y.at / p.factor, x.length / p.factor,
                                                              y.length / p.factor, x.at, y.at, p.factor, p.factor, -1, 1}))
                    << "pass " << i << " at " << x.at << ", " << y.at;
            }
    }
    EXPECT_EQ(Numbers(calls.Of("shader_set")[0]), std::vector<double>{kDownShader});
    EXPECT_EQ(Numbers(calls.Of("shader_set")[1]), std::vector<double>{kUpShader});
    ASSERT_EQ(calls.Of("draw_surface").size(), 1u);
    EXPECT_TRUE(calls.Of("draw_surface")[0][0] == ping);
    EXPECT_EQ(bi::surface_get_width(ping).Real(), 512);
    EXPECT_EQ(bi::surface_get_width(pong).Real(), 256) << "left at half size";
}

// The blur as drawn with every pass over its whole target, on surfaces of its own: what the
// scripts' passes must give, pixel for pixel, where anything reads.
class WholeBlur {
public:
    WholeBlur(double w, double h) : w2_(scr::power_of_2(w).Real()), h2_(scr::power_of_2(h).Real()), wr_(w / w2_), hr_(h / h2_) {
        ping_ = bi::surface_create({w2_, h2_});
        pong_ = bi::surface_create({w2_, h2_});
    }
    ~WholeBlur() {
        bi::surface_free(ping_);
        bi::surface_free(pong_);
    }
    const Value& Picture() const { return ping_; }
    void Passes(int n) {
        const Value filter = bi::gpu_get_tex_filter();
        bi::gpu_set_tex_filter(1);
        bi::gpu_set_blendenable(0);
        double scale = 1;
        Value target = ping_, source = pong_;
        bi::shader_set(kDownShader);
        for (int i = 0; i < n; ++i) {
            scale *= 2;
            target = i % 2 ? ping_ : pong_;
            source = i % 2 ? pong_ : ping_;
            Pass(target, source, scale, kDownShader, 0.5);
        }
        bi::shader_set(kUpShader);
        for (int i = n; i >= 1; --i) {
            scale /= 2;
            target = i % 2 ? ping_ : pong_;
            source = i % 2 ? pong_ : ping_;
            Pass(target, source, scale, kUpShader, 2);
        }
        bi::shader_reset();
        bi::gpu_set_blendenable(1);
        bi::gpu_set_tex_filter(filter);
        bi::draw_surface({target, 0, 0});
    }

private:
    void Pass(const Value& target, const Value& source, double scale, int shader, double factor) {
        bi::surface_resize({target, w2_ / scale, h2_ / scale});
        bi::surface_set_target(target);
        bi::shader_set_uniform_f({bi::shader_get_uniform({shader, "texel"}), scale / w2_, scale / h2_, wr_, hr_});
        bi::draw_surface_ext({source, 0, 0, factor, factor, 0, -1, 1});
        bi::surface_reset_target();
    }
    double w2_, h2_, wr_, hr_;
    Value ping_, pong_;
};

// Frames of a glow that is never cleared, as the bloom overlay draws it: a square moving over the
// picture each frame (and into its corners, where the near edges wrap), the passes over what the
// last frame left. What the scripts give is, at every pixel of the picture, what drawing every
// pass over its whole surface gives, for picture sizes that fill their surfaces in part or whole,
// with textures clamped at their edges or repeated (as the game leaves them).
TEST_F(KawaseBlur, DrawingTheReadPartGivesTheWholePassesPixels) {
    struct Case {
        double w, h;
        int passes;
        bool repeat;
    };
    for (const Case& c : {Case{320, 240, 2, true}, Case{320, 240, 2, false}, Case{200, 100, 3, true}, Case{256, 128, 2, true},
                          Case{100, 60, 1, true}, Case{100, 60, 1, false}}) {
        bi::gpu_set_texrepeat(c.repeat);
        const Value blur = Blur(c.w, c.h);
        WholeBlur whole(c.w, c.h);
        const Value out = bi::surface_create({c.w, c.h}), expected = bi::surface_create({c.w, c.h});
        const double squares[][2] = {{0, 0}, {c.w - 8, 4}, {c.w / 2, c.h - 8}, {0, c.h - 8}};
        for (const auto& at : squares) {
            const auto square = [&] {
                bi::draw_set_colour(0xFFFFFF);
                bi::draw_rectangle({at[0], at[1], at[0] + 8, at[1] + 8, false});
            };
            bi::surface_set_target(out);
            As(blur, [&] {
                scr::kawase_set();
                square();
                scr::kawase_reset();
                return scr::kawase_draw(c.passes);
            });
            bi::surface_reset_target();
            bi::surface_set_target(whole.Picture());
            square();
            bi::surface_reset_target();
            bi::surface_set_target(expected);
            whole.Passes(c.passes);
            bi::surface_reset_target();
        }
        int differ = 0;
        for (int y = 0; y < int(c.h); ++y)
            for (int x = 0; x < int(c.w); ++x)
                if (bi::surface_getpixel_ext({out, x, y}).Real() != bi::surface_getpixel_ext({expected, x, y}).Real()) ++differ;
        bi::gpu_set_texrepeat(false);
        EXPECT_EQ(differ, 0) << c.w << " x " << c.h << (c.repeat ? " repeated" : " clamped");
        EXPECT_GT(ColourOf(bi::surface_getpixel_ext({out, c.w / 2 + 4, c.h - 4})).r, 0) << "the square is drawn";
        bi::surface_free(out);
        bi::surface_free(expected);
        bi::instance_destroy(blur);
    }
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
