// On the device: what the grading, dither and heat haze shaders make of given pixels.
#include "GradingWorld.h"

#include <initializer_list>

using namespace effects_test;

namespace {

using GradingPixels = GradingFixture<PixelGameWorld>;

// Builds the runtime array that the float-array uniform call takes, from a braced list. The
// elements keep the list's order, so a caller's order is the order the shader sees.
Value ArrayOf(std::initializer_list<double> values) {
    const Value a = bi::array_create(int(values.size()));
    int i = 0;
    // The braced argument list is evaluated left to right, so i++ hands each value its own index
    // from 0.
    for (double x : values) bi::array_set({a, i++, x});
    return a;
}

// `sprite` drawn at the corner of a fresh w x h surface (blending off) through `shader`, with
// `uniforms` set; its pixels read back row by row.
template <class Uniforms>
std::vector<Colour> Through(const Value& sprite, int w, int h, int shader, Uniforms uniforms) {
    // The surface is owned here: it is made for one draw and freed once its pixels are copied out,
    // so a case starts from none of the last one's output.
    const Value target = bi::surface_create({w, h});
    bi::surface_set_target(target);
    bi::draw_clear_alpha({0, 0});
    // With blending on, the surface would hold a mix of the shader's result and the cleared
    // background. Off, it holds the shader's own colour and alpha, which the opaque case depends
    // on.
    bi::gpu_set_blendenable(false);
    bi::shader_set(shader);
    // Uniforms go to the shader currently set, so the callback has to run after shader_set and
    // before the draw that uses its values.
    uniforms();
    bi::draw_sprite({sprite, 0, 0, 0});
    // Shader, blending and target are global drawing state. They are put back before the pixels
    // are read, so the next case or test doesn't inherit them.
    bi::shader_reset();
    bi::gpu_set_blendenable(true);
    bi::surface_reset_target();
    std::vector<Colour> out;
    for (int y = 0; y < h; ++y)
        for (const Colour& c : Row(target, y, w)) out.push_back(c);
    bi::surface_free(target);
    return out;
}

// Grades a sprite one pixel high and w wide with one key row, and returns its w pixels from left
// to right. The row is split as the shaders take it: three tint channels scaled from 0 to 255 down
// to 0 to 1, then the five grading values unscaled.
std::vector<Colour> Graded(int shader, const Value& sprite, int w, const KeyRow& row) {
    return Through(sprite, w, 1, shader, [&] {
        bi::shader_set_uniform_f_array({bi::shader_get_uniform({shader, "col"}), ArrayOf({row[0] / 255, row[1] / 255, row[2] / 255})});
        bi::shader_set_uniform_f_array(
            {bi::shader_get_uniform({shader, "con_sat_brt"}), ArrayOf({row[3], row[4], row[5], row[6], row[7]})});
    });
}

// The shaders compile, with every uniform and sampler their objects look up.
TEST_F(GradingPixels, TheShadersCompileWithTheirNames) {
    struct Shader {
        int index;
        std::vector<const char*> uniforms, samplers;
    };
    const Shader shaders[] = {
        {kAddonShader, {"col", "con_sat_brt"}, {}},
        {kDayNightShader, {"col", "con_sat_brt"}, {}},
        {kDitherShader, {"u_resolution", "u_levels", "u_luma", "u_type", "u_seed", "u_scale", "u_steps", "u_wide"}, {}},
        {kHazeShader, {"time", "size", "strength", "show_result"}, {"distort_tex"}},
    };
    for (const Shader& s : shaders) {
        EXPECT_TRUE(bi::shader_is_compiled(s.index).Truthy()) << s.index;
        // A uniform the shader doesn't have gives -1. A sampler must be above 0, because stage 0
        // belongs to the sprite being drawn.
        for (const char* u : s.uniforms) EXPECT_NE(bi::shader_get_uniform({s.index, u}).Real(), -1) << s.index << " " << u;
        for (const char* u : s.samplers) EXPECT_GT(bi::shader_get_sampler_index({s.index, u}).Real(), 0) << s.index << " " << u;
    }
}

// The grade, value by value: the tint (128 keeps a channel), the shadows pulled to it, contrast
// about the middle, brightness, saturation about the luma, the gain; always opaque. The neutral
// row keeps every pixel within 1/255.
TEST_F(GradingPixels, TheGradeByItsValues) {
    struct Case {
        const char* what;
        KeyRow row;
        uint32_t in;
        Colour want;
    };
    // 128 / 255 is 0.502, a little over one half, so even this row isn't an exact identity. That
    // is one reason the colour checks allow a difference of 1.
    const KeyRow neutral = {128, 128, 128, 1, 1, 0, 0, 1};
    // Worked values: brightness 0.1 adds 25.5 to 100, giving about 126. Contrast 2 takes 96
    // (0.376) to (0.376 - 0.5) x 2 + 0.5 = 0.253, about 65. Saturation 0 leaves the luma, 0.299 x
    // 200 + 0.587 x 100 + 0.114 x 50 = 124.
    const Case cases[] = {
        {"gain", {128, 128, 128, 1, 1, 0, 0, 0.5}, Rgba(200, 100, 50), {100, 50, 25, 255}},
        {"brightness", {128, 128, 128, 1, 1, 0.1, 0, 1}, Rgba(100, 100, 100), {126, 126, 126, 255}},
        {"contrast", {128, 128, 128, 2, 1, 0, 0, 1}, Rgba(96, 160, 128), {65, 193, 129, 255}},
        {"saturation", {128, 128, 128, 1, 0, 0, 0, 1}, Rgba(200, 100, 50), {124, 124, 124, 255}},
        {"tint", {255, 128, 0, 1, 1, 0, 0, 1}, Rgba(100, 100, 100), {199, 100, 0, 255}},
        {"shadows to the tint", {128, 128, 128, 1, 1, 0, 1, 1}, Rgba(0, 0, 0), {128, 128, 128, 255}},
        {"opaque", neutral, Rgba(10, 20, 30, 64), {10, 20, 30, 255}},
    };
    // Both grading shaders are held to the same table, so a change to the arithmetic of one has to
    // be made in the other too.
    for (int shader : {kAddonShader, kDayNightShader})
        for (const Case& c : cases) {
            const Value sprite = SpriteOf(1, 1, {c.in});
            const Colour got = Graded(shader, sprite, 1, c.row)[0];
            EXPECT_NEAR(got.r, c.want.r, 1) << c.what << " shader " << shader;
            EXPECT_NEAR(got.g, c.want.g, 1) << c.what << " shader " << shader;
            EXPECT_NEAR(got.b, c.want.b, 1) << c.what << " shader " << shader;
            // Alpha gets no tolerance: an input alpha of 64 must still come out as exactly 255.
            EXPECT_EQ(got.a, c.want.a) << c.what << " shader " << shader;
            bi::sprite_delete(sprite);
        }
    // Sixteen colours across the range: red climbs from 0 to 255 in steps of 17, green falls by
    // the same steps, and blue jumps about (0, 97, 194, 35), so the channels don't move together.
    std::vector<uint32_t> ramp;
    for (int i = 0; i < 16; ++i) ramp.push_back(Rgba(i * 17, 255 - i * 17, (i * 97) % 256));
    const Value sprite = SpriteOf(16, 1, ramp);
    for (int shader : {kAddonShader, kDayNightShader}) {
        const std::vector<Colour> got = Graded(shader, sprite, 16, neutral);
        for (int i = 0; i < 16; ++i) {
            const Colour want = ColourOf(double(ramp[size_t(i)]));
            EXPECT_LE(std::abs(got[size_t(i)].r - want.r), 1) << "pixel " << i << " shader " << shader;
            EXPECT_LE(std::abs(got[size_t(i)].g - want.g), 1) << "pixel " << i << " shader " << shader;
            EXPECT_LE(std::abs(got[size_t(i)].b - want.b), 1) << "pixel " << i << " shader " << shader;
        }
    }
    bi::sprite_delete(sprite);
}

// Type 7: an ordered 8 x 8 dither into two levels when none are asked for, of the luma, in cells
// of u_scale pixels; another type leaves the picture as it is.
TEST_F(GradingPixels, TheDitherOrdersEightByEight) {
    // The white count measures the threshold pattern: a luma L should light about L x 64 pixels.
    // Grey 64 is 0.251, so 16; pure green has luma 0.587, so 37.6, which gives 38.
    struct Case {
        const char* what;
        uint32_t in;
        double type, levels, luma, scale;
        int whites;  // of the 64 pixels; -1: the input kept
    };
    const Case cases[] = {
        {"black", Rgba(0, 0, 0), 7, 0, 1, 1, 0},
        {"white", Rgba(255, 255, 255), 7, 0, 1, 1, 64},
        {"half grey", Rgba(128, 128, 128), 7, 0, 1, 1, 32},
        {"a quarter", Rgba(64, 64, 64), 7, 0, 1, 1, 16},
        {"pure green by its luma", Rgba(0, 255, 0), 7, 0, 1, 1, 38},
        {"another type", Rgba(128, 64, 32), 0, 0, 1, 1, -1},
    };
    for (const Case& c : cases) {
        // An 8 x 8 picture of one colour covers the pattern exactly once at scale 1, so the count
        // depends on neither position nor neighbouring colours.
        const Value sprite = SpriteOf(8, 8, std::vector<uint32_t>(64, c.in));
        const std::vector<Colour> got = Through(sprite, 8, 8, kDitherShader, [&] {
            bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_resolution"}), 8, 8});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_levels"}), c.levels});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_luma"}), c.luma});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_type"}), c.type});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_scale"}), c.scale});
        });
        int whites = 0;
        for (const Colour& p : got) {
            if (c.whites < 0) {
                const Colour in = ColourOf(double(c.in));
                EXPECT_EQ(p.r, in.r) << c.what;
                EXPECT_EQ(p.g, in.g) << c.what;
                EXPECT_EQ(p.b, in.b) << c.what;
                continue;
            }
            // Two levels of a luma leave only pure black or pure white, so red alone is enough for
            // the count.
            EXPECT_TRUE((p.r == 0 || p.r == 255) && p.r == p.g && p.g == p.b) << c.what;
            whites += p.r == 255;
        }
        if (c.whites >= 0) EXPECT_EQ(whites, c.whites) << c.what;
        bi::sprite_delete(sprite);
    }
}

