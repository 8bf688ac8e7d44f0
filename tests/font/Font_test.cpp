// Fonts: the FONT chunk in both layouts, line splitting and block layout over a writer-made
// font, and a FreeType font with its glyph cache drawn on the headless GL device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Code_String.h"
#include "Function_Font.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "FontChunk.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "GameChunks.h"
#include "Graphics_DrawState.h"
#include "Graphics_Text.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "LoadSave.h"
#include "RenderStateManager.h"
#include "Sprite_Main.h"

#include <functional>

namespace {

using namespace datafile;

// A monospaced font: every letter 7 wide, space 4; line height 15.
FontEntry SmallFont() {
    // Kerning hangs on 'b' alone, so tests have one glyph with pairs and five without. The widths
    // expected below are plain sums of shifts: "abc" is 7 + 7 + 7 = 21, with neither the -1 nor
    // the 2 added.
    FontEntry f;
    f.name = "fnt_small";
    f.display_name = "Small";
    // Negative on purpose: the loader is expected to turn -9 into 9.
    f.size = -9;
    for (uint16_t ch : {uint16_t(' '), uint16_t('a'), uint16_t('b'), uint16_t('c'), uint16_t('d'), uint16_t('e')}) {
        FontGlyphEntry g;
        g.ch = ch;
        // Eight columns per code, so 'a' (97) starts at (97 - 32) * 8 = 520 and neighbouring
        // letters stay 2 pixels clear of each other's 6-wide images.
        g.x = int16_t((ch - 32) * 8);
        g.w = ch == ' ' ? 0 : 6;
        g.h = 15;
        g.shift = ch == ' ' ? 4 : 7;
        if (ch == 'b') g.kerning = {{'a', -1}, {'c', 2}};
        f.glyphs.push_back(g);
    }
    return f;
}

// The file bytes travel with the result, so whoever holds it decides how long anything that still
// refers into them stays valid. Moving the struct keeps the vector's buffer where it is.
struct LoadedFonts {
    std::vector<uint8_t> file;
    bool ok = false;
};

// Builds a whole data file in memory and hands its FONT chunk to the loader. The fonts are written
// against a single default texture page, and the same version number steers both the writer and
// the reader, so a layout is tested against itself.
LoadedFonts Load(const std::vector<FontEntry>& fonts, int32_t version) {
    DataFileWriter w;
    Chunk& pages = write_texture_pages(w, {TexturePage{}});
    write_fonts(w, fonts, &pages, 1, version);
    LoadedFonts out;
    out.file = w.finish();
    DataFileView view{out.file.data(), out.file.size()};
    const uint32_t at = mutate::find_chunk(out.file, "FONT");
    // A result of 0 from the search means there is no such chunk, and it has to be tested first:
    // the length is read from the four bytes before the chunk's data, and at - 4 would wrap around
    // for 0.
    out.ok = at != 0 && Font_LoadChunk(DataChunk{DataFile_Tag("FONT"), out.file.data() + at, mutate::get_u32(out.file, at - 4), at}, view, version);
    return out;
}

// Turns the zero-terminated 32-bit text of each line into a plain string for comparison. Codes are
// cut down to a char, which is enough for the ASCII these tests use.
std::vector<std::string> Lines(const TStringList& list) {
    std::vector<std::string> out;
    for (const TextLine& l : list.lines) {
        std::string s;
        for (const uint32_t* p = l.text; *p; ++p) s += char(*p);
        out.push_back(s);
    }
    return out;
}

// Gives each test a table with SmallFont at index 0, already chosen as the text font. No graphics
// device is set up here, so these tests look at tables, measurements and layout rather than
// pixels.
class FontTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Font_Init();
        Text_Reset();
        loaded = Load({SmallFont()}, 17);
        ASSERT_TRUE(loaded.ok);
        // Chosen after the load, because an index without a font behind it falls back to the
        // default face, whose glyphs are 12 wide instead of 7.
        Text_SetFont(0);
    }
    void TearDown() override { Font_FreeAll(); }
    // Held as a member so that the bytes are still there when TearDown frees the fonts.
    LoadedFonts loaded;
    ConsoleCapture console;
};

// Loads the same two fonts in the newer and the older layout. The second pass must find the older
// layout's values at index 1, so a load has to replace the table and not append to it.
TEST_F(FontTableTest, BothLayoutsReadTheirFields) {
    FontEntry f = SmallFont();
    f.ascender = 11;
    f.line_height = 20;
    for (int32_t version : {17, 16}) {
        // The font appears twice under one name: index 1 shows that the reader steps correctly
        // from one entry to the next, and the lookup by name must return the first, 0.
        LoadedFonts l = Load({f, f}, version);
        ASSERT_TRUE(l.ok) << version;
        CFontTX* font = Font_Get(1);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(Font_FindByName("fnt_small"), 0);
        EXPECT_EQ(font->name, "Small");
        EXPECT_FLOAT_EQ(font->size, 9.0f);  // a negative size is its absolute value
        EXPECT_EQ(font->ascender, version >= 17 ? 11 : 0);
        EXPECT_EQ(font->lineHeight, version >= 17 ? 20 : 15);  // else the tallest glyph
        ASSERT_NE(font->GetGlyph('b'), nullptr);
        // A match points at a pair, the character first and the amount second, so [1] is the 2
        // given for 'c'. Without a match the result is null and must not be indexed.
        EXPECT_EQ(font->FindKerning('c', font->GetGlyph('b'))[1], 2);
        EXPECT_EQ(font->FindKerning('d', font->GetGlyph('b')), nullptr);
    }
}

// A deleted font leaves its slot in place: the count stays 1 while existence, name and lookup by
// name all report nothing, so the indices of other fonts would not shift. Deleting the same slot
// again returns false.
TEST_F(FontTableTest, DeletedFontsLeaveHolesAndTheTableGrowsByFive) {
    // There is no sprite -1. The call may answer -1, and the count of 1 checked below shows that
    // it must not take up a slot.
    ASSERT_GE(Font_AddSpriteExt(-1, "ab", true, 0), -1);
    EXPECT_TRUE(Font_Delete(0));
    EXPECT_FALSE(Font_Exists(0));
    EXPECT_EQ(Font_Count(), 1);
    EXPECT_STREQ(Font_GetName(0), "<undefined>");
    EXPECT_EQ(Font_FindByName("fnt_small"), -1);
    EXPECT_FALSE(Font_Delete(0));
    Text_SetFont(0);
    // Choosing the deleted index is accepted without an error, but reading the font back gives -1
    // and not the 0 just set.
    EXPECT_EQ(Text_GetFont(), -1);  // the default font stands in
    EXPECT_EQ(Text_Width("abc", -1), 36);  // and measures with its 12-pixel glyphs
}

TEST_F(FontTableTest, MissingGlyphsWithoutFallbackAreSkipped) {
    CFontTX* font = Font_Get(0);
    EXPECT_EQ(font->GetGlyph(0x25AF), nullptr);  // no endless fallback
    EXPECT_EQ(font->GetGlyph('z'), nullptr);
    // Decoded to 32-bit codes first, since MeasureLine works on codes and not on UTF-8 bytes.
    const std::vector<uint32_t> ab = Font_DecodeUTF8("azb");
    // The second argument is the extra spacing. The missing 'z' has no width of its own but still
    // counts as a character, so the spacing of 2 falls on both sides of it and the line is 18
    // wide.
    EXPECT_EQ(font->MeasureLine(ab.data(), 2), 7 + 2 + 0 + 2 + 7);
}

