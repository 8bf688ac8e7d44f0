// The parser's command tags and the fallback look-ups of other tag names, read back from the
// control and glyph rows of one parse.
#include "Richtext_Generator_Fixture.h"

#include <optional>

namespace richtext_tags_test {

using namespace richtext_generator_test;
using rt::CONTROL_COLOUR, rt::CONTROL_CYCLE, rt::CONTROL_EFFECT, rt::CONTROL_EVENT, rt::CONTROL_FONT, rt::CONTROL_HALIGN;

txl::Builtin kVariableStructSet{"variable_struct_set"}, kSurfaceCreate{"surface_create"},
    kSurfaceGetTexture{"surface_get_texture"}, kAssetGetIndex{"asset_get_index"}, kArrayLength{"array_length"},
    kArrayGet{"array_get"}, kImageSpeedOf{"sprite_get_speed"};

// Macros as the game would add them: functions of the tag's parameters.
Value GreetBody(Instance, Instance, txl::ScriptArguments) { return "[c_red]Hi[/c]"; }
// The result starts with the number of parameters passed, so a test can tell a parameter that went
// missing from one that came through empty: [join,a,b] gives "2ab" and [join] gives "0".
Value JoinBody(Instance, Instance, txl::ScriptArguments argument) {
    Value out = bi::string(argument.count());
    for (int i = 0; i < argument.count(); ++i) out = out + argument[i];
    return out;
}
// Returns a number instead of a text, so the parser has to turn a macro's result into characters
// itself: <[num]> must read <42>.
Value NumberBody(Instance, Instance, txl::ScriptArguments) { return 42; }
// The output contains the macro's own tag, so an expansion leaves one more to do and the text
// never runs out by itself.
Value SelfBody(Instance, Instance, txl::ScriptArguments) { return "x[again]"; }
// The output is 2000 glyphs, twice the 1000 columns the generator's grids are made with.
Value LongBody(Instance, Instance, txl::ScriptArguments) { return std::string(2000, 'm').c_str(); }
// The body is a template argument, so each macro becomes a plain function with the runtime's
// script signature and needs no state to find its body. The name "test macro" is the same for all
// of them.
template <txl::ScriptBody body>
RValue* Macro(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args) {
    return txl::RunScript("test macro", self, other, result, argc, args, body);
}

class RichtextTags : public RichtextParser {
protected:
    void SetUp() override {
        RichtextParser::SetUp();
        // The macros are added after the base class's set-up, because AddMacro calls into the
        // library to get its map.
        AddMacro("greet", &Macro<&GreetBody>);
        AddMacro("join", &Macro<&JoinBody>);
        AddMacro("num", &Macro<&NumberBody>);
        AddMacro("again", &Macro<&SelfBody>);
        AddMacro("long", &Macro<&LongBody>);
    }
    void AddMacro(const char* name, ScriptFunction function) {
        // The map is keyed by the tag name, so adding a name again replaces the macro it had.
        kDsMapSet({scr::__zuduraze_get_macros_map(), name, rt::MethodUnbound(function)});
    }
    // The control rows after the three a parse starts with.
    std::vector<int64_t> Added() {
        // Use this after a parse that succeeded: with fewer than three rows, begin() + 3 would
        // point past the end of the vector.
        std::vector<int64_t> kinds = Kinds();
        return {kinds.begin() + 3, kinds.end()};
    }
    // Rows count from 0, so the last one is the count less one. After [cycle,9] there are five
    // rows and this reads row 4; with no tag in the text it reads the last of the starting rows.
    Value LastData() { return Control(Value(Generator()[v::__control_count]).Int() - 1, rt::CONTROL_DATA); }
    // The event of the control row, as name and data texts.
    std::vector<std::string> Event(int row) {
        // The name comes first and the data entries follow, each passed through the runtime's
        // string conversion so that numbers and texts compare alike. An event without parameters
        // still has a data array, of length 0, and gives just its name.
        Instance event = rt::Obj(Control(row, rt::CONTROL_DATA));
        std::vector<std::string> out = {Text(event[v::name])};
        const Value data = event[v::data];
        for (int i = 0; i < kArrayLength(data).Int(); ++i) out.push_back(Text(bi::string(kArrayGet({data, i}))));
        return out;
    }
    // The log keeps growing during a test. Taking its size before a parse and reading from there
    // stops a message logged for an earlier case from satisfying a later one.
    std::string LogSince(size_t from) { return world.Log().substr(from); }
};

// Colours are stored as BGR in the low 24 bits, with alpha as 0 to 255 in the byte above.
// [alpha,0.5] gives 0.5 * 255 = 127.5, cut to 127, so white becomes 0x7FFFFFFF; 2 is held to 255
// and -1 to 0.
constexpr int64_t kWhite = 0xFFFFFF;

TEST_F(RichtextTags, EachTagChangesItsStateAndWritesItsRows) {
    struct Case {
        const char* text;
        std::vector<int64_t> added;
        std::optional<double> last;  // the last control row's payload
        const char* logged = nullptr;
        std::vector<int64_t> codes = {};
    };
    // NaN stands for a payload that must be undefined, while an empty optional means the payload
    // is not looked at. NaN is unequal to itself, so the loop has to ask isnan before it compares.
    const double undefinedPayload = std::numeric_limits<double>::quiet_NaN();
    // An effect row carries the whole set of active effects as bits: wave is 2 and shake is 4, so
    // both give 6, and [/wave] leaves 4. A cycle row packs its parameters one per byte, the first
    // in the lowest. In [cycle,255,0] the 0 arrives as 1, which gives 255 + 256, whereas bytes
    // that no parameter fills stay 0. For the literals, #FF0000 has its bytes swapped to 0x0000FF,
    // but $FF0000 and the decimal forms are taken as BGR already. Three digits are not doubled:
    // #F00 is read as 000F00, which the swap leaves as it is.
    const std::vector<Case> cases = {
        {"[alpha,0.5]", {CONTROL_COLOUR}, double((127LL << 24) | kWhite)},
        {"[alpha,2]", {CONTROL_COLOUR}, double(0xFF000000LL | kWhite)},
        {"[alpha,-1]", {CONTROL_COLOUR}, double(kWhite)},
        {"[alpha,0.5][c_red]", {CONTROL_COLOUR, CONTROL_COLOUR}, double(0x7F0000FFLL)},
        {"[alpha,0][/a]", {CONTROL_COLOUR, CONTROL_COLOUR}, double(0xFFFFFFFFLL)},
        {"[c_red][/c]", {CONTROL_COLOUR, CONTROL_COLOUR}, double(0xFFFFFFFFLL)},
        // Reset: effects off, starting colour at full alpha; the font row only when the font changed.
        {"[c_red][wave][scale,2][/]", {CONTROL_COLOUR, CONTROL_EFFECT, CONTROL_EFFECT, CONTROL_COLOUR}, double(0xFFFFFFFFLL)},
        {"[fnt_demo][]", {CONTROL_FONT, CONTROL_FONT, CONTROL_EFFECT, CONTROL_COLOUR}, double(0xFFFFFFFFLL)},
        {"[/font][/f]", {}, std::nullopt},
        {"[wave][shake]", {CONTROL_EFFECT, CONTROL_EFFECT}, 6},
        {"[wave][shake][/wave]", {CONTROL_EFFECT, CONTROL_EFFECT, CONTROL_EFFECT}, 4},
        {"[CYCLE]", {CONTROL_EFFECT}, 128},
        {"[cycle,255,0]", {CONTROL_EFFECT, CONTROL_CYCLE}, 255 + 256},
        {"[cycle]", {CONTROL_EFFECT, CONTROL_CYCLE}, 0},
        {"[cycle,1,2,3,4]", {CONTROL_EFFECT, CONTROL_CYCLE}, double(1 | 2 << 8 | 3 << 16 | 4 << 24)},
        {"[cycle,9][/cycle]", {CONTROL_EFFECT, CONTROL_CYCLE, CONTROL_EFFECT, CONTROL_CYCLE}, undefinedPayload},
        {"[nbsp,2.9]", {}, std::nullopt, nullptr, {160, 160}},
        {"[b]x", {}, std::nullopt, "Zuduraze: Bold style not set for font \"zuduraze_fallback_font\"", {'x'}},
        {"[bi]", {}, std::nullopt, "Zuduraze: Bold-Italic style not set for font \"zuduraze_fallback_font\""},
        {"[scale]", {}, std::nullopt, "Zuduraze: Not enough parameters for [scale] tag!"},
        {"[scaleStack]", {}, std::nullopt, "Zuduraze: Not enough parameters for [scaleStack] tag!"},
        {"[FA_LEFT]x", {}, std::nullopt, "Zuduraze: Warning! Unrecognised command tag [FA_LEFT]", {'x'}},
        {"[Wave]", {}, std::nullopt, "Zuduraze: Warning! Unrecognised command tag [Wave]"},
        {"[foo,1,two]", {}, std::nullopt, "Zuduraze: Warning! Unrecognised command tag [foo,1,two]"},
        // Colour literals: RGB digits stored as BGR, or a BGR number; alpha kept.
        {"[alpha,0.5][#FF0000]", {CONTROL_COLOUR, CONTROL_COLOUR}, double(0x7F0000FFLL)},
        {"[$FF0000]", {CONTROL_COLOUR}, double(0xFF0000FFLL)},
        {"[d#255]", {CONTROL_COLOUR}, double(0xFF0000FFLL)},
        {"[D$16711680]", {CONTROL_COLOUR}, double(0xFFFF0000LL)},
        {"[#F00]", {CONTROL_COLOUR}, double(0xFF000F00LL)},
        {"[#FF000080]", {}, std::nullopt, "Zuduraze: Warning! Unrecognised command tag [#FF000080]"},
        {"[c_red][d#abc]", {CONTROL_COLOUR, CONTROL_COLOUR}, double(0xFFFFFFFFLL),
         "Zuduraze: Error! \"abc\" could not be converted into a decimal"},
        {"[pause,1][pause]", {CONTROL_EVENT, CONTROL_EVENT}, std::nullopt},
        {"[typistSoundPerChar,a,b,c][typistSoundPerChar,a,b,c,d]", {CONTROL_EVENT, CONTROL_EVENT}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t before = world.Log().size();
        ASSERT_EQ(Parse(c.text), "");
        // The rows are compared as a whole list, so a case with an empty list also proves that its
        // tag wrote no row, as [/font] does when the font never changed.
        EXPECT_EQ(Added(), c.added);
        EXPECT_EQ(Codes(), c.codes);
        if (c.last) {
            if (std::isnan(*c.last)) {
                EXPECT_TRUE(LastData().IsUndefined());
            } else {
                EXPECT_EQ(LastData().Real(), *c.last);
            }
        }
        // A case without an expected message makes no demand on the log; it does not claim that
        // the parse was silent.
        if (c.logged) {
            EXPECT_NE(LogSince(before).find(c.logged), std::string::npos) << LogSince(before);
        }
    }
}

// Two [scale] tags do not add up: 2 then 3 gives 3, while [scaleStack] gives 2 * 3 = 6. [/s] goes
// back to the starting scale.
TEST_F(RichtextTags, ScaleRestartsFromTheStartingScaleAndScaleStackMultipliesTheScaleInForce) {
    ASSERT_EQ(Parse("a"), "");
    // A plain "a" is measured first, and the sizes below are multiples of it, so the test does not
    // depend on the font's real metrics.
    const double width = Glyph(0, rt::GLYPH_WIDTH).Real(), advance = Glyph(0, rt::GLYPH_ADVANCE).Real();
    struct Case {
        const char* text;
        double scale;
    };
    for (const Case& c : {Case{"[scale,2][scale,3]a", 3}, Case{"[scaleStack,2][scaleStack,3]a", 6},
                          Case{"[scale,2][/s]a", 1}, Case{"[scale,2]a", 2}}) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Parse(c.text), "");
        EXPECT_EQ(Glyph(0, rt::GLYPH_WIDTH).Real(), width * c.scale);
        EXPECT_EQ(Glyph(0, rt::GLYPH_ADVANCE).Real(), advance * c.scale);
    }
    // A scale applies from its tag on.
    E()[v::__pre_scale] = 2;
    // With a starting scale of 2 the first glyph is 2 times as wide. [scale,1.5] multiplies the
    // starting scale, 2 * 1.5 = 3, and [scaleStack,2] multiplies what is then in force, 3 * 2 = 6.
    ASSERT_EQ(Parse("a[scale,1.5]a[scaleStack,2]a"), "");
    EXPECT_EQ(Glyph(0, rt::GLYPH_WIDTH).Real(), width * 2);
    EXPECT_EQ(Glyph(1, rt::GLYPH_WIDTH).Real(), width * 3);
    EXPECT_EQ(Glyph(2, rt::GLYPH_WIDTH).Real(), width * 6);
}