// Cells of two pixels: each 2 x 2 block is one value.
TEST_F(GradingPixels, TheDitherCellsAreScalePixelsWide) {
    const Value sprite = SpriteOf(16, 16, std::vector<uint32_t>(256, Rgba(128, 128, 128)));
    const std::vector<Colour> got = Through(sprite, 16, 16, kDitherShader, [&] {
        bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_resolution"}), 16, 16});
        bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_luma"}), 1});
        bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_type"}), 7});
        bi::shader_set_uniform_f({bi::shader_get_uniform({kDitherShader, "u_scale"}), 2});
    });
    int whites = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Colour& p = got[size_t(y * 16 + x)];
            // Clearing the lowest bit of x and y finds the block's top-left pixel: (5, 3) is
            // compared with (4, 2).
            EXPECT_EQ(p.r, got[size_t((y & ~1) * 16 + (x & ~1))].r) << x << "," << y;
            whites += p.r == 255;
        }
    // 16 pixels in cells of two make 8 x 8 cells, one whole pattern. Half grey lights 32 cells of
    // 4 pixels each, so 128.
    EXPECT_EQ(whites, 128);
    bi::sprite_delete(sprite);
}

// Each texel is read from a place moved by (distortion red and green - 0.5) x 2 x strength: a
// distortion of 0.5 moves nothing, one of red 1 reads strength to the right; show_result 0 keeps
// the picture.
TEST_F(GradingPixels, TheHazeMovesByItsDistortion) {
    // Four different colours, so a shift by one pixel changes every pixel compared.
    const std::vector<uint32_t> stripes = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 0)};
    const Value picture = SpriteOf(4, 1, stripes);
    struct Case {
        const char* what;
        uint32_t distortion;
        double show;
        int shift;  // pixels the picture moves to the left
    };
    // For red 1 the move is (1 - 0.5) x 2 x 0.25 = 0.25 of the picture's width, one pixel of four.
    // A channel of 128 is 0.502 and moves about 0.001 of the size, too little to reach another
    // texel.
    const Case cases[] = {{"still", Rgba(128, 128, 0), 1, 0}, {"red 1", Rgba(255, 128, 0), 1, 1},
                          {"not shown", Rgba(255, 128, 0), 0, 0}};
    for (const Case& c : cases) {
        // All four texels are alike, so wherever the shader samples this sprite it reads the same
        // distortion.
        const Value distortion = SpriteOf(2, 2, std::vector<uint32_t>(4, c.distortion));
        const Value stage = bi::shader_get_sampler_index({kHazeShader, "distort_tex"});
        const std::vector<Colour> got = Through(picture, 4, 1, kHazeShader, [&] {
            // Without filtering, a distortion texel is read as it stands. The stage comes from the
            // shader's own sampler lookup, and the texture must be bound before the draw.
            bi::gpu_set_tex_filter_ext({stage, false});
            bi::texture_set_stage({stage, bi::sprite_get_texture({distortion, 0})});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kHazeShader, "time"}), 0.25});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kHazeShader, "size"}), 2});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kHazeShader, "strength"}), 0.25});
            bi::shader_set_uniform_f({bi::shader_get_uniform({kHazeShader, "show_result"}), c.show});
        });
        // Stops where the source pixel would lie past the right edge: with a shift of 1, only
        // pixels 0 to 2 are compared, with stripes 1 to 3.
        for (int x = 0; x + c.shift < 4; ++x) {
            const Colour want = ColourOf(double(stripes[size_t(x + c.shift)]));
            EXPECT_EQ(got[size_t(x)].r, want.r) << c.what << " pixel " << x;
            EXPECT_EQ(got[size_t(x)].g, want.g) << c.what << " pixel " << x;
            EXPECT_EQ(got[size_t(x)].b, want.b) << c.what << " pixel " << x;
        }
        bi::sprite_delete(distortion);
    }
    bi::sprite_delete(picture);
}

}  // namespace
