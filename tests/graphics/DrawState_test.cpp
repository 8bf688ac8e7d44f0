// The draw state: colour and alpha words, circle precision and the corner colours of quads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Graphics_DrawState.h"

namespace {

// The draw state is global to the process, so the fixture calls Draw_PrepareStatics before and
// after each test. A precision, alpha or corner flag set here then can't leak into another test.
class DrawStateTest : public ::testing::Test {
protected:
    void SetUp() override { Draw_PrepareStatics(); }
    void TearDown() override { Draw_PrepareStatics(); }
};

// Requests are clamped to 4..64 and rounded down to a multiple of four: 63 becomes 60, 1000
// becomes 64 and -10 becomes 4.
TEST_F(DrawStateTest, CirclePrecisionIsAMultipleOfFourFrom4To64) {
    const struct {
        int32_t asked, kept;
    } cases[] = {{3, 4}, {5, 4}, {7, 4}, {63, 60}, {65, 64}, {1000, 64}, {-10, 4}, {24, 24}};
    for (const auto& c : cases) {
        Draw_SetCirclePrecision(c.asked);
        EXPECT_EQ(Draw_GetCirclePrecision(), c.kept) << c.asked;
        const DrawState& s = Draw_State();
        EXPECT_NEAR(s.cosTable[c.kept], 1.0f, 1e-5f) << c.asked;  // the last entry closes the circle
        // A quarter of the way round the sine is 1. That entry exists because the precision
        // divides by four.
        EXPECT_NEAR(s.sinTable[c.kept / 4], 1.0f, 1e-5f) << c.asked;
    }
}

// Alpha is clamped to 0..1, multiplied by 255 and cut, not rounded: 0.999 gives 254.7 and is
// stored as 254. NaN is stored as 0.
TEST_F(DrawStateTest, AlphaIsTruncatedAndColoursKeepTheirLow24Bits) {
    const struct {
        float alpha;
        int32_t stored;
    } alphas[] = {{1.5f, 255}, {0.999f, 254}, {-2.0f, 0}, {0.5f, 127}, {NAN, 0}};
    for (const auto& a : alphas) {
        Draw_SetAlpha(a.alpha);
        EXPECT_EQ(Draw_State().alpha, a.stored) << a.alpha;
        EXPECT_FLOAT_EQ(Draw_GetAlpha(), float(a.stored) / 255.0f);
        EXPECT_EQ(Draw_GetColour() >> 24, uint32_t(a.stored));
    }
    Draw_SetAlpha(0.5f);
    // The top byte 0x12 is dropped and the current alpha, 127 or 0x7F, takes its place.
    Draw_SetColour(0x12345678u);
    EXPECT_EQ(Draw_GetColour(), 0x7F345678u);
    // Colour_MakeRGB doesn't mask its channels: 300 is 0x12C, so the low byte holds 44 and the
    // extra bit lands in green.
    EXPECT_EQ(Colour_MakeRGB(300, 0, 0), 300u);
    EXPECT_EQ(Colour_MakeRGB(300, 0, 0) & 0xFF, 44u);
}

// With cornerId on, the corner number replaces the lowest bits of two bytes: its bit 0 goes to bit
// 0 of the word and its bit 1 to bit 16. For 0x123457 both are cleared first, giving 0x123456, and
// corner 2 then gives 0x133456.
TEST_F(DrawStateTest, QuadColoursCarryAlphaAndOptionallyTheCornerNumber) {
    struct Case {
        uint32_t colour;
        float alpha;
        bool corners;
        uint32_t want[4];
    };
    const Case cases[] = {
        {0xFFFFFF, 0.5f, false, {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}},
        {0xFFFFFF, 0.5f, true, {0x7FFEFFFE, 0x7FFEFFFF, 0x7FFFFFFE, 0x7FFFFFFF}},
        {0x000000, 2.0f, false, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {0xFF123456, 1.0f, false, {0xFF123456, 0xFF123456, 0xFF123456, 0xFF123456}},
        {0x123457, -1.0f, true, {0x00123456, 0x00123457, 0x00133456, 0x00133457}},
    };
    for (const Case& c : cases) {
        Draw_State().cornerId = c.corners;
        const uint32_t* got = Draw_QuadColours(c.colour, c.alpha);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.want[i]) << std::hex << c.colour << " corner " << i;
    }
    // White is cached: an alpha within 0.0001 of the last keeps the earlier words.
    Draw_State().cornerId = false;
    Draw_QuadColours(0xFFFFFF, 0.5f);
    EXPECT_EQ(Draw_QuadColours(0xFFFFFF, 0.50005f)[0], 0x7FFFFFFFu);
    // 0.6 is outside the tolerance, so the words are built anew: 0.6 * 255 is 153, or 0x99.
    EXPECT_EQ(Draw_QuadColours(0xFFFFFF, 0.6f)[0], 0x99FFFFFFu);
}

}  // namespace