// The glyph table is filled in several places once a font is made: a lookup finds a code's glyph
// where the table holds it now (the first of two), and misses a code whose glyph went.
TEST_F(FontTableTest, LookupsFollowGlyphsAddedAndRemovedAfterEarlierLookups) {
    CFontTX* font = Font_Get(0);
    FontGlyph* b = font->GetGlyph('b');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(font->GetGlyph('z'), nullptr);
    // A local copy of the glyph pointers that hides the fixture member of the same name. It is
    // needed to put the table back at the end.
    const std::vector<FontGlyph*> loaded = font->glyphs;
    // These three live on the stack, so the font must let go of them before the test returns.
    FontGlyph bang{'!', 0, 0, 6, 15, 7, 0, 0}, zed{'z', 0, 0, 6, 15, 9, 0, 0}, otherB = *b;
    otherB.kerningCount = 0;
    // '!' (33) goes between the space (32) and 'a', and 'z' goes at the end, so the table stays in
    // ascending order of codes throughout the test.
    font->glyphs.insert(font->glyphs.begin() + 1, &bang);  // every glyph after the space moves on
    font->glyphs.push_back(&zed);
    EXPECT_EQ(font->GetGlyph('!'), &bang);
    EXPECT_EQ(font->GetGlyph('b'), b);
    EXPECT_EQ(font->GetGlyph('z'), &zed);
    // Searched afresh on each use, because inserting into the vector may move its storage and make
    // an older iterator invalid.
    const auto bAt = [&] { return std::find(font->glyphs.begin(), font->glyphs.end(), b); };
    // Two glyphs now share the code 'b', side by side. The first one wins until it is erased,
    // after which the copy must be found in its place.
    font->glyphs.insert(bAt() + 1, &otherB);
    EXPECT_EQ(font->GetGlyph('b'), b);
    font->glyphs.erase(bAt());
    EXPECT_EQ(font->GetGlyph('b'), &otherB);
    // Puts the loaded glyphs back before TearDown frees the font, which would otherwise still hold
    // pointers to the locals above. The checks since the first insert are EXPECTs, which do not
    // leave the test early, so this line is reached.
    font->glyphs = loaded;
    EXPECT_EQ(font->GetGlyph('!'), nullptr);
    EXPECT_EQ(font->GetGlyph('z'), nullptr);
    EXPECT_EQ(font->GetGlyph('b'), b);
}

// CR LF and LF CR each make one break, while two equal characters make two and leave an empty line
// between them. A break at the very end opens no further line, and empty text has no lines at all.
TEST_F(FontTableTest, LineBreaksAsCarriageReturnAndLineFeedPairs) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}}, {"a\n\rb", {"a", "b"}}, {"a\n\nb", {"a", "", "b"}}, {"a\n", {"a"}}, {"", {}},
    };
    for (const auto& c : cases) {
        TStringList list;
        // A width of -1 switches wrapping off, so the breaks written in the text are the ones that
        // count.
        Text_SplitLines(c.text, -1, &list);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
    EXPECT_EQ(Text_Height("", -1, -1), 0);
    EXPECT_EQ(Text_Height("a", -1, -1), 15);
    // The separation is the distance from one line to the next and the last line adds its own
    // height: 10 + 15 = 25. With -1 the font's line height is used instead.
    EXPECT_EQ(Text_Height("a\nb", 10, -1), 25);
}

// The same list is passed to each call and must hold just the newest result, so splitting has to
// clear what an earlier call left.
TEST_F(FontTableTest, WrappingBreaksAtSpacesAndKeepsLongWordsWhole) {
    TStringList list;
    // "abcde" is 35 wide; with the space and one more letter 46: a width of 40 breaks there.
    Text_SplitLines("abcde edcba", 40, &list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"abcde", "edcba"}));
    // 70 wide against a limit of 30, but with no space to break at, the word stays on one line
    // that is wider than asked.
    Text_SplitLines("abcdeabcde", 30, &list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"abcdeabcde"}));
    // "ab" is 14 wide and the second line " cd" is 4 + 14 = 18, exactly the limit, so a line that
    // just fits is not broken again.
    Text_SplitLines("ab   cd", 18, &list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"ab", " cd"}));  // leading spaces stay in the next line
    // A width of 0 is an error and not "no limit" as -1 is: the list comes back empty and the
    // console names the text. The callstack part is empty, as the test calls the splitter
    // directly.
    Text_SplitLines("abc", 0, &list);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_NE(console.console.text.find("string \"abc\" with width 0 - unable to fit\ncallstack - \n"), std::string::npos);
}

// Calls the functions by name through the function table, as a script would, to check how
// arguments are converted and in which order they are taken.
TEST_F(FontTableTest, BuiltinsMeasureWithTheFontTheyChose) {
    // The function table is shared by the whole process. It is emptied before the font functions
    // are registered and again at the end, so that neither earlier nor later tests see each
    // other's entries.
    Function_FreeTable();
    InitFunctions_Font();
    // The arguments are taken by value and freed after the call, so a caller gives its values
    // away. The result is handed back without being freed: one that holds a string must be
    // released by the caller.
    auto call = [](const char* name, std::vector<RValue> args) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        std::vector<RValue*> pointers;
        // The addresses are collected once the vector is complete and no longer grows, so they
        // stay valid during the call.
        for (RValue& a : args) pointers.push_back(&a);
        RValue result{};
        // Starts the result as a real 0, so a function that sets no result still leaves a defined
        // value to read.
        RValue_SetReal(&result, 0);
        Function_CallByIndex(nullptr, nullptr, result, int(args.size()), id, pointers.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    };
    auto text = [](const char* t) {
        RValue v{};
        RValue_SetString(&v, t);
        return v;
    };
    auto real = [](double d) {
        RValue v{};
        RValue_SetReal(&v, d);
        return v;
    };
    auto number = [&](const char* name, std::vector<RValue> args) {
        RValue r = call(name, std::move(args));
        return RValue_AsReal(&r);
    };
    RValue font{};
    // Passes a typed font reference here, while the calls to font_exists and font_get_name below
    // pass plain numbers. Both forms must be accepted.
    font.kind = KIND_REF;
    font.i64 = Ref_Make(REF_FONT, 0);
    call("draw_set_font", {font});
    // The widest line counts: "ab" is 14 and "abc" is 21.
    EXPECT_EQ(number("string_width", {text("ab\nabc")}), 21);
    // The separation of 9.5 is rounded to 10 and not cut to 9, which gives 25 with the last line's
    // 15.
    EXPECT_EQ(number("string_height_ext", {text("a\nb"), real(9.5), real(-1)}), 15 + 10);
    // Wrapped at 40 the text becomes two words of 35 each, so the widest line is 35, not the
    // limit.
    EXPECT_EQ(number("string_width_ext", {text("abcde edcba"), real(0), real(40)}), 35);
    EXPECT_TRUE(number("font_exists", {real(0)}) != 0);
    EXPECT_FALSE(number("font_exists", {real(3)}) != 0);
    RValue name = call("font_get_name", {real(3)});
    EXPECT_STREQ(RValue_GetString(&name), "<undefined>");
    RValue_Free(&name);
    Function_FreeTable();
}

