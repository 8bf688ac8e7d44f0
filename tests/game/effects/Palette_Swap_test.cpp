// The palette swap: what pal_swap_set hands the palette shader, and what the shader draws.
#include "EffectsWorld.h"

using namespace effects_test;

namespace {

constexpr int kPaletteShader = 26;

// The library set up on the palette shader, in a world that records draws or on the device.
template <class World>
class PaletteWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::pal_swap_init_system(kPaletteShader);
    }
    World world;
};
using PaletteSwap = PaletteWorld<GameWorld>;
using PaletteSwapPixels = PaletteWorld<PixelGameWorld>;

// The controller's creation sets the library up on shader 26, every handle found in the shader.
TEST_F(PaletteSwap, TheControllerLooksTheHandlesUpOnce) {
    G[v::Pal_Shader] = Value();
    world.Create(0, 0, "obj_controller");
    EXPECT_EQ(Value(G[v::Pal_Shader]).Real(), kPaletteShader);
    struct Handle {
        const txl::VariableName& global;
        const char* name;
        bool sampler;
    };
    for (const Handle& h : {Handle{v::Pal_Texel_Size, "texel_size", false}, Handle{v::Pal_UVs, "palette_UVs", false},
                            Handle{v::Pal_Index, "palette_index", false}, Handle{v::Pal_Texture, "palette_texture", true}}) {
        const Value expected = h.sampler ? bi::shader_get_sampler_index({kPaletteShader, h.name})
                                         : bi::shader_get_uniform({kPaletteShader, h.name});
        EXPECT_NE(expected.Real(), -1) << h.name;
        EXPECT_EQ(Value(G[h.global]).Real(), expected.Real()) << h.name;
    }
}

// A palette frame at (0.25, 0.5)-(0.3125, 0.5625) of a 256 x 256 page: every edge moves by half a
// texel; the index goes through as given; the palette texture is bound, filtered, to its sampler.
TEST_F(PaletteSwap, TheFrameAndIndexReachTheUniforms) {
    const double texel = 1.0 / 256, half = 1.0 / 512;
    const Value palette = SpriteOf(4, 2, std::vector<uint32_t>(8, Rgba(1, 2, 3)));
    Value uvs = bi::array_create(8);
    const double frame[] = {0.25, 0.5, 0.3125, 0.5625};
    for (int i = 0; i < 4; ++i) bi::array_set({uvs, i, frame[i]});
    for (double index : {0.0, 1.5, 3.0}) {
        Calls calls({{"sprite_get_uvs", [&](const std::vector<Value>&) { return uvs; }},
                     {"texture_get_texel_width", [&](const std::vector<Value>&) { return Value(texel); }},
                     {"texture_get_texel_height", [&](const std::vector<Value>&) { return Value(texel); }},
                     {"shader_set", nullptr}, {"shader_set_uniform_f", nullptr}, {"texture_set_stage", nullptr},
                     {"gpu_set_texfilter_ext", nullptr}});
        scr::pal_swap_set({palette, index});
        ASSERT_EQ(calls.Of("shader_set").size(), 1u);
        EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kPaletteShader);
        std::map<double, std::vector<double>> uniforms;
        for (const auto& args : calls.Of("shader_set_uniform_f")) uniforms[args[0].Real()] = Numbers(args, 1);
        EXPECT_EQ(uniforms[Value(G[v::Pal_Texel_Size]).Real()], (std::vector<double>{texel, texel}));
        const std::vector<double> expected = {0.25 + half, 0.5 + half, 0.3125 + half, 0.5625 + half};
        const std::vector<double> got = uniforms[Value(G[v::Pal_UVs]).Real()];
        ASSERT_EQ(got.size(), 4u);
        for (size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(got[k], expected[k]) << "edge " << k;
        EXPECT_EQ(uniforms[Value(G[v::Pal_Index]).Real()], std::vector<double>{index});
        const double slot = Value(G[v::Pal_Texture]).Real();
        ASSERT_EQ(calls.Of("texture_set_stage").size(), 1u);
        EXPECT_EQ(calls.Of("texture_set_stage")[0][0].Real(), slot);
        EXPECT_EQ(calls.Of("gpu_set_texfilter_ext")[0][0].Real(), slot);
        EXPECT_TRUE(calls.Of("gpu_set_texfilter_ext")[0][1] == 1);
        scr::pal_swap_reset();
    }
    EXPECT_EQ(bi::shader_current().Real(), -1);
    bi::sprite_delete(palette);
}