TEST_F(RichtextTags, EventsCarryTheirNameAndParameters) {
    // Each of the four tags writes one event row, so they land in rows 3 to 6, after the three
    // starting rows. The two sound tags use a reserved event name and put the tag's own name first
    // in the data.
    ASSERT_EQ(Parse("[pause,1][pause][typistSound,a,b,c,d][snd_demo_jump,0.5]"), "");
    EXPECT_EQ(Event(3), (std::vector<std::string>{"pause", "1"}));
    EXPECT_EQ(Event(4), (std::vector<std::string>{"pause"}));
    EXPECT_EQ(Event(5), (std::vector<std::string>{"__zuduraze_typist_sound__", "typistSound", "a", "b", "c", "d"}));
    EXPECT_EQ(Event(6), (std::vector<std::string>{"__zuduraze_audio_playback__", "snd_demo_jump", "0.5"}));
    // An alias hands on only the sound it names.
    kDsMapSet({scr::__zuduraze_get_external_sound_map(), "boom", "snd_demo_stomp"});
    // The event names the sound that boom stands for, and "loud" is dropped, where snd_demo_jump
    // above kept its 0.5.
    ASSERT_EQ(Parse("[boom,loud]"), "");
    EXPECT_EQ(Event(3), (std::vector<std::string>{"__zuduraze_audio_playback__", "snd_demo_stomp"}));
}