// Before any font is set (or with one that does not exist) text measures with the built-in
// face: 96 monospaced glyphs, 12 pixels on and 18 to a line.
TEST_F(FontTableTest, TextWithoutAFontMeasuresWithTheBuiltInFace) {
    Text_SetFont(-1);
    CFontTX* face = Text_SelectFont();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face, Text_DefaultFont());
    EXPECT_EQ(face->glyphs.size(), 96u);
    EXPECT_EQ(face->first, 32);
    EXPECT_EQ(face->last, 127);
    EXPECT_TRUE(face->bold);
    EXPECT_FLOAT_EQ(face->size, 11);
    struct Case {
        const char* text;
        int32_t width, height;
    } cases[] = {{"abc", 36, 18}, {"", 0, 0}, {"a b\nabcd", 48, 36}, {"~\x7f", 24, 18}};
    for (const Case& c : cases) {
        EXPECT_EQ(Text_Width(c.text, -1), c.width) << c.text;
        EXPECT_EQ(Text_Height(c.text, -1, -1), c.height) << c.text;
    }
    Text_SetFont(7);  // no such font: the same face
    EXPECT_EQ(Text_SelectFont(), face);
}

// Releasing the fonts at shutdown also resets the draw state a restarted run would inherit.
TEST_F(FontTableTest, FreeingTheFontsResetsTheDrawState) {
    // The default colour outlives the test, so it is saved here and put back below. Green is used
    // in the meantime to show that the reset takes the current default and not a fixed colour.
    const uint32_t savedDefault = Draw_State().defaultColour;
    Draw_State().defaultColour = 0x00FF00;
    Text_SetHAlign(2);
    Text_SetVAlign(1);
    Draw_SetColour(0x123456);
    Draw_SetAlpha(0.5f);
    Text_SelectFont();
    Font_FreeAll();
    EXPECT_EQ(Text_GetFont(), -1);
    EXPECT_EQ(Text_GetHAlign(), 0);
    EXPECT_EQ(Text_GetVAlign(), 0);
    EXPECT_EQ(Draw_State().alpha, 255);
    // The green default with full opacity in the top byte, so neither the colour 0x123456 nor the
    // alpha of 0.5 is left.
    EXPECT_EQ(Draw_GetColour(), 0xFF00FF00u);
    Draw_State().defaultColour = savedDefault;
    // Run again after the saved default is back, so that later tests do not start from state
    // prepared with the green one.
    Draw_PrepareStatics();
}

// The struct's own member, null when it has none (looking adds nothing).
const RValue* Own(QBObjectBase* s, const char* name) {
    // A negative id means that the name is not known as a variable, and such a name cannot be a
    // member of any struct. A slot that exists but is unset also counts as absent.
    const int32_t id = Code_Variable_Lookup(name);
    const RValue* v = id < 0 ? nullptr : s->FindMember(id);
    return v && RValue_Kind(v) != KIND_UNSET ? v : nullptr;
}

// Reads a number one or two names deep. The second step is taken only if the first member is an
// object. A missing member fails the test and returns an arbitrary number, so the caller's own
// comparison fails too instead of following a null pointer.
double Member(const Val& v, const char* path0, const char* path1 = nullptr) {
    const RValue* m = QBObjectBase_FindMemberByName(v.v.obj, path0);
    if (m && path1) m = RValue_Kind(m) == KIND_OBJECT ? QBObjectBase_FindMemberByName(m->obj, path1) : nullptr;
    EXPECT_NE(m, nullptr) << path0 << " " << (path1 ? path1 : "");
    return m ? RValue_AsReal(m) : -12345;
}

// Checks the shape of the returned struct: effectsEnabled sits at the top level and not inside
// effectParams, glyphs are keyed by their character as text, and kerning is present just on glyphs
// that have pairs.
TEST_F(FontTableTest, InfoHoldsTheFieldsEffectParametersAndGlyphsWithTheirKerning) {
    Function_FreeTable();
    InitFunctions_Font();
    Val info = Call("font_get_info", {Num(0)});
    ASSERT_EQ(RValue_Kind(&info.v), KIND_OBJECT);
    EXPECT_EQ(Member(info, "size"), Font_Get(0)->size);
    EXPECT_EQ(Member(info, "freetype"), 0);
    EXPECT_EQ(Member(info, "effectsEnabled"), 0);
    EXPECT_EQ(Member(info, "effectParams", "glowEnd"), 32);
    // Compared as an unsigned value, 4278190080. A colour passed through a signed 32-bit integer
    // would come out negative.
    EXPECT_EQ(Member(info, "effectParams", "dropShadowColour"), double(0xFF000000u));
    EXPECT_EQ(Own(Own(info.v.obj, "effectParams")->obj, "effectsEnabled"), nullptr);
    const RValue* glyphs = QBObjectBase_FindMemberByName(info.v.obj, "glyphs");
    ASSERT_TRUE(glyphs && RValue_Kind(glyphs) == KIND_OBJECT);
    const RValue* b = QBObjectBase_FindMemberByName(glyphs->obj, "b");
    ASSERT_TRUE(b && RValue_Kind(b) == KIND_OBJECT);
    EXPECT_EQ(RValue_AsReal(QBObjectBase_FindMemberByName(b->obj, "char")), 'b');
    EXPECT_EQ(RValue_AsReal(QBObjectBase_FindMemberByName(b->obj, "shift")), 7);
    // Numbers takes a Val, so the member is assigned into one first. The pairs come out as a flat
    // array of character and amount in turn, with the codes as numbers.
    Val kerning;
    RValue_Assign(&kerning.v, QBObjectBase_FindMemberByName(b->obj, "kerning"));
    EXPECT_EQ(Numbers(kerning), (std::vector<double>{'a', -1, 'c', 2}));
    const RValue* a = QBObjectBase_FindMemberByName(glyphs->obj, "a");
    ASSERT_TRUE(a && RValue_Kind(a) == KIND_OBJECT);
    EXPECT_EQ(Own(a->obj, "kerning"), nullptr);
    Function_FreeTable();
}