// A palette sprite's width is its number of palettes.
TEST_F(PaletteSwap, OnePalettePerColumn) {
    for (int width : {1, 4, 7}) {
        const Value palette = SpriteOf(width, 2, std::vector<uint32_t>(size_t(width) * 2, Rgba(9, 9, 9)));
        EXPECT_EQ(scr::pal_swap_get_pal_count(palette).Real(), width);
        bi::sprite_delete(palette);
    }
}

// On the device: a 4 x 2 palette (two colours to replace, four palettes) over a sprite of the
// first colour, the second at half alpha and one the palette lacks, drawn without blending.
TEST_F(PaletteSwapPixels, MatchedColoursTakeThePalettesColumn) {
    const uint32_t keyA = Rgba(200, 40, 40), keyB = Rgba(40, 200, 40);
    const Value palette = SpriteOf(4, 2, {keyA, Rgba(10, 20, 30), Rgba(110, 120, 130), Rgba(250, 0, 250),
                                          keyB, Rgba(30, 20, 10), Rgba(130, 120, 110), Rgba(0, 250, 0)});
    const Value sprite = SpriteOf(3, 1, {keyA, Rgba(40, 200, 40, 128), Rgba(90, 90, 90)});
    const Value target = bi::surface_create({3, 1});
    // Through the palette, or drawn after a set and its reset.
    auto draw = [&](bool swapped, double index) {
        bi::surface_set_target(target);
        bi::draw_clear_alpha({0, 0});
        bi::gpu_set_blendenable(false);
        scr::pal_swap_set({palette, index});
        if (!swapped) scr::pal_swap_reset();
        bi::draw_sprite({sprite, 0, 0, 0});
        if (swapped) scr::pal_swap_reset();
        bi::gpu_set_blendenable(true);
        bi::surface_reset_target();
        return Row(target, 0, 3);
    };
    struct Case {
        bool swapped;
        double index;
        Colour a, b;  // the first two pixels; the third never changes
    };
    const Case cases[] = {
        {true, 0, {200, 40, 40, 255}, {40, 200, 40, 128}},
        {true, 1, {10, 20, 30, 255}, {30, 20, 10, 128}},
        {true, 3, {250, 0, 250, 255}, {0, 250, 0, 128}},
        {true, 1.5, {60, 70, 80, 255}, {80, 70, 60, 128}},  // between the two columns
        {false, 3, {200, 40, 40, 255}, {40, 200, 40, 128}},  // after the reset: unshaded
    };
    for (const Case& c : cases) {
        const std::vector<Colour> got = draw(c.swapped, c.index);
        const Colour want[] = {c.a, c.b, {90, 90, 90, 255}};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k].r, want[k].r, 1) << "index " << c.index << " pixel " << k;
            EXPECT_NEAR(got[k].g, want[k].g, 1) << "index " << c.index << " pixel " << k;
            EXPECT_NEAR(got[k].b, want[k].b, 1) << "index " << c.index << " pixel " << k;
            EXPECT_EQ(got[k].a, want[k].a) << "index " << c.index << " pixel " << k;
        }
    }
    bi::surface_free(target);
    bi::sprite_delete(sprite);
    bi::sprite_delete(palette);
}

// The effects' shaders compile on the device, each with the uniforms and samplers its callers name.
TEST_F(PaletteSwapPixels, TheEffectShadersCompileWithTheirNames) {
    struct Shader {
        int index;
        std::vector<const char*> uniforms, samplers;
    };
    const Shader shaders[] = {
        {6, {"u_BlendMode"}, {"samp_dst"}},
        {14, {"color"}, {}},
        {17, {}, {}},
        {26, {"texel_size", "palette_UVs", "palette_index"}, {"palette_texture"}},
        {27, {"pixel"}, {}},
        {28, {"time", "mouse_pos", "resolution", "shock_amplitude", "shock_refraction", "shock_width"}, {}},
    };
    for (const Shader& s : shaders) {
        EXPECT_TRUE(bi::shader_is_compiled(s.index).Truthy()) << s.index;
        for (const char* u : s.uniforms) EXPECT_NE(bi::shader_get_uniform({s.index, u}).Real(), -1) << s.index << " " << u;
        for (const char* u : s.samplers) EXPECT_GT(bi::shader_get_sampler_index({s.index, u}).Real(), 0) << s.index << " " << u;
    }
}

}  // namespace
