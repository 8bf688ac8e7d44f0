// The colour built-ins reach the shared colour conversions: hue, saturation and value on the
// 0..255 scale, and merging rounded per channel with ties to even.
#include "BuiltinCalls.h"
#include "Function_Graphics.h"

namespace {

class ColourBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        Function_FreeTable();
        InitFunctions_Graphic();
    }
    void TearDown() override { Function_FreeTable(); }
};

TEST_F(ColourBuiltins, HsvAndMergeGoThroughTheColourConversions) {
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {"make_colour_hsv", {0, 255, 255}, 0x0000FF},
        {"make_color_hsv", {0, 0, 300}, 0xFFFFFF},  // value clamped to 255
        {"colour_get_hue", {0x00FF00}, 85},
        {"colour_get_saturation", {0x0000FF}, 255},
        {"color_get_value", {0x000080}, 128},
        {"merge_colour", {0x000000, 0x0000FF, 0.5}, 0x000080},  // 127.5 rounds to even
        {"merge_color", {0x0000FF, 0xFF0000, 1}, 0xFF0000},
    };
    for (const Case& c : cases) {
        std::vector<Val> args;
        for (double a : c.args) args.push_back(Num(a));
        EXPECT_DOUBLE_EQ(Number(Call(c.name, args)), c.expected) << c.name;
    }
}

}  // namespace
