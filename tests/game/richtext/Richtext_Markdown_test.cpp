// The rich-text library's markdown: the styles a game stores (every refusal, the unchecked store,
// the struct kept by reference) and the formatter's conversions, over the game's own data file.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>

namespace markdown_test {

using richtext_test::ErrorOf;
using richtext_test::Text;

txl::Builtin kStructSet{"variable_struct_set"}, kArrayCreate{"array_create"}, kAssetGetIndex{"asset_get_index"},
    kSpriteGetName{"sprite_get_name"};

// Builds the struct by reference: each set goes through the same handle that is returned. Calls
// nest, so a style inside a styles struct fits in one expression.
Value Struct(std::initializer_list<std::pair<const char*, Value>> members) {
    Value made = rt::NewStruct();
    for (const auto& [name, value] : members) kStructSet({made, name, value});
    return made;
}

// GoogleTest makes a new fixture for each test, so each test boots its own GameWorld. A fatal
// failure in SetUp keeps the test body from running.
class RichtextMarkdown : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Boot()) << world.Log(); }
    // An undefined result becomes the text "<undefined>", so a table row can expect it like any
    // other output, as the lone trailing backslash does.
    std::string Format(const std::string& text) {
        Value out = scr::zuduraze_markdown_format(text.c_str());
        return out.IsUndefined() ? "<undefined>" : Text(out);
    }
    GameWorld world;
};

TEST_F(RichtextMarkdown, EachBadStructGivesItsMessage) {
    // Serves only the accepted structs at the end, where the same sprite is given once by index
    // and once by name.
    const Value sprite = kAssetGetIndex("spr_demo_block");
    struct Case {
        Value styles;
        std::string message;
    };
    // Each row breaks one check. Rows with a nested struct get past the root checks first, so
    // their messages also name the style, such as (style="body").
    const Case cases[] = {
        {7, "Input was not a struct (datatype=number)"},
        {Struct({{"title", rt::NewStruct()}}), "Root struct name \"title\" not permitted"},
        {Struct({{"bullet_sprite", 99999}}), "<bullet_sprite> sprite99999 does not exist"},
        {Struct({{"bullet_sprite", kArrayCreate(1)}}),
         "<bullet_sprite> is the wrong datatype. It must be a sprite index or the name of a sprite (datatype=array)"},
        {Struct({{"bullet_sprite", "fnt_demo"}}), "<bullet_sprite> sprite \"fnt_demo\" is not a sprite"},
        {Struct({{"quote", 3}}), "Child struct <quote> must be a struct (datatype=number)"},
        {Struct({{"body", Struct({{"font", 4}})}}),
         "Child struct property \"font\" must be the name of a font as a string (datatype=number, style=\"body\")"},
        {Struct({{"link", Struct({{"font", "no_font"}})}}), "\"font\" property \"no_font\" is not a font (style=\"link\")"},
        {Struct({{"header1", Struct({{"scale", "big"}})}}),
         "Child struct property \"scale\" must be a number (datatype=string, style=\"header1\")"},
        {Struct({{"bold", Struct({{"bold", 1}})}}),
         "Child struct property \"bold\" must be <true> or <false> (datatype=number, style=\"bold\")"},
        {Struct({{"quote", Struct({{"suffix", 2}})}}),
         "Child struct property \"suffix\" must be a string (datatype=number, style=\"quote\")"},
        {Struct({{"italic", Struct({{"colour", 2}})}}), "Child struct property <colour> not permitted (style=italic)"},
    };
    // The steps of a round depend on their order: the refused store, the proof that the defaults
    // survived it, the unchecked store of the same struct, then the reset.
    for (const Case& c : cases) {
        const std::string error = ErrorOf([&] { scr::zuduraze_markdown_set_styles(c.styles); });
        // The message is searched for between the library's heading and a line break, so a longer
        // or cut message does not pass.
        EXPECT_NE(error.find("Zuduraze:\n" + c.message + "\n"), std::string::npos) << c.message << "\ngot: " << error;
        // Refused styles are not stored: the defaults still apply.
        EXPECT_EQ(Format("**b**"), "[b]b");
        // Skipping the checks stores anything.
        EXPECT_TRUE(ErrorOf([&] { EXPECT_TRUE(scr::zuduraze_markdown_set_styles({c.styles, true}).Truthy()); }).empty());
        // An empty struct brings the defaults back. Without it the struct just stored unchecked
        // would still be in force at the next row's "**b**" check.
        scr::zuduraze_markdown_set_styles(rt::NewStruct());
    }
    // Good values pass, a sprite by index or by name and styles left undefined included.
    for (const Value& good : {Struct({{"bullet_sprite", sprite}, {"body", Value()},
                                      {"header1", Struct({{"scale", 2}, {"bold", true}, {"font", "fnt_demo"}})}}),
                              Struct({{"bullet_sprite", "spr_demo_block"}, {"quote", Struct({{"prefix", "> "}})}})})
        EXPECT_TRUE(scr::zuduraze_markdown_set_styles(good).Truthy());
}