// Starts from an untouched font, so members that were not passed can be compared with a
// default-built FontEffectParams.
TEST_F(FontTableTest, EffectsTakeOnlyTheMembersGivenClampedToTheirRanges) {
    Function_FreeTable();
    InitFunctions_Font();
    const FontEffectParams defaults;
    // A reference into the font, not a copy: it shows the state after each call without being
    // fetched again.
    const FontEffectParams& now = Font_Get(0)->effects;
    Val only;
    JS_NewObject(&only.v);
    // The script key is spelled "glowColor" while the field it sets is glowColour.
    only.v.obj->AddReal("glowColor", 0x123456);
    Call("font_enable_effects", {Num(0), Bool(true), only});
    EXPECT_TRUE(now.effectsEnabled);
    EXPECT_EQ(now.glowColour, 0x123456u);
    EXPECT_EQ(now.thickness, defaults.thickness);
    EXPECT_EQ(now.coreColour, defaults.coreColour);
    EXPECT_EQ(now.glowEnd, defaults.glowEnd);

    // Each case names the field by a pointer to member, so one loop covers different fields.
    // Thickness is held to -32 to 32, coreAlpha is cut at 1 and glowStart at 0, while the shadow
    // offset of -500 passes unchanged.
    struct ClampCase {
        const char* key;
        double value;
        float FontEffectParams::*field;
        float expected;
    } cases[] = {
        {"thickness", 100, &FontEffectParams::thickness, 32},   {"thickness", -100, &FontEffectParams::thickness, -32},
        {"coreAlpha", 2, &FontEffectParams::coreAlpha, 1},       {"glowStart", -1, &FontEffectParams::glowStart, 0},
        {"dropShadowOffsetX", -500, &FontEffectParams::dropShadowOffsetX, -500},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.key);
        Val params;
        JS_NewObject(&params.v);
        params.v.obj->AddReal(c.key, c.value);
        // Passes false along with parameters: the values must be stored even while the effects are
        // being switched off.
        Call("font_enable_effects", {Num(0), Bool(false), params});
        EXPECT_EQ(now.*c.field, c.expected);
        EXPECT_FALSE(now.effectsEnabled);
    }
    // Two arguments switch the effects without touching the parameters.
    Call("font_enable_effects", {Num(0), Bool(true)});
    EXPECT_TRUE(now.effectsEnabled);
    // Still the colour from the first call, so neither the clamp cases nor the call without
    // parameters set it back to its default.
    EXPECT_EQ(now.glowColour, 0x123456u);
    Function_FreeTable();
}

// The bytes are a two-byte lead followed at once by another lead, a three-byte sequence cut short
// by 'b', 0xFF, which UTF-8 does not use, and a four-byte sequence cut off by the terminator.
// Decoding must stop at that terminator and not read on for the bytes the lead announces.
TEST_F(FontTableTest, InvalidUtf8IsSafe) {
    const char bad[] = {'a', char(0xC3), char(0xE2), char(0x82), 'b', char(0xFF), char(0xF0), char(0x9F), 0};
    TStringList list;
    Text_SplitLines(bad, 10, &list);
    // 14 is 'a' plus 'b': the damaged bytes around them must not swallow either letter.
    EXPECT_GE(Text_Width(bad, -1), 14);
    EXPECT_EQ(Font_DecodeUTF8(bad).back(), 0u);
}

// The alignment holds the horizontal mode in its low byte (0 left, 1 centre, 3 justify) and the
// vertical mode in the next. Positions are relative to the frame, and the list is filled anew by
// each call.
TEST_F(FontTableTest, BlockLayoutJustifiesAndAligns) {
    TStringList list;
    float widest = 0, total = 0;
    // Three words of 14 on a frame of 40: "ab ab" (32) then "ab" alone.
    Text_LayoutBlock("ab ab ab", &list, 40, 100, 3, true, 0, 0, 0, &widest, &total);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_FLOAT_EQ(list.lines[0].width, 32);
    EXPECT_FLOAT_EQ(list.lines[0].spaceExtra, 8);  // (40 - 32) / (2 - 1)
    EXPECT_TRUE(list.lines[1].paragraphEnd);
    EXPECT_FLOAT_EQ(list.lines[1].spaceExtra, 0);
    // Two spaces collapse to one; a paragraph end is not stretched.
    Text_LayoutBlock("ab  ab", &list, 400, -1, 3, true, 0, 0, 0, &widest, &total);
    ASSERT_EQ(Lines(list), (std::vector<std::string>{"ab ab"}));
    EXPECT_FLOAT_EQ(list.lines[0].spaceExtra, 0);
    // Centre and bottom: a 14-wide line in a 40 x 100 frame.
    Text_LayoutBlock("ab", &list, 40, 100, 1 | 2 << 8, true, 0, 0, 0, &widest, &total);
    EXPECT_FLOAT_EQ(list.lines[0].x, 13);
    EXPECT_FLOAT_EQ(list.lines[0].y, 85);
    // a, two CR LF pairs, b: an empty paragraph in between adds its spacing.
    Text_LayoutBlock("a\r\n\r\nb", &list, 100, -1, 0, true, 0, 2, 5, &widest, &total);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_FLOAT_EQ(list.lines[1].y, 2 * (15 + 2 + 5));
}

// Damages a good file in 300 repeatable ways and loads each one. The result of a load is not
// checked: a chunk may be refused or accepted, but an accepted font must survive being measured as
// well.
TEST_F(FontTableTest, ScrambledFontChunksNeverCrash) {
    FontEntry f = SmallFont();
    DataFileWriter w;
    Chunk& pages = write_texture_pages(w, {TexturePage{}});
    write_fonts(w, {f, f}, &pages, 1, 17);
    const std::vector<uint8_t> good = w.finish();
    for (uint32_t seed = 0; seed < 300; ++seed) {
        std::vector<uint8_t> file = good;
        mutate::scramble(file, seed);
        const uint32_t at = mutate::find_chunk(file, "FONT");
        // Scrambling can destroy the tag, and then there is nothing to load. The second test keeps
        // at - 4 below from wrapping around.
        if (at == 0 || at < 4) continue;
        DataFileView view{file.data(), file.size()};
        // The stored length may itself be damaged, so it is cut to the bytes that remain after the
        // chunk's start. What the loader then has to withstand is bad content inside the chunk.
        const DataChunk chunk{DataFile_Tag("FONT"), file.data() + at, std::min<uint32_t>(mutate::get_u32(file, at - 4), uint32_t(file.size() - at)), at};
        if (Font_LoadChunk(chunk, view, 17))
            for (int32_t i = 0; i < Font_Count(); ++i)
                if (CFontTX* font = Font_Get(i)) {
                    // Covers all letters of the font, including 'b' with its kerning pairs, and
                    // the space.
                    const std::vector<uint32_t> text = Font_DecodeUTF8("abcde b");
                    font->MeasureLine(text.data(), 0);
                }
    }
}

// ---- FreeType fonts on the headless GL device ----

constexpr int kSize = 64;

// Sets up device, texture manager, drawing state and fonts in that order, and a temporary folder
// with the font file. A machine without the font or without a usable GL device skips these tests
// instead of failing them.
class FreeTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TOLVANE_TEST_FONT)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
        // Initialising can succeed without producing a device, so the pointer is checked
        // separately.
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        Font_Init();
        Text_Reset();
        // The process id in the name keeps test programs running at the same time out of each
        // other's folder.
        bundle = std::filesystem::temp_directory_path() / ("tolvane_font_" + std::to_string(::getpid()));
        std::filesystem::create_directories(bundle);
        std::filesystem::copy_file(TOLVANE_TEST_FONT, bundle / "sans.ttf", std::filesystem::copy_options::overwrite_existing);
        s_bundle = bundle.string() + "/";
        LoadSave_SetDirectories([]() -> const std::string& { return s_bundle; },
                                []() -> const std::string& { return s_bundle; });
    }
    // GoogleTest runs this even when SetUp skipped part way. Fonts go first, then the textures,
    // then the device. The cache size, frame source and backend are process-wide settings, so they
    // are set back for the tests that follow.
    void TearDown() override {
        Font_FreeAll();
        Font_SetCacheSize(1024);
        Font_SetFrameSource(nullptr);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        std::filesystem::remove_all(bundle);
    }
    // The directory callbacks capture nothing and return a reference, so the path must be static
    // and outlive the calls.
    static inline std::string s_bundle;
    std::filesystem::path bundle;
    ConsoleCapture console;
};

