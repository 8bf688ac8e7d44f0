// The old-style draw and measure calls on the game's own data: which element each uses, the
// element methods each applies from the draw state, what stays on the element for the next call,
// and the font each resolves. The element's drawing and measuring are stood in for by recording
// methods, so each test sees exactly what a call asked the element to do.
#include "GameWorld.h"
#include "Graphics_Text.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace richtext_api_draw_test {

using rt::Instance;
using richtext_test::ErrorOf;
using richtext_test::Text;

// Looked up by name at run time, so the tests can name a font and still pass draw_set_font the
// index it wants.
txl::Builtin kAssetGetIndex{"asset_get_index"};

// One call of a stood-in method, with the element's settings at that moment.
struct Call {
    // Everything is kept as text, so undefined values can be recorded too and expectations are
    // plain string comparisons.
    std::string method, args, element, font, colour, halign, valign, blend, alpha, wrapWidth, wrapHeight;
};
// Global because the recording scripts are free functions with no way to reach the fixture. It
// outlives a test, so it is cleared around each one and again before each step that counts calls.
std::vector<Call> g_calls;

// Formats as the engine's string() does: a whole number has no decimals and a fraction has two, so
// 10 gives "10" and 0.5 gives "0.50". The expected strings below depend on this.
std::string S(const Value& v) { return Text(bi::string(v)); }

// Copies the settings at the moment of the call, so a later change to the same element cannot
// alter an earlier record. Arguments are joined with commas: a draw at 10 and 20 records "10,20".
// It returns the element, so that a caller can go on using the result as one.
Value Record(Instance self, const char* method, const txl::ScriptArguments& argument) {
    Call c;
    c.method = method;
    for (int i = 0; i < argument.count(); ++i) c.args += (i ? "," : "") + S(argument[i]);
    c.element = S(self[v::__cache_name]);
    c.font = S(self[v::__starting_font]);
    c.colour = S(self[v::__starting_colour]);
    c.halign = S(self[v::__starting_halign]);
    c.valign = S(self[v::__starting_valign]);
    c.blend = S(self[v::__blend_colour]);
    c.alpha = S(self[v::__blend_alpha]);
    c.wrapWidth = S(self[v::__wrap_max_width]);
    c.wrapHeight = S(self[v::__wrap_max_height]);
    g_calls.push_back(c);
    return rt::ValueOf(self);
}
TXL_SCRIPT(richtext_api_draw_test_draw) { return Record(self, "draw", argument); }
TXL_SCRIPT(richtext_api_draw_test_reveal) { return Record(self, "reveal", argument); }
TXL_SCRIPT(richtext_api_draw_test_get_width) {
    Record(self, "get_width", argument);
    return 123;
}
TXL_SCRIPT(richtext_api_draw_test_get_height) {
    Record(self, "get_height", argument);
    return 45;
}
TXL_SCRIPT(richtext_api_draw_test_get_glyph_count) {
    Record(self, "get_glyph_count", argument);
    return 6;
}

// Gives the names in call order, so one comparison checks which methods ran, how often and in what
// order. Tests assert on it before indexing g_calls, which also guards against reading past its
// end.
std::vector<std::string> Methods() {
    std::vector<std::string> methods;
    for (const Call& c : g_calls) methods.push_back(c.method);
    return methods;
}

class RichtextApiDraw : public ::testing::Test {
protected:
    // The order matters: the world has to be up before an element can be made, and the statics
    // have to be filled before they can be overwritten.
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        // The class binds its own methods at its first element; these go over them.
        scr::zuduraze("set-up");
        Instance statics = rt::Statics(&txl_Script___zuduraze_class_element);
        const struct {
            const char* name;
            ScriptFunction function;
        } standIns[] = {
            {"draw", &txl_Script_richtext_api_draw_test_draw},
            {"reveal", &txl_Script_richtext_api_draw_test_reveal},
            {"get_width", &txl_Script_richtext_api_draw_test_get_width},
            {"get_height", &txl_Script_richtext_api_draw_test_get_height},
            {"get_glyph_count", &txl_Script_richtext_api_draw_test_get_glyph_count},
        };
        // The methods are bound to no instance, so self in Record is the element the call was made
        // on. They go into the class's statics and not into one element, so they also serve the
        // elements the tests create later.
        for (const auto& s : standIns) rt::StaticSet(statics, s.name, rt::MethodUnbound(s.function));
        g_calls.clear();
    }
    void TearDown() override { g_calls.clear(); }
    // Sets the font, both alignments, the colour and the alpha together, so nothing left by an
    // earlier case can leak into the next. A null font name means that no font is set.
    static void DrawState(const char* font, int halign, int valign, int colour, double alpha) {
        if (font) bi::draw_set_font(kAssetGetIndex(font));
        else Text_SetFont(-1);  // no font, as the runner starts
        bi::draw_set_halign(halign);
        bi::draw_set_valign(valign);
        bi::draw_set_colour(colour);
        bi::draw_set_alpha(alpha);
    }
    GameWorld world;
};