TEST_F(RichtextMarkdown, StoredStylesReplaceWholeDefaultsAndAreReadByReference) {
    // Kept in a variable of its own because the test changes it later, after it has been stored
    // inside the outer struct.
    const Value header = Struct({{"scale", 2}});
    const Value styles = Struct({{"header1", header}, {"quote", Value()}});
    ASSERT_TRUE(scr::zuduraze_markdown_set_styles(styles).Truthy());
    // The default for this header is [scale,1.60][bi]. Only the scale was stored, and [bi] is gone
    // from the output: a stored style is not merged with its default.
    EXPECT_EQ(Format("# T\nx"), "[scale,2]T\n[/scale]x");
    // A style left undefined falls back to its default.
    EXPECT_EQ(Format("> q"), "[scale,0.90][d#15198183][i]  [indent]q");
    // The library keeps the struct itself: a later change shows in the next call.
    kStructSet({header, "font", "fnt_demo"});
    // The suffix lands after the heading's line break, before the closing tags. The font tag comes
    // out ahead of the scale although it was set later, so the order of the tags is not the order
    // in which members were added.
    kStructSet({header, "suffix", "!"});
    EXPECT_EQ(Format("# T\nx"), "[fnt_demo][scale,2]T\n![/font][/scale]x");
    // A stored bullet sprite, by index, is written by its name.
    const Value sprite = kAssetGetIndex("spr_demo_block");
    // The member is new to the struct and set_styles is not called again, so the formatter has to
    // look it up in the stored struct at each call.
    kStructSet({styles, "bullet_sprite", sprite});
    EXPECT_EQ(Format("- a"), "[" + Text(kSpriteGetName(sprite)) + "] [indent]a");
    kStructSet({styles, "bullet_sprite", "spr_demo_ground"});
    EXPECT_EQ(Format("* a"), "[spr_demo_ground] [indent]a");
}