// Each registry outranks the next: a name known to two is taken by the earlier.
TEST_F(RichtextTags, FallbackOrderIsEffectColourEventMacroFontSpriteSoundAlias) {
    // The entries below give a name that one registry already knows a second meaning in a later
    // one. The shape of the rows then tells which registry answered.
    const Value colours = scr::__zuduraze_config_colours();
    kVariableStructSet({colours, "wave", 255});
    kDsMapSet({scr::__zuduraze_get_typewriter_events_map(), "c_red", Value()});
    kDsMapSet({scr::__zuduraze_get_typewriter_events_map(), "greet", Value()});
    AddMacro("fnt_demo", &Macro<&GreetBody>);
    // The sprite's name gets the data of a real font, so taking it as a font works and leaves a
    // font row instead of a sprite glyph.
    kDsMapSet({scr::__zuduraze_get_font_data_map(), "spr_demo_block", scr::__zuduraze_get_font_data("fnt_demo")});
    kDsMapSet({scr::__zuduraze_get_external_sound_map(), "spr_demo_enemy", "snd_demo_goal"});
    kDsMapSet({scr::__zuduraze_get_external_sound_map(), "snd_demo_jump", "snd_demo_goal"});
    struct Case {
        const char* text;
        std::vector<int64_t> added;
        std::vector<int64_t> codes;
    };
    const std::vector<Case> cases = {
        {"[wave]", {CONTROL_EFFECT}, {}},          // effect before colour
        {"[c_red]", {CONTROL_COLOUR}, {}},         // colour before event
        {"[greet]", {CONTROL_EVENT}, {}},          // event before macro
        {"[fnt_demo]", {CONTROL_COLOUR, CONTROL_COLOUR}, {'H', 'i'}},  // macro before font
        {"[spr_demo_block]", {CONTROL_FONT}, {}},  // font before sprite
        {"[spr_demo_enemy]", {}, {-1}},            // sprite before alias
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Parse(c.text), "");
        EXPECT_EQ(Added(), c.added);
        EXPECT_EQ(Codes(), c.codes);
    }
    // A sound asset and an alias both write an event row, so the row's kind cannot tell them
    // apart. The data can: the asset gives snd_demo_jump, and the alias would have given
    // snd_demo_goal.
    ASSERT_EQ(Parse("[snd_demo_jump]"), "");  // sound asset before alias
    EXPECT_EQ(Event(3), (std::vector<std::string>{"__zuduraze_audio_playback__", "snd_demo_jump"}));
}

