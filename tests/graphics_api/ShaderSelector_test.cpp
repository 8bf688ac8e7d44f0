// A pixel shader's selector: which uniforms read only as a whole number pick what the shader does,
// the text with a value written in for them, and the value read from the constant buffer's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DirectX11/ShaderSelector.h"

namespace {

// Holds one uniform of each sort: u_type is read just once, inside int(round()), u_levels goes
// through floor(), and u_resolution is a vec2.
constexpr const char* kDither =
    "layout(std140, binding = 14) uniform PsGlobals {\n"
    "    vec2 u_resolution;\n    float u_levels;\n    float u_type;\n};\n"
    "void main() {\n"
    "    if (int(round(u_type)) != 7) { o_colour = v_colour; return; }\n"
    "    o_colour = vec4(floor(u_levels) * 0.5);\n"
    "}\n";
// An int uniform needs no int(round()) around it. It is compared twice, once with a negative
// number and with uneven spaces, which the specialised text must keep.
constexpr const char* kBlendModes =
    "layout(std140, binding = 14) uniform PsGlobals { int u_BlendMode; };\n"
    "vec3 Blend(vec3 s, vec3 d) {\n"
    "    if (u_BlendMode == 12) return s + d - s * d;\n"
    "    if (u_BlendMode  !=  -3) return s * d;\n"
    "    return s;\n"
    "}\n";

// Selecting is refused in doubt. A float must be read through int(round()) exactly, so int() alone
// or xint(round()) does not count, and an int must be compared with a plain signed number, so
// neither another variable nor 2u will do.
TEST(ShaderSelector, OnlyUniformsReadSolelyAsWholeNumbersSelect) {
    struct Case {
        const char* code;
        const char* name;
        bool selects, isFloat;
    };
    const Case cases[] = {
        {kDither, "u_type", true, true},
        {kBlendModes, "u_BlendMode", true, false},
        {kDither, "u_levels", false, false},      // read as floor(), a number of its own
        {kDither, "u_resolution", false, false},  // not a scalar
        {kDither, "u_missing", false, false},
        {kDither, "u_typ", false, false},  // a part of a name is no mention
        {"uniform B { float u_type; };\nvoid main() { o = vec4(u_type); }\n", "u_type", false, false},
        {"uniform B { float u_type; };\nvoid main() { if (int(u_type) == 1) o = v; }\n", "u_type", false, false},
        {"uniform B { float u_type; };\nvoid main() { if (xint(round(u_type)) == 1) o = v; }\n", "u_type", false, false},
        {"uniform B { int mode; };\nvoid main() { o = vec4(mode); }\n", "mode", false, false},
        {"uniform B { int mode; };\nvoid main() { if (mode == count) o = v; }\n", "mode", false, false},
        {"uniform B { int mode; };\nvoid main() { if (mode == 2u) o = v; }\n", "mode", false, false},
        {"uniform B { int mode; };\n", "mode", false, false},  // declared, never read
        // A local of the same name, or a mention in a comment, leaves the uniform alone.
        {"uniform B { int mode; };\nvoid f() { int mode; if (mode == 1) o = v; }\n", "mode", false, false},
        {"uniform B { int mode; }; // mode 1: red\nvoid main() { if (mode == 1) o = v; }\n", "mode", false, false},
        {"uniform B { vec4 mode; };\nvoid main() { if (mode == 1) o = v; }\n", "mode", false, false},
    };
    for (const Case& c : cases) {
        const auto s = ShaderSelector_Of(c.code, c.name);
        ASSERT_EQ(s.has_value(), c.selects) << c.name << " in\n" << c.code;
        if (s) {
            EXPECT_EQ(s->name, c.name);
            EXPECT_EQ(s->isFloat, c.isFloat) << c.name;
        }
    }
}

// The value goes in with parentheses around it, so a negative one stays a single operand. For a
// float the whole of int(round(u_type)) is replaced, not the name alone, which is why no "round("
// may remain.
TEST(ShaderSelector, TheValueIsWrittenInForEachRead) {
    const std::string dither = ShaderSelector_Specialise(kDither, *ShaderSelector_Of(kDither, "u_type"), 5);
    EXPECT_NE(dither.find("    float u_type;\n"), std::string::npos);  // the block keeps its layout
    EXPECT_NE(dither.find("if ((5) != 7) {"), std::string::npos);
    EXPECT_EQ(dither.find("round("), std::string::npos);
    const std::string blend = ShaderSelector_Specialise(kBlendModes, *ShaderSelector_Of(kBlendModes, "u_BlendMode"), -3);
    EXPECT_NE(blend.find("uniform PsGlobals { int u_BlendMode; };"), std::string::npos);
    EXPECT_NE(blend.find("if ((-3) == 12)"), std::string::npos);
    EXPECT_NE(blend.find("if ((-3)  !=  -3)"), std::string::npos);
    // Each of the two reads shrinks from the 11 characters of u_BlendMode to the 4 of "(-3)", so
    // the text is 14 shorter. Any other change, such as to the declaration or the spaces, would
    // show in the size.
    EXPECT_EQ(blend.size(), std::string(kBlendModes).size() - 2 * (std::strlen("u_BlendMode") - 4));
}

TEST(ShaderSelector, AFloatSelectsOnlyWithAWholeNumber) {
    const ShaderSelector asFloat{"u_type", true}, asInt{"mode", false};
    struct Case {
        float value;
        bool whole;
    };
    // 7.000001f is a float just above 7 and must not be rounded to it. 3.0e9f is whole but beyond
    // the 2147483647 an int32_t can hold. NaN and infinity have no whole value.
    for (const Case c : {Case{5.0f, true}, {-2.0f, true}, {0.0f, true}, {16777216.0f, true}, {4.5f, false},
                         {7.000001f, false}, {3.0e9f, false}, {__builtin_nanf(""), false}, {__builtin_inff(), false}}) {
        uint8_t bytes[4];
        std::memcpy(bytes, &c.value, 4);
        const auto v = ShaderSelector_Value(asFloat, bytes);
        ASSERT_EQ(v.has_value(), c.whole) << c.value;
        // The cast is reached just for values that were accepted, as converting one out of range
        // or NaN to int32_t is undefined.
        if (v) EXPECT_EQ(*v, static_cast<int32_t>(c.value));
    }
    // An int selector takes the four bytes as they are. Read as a float, the bytes of -12 would be
    // a NaN and give no value.
    const int32_t mode = -12;
    uint8_t bytes[4];
    std::memcpy(bytes, &mode, 4);
    EXPECT_EQ(ShaderSelector_Value(asInt, bytes), -12);
}

}  // namespace