// The draw state's colour and alpha end up in the element's blend (255 and 0.50), while its
// starting colour stays white, 16777215. Font and alignment become the starting ones.
TEST_F(RichtextApiDraw, ThePlainDrawTakesItsOwnElementAndTheWholeDrawState) {
    DrawState("fnt_demo", 1, 2, 255, 0.5);
    const Value element = scr::draw_text_zuduraze({10, 20, "Hello"});
    ASSERT_EQ(Methods(), std::vector<std::string>{"draw"});
    const Call& d = g_calls[0];
    EXPECT_EQ(d.args, "10,20");
    // The cache name is the text, a colon and the element's second key. The plain draw has a key
    // of its own, so its settings do not touch the "Hello:default" element that game code gets for
    // the same text.
    EXPECT_EQ(d.element, "Hello:__draw_text_zuduraze__");
    EXPECT_EQ(d.font, "fnt_demo");
    EXPECT_EQ(d.colour, "16777215");
    EXPECT_EQ(d.halign + " " + d.valign, "1 2");
    EXPECT_EQ(d.blend + " " + d.alpha, "255 0.50");
    // Structs compare by identity: asking with the same two keys gives back the very element that
    // was drawn, and asking with the text alone gives another.
    EXPECT_TRUE(element == scr::zuduraze({"Hello", "__draw_text_zuduraze__"}));
    EXPECT_FALSE(element == scr::zuduraze("Hello"));
}

// Three calls share one cached element. The first sets a wrap width of 100 and a reveal of 3, the
// second gives neither and so must not reset them, and the third gives a new reveal count.
TEST_F(RichtextApiDraw, WrapAndRevealStayOnTheElementForLaterPlainDraws) {
    DrawState("fnt_demo", 0, 0, 16777215, 1);
    scr::draw_text_zuduraze_ext({0, 0, "Kept", 100, 3});
    // The reveal has to come before the draw, or this draw would still show the earlier count.
    ASSERT_EQ(Methods(), (std::vector<std::string>{"reveal", "draw"}));
    EXPECT_EQ(g_calls[0].args, "3");
    // Only a width was passed, so the height is recorded as -1.
    EXPECT_EQ(g_calls[1].wrapWidth + " " + g_calls[1].wrapHeight, "100 -1");
    g_calls.clear();
    scr::draw_text_zuduraze({0, 0, "Kept"});  // no reveal count: the earlier one stays
    ASSERT_EQ(Methods(), std::vector<std::string>{"draw"});
    EXPECT_EQ(g_calls[0].wrapWidth, "100");
    g_calls.clear();
    scr::draw_text_zuduraze({0, 0, "Kept", 7});
    EXPECT_EQ(Methods(), (std::vector<std::string>{"reveal", "draw"}));
}

// The arguments after the text are the shadow colour, the text colour, the offset, the shadow
// alpha and the text alpha. With the text at 5,6 and an offset of 1,2 the shadow lands at 6,8. The
// draw state's own colour 255 and alpha 0.25 must not show up in either draw.
TEST_F(RichtextApiDraw, TheShadowedFormDrawsShadowThenTextOnThePlainElement) {
    DrawState("fnt_demo", 2, 1, 255, 0.25);
    struct Case {
        int dx, dy;
        const char* shadowAt;
    };
    // The zero offset shows that the shadow is still drawn when the text covers it exactly.
    for (const Case& c : {Case{1, 2, "6,8"}, Case{0, 0, "5,6"}}) {
        g_calls.clear();
        EXPECT_TRUE(scr::draw_text_zuduraze_shadowed({5, 6, "Shade", 0, 16777215, c.dx, c.dy, 0.5, 1}).IsUndefined());
        ASSERT_EQ(Methods(), (std::vector<std::string>{"draw", "draw"}));
        // These refer into the vector, which is fine because nothing is recorded or cleared until
        // the next round.
        const Call &shadow = g_calls[0], &text = g_calls[1];
        EXPECT_EQ(shadow.args, c.shadowAt);
        EXPECT_EQ(shadow.blend + " " + shadow.alpha, "0 0.50");
        EXPECT_EQ(text.args, "5,6");
        EXPECT_EQ(text.blend + " " + text.alpha, "16777215 1");
        for (const Call& d : g_calls) {
            EXPECT_EQ(d.element, "Shade:default");
            EXPECT_EQ(d.font + " " + d.colour, "fnt_demo 16777215");
            EXPECT_EQ(d.halign + " " + d.valign, "2 1");
        }
    }
    // The element game code gets for the text is the same one, left with the text's blend.
    const Value element = scr::zuduraze("Shade");
    EXPECT_EQ(S(rt::Obj(element)[v::__blend_colour]), "16777215");
    // An absent offset fails in the addition.
    EXPECT_NE(ErrorOf([] { scr::draw_text_zuduraze_shadowed({5, 6, "Shade", 0, 16777215}); }).find("incorrect type"),
              std::string::npos);
}