// The expected texts share one rule: a closing tag is written only when more text follows.
// "**bold** text" ends the style before the space, yet the space is copied first and [/b] comes
// just before "text"; in "***x***" nothing follows, so [bi] stays open.
TEST_F(RichtextMarkdown, ConvertsTheDialect) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Near misses matter as much as matches: an underscore inside a word stays while a star there
    // opens a style, "#bad" lacks its space, and eight # signs get the style of three. A backslash
    // before a line break keeps the list item open, so the "- " after it stays plain text.
    const Case cases[] = {
        {"hello", "hello"},
        {"**bold** text", "[b]bold [/b]text"},
        {"a*b*c", "a[i]b[/i]c"},
        {"snake_case_name", "snake_case_name"},
        {"_x_ y", "[i]x [/i]y"},
        {"***x***", "[bi]x"},
        {"# Title\nbody", "[scale,1.60][bi]Title\n[/scale][/bi]body"},
        {"## a\nb", "[scale,1.40][b]a\n[/scale][/b]b"},
        {"### a\nb", "[scale,1.20][i]a\n[/scale][/i]b"},
        {"#bad", "#bad"},
        {"#", "#"},
        {"######## x", "[scale,1.20][i]x"},
        {"# \nabc", "\n[scale,1.60][bi]abc"},
        {"# H\n2024 was", "[scale,1.60][bi]H\n[/scale][/bi]2024 was"},
        {"> quote\nnext", "[scale,0.90][d#15198183][i]  [indent]quote[/indent]\n[/scale][/color][/i]next"},
        {"> a\n> b\nc", "[scale,0.90][d#15198183][i]  [indent]a[/indent]\n[indent]  b[/indent]\n[/scale][/color][/i]c"},
        {"- item\n- two", "- [indent]item[/indent]\n- [indent]two"},
        {"  - item", "  - [indent]item"},
        {"1. one\n2) two", "1. [indent]one[/indent]\n2) [indent]two"},
        {"1.5 apples", "1.5[indent] apples"},
        {"1.", "1."},
        {"1.x", "1.x[indent]"},
        {"[text](name) after", "[region,name][d#16752607][b]text[/region] [/color][/b]after"},
        {"[x](y", "[region,y][d#16752607][b]x[/region]"},
        {"[x]y](z) w", "[region,z][d#16752607][b]x]y[/region] [/color][/b]w"},
        {"**[a](b) c**", "[region,b][d#16752607][b]a[/region] [/color][/b]c"},
        {"![alt](img)", "[region,img][d#16752607][b]alt[/region]"},
        {"[](x) y", "[region,x][/region] y"},
        {"[a]\n(b)", "[a]\n(b)"},
        {"[a] (b)", "[a] (b)"},
        {"> [a](b)\nz",
         "[scale,0.90][d#15198183][i]  [indent][region,b][/scale][d#16752607][b]a[/region][/indent]\n[/color][/b]z"},
        {"- a\\\n- b", "- [indent]a\n- b"},
        {"esc \\*x\\*", "esc *x*"},
        {"trailing\\", "<undefined>"},
        {"abc\n_x_ y", "abc\n[i]x [/i]y"},
        {"**x\n> q", "[b]x\n[scale,0.90][d#15198183][i]  [indent]q"},
        {"caf\xC3\xA9 *\xC3\xA9*", "caf\xC3\xA9 [i]\xC3\xA9"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.in), c.out) << "input: " << c.in;
}

// Long texts full of markers convert in one pass: an unmatched "[" on every byte, or a marker
// every other byte, still give their exact output.
TEST_F(RichtextMarkdown, LongTextsOfMarkersConvert) {
    // 65,536 bytes. If each "[" searched to the end of the text for its partner, the first check
    // alone would take about two billion steps.
    const size_t n = 1 << 16;
    EXPECT_EQ(Format(std::string(n, '[')), std::string(n, '['));
    std::string stars, plain;
    // 8,192 rounds of two bytes each. Even rounds open the italics and odd rounds close them; the
    // last round, 8,191, is odd, so the text ends with the style closed.
    for (size_t i = 0; i < n / 8; ++i) {
        stars += "*a";
        plain += i % 2 == 0 ? "[i]a" : "[/i]a";
    }
    EXPECT_EQ(Format(stars), plain);
    std::string links, regions;
    // The link end's change back to body is still pending at the next link, which takes it back.
    for (size_t i = 0; i < n / 16; ++i) {
        // 4,096 links, each followed by a space only, so no body text ever forces the colour and
        // bold tags to be closed.
        links += "[a](b) ";
        // Only the first link opens the colour and bold; the later ones need just their region
        // tags.
        regions += i == 0 ? "[region,b][d#16752607][b]a[/region] " : "[region,b]a[/region] ";
    }
    EXPECT_EQ(Format(links), regions);
}

}  // namespace markdown_test