// Two different failures: a file that is not there, and one that exists but is cut to 100 bytes,
// so that it opens on disk yet cannot be read as a font. Both return -1 and must leave no entry in
// the table.
TEST_F(FreeTypeTest, UnreadableFontFilesAreReported) {
    EXPECT_EQ(Font_Add("missing.ttf", 12, false, false, 32, 127), -1);
    EXPECT_NE(console.console.text.find("FreeType :: unable to find font file missing.ttf\n"), std::string::npos);
    std::filesystem::copy_file(bundle / "sans.ttf", bundle / "broken.ttf");
    std::filesystem::resize_file(bundle / "broken.ttf", 100);
    EXPECT_EQ(Font_Add("broken.ttf", 12, false, false, 32, 127), -1);
    EXPECT_NE(console.console.text.find(") :: Unable to open font file broken.ttf\n"), std::string::npos);
    EXPECT_NE(console.console.text.find("FreeType :: error = 000000"), std::string::npos);
    EXPECT_EQ(Font_Count(), 0);
}

// Uses the cache's running count of rasterised glyphs: measuring the same text again must leave it
// unchanged.
TEST_F(FreeTypeTest, WarmCacheRasterisesNothingAndMissingGlyphsFallBack) {
    const int32_t index = Font_Add("sans.ttf", 12, false, false, 32, 127);
    ASSERT_EQ(index, 0);
    CFontTX* font = Font_Get(index);
    ASSERT_TRUE(font->IsFreeType());
    EXPECT_LT(font->cache.textureWidth, 1024 + 1);
    Text_SetFont(index);
    Text_Width("Hello, world", -1);  // a taller glyph may grow the cells and evict the rest
    const int32_t width = Text_Width("Hello, world", -1);
    EXPECT_GT(width, 0);
    // Read after the second measurement, when the cells have settled at their final size. Taken
    // after the first, it could miss glyphs that had to be rasterised again.
    const int64_t cold = font->cache.rasterised;
    EXPECT_GT(cold, 0);
    EXPECT_EQ(Text_Width("Hello, world", -1), width);
    EXPECT_EQ(font->cache.rasterised, cold);
    const FontGlyph* fallback = font->GetGlyph(0x25AF);
    ASSERT_NE(fallback, nullptr);
    // Compares pointers, so the missing code must share the fallback glyph itself and not get a
    // glyph of its own that looks the same.
    EXPECT_EQ(font->GetGlyph(0xE000), fallback);  // a private-use code the face lacks
}

// Steps a made-up frame counter by hand to tell two rules apart: the cell to reuse is picked by
// when it was assigned, and whether the batch is flushed depends on whether that cell was used in
// the current frame. An evicted glyph stays a valid object with x set to -1, so the old pointers
// can still be checked.
TEST_F(FreeTypeTest, FullCacheEvictsTheOldestAndFlushesOnlyForThisFrame) {
    int64_t frame = 1;
    // The frame source is a lambda without captures and reaches the counter through this static
    // pointer. The counter is a local, and TearDown removes the source before another test could
    // call it.
    static int64_t* s_frame = nullptr;
    s_frame = &frame;
    Font_SetFrameSource([] { return *s_frame; });
    Font_SetCacheSize(48);  // a handful of cells
    const int32_t index = Font_Add("sans.ttf", 10, false, false, 32, 127);
    ASSERT_GE(index, 0);
    CFontTX* font = Font_Get(index);
    for (uint32_t ch : {'W', '@', '|', 'j', 'Q'}) font->GetGlyph(ch);  // the cells take their final size
    const int32_t cells = font->cache.slotCount;
    // The checks below need three separate cells: used[0], used[1] and used[2].
    ASSERT_GT(cells, 2);
    ++frame;
    std::vector<FontGlyph*> used;
    // Looks up letters from 'a' on until there is one for each cell, which pushes out what the
    // first frame left there.
    for (uint32_t ch = 'a'; int32_t(used.size()) < cells; ++ch) used.push_back(font->GetGlyph(ch));
    // Had one of these letters made the cells grow, the cache would have been laid out again and
    // the order of assignment below would no longer hold.
    ASSERT_EQ(font->cache.slotCount, cells);
    const int64_t flushes = font->cache.flushes;
    EXPECT_EQ(flushes, 0);  // the cells taken held glyphs of an earlier frame
    ++frame;
    // A new glyph takes the cell assigned longest ago although 'a' was just looked up: that cell
    // was drawn from in this frame, so the batch is flushed first.
    font->GetGlyph(used[0]->ch);
    FontGlyph* fresh = font->GetGlyph('Z');
    EXPECT_NE(fresh->x, -1);
    // The lookup just before 'Z' counted as use in this frame but did not move 'a' back in the
    // queue.
    EXPECT_EQ(used[0]->x, -1);
    EXPECT_EQ(font->cache.flushes, 1);
    ++frame;
    font->GetGlyph('Y');  // evicts used[1], last looked up in an earlier frame: no flush
    EXPECT_EQ(used[1]->x, -1);
    EXPECT_NE(used[2]->x, -1);
    EXPECT_EQ(font->cache.flushes, 1);
}

// The cells of a cache share one size. A glyph that does not fit forces a larger size, which
// throws out those already placed.
TEST_F(FreeTypeTest, ALargerGlyphGrowsTheCellsAndEvictsTheRest) {
    const int32_t index = Font_Add("sans.ttf", 12, false, false, 32, 127);
    ASSERT_GE(index, 0);
    CFontTX* font = Font_Get(index);
    const FontGlyph* dot = font->GetGlyph('.');
    ASSERT_NE(dot->x, -1);
    const int32_t narrow = font->cache.cellWidth;
    font->GetGlyph('W');
    EXPECT_GT(font->cache.cellWidth, narrow);
    // The pointer from the first lookup stays usable, but its glyph has lost its place in the
    // texture.
    EXPECT_EQ(dot->x, -1);  // looked up again, it is rasterised again
    const int64_t before = font->cache.rasterised;
    font->GetGlyph('.');
    EXPECT_EQ(font->cache.rasterised, before + 1);
}