TEST_F(RichtextTags, MacroOutputIsParsedBeforeTheRestOfTheText) {
    ASSERT_EQ(Parse("[greet]!"), "");
    EXPECT_EQ(Codes(), (std::vector<int64_t>{'H', 'i', '!'}));
    EXPECT_EQ(Added(), (std::vector<int64_t>{CONTROL_COLOUR, CONTROL_COLOUR}));
    EXPECT_EQ(Control(3, rt::CONTROL_DATA).Real(), double(0xFF0000FFLL));
    // A glyph records how many control rows come before it. Here these are the three starting rows
    // plus the macro's red and its closing colour, 5 in all; a lower count would draw the ! in
    // red.
    EXPECT_EQ(Glyph(2, rt::GLYPH_CONTROL_COUNT).Real(), 5) << "the ! after the closing colour";
    struct Case {
        const char* text;
        const char* shown;
    };
    // Eight parameters are the most that [join] is given here with success; with nine the parse
    // fails, as the misuse test shows.
    for (const Case& c : {Case{"[join,a,b]z", "2abz"}, Case{"[join]", "0"}, Case{"<[num]>", "<42>"},
                          Case{"[join,1,2,3,4,5,6,7,8]", "812345678"}}) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Parse(c.text), "");
        std::string shown;
        // The narrowing to char holds because these texts are plain ASCII. A sprite or surface
        // glyph has a negative code and could not be shown this way.
        for (int64_t code : Codes()) shown += static_cast<char>(code);
        EXPECT_EQ(shown, c.shown);
    }
    // The buffers traded places; a later text parses as well.
    ASSERT_EQ(Parse("ok"), "");
    EXPECT_EQ(Codes(), (std::vector<int64_t>{'o', 'k'}));
}

