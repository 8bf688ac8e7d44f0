/*
 * Checks how values become text and how characters and codes turn into each other, calling the
 * built-ins by name and comparing their results. The cases for string cover single values first
 * and placeholders after, and string_ext takes its placeholder values from an array. Number
 * formatting and character codes are tried at the edges of their ranges, where field widths,
 * rounding or the encoded length change.
 */
#include "BuiltinCalls.h"

#include <cmath>
#include <limits>

namespace {

class TextTest : public BuiltinTest {};

}  // namespace

TEST_F(TextTest, StringOfOneValue) {
    // Whole numbers print without decimals and other numbers with two, so 2.5 gives "2.50", and
    // -0.004 rounds to zero but keeps its sign. 1e20 is whole as well, but it is larger than a
    // 64-bit integer can hold and prints with decimals.
    const struct {
        Val value;
        const char* text;
    } cases[] = {
        {Num(5), "5"},         {Num(5.0), "5"},     {Num(2.5), "2.50"},  {Num(-0.004), "-0.00"},
        {Num(1e20), "100000000000000000000.00"},    {Num(-12), "-12"},   {Bool(true), "1"},
        {I32(-7), "-7"},       {I64(1) , "1"},      {Undef(), "undefined"},
        {Num(std::numeric_limits<double>::infinity()), "inf"},
        {Num(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Str("as is"), "as is"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(Call("string", {c.value})), c.text) << c.text;
    // A first argument that is not a string ignores the others.
    EXPECT_EQ(Text(Call("string", {Num(3), Str("x")})), "3");
    Val one = Num(1), b = Str("b");
    TestArray array({&one.v, &b.v});
    // A string inside an array is printed in quotes, while one passed by itself comes back bare.
    EXPECT_EQ(Text(Call("string", {array.Value()})), "[ 1,\"b\" ]");
    EXPECT_EQ(Call("string").v.kind, KIND_UNDEFINED);
}

TEST_F(TextTest, Placeholders) {
    // Only braces around a plain index that has an argument are replaced. A leading zero, a stray
    // letter, a missing closing brace or an index without an argument leaves the text as written.
    // In "{{0}}" the inner pair is replaced and the outer braces stay.
    const struct {
        const char* format;
        std::vector<Val> args;
        const char* text;
    } cases[] = {
        {"{1} {0} {1}", {Str("a"), Str("b")}, "b a b"},
        {"{2}", {Str("a")}, "{2}"},
        {"{0}", {}, "{0}"},
        {"x", {Num(1)}, "x"},
        {"{0}{0}", {Str("{0}")}, "{0}{0}"},  // inserted text is not scanned again
        {"{00} {0x} {0", {Str("a")}, "{00} {0x} {0"},
        {"\xE2\x82\xAC{0}\xE2\x82\xAC", {Num(2.5)}, "\xE2\x82\xAC" "2.50\xE2\x82\xAC"},
        {"{{0}}", {Str("a")}, "{a}"},
        {"", {Str("a")}, ""},
    };
    for (const auto& c : cases) {
        std::vector<Val> args{Str(c.format)};
        for (const Val& a : c.args) args.push_back(a);
        EXPECT_EQ(Text(Call("string", args)), c.text) << c.format;
    }
    // Eleven arguments: {10} is one placeholder, not {1} and a zero.
    std::vector<Val> many{Str("{10}|{1}")};
    // Index 10 holds 100 and index 1 holds 10, which gives "100|10".
    for (int i = 0; i < 11; ++i) many.push_back(Num(i * 10));
    EXPECT_EQ(Text(Call("string", many)), "100|10");
    // Indices stop at 999: past that a brace text stays as written.
    std::vector<Val> lots{Str("{999}{1000}")};
    // With 1001 values index 1000 does exist, so {1000} stays because of the limit and not for
    // want of an argument.
    for (int i = 0; i < 1001; ++i) lots.push_back(Num(i));
    EXPECT_EQ(Text(Call("string", lots)), "999{1000}");
}

TEST_F(TextTest, StringExt) {
    Val one = Num(1), b = Str("b");
    TestArray array({&one.v, &b.v});
    EXPECT_EQ(Text(Call("string_ext", {Str("{0}-{1}"), array.Value()})), "1-b");
    TestArray empty;
    EXPECT_EQ(Text(Call("string_ext", {Str("{0}"), empty.Value()})), "{0}");
    // Unlike string, which simply prints a number given first, string_ext refuses a format that is
    // not a string.
    EXPECT_EQ(ReportOfCall("string_ext", {Num(1), array.Value()}), "string_ext :: argument 0 is not a string");
    EXPECT_EQ(ReportOfCall("string_ext", {Str("{0}"), Num(1)}), "string_ext :: argument 1 is not an array");
}

TEST_F(TextTest, StringFormat) {
    // The second number is the width of the whole part only: 3.14159 with 5 and 2 gives four
    // spaces, "3" and then ".14". Negative widths and decimals act as 0. Exact ties go to the even
    // digit, so 0.125 becomes "0.12" and -2.5 becomes "-2".
    const struct {
        double value, total, decimals;
        const char* text;
    } cases[] = {
        {3.14159, 5, 2, "    3.14"}, {3, 3, 1, "  3.0"}, {7.25, 0, 0, "7"}, {-2.5, -4, -1, "-2"},
        {0.125, 1, 2, "0.12"},       {1e300, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        std::string text = Text(Call("string_format", {Num(c.value), Num(c.total), Num(c.decimals)}));
        if (c.text) EXPECT_EQ(text, c.text) << c.value;
        else EXPECT_EQ(text.size(), 301u) << "digits past the old 255-byte area are kept";
    }
    Val s = Str("kept");
    Val result = Call("string_format", {s, Num(10), Num(2)});
    // A string given as the value passes through as it is, with the width and decimals ignored.
    EXPECT_EQ(result.v.str, s.v.str);
    // Huge fields stop at the limit instead of writing past their space.
    std::string wide = Text(Call("string_format", {Num(1), Num(2000000000), Num(2000000000)}));
    EXPECT_EQ(wide.size(), static_cast<size_t>(kStringFormatLimit));
}

TEST_F(TextTest, CharactersAndCodes) {
    EXPECT_EQ(Text(Call("chr", {Num(0x20AC)})), "\xE2\x82\xAC");
    EXPECT_EQ(Number(Call("ord", {Str("\xE2\x82\xAC")})), 8364);
    EXPECT_EQ(Text(Call("chr", {Num(0)})), "");
    EXPECT_EQ(Text(Call("chr", {Num(0x1F600)})), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Number(Call("ord", {Str("")})), 0);
    EXPECT_EQ(Number(Call("ord", {Num(42)})), '4');
    EXPECT_EQ(Text(Call("ansi_char", {Num(65)})), "A");
    // Only the low byte counts: 322 modulo 256 is 66, the letter B.
    EXPECT_EQ(Text(Call("ansi_char", {Num(256 + 66)})), "B");
    EXPECT_EQ(Text(Call("ansi_char", {Num(0)})), "");
    // The first or last codes of each encoded length: 0x7FF still fits two bytes, 0x800 needs
    // three and 0x10000 four. 0x1FFFFF fills all 21 bits of the four-byte form, which is beyond
    // the last Unicode code point.
    for (uint32_t code : {0x41u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x1FFFFFu}) {
        Val c = Call("chr", {Num(code)});
        EXPECT_EQ(Number(Call("ord", {c})), code) << code;
    }
}