// The first call leaves alignment 1 on the element. The draw state then changes to 2, and the
// extended call must still draw with 1, so it does not apply the alignment itself.
TEST_F(RichtextApiDraw, TheShadowedExtendedFormWrapsToTheRoomAndKeepsTheElementsAlignment) {
    DrawState("fnt_demo", 1, 0, 0, 1);
    scr::draw_text_zuduraze_shadowed({0, 0, "Boxed", 0, 255, 1, 1, 0.5, 1});
    g_calls.clear();
    bi::draw_set_halign(2);
    scr::draw_text_zuduraze_shadowed_ext({0, 0, "Boxed", 0, 255, 1, 1, 0.5, 1, 80});
    ASSERT_EQ(Methods(), (std::vector<std::string>{"draw", "draw"}));
    EXPECT_EQ(g_calls[1].halign, "1");
    EXPECT_EQ(g_calls[1].wrapWidth, "80");
    // The call gives a width of 80 and no height; the height of the room is used as the limit.
    EXPECT_EQ(g_calls[1].wrapHeight, S(txl::BuiltinGlobal(v::room_height)));
}

// The steps run in order on one element and build on each other: no wrap, then 40, which a plain
// measure keeps, then 60 set by a height call and kept by the next plain one.
TEST_F(RichtextApiDraw, MeasuresUseThePlainElementAndKeepAnEarlierWrap) {
    DrawState("fnt_demo", 2, 2, 255, 1);
    struct Step {
        Value (*call)();
        double result;
        const char* method;
        // Null stands for the width an element has before any wrap is set.
        const char* wrapWidth;
    };
    const Step steps[] = {
        {[] { return scr::string_width_zuduraze("Measure"); }, 123, "get_width", nullptr},
        {[] { return scr::string_width_zuduraze_ext({"Measure", 40}); }, 123, "get_width", "40"},
        {[] { return scr::string_width_zuduraze("Measure"); }, 123, "get_width", "40"},
        {[] { return scr::string_height_zuduraze_ext({"Measure", 60}); }, 45, "get_height", "60"},
        {[] { return scr::string_height_zuduraze("Measure"); }, 45, "get_height", "60"},
    };
    // Read from an element that no step measures, so the initial width need not be written down
    // here.
    const std::string unwrapped = S(rt::Obj(scr::zuduraze("Fresh"))[v::__wrap_max_width]);
    for (const Step& s : steps) {
        g_calls.clear();
        EXPECT_EQ(s.call().Real(), s.result) << s.method;
        ASSERT_EQ(Methods(), std::vector<std::string>{s.method});
        const Call& m = g_calls[0];
        EXPECT_EQ(m.element, "Measure:default");
        EXPECT_EQ(m.font + " " + m.colour, "fnt_demo 16777215");
        EXPECT_EQ(m.halign, S(rt::Obj(scr::zuduraze("Fresh"))[v::__starting_halign]));  // no alignment
        EXPECT_EQ(m.wrapWidth, s.wrapWidth ? s.wrapWidth : unwrapped);
    }
}

TEST_F(RichtextApiDraw, TheGlyphCountReadsNoDrawState) {
    DrawState("fnt_demo", 1, 1, 255, 1);
    // The reference comes from a different text, whose element the count does not touch. If the
    // count applied the draw state, "Counted" would hold "fnt_demo" instead.
    const std::string fresh = S(rt::Obj(scr::zuduraze("Fresh"))[v::__starting_font]);
    EXPECT_EQ(scr::string_length_zuduraze("Counted").Real(), 6);
    ASSERT_EQ(Methods(), std::vector<std::string>{"get_glyph_count"});
    EXPECT_EQ(g_calls[0].element, "Counted:default");
    EXPECT_EQ(g_calls[0].font, fresh);
}