TEST_F(RichtextTags, MacroOutputPastTheReserveGrowsTheGrids) {
    ASSERT_EQ(Parse("a[long]b"), "");
    const std::vector<int64_t> codes = Codes();
    // One a, 2000 times m and one b make 2002. The checks at 1, 2000 and 2001 cover both ends of
    // the macro's output and the text that follows it, which must survive the growth.
    ASSERT_EQ(codes.size(), 2002u);
    EXPECT_EQ(codes[1], 'm');
    EXPECT_EQ(codes[2000], 'm');
    EXPECT_EQ(codes[2001], 'b');
}

TEST_F(RichtextTags, SelfExpandingMacroEndsInTheLibrarysError) {
    const std::string error = Parse("[again]");
    // rfind with position 0 can match at the start alone, so this is a prefix test and the rest of
    // the message is left open.
    EXPECT_EQ(error.rfind("Zuduraze:\nMacro \"again\" expanded past the limit of 65536 expansions", 0), 0u) << error;
    // Nothing stays broken: the next text parses.
    ASSERT_EQ(Parse("ok"), "");
    EXPECT_EQ(Codes(), (std::vector<int64_t>{'o', 'k'}));
}

TEST_F(RichtextTags, EmbeddedSpriteTakesFrameAndSpeedFromItsParameters) {
    const Value sprite = kAssetGetIndex("spr_demo_player");
    const double speed = scr::__zuduraze_image_speed_get(sprite).Real();
    // With a speed of 0 the animated and the still cases would look the same, so the sprite must
    // have one.
    ASSERT_NE(speed, 0);
    struct Case {
        const char* text;
        double frame, speed;
        bool animated;
    };
    // The first parameter is the frame and, given alone, stops the animation: speed 0. A second
    // one multiplies the sprite's own speed and starts it again, and a third, the 9, has no
    // effect.
    for (const Case& c : {Case{"[spr_demo_player]", 0, speed, true}, Case{"[spr_demo_player,2]", 2, 0, false},
                          Case{"[spr_demo_player,0,0.5]", 0, 0.5 * speed, true},
                          Case{"[spr_demo_player,1,0.5,9]", 1, 0.5 * speed, true}}) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Parse(c.text), "");
        ASSERT_EQ(Codes(), (std::vector<int64_t>{-1}));
        EXPECT_EQ(Glyph(0, rt::GLYPH_BIDI).Real(), rt::BIDI_SYMBOL);
        EXPECT_EQ(Glyph(0, rt::GLYPH_WIDTH).Real(), 24);
        EXPECT_EQ(Glyph(0, rt::GLYPH_ADVANCE).Real(), 24);
        EXPECT_EQ(Glyph(0, rt::GLYPH_HEIGHT).Real(), 32);
        EXPECT_EQ(Glyph(0, rt::GLYPH_FONT_HEIGHT).Real(), 32);
        EXPECT_EQ(Glyph(0, rt::GLYPH_SCALE).Real(), 1);
        EXPECT_EQ(Glyph(0, rt::GLYPH_SPRITE_INDEX).Real(), sprite.Real());
        EXPECT_EQ(Glyph(0, rt::GLYPH_IMAGE_INDEX).Real(), c.frame);
        EXPECT_DOUBLE_EQ(Glyph(0, rt::GLYPH_IMAGE_SPEED).Real(), c.speed);
        EXPECT_EQ(Value(rt::Obj(model)[v::__has_animation]).Truthy(), c.animated);
    }
    // A one-frame sprite never animates.
    ASSERT_EQ(Parse("[spr_demo_block]"), "");
    // The loop above ended with an animated sprite, so a false here also shows that the flag does
    // not carry over from the parse before.
    EXPECT_FALSE(Value(rt::Obj(model)[v::__has_animation]).Truthy());
}

