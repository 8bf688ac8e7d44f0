// The invincibility drawing: the tint each counter gives, where and at what alpha the result lands,
// and that a call leaves no surface, shader or target behind.
#include "EffectsWorld.h"

#include <cmath>
#include <functional>

using namespace effects_test;

namespace {

constexpr int kBlendShader = 6, kTintShader = 14, kPlainShader = 17;
enum class Form { Own, Ext, AlphaExt };

// Draws through one of the three scripts as `who`, with hue counter `hue`.
void DrawAs(CInstance* who, Form form, double hue) {
    As(who, [&] {
        const Value sprite = kAssetIndex("spr_actor_test");
        if (form == Form::Own) return scr::draw_invincibilty(hue);
        if (form == Form::Ext) return scr::draw_invincibilty_ext({hue, sprite, -1});
        return scr::draw_invincibilty_alpha_ext({hue, sprite, -1, 0.65});
    });
}

Calls Watch() {
    return Calls({{"shader_set", nullptr}, {"shader_reset", nullptr}, {"shader_set_uniform_f", nullptr},
                  {"shader_set_uniform_i", nullptr}, {"texture_set_stage", nullptr}, {"surface_create", nullptr},
                  {"surface_free", nullptr}, {"surface_get_texture", nullptr}, {"draw_sprite_ext", nullptr},
                  {"draw_surface", nullptr}, {"draw_surface_ext", nullptr}, {"make_color_hsv", nullptr}});
}

// The arguments of each call of `name` made while `shader` was set.
std::vector<std::vector<Value>> Under(const Calls& calls, int shader, const std::string& name) {
    std::vector<std::vector<Value>> out;
    int current = -1;
    for (const Calls::Entry& e : calls.log) {
        if (e.name == "shader_set") current = e.args[0].Int();
        if (e.name == "shader_reset") current = -1;
        if (e.name == name && current == shader) out.push_back(e.args);
    }
    return out;
}

class Invincibility : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        caller = world.Create(100.4f, 50.6f, "obj_demo_block");
        ASSERT_NE(caller, nullptr);
        txl::Instance self{caller};
        self.sprite_index = kAssetIndex("spr_actor_test");  // 16 x 16, origin (8, 16)
        self.image_alpha = 0.5;
        self[v::xscale] = -1;
        self[v::angle] = 30;
    }
    GameWorld world;
    CInstance* caller = nullptr;
};

// Hue = counter mod 255 with the counter's sign, clamped to 0; "color" = (red, blue, green) / 255.
TEST_F(Invincibility, TheCounterGivesTheTint) {
    struct Case {
        double counter, hue;
    };
    for (Form form : {Form::Own, Form::Ext, Form::AlphaExt})
        for (const Case& c : {Case{300, 45}, Case{255, 0}, Case{0, 0}, Case{-5, 0}, Case{45.5, 45.5}}) {
            Calls calls = Watch();
            DrawAs(caller, form, c.counter);
            const Value colour = bi::make_color_hsv({c.hue, 127, 255});
            const auto tints = Under(calls, kTintShader, "shader_set_uniform_f");
            ASSERT_EQ(tints.size(), 1u) << c.counter;
            EXPECT_EQ(tints[0][0].Real(), bi::shader_get_uniform({kTintShader, "color"}).Real());
            EXPECT_EQ(Numbers(tints[0], 1),
                      (std::vector<double>{bi::color_get_red(colour).Real() / 255, bi::color_get_blue(colour).Real() / 255,
                                           bi::color_get_green(colour).Real() / 255}))
                << "counter " << c.counter;
        }
}