// Takes the glyph's width as evidence: it must follow each accepted change of mode or spread,
// which a glyph kept from before the change would not do.
TEST_F(FreeTypeTest, SdfModeAndSpreadRasteriseTheGlyphsAgainWithinTheSpreadLimits) {
    Function_FreeTable();
    InitFunctions_Font();
    const int32_t index = Font_Add("sans.ttf", 16, false, false, 32, 127);
    ASSERT_GE(index, 0);
    CFontTX* font = Font_Get(index);
    // Kept as a number and not as a pointer, because the glyph's width changes when it is
    // rasterised again.
    const int32_t plainWidth = font->GetGlyph('A')->w;
    EXPECT_EQ(Number(Call("font_get_sdf_enabled", {Num(index)})), 0);

    Call("font_enable_sdf", {Num(index), Bool(true)});
    EXPECT_EQ(Number(Call("font_get_sdf_enabled", {Num(index)})), 1);
    const int32_t spread = int32_t(Number(Call("font_get_sdf_spread", {Num(index)})));
    // The distance field pads the glyph by the spread on each side.
    EXPECT_EQ(font->GetGlyph('A')->w, plainWidth + 2 * spread);
    const int64_t rasterised = font->cache.rasterised;
    Call("font_enable_sdf", {Num(index), Bool(true)});  // the same mode again keeps the cache
    font->GetGlyph('A');
    EXPECT_EQ(font->cache.rasterised, rasterised);

    struct SpreadCase {
        int32_t value;
        bool accepted;
    };
    // Just outside and just on both limits. A refused value leaves the old spread in force. An
    // accepted one changes the glyph at once: 2 makes it 4 wider than the plain one, 32 makes it
    // 64 wider.
    for (const SpreadCase c : {SpreadCase{1, false}, {33, false}, {2, true}, {32, true}}) {
        SCOPED_TRACE(c.value);
        const int32_t before = font->sdfSpread;
        // Emptied for each case, so that the search below sees just this call's output.
        console.console.text.clear();
        Call("font_sdf_spread", {Num(index), Num(c.value)});
        const int32_t now = int32_t(Number(Call("font_get_sdf_spread", {Num(index)})));
        EXPECT_EQ(now, c.accepted ? c.value : before);
        EXPECT_EQ(font->GetGlyph('A')->w, plainWidth + 2 * now);
        const std::string log = "font_sdf_spread() - specified spread value " + std::to_string(c.value) +
                                " out of range (must be between 2 and 32)\n";
        EXPECT_EQ(console.console.text.find(log) != std::string::npos, !c.accepted);
    }

    Call("font_enable_sdf", {Num(index), Bool(false)});
    EXPECT_EQ(font->GetGlyph('A')->w, plainWidth);
    // A FreeType font has no page entry: its texture is the cache's, its UVs the whole texture.
    EXPECT_EQ(Number(Call("font_get_texture", {Num(index)})), font->cache.textureId);
    EXPECT_EQ(Numbers(Call("font_get_uvs", {Num(index), Num(0)})), (std::vector<double>{0, 0, 1, 1}));
    Function_FreeTable();
}

// Two stages of refusal: an index outside the table fails while the arguments are read, and a
// bitmap font in the table fails in the function itself.
TEST_F(FontTableTest, FontQueriesRejectMissingFontsAndRefuseSdfForBitmapFonts) {
    Function_FreeTable();
    InitFunctions_Font();
    // A font the table does not hold is reported by the argument reader before the query's own check.
    const struct {
        const char* name;
        // What each function takes after the font, so that the bad index stays argument 1 in the
        // message.
        std::vector<Val> rest;
    } cases[] = {
        {"font_get_texture", {}},     {"font_get_uvs", {Num(0)}},  {"font_enable_sdf", {Bool(true)}},
        {"font_get_sdf_enabled", {}}, {"font_sdf_spread", {Num(4)}}, {"font_get_sdf_spread", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Val> args{Num(7)};
        args.insert(args.end(), c.rest.begin(), c.rest.end());
        EXPECT_EQ(ReportOfCall(c.name, args),
                  std::string(c.name) + " argument 1 invalid reference to (font) - requested 7 max is 1");
    }
    EXPECT_EQ(ReportOfCall("font_enable_sdf", {Num(0), Bool(true)}),
              "font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for freetype fonts "
              "added using font_add()");
    // A spread of 4 lies within the permitted 2 to 32, so it is the kind of font that is refused
    // and not the value.
    EXPECT_EQ(ReportOfCall("font_sdf_spread", {Num(0), Num(4)}),
              "font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using font_add()");
    EXPECT_FALSE(Font_Get(0)->sdfEnabled);
    Function_FreeTable();
}

// Asks for the glyph by its code and compares the returned place with the cached glyph, whose x
// other than -1 shows that it really holds a cell.
TEST_F(FreeTypeTest, CachingAGlyphGivesItsCellInTheCacheTexture) {
    Function_FreeTable();
    InitFunctions_Font();
    const int32_t index = Font_Add("sans.ttf", 16, false, false, 32, 127);
    ASSERT_GE(index, 0);
    Val place = Call("font_cache_glyph", {Num(index), Num('Q')});
    ASSERT_EQ(RValue_Kind(&place.v), KIND_OBJECT);
    const FontGlyph* glyph = Font_Get(index)->GetGlyph('Q');
    ASSERT_NE(glyph->x, -1);
    EXPECT_EQ(RValue_AsReal(QBObjectBase_FindMemberByName(place.v.obj, "x")), glyph->x);
    EXPECT_EQ(RValue_AsReal(QBObjectBase_FindMemberByName(place.v.obj, "y")), glyph->y);
    Function_FreeTable();
}

// A glyph that fits no cell is still returned, with x at -1, so callers must test x and not just
// for null. Drawing such text has to get through the frame, and no pixels are compared.
TEST_F(FreeTypeTest, AGlyphLargerThanTheCacheIsSkipped) {
    // The size is set before Font_Add, as the new font's cache is made with it. A request for 0
    // must not end in an empty texture.
    Font_SetCacheSize(0);  // clamped to a page of 1 x 1
    const int32_t tiny = Font_Add("sans.ttf", 12, false, false, 32, 127);
    ASSERT_GE(tiny, 0);
    EXPECT_EQ(Font_Get(tiny)->cache.textureWidth, 1);
    EXPECT_EQ(Font_Get(tiny)->GetGlyph('a')->x, -1);
    Font_SetCacheSize(8);
    const int32_t index = Font_Add("sans.ttf", 40, false, false, 32, 127);
    ASSERT_GE(index, 0);
    CFontTX* font = Font_Get(index);
    const FontGlyph* g = font->GetGlyph('M');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, -1);
    EXPECT_EQ(font->cache.slotCount, 0);
    Text_SetFont(index);
    Start_Frame();
    Text_Draw(0, 0, "MM", -1, -1);
    End_Frame(true);
}

// Measuring and drawing must agree: no lit pixel may fall outside the box that the measured width
// and height give from the pen at (10, 10).
TEST_F(FreeTypeTest, DrawnTextLiesInsideItsMeasuredBox) {
    const int32_t index = Font_Add("sans.ttf", 12, false, false, 32, 127);
    ASSERT_GE(index, 0);
    Text_SetFont(index);
    Draw_SetColour(0xFFFFFF);
    const int32_t w = Text_Width("Hi", -1), h = Text_Height("Hi", -1, -1);
    Start_Frame();
    Draw_Clear(0xFF000000u);
    Text_Draw(10, 10, "Hi", -1, -1);
    End_Frame(true);
    std::vector<uint8_t> frame(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kSize, kSize));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // White text on black has equal channels, so the first byte of each pixel is enough.
            const bool lit = frame[(size_t(y) * kSize + size_t(x)) * 4] > 128;
            const bool in = x >= 10 && x < 10 + w && y >= 10 && y < 10 + h;
            (lit ? (in ? inside : outside) : inside) += lit ? 1 : 0;
        }
    // Guards the next check, which an entirely black frame would also pass.
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

}  // namespace