TEST_F(RichtextTags, EmbeddedSurfaceIsItsTextureWhole) {
    const Value surface = kSurfaceCreate({16, 8});
    // The surface handle goes through bi::real first, so that the tag holds its bare number.
    const std::string text = "a[surface," + Text(bi::string(bi::real(surface))) + "]";
    ASSERT_EQ(Parse(text.c_str()), "");
    // An embedded surface has the glyph code -2, where a sprite has -1.
    ASSERT_EQ(Codes(), (std::vector<int64_t>{'a', -2}));
    EXPECT_EQ(Glyph(1, rt::GLYPH_WIDTH).Real(), 16);
    EXPECT_EQ(Glyph(1, rt::GLYPH_HEIGHT).Real(), 8);
    EXPECT_EQ(Glyph(1, rt::GLYPH_TEXTURE), kSurfaceGetTexture(surface));
    EXPECT_EQ(Glyph(1, rt::GLYPH_U0).Real(), 0);
    EXPECT_EQ(Glyph(1, rt::GLYPH_U1).Real(), 1);
    EXPECT_EQ(Glyph(1, rt::GLYPH_V0).Real(), 0);
    EXPECT_EQ(Glyph(1, rt::GLYPH_V1).Real(), 1);
    EXPECT_TRUE(Glyph(1, rt::GLYPH_BILINEAR).IsUndefined());
}

TEST_F(RichtextTags, TheGamesOwnOpeningTagsWork) {
    ASSERT_EQ(Parse("[#400000][fa_center][fa_middle][fnt_demo]Hello"), "");
    // Four tags leave three rows: [fa_middle] writes none and sets the model's vertical alignment
    // instead, checked below. #400000 is swapped to 0x000040, and with full alpha that is
    // 0xFF000040.
    EXPECT_EQ(Added(), (std::vector<int64_t>{CONTROL_COLOUR, CONTROL_HALIGN, CONTROL_FONT}));
    EXPECT_EQ(Control(3, rt::CONTROL_DATA).Real(), double(0xFF000040LL));
    EXPECT_EQ(Control(4, rt::CONTROL_DATA).Real(), 1);
    EXPECT_EQ(Text(Control(5, rt::CONTROL_DATA)), "fnt_demo");
    EXPECT_EQ(Value(rt::Obj(model)[v::__valign]).Real(), 1);
    EXPECT_EQ(Codes().size(), 5u);
    EXPECT_EQ(Glyph(0, rt::GLYPH_CONTROL_COUNT).Real(), 6);
}