// Each call runs twice, first with a font the library does not know and then with no font. The
// draw calls must stop with an error in the first round and the measures must not.
TEST_F(RichtextApiDraw, DrawFontsMustBeTheLibrarysAndNoFontMeansTheDefault) {
    struct Case {
        const char* call;
        void (*run)();
        bool draws;  // a draw call, which tests the font against the library
    };
    const Case cases[] = {
        {"plain", [] { scr::draw_text_zuduraze({0, 0, "F"}); }, true},
        {"ext", [] { scr::draw_text_zuduraze_ext({0, 0, "F", 50}); }, true},
        {"shadowed", [] { scr::draw_text_zuduraze_shadowed({0, 0, "F", 0, 255, 1, 1, 1, 1}); }, true},
        {"shadowed ext", [] { scr::draw_text_zuduraze_shadowed_ext({0, 0, "F", 0, 255, 1, 1, 1, 1, 50}); }, true},
        {"width", [] { scr::string_width_zuduraze("F"); }, false},
        {"height ext", [] { scr::string_height_zuduraze_ext({"F", 50}); }, false},
    };
    // An engine font past the library's scan of the project fonts: one it did not take in.
    ASSERT_FALSE(scr::zuduraze_font_exists("fnt_unread").Truthy());
    for (const Case& c : cases) {
        g_calls.clear();
        DrawState("fnt_unread", 0, 0, 255, 1);
        const std::string error = ErrorOf(c.run);
        if (c.draws) {
            EXPECT_EQ(error, "Zuduraze:\nFont \"fnt_unread\" does not exist in Zuduraze\n(Fonts added with font_add() are not supported)\n ")
                << c.call;
            // The error comes before the element is asked to draw, so nothing is recorded.
            EXPECT_TRUE(g_calls.empty()) << c.call;
        } else {
            EXPECT_EQ(error, "") << c.call;
            ASSERT_FALSE(g_calls.empty()) << c.call;
            EXPECT_EQ(g_calls.back().font, "fnt_unread") << c.call;  // passed on untested
        }
        g_calls.clear();
        // The second round also shows that the fallback replaces "fnt_unread", which the measures
        // left on the shared element in the first.
        Text_SetFont(-1);
        EXPECT_EQ(ErrorOf(c.run), "") << c.call;
        ASSERT_FALSE(g_calls.empty()) << c.call;
        EXPECT_EQ(g_calls.back().font, "zuduraze_fallback_font") << c.call;
    }
}

// The object stands at 16,24 and its lines are 16 apart, at 24, 40 and 56. The score line is
// shadowed with an offset of 1,1, so it accounts for two of the four draws: 17,41 and then 16,40.
TEST_F(RichtextApiDraw, TheDisplaysDrawEventDrawsItsLinesAndLeavesTheDefaultAnimation) {
    struct Case {
        const char* font;
        const char* used;
    };
    CInstance* hud = world.Create(16, 24, "obj_richtext_hud_test");
    for (const Case& c : {Case{nullptr, "zuduraze_fallback_font"}, Case{"fnt_demo", "fnt_demo"}}) {
        // Cleared in each round, so that the font recorded can come only from the object's own
        // variable and not from the round before.
        Text_SetFont(-1);
        txl::Instance{hud}[v::hud_font] = c.font ? kAssetGetIndex(c.font) : Value(-1);
        // Differs from the default of 2 checked at the end, so a missing reset would show.
        txl::Instance{hud}[v::hud_shake] = 6;
        g_calls.clear();
        world.Step(1);
        ASSERT_EQ(g_calls.size(), 4u) << world.Log();
        const char* expected[][2] = {{"Level 1:__draw_text_zuduraze__", "16,24"},
                                     {"Score:default", "17,41"},
                                     {"Score:default", "16,40"},
                                     {"[shake]3:__draw_text_zuduraze__", "16,56"}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(g_calls[i].element, expected[i][0]);
            EXPECT_EQ(g_calls[i].args, expected[i][1]);
            EXPECT_EQ(g_calls[i].font, c.used);
        }
        // The shake was set for the counter and reset after it: later text has the defaults.
        const Value properties = scr::__zuduraze_get_anim_properties();
        // Slots 3 and 4 of the shared array are the two values of the shake.
        EXPECT_EQ(bi::array_get({properties, 3}).Real(), 2);
        EXPECT_EQ(bi::array_get({properties, 4}).Real(), 0.4);
    }
}

}  // namespace richtext_api_draw_test
