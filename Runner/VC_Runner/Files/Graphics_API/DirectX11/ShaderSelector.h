// A pixel shader's selector: a scalar uniform it reads only as a whole number that picks what it
// does (an int compared with whole numbers, or a float read as int(round(u))). The software
// rasteriser runs every side of a branch for every pixel, so a shader that picks one of several
// effects costs all of them; its text with the selector's value written in instead compiles to
// the picked one only, and computes the same pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ShaderSelector {
    std::string name;
    bool isFloat = false;  // read as int(round(name)); else an int compared directly
};

// The uniform `name` as a selector of the GLSL text: declared there once as an int or float, and
// every other mention of it a selector's read; none otherwise (a mention in a comment too).
std::optional<ShaderSelector> ShaderSelector_Of(std::string_view code, std::string_view name);

// The text with each read of the selector replaced by the value.
std::string ShaderSelector_Specialise(std::string_view code, const ShaderSelector& selector, int32_t value);

// The selector's whole-number value from its bytes in the constant buffer; none for a float that
// is not a whole number (round's half-way rule is the compiler's affair) or out of int range.
std::optional<int32_t> ShaderSelector_Value(const ShaderSelector& selector, const uint8_t* bytes);