TEST_F(RichtextTags, ScriptsAreFlaggedAndDevanagariLeftForItsStage) {
    // The literal is split because a hex escape takes as many hex digits as follow, and the a
    // would become part of \x95.
    ASSERT_EQ(Parse("\xE0\xA4\x95" "a"), "");  // U+0915
    EXPECT_EQ(Codes(), (std::vector<int64_t>{0x0915, 'a'}));
    EXPECT_EQ(Glyph(0, rt::GLYPH_CONTROL_COUNT).Real(), 3);
    EXPECT_TRUE(Value(rt::Obj(model)[v::__has_devanagari]).Truthy());
    // 2325 is U+0915 in decimal. The font lacks no glyph as far as the log is concerned: the
    // character must not be reported here.
    EXPECT_EQ(world.Log().find("character code 2325"), std::string::npos);
    ASSERT_EQ(Parse("\xE0\xB8\x81"), "");  // U+0E01
    EXPECT_TRUE(Value(rt::Obj(model)[v::__has_thai]).Truthy());
    ASSERT_EQ(Parse("\xD8\xA8"), "");  // U+0628
    EXPECT_TRUE(Value(rt::Obj(model)[v::__has_arabic]).Truthy());
    EXPECT_TRUE(Value(rt::Obj(model)[v::__has_r2l]).Truthy());
}

TEST_F(RichtextTags, MisuseIsTheLibrarysFatalError) {
    struct Case {
        const char* text;
        std::string message;
    };
    // [typistSound] takes exactly four parameters, so three and five both fail.
    // [typistSoundPerChar] accepts three or four, as the first table shows, and fails with two.
    // The macro error counts the tag name as well: nine parameters are reported as 10.
    const std::vector<Case> cases = {
        {"[region]", "[region] tags must contain a name e.g. [region,This is a region]"},
        {"[typistSound,a,b,c]", "[typistSound] tags must use the same arguments as .sound()"},
        {"[typistSound,a,b,c,d,e]", "[typistSound] tags must use the same arguments as .sound()"},
        {"[typistSoundPerChar,a,b]", "[typistSoundPerChar] tags must use the same arguments as .sound_per_char()"},
        {"[join,1,2,3,4,5,6,7,8,9]", "Macro argument count 10 unsupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), "Zuduraze:\n" + c.message + "\n ");
    }
    // Key 32 is the space. This comes last because fnt_demo cannot be used in a parse once its
    // space is gone.
    kDsMapDelete({rt::Obj(scr::__zuduraze_get_font_data("fnt_demo"))[v::__glyphs_map], 32});
    EXPECT_EQ(Parse("a[fnt_demo]b"), "Zuduraze:\nThe space character is missing from font definition for \"fnt_demo\"\n ");
}

// Texts cut together from pieces of tags, macros and partial UTF-8: each parse ends, either with
// its rows or with a script error, and always leaves the closing row.
TEST_F(RichtextTags, MangledTagsNeverBreakTheParse) {
    // The pieces include tags that never close, a doubled bracket, a two-byte lead without its
    // second byte, and 0xFF, which is not valid in UTF-8. Joined at random, they also form tags
    // with odd names and parameters.
    const char* const pieces[] = {"[", "]", ",", "a", " ", "\n", "[wave]", "[/]", "[nbsp,3]", "[c_red]", "[greet]",
                                  "[join,", "[scale,2]", "[/s]", "[#FF0000]", "[d#1]", "[fa_center]", "[cycle,3]",
                                  "[b]", "[spr_demo_player,1]", "\xD7\x90", "\xE0\xA4\x95", "\xC3", "\xFF", "[[", "[/page]"};
    constexpr size_t kPieces = sizeof(pieces) / sizeof(pieces[0]);
    // A small generator with a fixed seed gives the same 300 texts on each run, so a failure can
    // be repeated. The unsigned product wraps by definition, and the result takes bits 16 to 30, a
    // value from 0 to 32767.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    int parsed = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // A text has 0 to 11 pieces, so the empty text can come up too.
        for (uint32_t n = next() % 12; n > 0; --n) text += pieces[next() % kPieces];
        SCOPED_TRACE(text);
        const std::string error = Parse(text.c_str());
        // A script error is an accepted end for a mangled text; the row checks apply just to the
        // parses that succeeded.
        if (!error.empty()) continue;
        ++parsed;
        EXPECT_GE(Value(Generator()[v::__glyph_count]).Int(), 1);
        EXPECT_GE(Value(Generator()[v::__control_count]).Int(), 3);
    }
    // Most texts are no misuse at all.
    EXPECT_GT(parsed, 200);
}

}  // namespace richtext_tags_test
