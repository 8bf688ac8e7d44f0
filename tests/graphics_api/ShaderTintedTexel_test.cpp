// Which script shader texts draw what the built-in textured shaders draw (the quad placed by the
// engine's matrices, each pixel the texel times the vertex colour), read from the game's own
// shaders, their selected forms and texts that differ from them in one thing that matters.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "DirectX11/ShaderSelector.h"
#include "DirectX11/ShaderTintedTexel.h"

namespace {

// A file that cannot be opened gives an empty string and no error, so the tests below assert that
// their base text is not empty before they build cases from it.
std::string Asset(const char* name) {
    std::ifstream in(std::string(TOLVANE_SHADER_ASSETS) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with `from` replaced by `to` (which must be there).
std::string Changed(std::string text, const std::string& from, const std::string& to) {
    // Replaces the first match and no other. A missing fragment fails the test by name, since a
    // case built from the unchanged text would otherwise test nothing new; the text is still
    // returned and the other cases run.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The dither filter with its type written in, as a draw takes it.
std::string DitherOfType(int32_t type) {
    // With type 5 the test in the shader becomes (5) != 7, true for each pixel, so the early
    // return is taken. With 7 it is false and the dithering itself runs. If no selector is found,
    // the failure is recorded and the whole text returned.
    const std::string code = Asset("dither.fsh");
    const auto selector = ShaderSelector_Of(code, "u_type");
    EXPECT_TRUE(selector.has_value());
    return selector ? ShaderSelector_Specialise(code, *selector, type) : code;
}

// A text and what the recogniser should say of it.
struct TextCase {
    // Printed when the case fails, as the code itself is not.
    const char* name;
    std::string code;
    bool recognised;
};

// Takes the recogniser as a plain function pointer, so the pixel and vertex tests share one loop.
// EXPECT lets the remaining cases run after a failure.
void ExpectEach(const std::vector<TextCase>& cases, bool (*recognises)(std::string_view)) {
    for (const TextCase& c : cases) EXPECT_EQ(recognises(c.code), c.recognised) << c.name;
}

TEST(ShaderTintedTexel, PixelStagesThatDrawTheTintedTexel) {
    const std::string copy = Asset("plain_copy.fsh");
    ASSERT_FALSE(copy.empty());
    ExpectEach({
        {"the plain copy", copy, true},
        {"the dither off (type 5)", DitherOfType(5), true},
        {"the dither off (type -1)", DitherOfType(-1), true},
        {"the dither on (type 7)", DitherOfType(7), false},
        {"the whole dither, its type unknown", Asset("dither.fsh"), false},
        {"the blend modes", Asset("blend_modes.fsh"), false},
        {"a grade", Asset("grading.fsh"), false},
        {"the copy untinted", Changed(copy, "v_colour * texture", "texture"), false},
        {"the copy of another sampler", Changed(copy, "texture(tx_BaseTexture", "texture(tx_Other"), false},
        {"the copy at other coordinates", Changed(copy, "v_uv);", "v_uv * 0.5);"), false},
        {"the colour and coordinates at swapped locations",
         Changed(Changed(copy, "location = 0) in vec4", "location = 9) in vec4"), "location = 1) in vec2", "location = 0) in vec2"),
         false},
        {"the copy and more after it", Changed(copy, "v_uv); }", "v_uv); o_colour.a = 1.0; }"), false},
        {"the copy in a comment only", "// void main() { o_colour = v_colour * texture(tx_BaseTexture, v_uv); }\n" +
                                           Changed(copy, "v_colour * texture(tx_BaseTexture, v_uv)", "vec4(1.0)"),
         false},
        {"a macro giving the tint another meaning", Changed(copy, "#version 450 core", "#version 450 core\n#define v_colour vec4(1.0)"), false},
        {"the copy spaced and commented otherwise",
         Changed(copy, "o_colour = v_colour * texture(tx_BaseTexture, v_uv);",
                 "o_colour/* the tint */=\tv_colour\r\n*/**/texture( tx_BaseTexture ,v_uv ) ; // the texel\n"),
         true},
        {"the copy ending in a line comment", copy + "\n// end", true},
        {"the copy ending in an open block comment", copy + "\n/* end", false},
        {"the copy with a directive ending the text", copy + "\n#", false},
        {"the copy with the version's directive again", copy + "\n#version 450 core\n", true},
        {"the dither's early return not taken",
         Changed(DitherOfType(5), "if ((5) != 7)", "if ((5) == 7)"), false},
        {"the dither's early return of another value",
         Changed(DitherOfType(5), "o_colour = v_colour * texel;", "o_colour = texel;"), false},
    }, ShaderText_DrawsTintedTexel);
}

// The position must be a row vector on the left of tx_Matrices[4], with the matrices declared
// row_major. Swapping the operands or dropping row_major each amounts to using the transposed
// matrix, which places the quad elsewhere, so both are refused although the rest of the text is
// the same.
TEST(ShaderTintedTexel, VertexStagesThatPlaceAsTheBuiltinOne) {
    const std::string sprite = Asset("effect_sprite.vsh");
    // Stops here if the file was not read; otherwise each changed case would fail over its missing
    // fragment and bury the cause.
    ASSERT_FALSE(sprite.empty());
    ExpectEach({
        {"the effect sprite", sprite, true},
        {"another matrix", Changed(sprite, "tx_Matrices[4]", "tx_Matrices[2]"), false},
        {"the matrix on the other side", Changed(sprite, "vec4(in_POSITION0, 1.0) * tx_Matrices[4]", "tx_Matrices[4] * vec4(in_POSITION0, 1.0)"),
         false},
        {"column-major matrices", Changed(sprite, "row_major, ", ""), false},
        {"a macro giving the matrix another meaning", Changed(sprite, "void main", "#define tx_Matrices u_Other\nvoid main"), false},
        {"the coordinates moved", Changed(sprite, "v_uv = in_TEXCOORD0;", "v_uv = in_TEXCOORD0 + 0.5;"), false},
        {"the colour at the coordinates' location", Changed(sprite, "location = 0) out vec4", "location = 1) out vec4"), false},
    }, ShaderText_PlacesAsBuiltin);
}

}  // namespace
