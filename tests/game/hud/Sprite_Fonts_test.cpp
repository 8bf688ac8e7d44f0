// The fonts the game draws its numbers and letters with, drawn as the game draws them: each glyph
// advances by about its own width (a digit's cell and 8 more set the goal's "17" as "1  7"), and
// the spaced titles' font (the level's name card) gives every letter one pitch that holds it (a
// proportional font at its mean pitch ran "Emerald" into "Brerald").
#include "Drawn_Pixels.h"
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSpacedTitleFont = 2;

class SpriteFonts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        controller = world.Create(0, 0, "obj_controller");
        for (int a = 0; a < 12; ++a) txl::Instance{controller}.alarm[a] = -1;  // no room changes
    }

    // The columns a character's ink spans when drawn alone in the font, and its advance.
    struct Glyph {
        int ink, advance;
    };
    static Glyph Measure(const Value& font, const std::string& ch) {
        bi::draw_set_font(font);
        bi::draw_set_halign(0);
        bi::draw_set_valign(0);
        const Value surface = drawn::Surface([&] { bi::draw_text_colour({16, 16, ch.c_str(), 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1}); });
        const std::vector<uint32_t> pixels = drawn::Pixels(surface, 0, 0, 64, 48);
        bi::surface_free(surface);
        int first = 64, last = -1;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if ((pixels[size_t(y * 64 + x)] >> 24) != 0) first = std::min(first, x), last = std::max(last, x);
        return {last < first ? 0 : last - first + 1, int(bi::string_width(ch.c_str()).Real())};
    }

    PixelGameWorld world;
    CInstance* controller = nullptr;
};

// Each sprite font the game draws text with, its characters and the separation it adds.
struct SpriteFont {
    const char* name;
    Value font;
    std::string characters;
    int separation;
};

TEST_F(SpriteFonts, EachGlyphAdvancesByItsOwnWidth) {
    CInstance* goal = world.Create(0, 0, "obj_score_goal");
    const txl::Instance tally{goal};
    std::string letters;
    for (char c = '!'; c <= '~'; ++c) letters += c;
    const SpriteFont fonts[] = {
        {"the small digits", G[v::fontnumb], "0123456789+-*/=.", 0},
        {"the gold digits", G[v::fontnumbgold], "0123456789", 0},
        {"the large digits", G[v::fontnumblarge], "0123456789", 0},
        {"the dialogue letters", G[v::fontdialog], letters, 0},
        {"the other message letters", G[v::fontmsg_alt], letters, 0},
        {"the goal's tally, frame 0", tally[v::font0], "0123456789", 1},
        {"the goal's tally, frame 1", tally[v::font1], "0123456789", 1},
        {"the goal's tally, frame 2", tally[v::font2], "0123456789", 1},
        {"the goal's tally, frame 3", tally[v::font3], "0123456789", 1},
    };
    for (const SpriteFont& f : fonts) {
        SCOPED_TRACE(f.name);
        for (char c : f.characters) {
            const Glyph g = Measure(f.font, std::string(1, c));
            ASSERT_GT(g.ink, 0) << "'" << c << "' draws nothing";
            EXPECT_GE(g.advance, g.ink) << "'" << c << "' runs into the next character";
            // A clear column or so on either side, as the glyph's cell gives it.
            EXPECT_LE(g.advance - g.ink, std::max(2, g.advance / 4) + f.separation)
                << "'" << c << "' stands " << g.advance - g.ink << " pixels from the next character";
        }
    }
}

// The spaced title sets each letter on one pitch, the text's width over its length: every letter
// of that font has one advance, and its ink fits inside it.
TEST_F(SpriteFonts, TheSpacedTitlesFontGivesEveryLetterOnePitch) {
    const std::string name = "Emerald Evergreens 1 Turquoise Tropics Demo";
    const int pitch = Measure(kSpacedTitleFont, "E").advance;
    for (char c : name) {
        if (c == ' ') continue;
        const Glyph g = Measure(kSpacedTitleFont, std::string(1, c));
        EXPECT_EQ(g.advance, pitch) << "'" << c << "'";
        EXPECT_LE(g.ink, pitch) << "'" << c << "' runs into its neighbours";
    }
}

}  // namespace