// Both copies are the sprite at its origin inside the surface; the result lands with its corner one
// pixel below the rounded position less the origin, (92, 36), at the form's alpha.
TEST_F(Invincibility, PlacementAndAlphas) {
    struct Case {
        Form form;
        double xscale, angle, surfaceAlpha;
        const char* final;
        double finalAlpha;  // -1: draw_surface, at the draw alpha
    };
    const Case cases[] = {
        {Form::Own, -1, 30, 0.5, "draw_surface", -1},
        {Form::Ext, -1, 0, 1, "draw_surface_ext", 0.5},
        {Form::AlphaExt, -1, 0, 1, "draw_surface_ext", 0.65},
    };
    for (const Case& c : cases) {
        Calls calls = Watch();
        DrawAs(caller, c.form, 300);
        for (int shader : {kPlainShader, kTintShader}) {
            const auto copies = Under(calls, shader, "draw_sprite_ext");
            ASSERT_EQ(copies.size(), 1u) << c.final;
            EXPECT_EQ(Numbers(copies[0], 1), (std::vector<double>{-1, 8, 16, c.xscale, 1, c.angle, 0xFFFFFF, c.surfaceAlpha}))
                << c.final << " shader " << shader;
        }
        const auto finals = calls.Of(c.final);
        ASSERT_EQ(finals.size(), c.form == Form::Own ? 1u : 2u) << c.final;
        const std::vector<Value>& last = finals.back();
        EXPECT_EQ(last[1].Real(), 92);
        EXPECT_EQ(last[2].Real(), 36);
        if (c.finalAlpha >= 0) EXPECT_DOUBLE_EQ(last[7].Real(), c.finalAlpha) << c.final;
        // Mode 15 of the blend shader over the plain copy, the first surface made.
        const auto modes = Under(calls, kBlendShader, "shader_set_uniform_i");
        ASSERT_EQ(modes.size(), 1u);
        EXPECT_EQ(Numbers(modes[0]), (std::vector<double>{bi::shader_get_uniform({kBlendShader, "u_BlendMode"}).Real(), 15}));
        const auto stages = Under(calls, kBlendShader, "texture_set_stage");
        ASSERT_EQ(stages.size(), 1u);
        EXPECT_EQ(stages[0][0].Real(), bi::shader_get_sampler_index({kBlendShader, "samp_dst"}).Real());
    }
}

// Every surface made is freed, base first; the shader is reset and the target is the caller's.
TEST_F(Invincibility, NothingOutlivesTheCall) {
    const Value outer = bi::surface_create({64, 64});
    for (bool inside : {false, true})
        for (Form form : {Form::Own, Form::Ext, Form::AlphaExt}) {
            if (inside) bi::surface_set_target(outer);
            const Value before = bi::surface_get_target();
            Calls calls = Watch();
            DrawAs(caller, form, 12);
            const auto frees = calls.Of("surface_free");
            ASSERT_EQ(frees.size(), form == Form::Own ? 2u : 3u);
            for (const auto& f : frees) EXPECT_FALSE(bi::surface_exists(f[0]).Truthy());
            EXPECT_TRUE(calls.Of("surface_get_texture")[0][0] == frees[0][0]) << "the plain copy is the destination";
            EXPECT_EQ(bi::shader_current().Real(), -1);
            EXPECT_TRUE(bi::surface_get_target() == before);
            if (inside) bi::surface_reset_target();
        }
    bi::surface_free(outer);
}

// On the device: the colour mode keeps the hue of the colour sent and the sprite's luminosity, the
// sprite's alpha, and the result lands where the placement says.
class InvincibilityPixels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Boot()) << world.Log(); }
    PixelGameWorld world;
};

double Luminosity(const Colour& c) { return (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 255; }

TEST_F(InvincibilityPixels, TheTintsHueOverTheSpritesLuminosity) {
    CInstance* caller = world.Create(20, 30, "obj_demo_block");
    const Value sprite = kAssetIndex("spr_actor_test");
    const Value target = bi::surface_create({40, 40});
    bi::surface_set_target(target);
    bi::draw_clear_alpha({0, 0});
    bi::draw_sprite({sprite, 0, 20, 31});  // the plain sprite where the tinted one lands: corner (12, 15)
    bi::surface_reset_target();
    const Colour plain = ColourOf(bi::surface_getpixel_ext({target, 16, 19}));  // inside its outline
    bi::surface_set_target(target);
    bi::draw_clear_alpha({0, 0});
    As(caller, [&] { return scr::draw_invincibilty_ext({300, sprite, 1}); });
    bi::surface_reset_target();
    const Colour tinted = ColourOf(bi::surface_getpixel_ext({target, 16, 19}));
    EXPECT_EQ(ColourOf(bi::surface_getpixel_ext({target, 11, 19})).a, 0) << "left of the sprite";
    EXPECT_EQ(ColourOf(bi::surface_getpixel_ext({target, 16, 14})).a, 0) << "above the sprite";
    EXPECT_EQ(ColourOf(bi::surface_getpixel_ext({target, 12, 15})).a, 255) << "its corner";
    EXPECT_EQ(tinted.a, 255);
    EXPECT_NEAR(Luminosity(tinted), Luminosity(plain), 2.0 / 255);
    // Counter 300 is hue 45, whose colour goes to the shader as (red, blue, green).
    const Value tint = bi::make_color_hsv({45, 127, 255});
    const Value sent = bi::make_color_rgb({bi::color_get_red(tint), bi::color_get_blue(tint), bi::color_get_green(tint)});
    const double hue = bi::color_get_hue(bi::make_color_rgb({tinted.r, tinted.g, tinted.b})).Real();
    EXPECT_NEAR(hue, bi::color_get_hue(sent).Real(), 4);
    bi::surface_free(target);
}

}  // namespace