namespace {

// ---- Bitmap and sprite fonts drawn on the headless GL device ----

class TextPixelTest : public ::testing::Test {
protected:
    static constexpr int kFrame = 64;
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kFrame, kFrame, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        // Without filtering the blocks keep hard edges; blended border pixels could shift the
        // edges that are measured.
        Graphics_SetInterpolation(false);
        Font_Init();
        Text_Reset();
        Sprite_ClearAll();
        // Glyph images: white 6 x 15 blocks at (1, 1) ('a') and (9, 1) ('b'), transparent around them.
        std::vector<uint8_t> rgba(64 * 18 * 4, 0);
        for (int y = 1; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x >= 1 && x < 7) || (x >= 9 && x < 15)) std::fill_n(&rgba[size_t(y * 64 + x) * 4], 4, 0xFF);
        page = GR_Texture_CreateFromPixels(rgba.data(), 64, 18);
    }
    void TearDown() override {
        Font_FreeAll();
        Sprite_ClearAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // The font of the page above, read from a writer-made FONT chunk; its entry names the page.
    int32_t BitmapFont(int32_t sdfSpread = 0) {
        FontEntry f;
        f.name = "fnt_blocks";
        f.display_name = "Blocks";
        f.texture_page = 0;
        f.sdf_spread = sdfSpread;
        for (auto [ch, x] : {std::pair{uint16_t(' '), int16_t(0)}, {uint16_t('a'), int16_t(1)}, {uint16_t('b'), int16_t(9)}})
            f.glyphs.push_back(FontGlyphEntry{ch, x, 1, int16_t(ch == ' ' ? 0 : 6), 15, 7, 0, {}});
        DataFileWriter w;
        Chunk& pages = write_texture_pages(w, {TexturePage{0, 64, 18, 0, 0, 64, 18, 0, 0, 64, 18}});
        write_fonts(w, {f}, &pages, 1, 17);
        // Kept in a member, so the bytes outlast this function while the font is in use.
        file = w.finish();
        const uint32_t at = mutate::find_chunk(file, "FONT");
        DataFileView view{file.data(), file.size()};
        EXPECT_TRUE(Font_LoadChunk(DataChunk{DataFile_Tag("FONT"), file.data() + at, mutate::get_u32(file, at - 4), at}, view, 17));
        // The page in the file carries no image of its own here, so the loaded entry is pointed at
        // the texture made in SetUp. Without this the glyphs would not be drawn from the blocks.
        const_cast<TexturePageEntry*>(Font_Get(0)->texturePageEntry)->texture = int16_t(page);
        return 0;
    }
    // Starts inverted, with left and top past the frame and right and bottom before it, so the
    // first lit pixel sets all four edges through min and max.
    struct Box {
        int left = kFrame, top = kFrame, right = -1, bottom = -1;  // inclusive; right -1: nothing lit
    };
    // Draws one frame on black, reads it back and returns the bounds of the pixels whose three
    // colour channels add up to 128 or more. If at is given, it also receives the pixel at (px,
    // py), packed with red in the lowest byte.
    Box Lit(const std::function<void()>& draw, uint32_t* at = nullptr, int px = 0, int py = 0) {
        Start_Frame();
        Draw_Clear(0xFF000000u);
        draw();
        End_Frame(true);
        std::vector<uint8_t> f(size_t(kFrame) * kFrame * 4);
        EXPECT_TRUE(GR_D3D_ReadPresented(f.data(), kFrame, kFrame));
        Box b;
        for (int y = 0; y < kFrame; ++y)
            for (int x = 0; x < kFrame; ++x) {
                const uint8_t* p = &f[(size_t(y) * kFrame + size_t(x)) * 4];
                if (p[0] + p[1] + p[2] < 128) continue;
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
        if (at) {
            const uint8_t* p = &f[(size_t(py) * kFrame + size_t(px)) * 4];
            *at = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
        }
        return b;
    }
    std::vector<uint8_t> file;
    int32_t page = -1;
    ConsoleCapture console;
};

// "ab" drawn at 10 covers 10 to 15 and, one advance on, 17 to 22, so its right edge is 22 although
// it measures 14. Rows run from 5 to 5 + 15 - 1 = 19.
TEST_F(TextPixelTest, BitmapTextLandsAtItsPenAndAlignments) {
    Text_SetFont(BitmapFont());
    Draw_SetColour(0xFFFFFF);
    const struct {
        const char* what;
        int halign, valign;
        std::function<void()> draw;
        Box box;
    } cases[] = {
        {"left, top", 0, 0, [] { Text_Draw(10, 5, "ab", -1, -1); }, {10, 5, 22, 19}},
        {"centre: 14 wide moves 7 left", 1, 0, [] { Text_Draw(20, 5, "ab", -1, -1); }, {13, 5, 25, 19}},
        {"centre: 7 wide moves 3 left", 1, 0, [] { Text_Draw(20, 5, "a", -1, -1); }, {17, 5, 22, 19}},
        {"right", 2, 0, [] { Text_Draw(30, 5, "ab", -1, -1); }, {16, 5, 28, 19}},
        {"middle, three lines 20 apart: up 7 + 20", 0, 1, [] { Text_Draw(10, 40, "a\na\na", 20, -1); }, {10, 13, 15, kFrame}},
        {"middle, four colours: up 30", 0, 1,
         [] { Text_DrawColour(10, 40, "a\na\na", 20, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1); }, {10, 10, 15, 63}},
        {"bottom", 0, 2, [] { Text_Draw(10, 40, "a", -1, -1); }, {10, 25, 15, 39}},
        {"unrotated transform at scale 1", 0, 0, [] { Text_DrawTransformed(10, 5, "ab", -1, -1, 1, 1, 0); }, {10, 5, 22, 19}},
    };
    for (const auto& c : cases) {
        // Alignment stays set between draws, so each case sets both directions.
        Text_SetHAlign(c.halign);
        Text_SetVAlign(c.valign);
        const Box b = Lit(c.draw);
        EXPECT_EQ(b.left, c.box.left) << c.what;
        EXPECT_EQ(b.top, c.box.top) << c.what;
        EXPECT_EQ(b.right, c.box.right) << c.what;
        // A bottom equal to the frame size marks text that runs off the frame. In the
        // middle-aligned case the third line starts at 13 + 40 = 53 and would end at 67, so there
        // is no edge to compare.
        if (c.box.bottom < kFrame) {
            EXPECT_EQ(b.bottom, c.box.bottom) << c.what;
        }
    }
}

// Text drawn before any font is set shows: "A" of the built-in face, dots twice their size
// from one pixel past the pen, seven rows of dots down from it.
TEST_F(TextPixelTest, TextDrawnBeforeAnyFontIsSetShows) {
    Text_SetFont(-1);
    Draw_SetColour(0xFFFFFF);
    const Box b = Lit([] { Text_Draw(10, 5, "A", -1, -1); });
    EXPECT_EQ(b.left, 11);
    EXPECT_EQ(b.top, 5);
    // Five dots of 2 pixels from 11 on end at 20, and seven rows of them from 5 on end at 18.
    EXPECT_EQ(b.right, 20);
    EXPECT_EQ(b.bottom, 18);
    // Freed with the game's fonts, the face is built again, texture and all, on its next use.
    Font_InitFreeType();
    const Box again = Lit([] { Text_Draw(10, 5, "A", -1, -1); });
    EXPECT_EQ(again.left, 11);
    EXPECT_EQ(again.bottom, 18);
}

// With a spread of 8 the pen at 20 gives a left and top edge of 12, and the 6-wide block then ends
// at 17.
TEST_F(TextPixelTest, SdfQuadsStartTheSpreadFurtherLeftAndUp) {
    Text_SetFont(BitmapFont(8));
    ASSERT_TRUE(Font_Get(0)->sdfEnabled);
    Draw_SetColour(0xFFFFFF);
    // The same texels, placed 8 pixels further left and up than without the spread.
    const Box b = Lit([] { Text_Draw(20, 20, "a", -1, -1); });
    EXPECT_EQ(b.left, 12);
    EXPECT_EQ(b.top, 12);
    EXPECT_EQ(b.right, 17);
}

TEST_F(TextPixelTest, TextBlocksDrawTheirLinesThroughTheTracksOwnEffectPasses) {
    Text_SetFont(BitmapFont(8));
    Draw_SetColour(0xFFFFFF);
    TStringList list;
    // Laid out without wrapping or a frame, and with null for the two measurements that are not
    // wanted. The line's place and space extra are then set by hand, so that the edges do not
    // depend on the layout.
    Text_LayoutBlock("a b", &list, -1, -1, 0, false, 0, 0, 0, nullptr, nullptr);
    ASSERT_EQ(list.lines.size(), 1u);
    list.lines[0].x = 5;
    list.lines[0].y = 3;
    list.lines[0].spaceExtra = 10;
    // Separate from the font's own effects, which stay off: a shadow can only come from the
    // parameters passed to the draw call.
    FontEffectParams shadowed;
    shadowed.effectsEnabled = true;
    shadowed.dropShadowEnable = true;
    shadowed.dropShadowOffsetX = 4;
    shadowed.dropShadowOffsetY = 6;
    // Origin (20, 20) plus the line's place, less the spread: the pen starts at x 17 and, a block
    // line being placed by its top, 15 below y 15 (line height less ascender); 'b' comes after two
    // advances of 7 + 1 spacing and the space extra.
    const struct {
        const char* what;
        const FontEffectParams* effects;
        Box box;
    } cases[] = {
        {"the font's own effects: no shadow pass", nullptr, {17, 30, 48, 44}},
        {"the track's effects: a shadow pass moved by their offsets", &shadowed, {17, 30, 52, 50}},
    };
    for (const auto& c : cases) {
        // 'b' starts at 17 + 8 + 8 + 10 = 43 and ends at 48; the rows run from 30 to 44. The
        // shadow pass adds its offsets of 4 and 6 to the far edges, giving 52 and 50, while left
        // and top stay with the text.
        const Box b = Lit([&] { Text_DrawLinesWithEffects(20, 20, &list, 1, c.effects); });
        EXPECT_EQ(std::vector<int>({b.left, b.top, b.right, b.bottom}),
                  std::vector<int>({c.box.left, c.box.top, c.box.right, c.box.bottom}))
            << c.what;
    }
    // A null list draws nothing and is not an error; a right edge of -1 means that no pixel was
    // lit.
    EXPECT_EQ(Lit([] { Text_DrawLinesWithEffects(20, 20, nullptr, 0, nullptr); }).right, -1);
}

// Gives each frame its own colour, so a probed pixel shows which frame was drawn there and not
// merely that something was.
TEST_F(TextPixelTest, SpriteFontFramesLandAtTheirShifts) {
    // Four 4 x 4 frames: red, green, blue, white.
    const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    std::vector<uint8_t> rgba(16 * 4 * 4);
    // Four bands of 4 columns. Shifting by 8 * c takes red from the lowest byte first, matching
    // the byte order of the pixels.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c) rgba[size_t(y * 16 + x) * 4 + size_t(c)] = uint8_t(colours[x / 4] >> (8 * c));
    const int32_t sheet = GR_Texture_CreateFromPixels(rgba.data(), 16, 4);
    auto* s = new CSprite();
    s->m_frameCount = 4;
    s->m_width = s->m_height = 4;
    s->m_cullRadius = 3;
    s->m_hasFrameEntries = true;
    // Each entry cuts a 4 x 4 piece out of the sheet at x = 4 * f and names the sheet as its
    // texture.
    for (uint16_t f = 0; f < 4; ++f) s->m_frameEntries.push_back({uint16_t(4 * f), 0, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(sheet)});
    const int32_t sprite = Sprite_Add(s, "spr_glyphs");
    // "abc" has no space: one is added with the widest shift (4 + separation 2).
    const int32_t font = Font_AddSpriteExt(sprite, "abcdefg", false, 2);
    ASSERT_GE(font, 0);
    EXPECT_EQ(Font_Get(font)->glyphs.size(), 5u);  // four frames, then the added space
    EXPECT_EQ(Font_Get(font)->GetShift(' '), 6);
    Text_SetFont(font);
    const struct {
        int x, y;
        // With the pen at (2, 3) and a shift of 6, 'a' covers 2 to 5, 'b' 8 to 11, the space 14 to
        // 19 and 'd' 20 to 23. The probes at 6 and 26 fall in the gap after 'a' and past the end
        // of the text, where the black background must show.
        uint32_t colour;
    } probes[] = {{3, 4, colours[0]}, {6, 4, 0xFF000000u}, {9, 6, colours[1]}, {20, 4, colours[3]}, {26, 4, 0xFF000000u}};
    for (const auto& p : probes) {
        uint32_t got = 0;
        Lit([] { Text_Draw(2, 3, "ab d", -1, -1); }, &got, p.x, p.y);
        EXPECT_EQ(got, p.colour) << p.x << "," << p.y;
    }
    EXPECT_FALSE(Font_Exists(Font_AddSpriteExt(sprite + 7, "ab", true, 0)));
    // The table grows by five: the sixth added font makes room for ten.
    Font_InitFreeType();
    while (Font_Count() < 5) ASSERT_GE(Font_AddSpriteExt(sprite, "ab", true, 0), 0);
    EXPECT_EQ(Font_Capacity(), 5);
    // The first five fonts fill slots 0 to 4, so the sixth gets index 5, which also appears in its
    // generated name.
    ASSERT_EQ(Font_AddSpriteExt(sprite, "ab", true, 0), 5);
    EXPECT_EQ(Font_Capacity(), 10);
    EXPECT_STREQ(Font_GetName(5), "__newfont5");
}

}  // namespace
