// The old-style draw and measure calls: rich text drawn and measured the way the plain text calls
// are, with the font, alignment, colour and alpha of the engine's draw state. Each call gets its
// element from the element cache and applies a fixed chain of element methods; whatever it sets
// stays on the shared element for the next call.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Api.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace {

// The element's methods, called by member name as script code calls them.
txl::VariableName kAlign{"align"}, kStartingFormat{"starting_format"}, kBlend{"blend"}, kWrap{"wrap"},
    kReveal{"reveal"}, kDraw{"draw"}, kGetWidth{"get_width"}, kGetHeight{"get_height"},
    kGetGlyphCount{"get_glyph_count"};

// Text without colour tags takes its colour from the blend.
constexpr double kWhite = 16777215;
// The element cache's unique id of the two plain draw calls.
const char* const kDrawTextId = "__draw_text_zuduraze__";

Value Invoke(Instance element, const txl::VariableName& method, const txl::Arguments& args) {
    return rt::Call(Value(element[method]), element, args);
}
Value Invoke(Instance element, const txl::VariableName& method, const Value& a) {
    return rt::Call(Value(element[method]), element, a);
}
Value Invoke(Instance element, const txl::VariableName& method) { return rt::CallMember(element, method); }

Value DefaultFont() { return rt::Obj(scr::__zuduraze_get_state())[v::__default_font]; }

enum class FontTest { Draw, Shadowed, Measure };

// The draw font's name, which the draw calls require the library to know; the library's default
// font when no valid font is set.
Value ResolveFont(FontTest test) {
    Value font = bi::draw_get_font();
    if (test == FontTest::Shadowed && !(bi::is_numeric(font).Truthy() && font >= 0)) return DefaultFont();
    if (!bi::font_exists(font).Truthy()) return DefaultFont();
    Value name = bi::font_get_name(font);
    if (test != FontTest::Measure && !scr::zuduraze_font_exists(name).Truthy())
        scr::__zuduraze_error({"Font \"", name, "\" does not exist in Zuduraze\n(Fonts added with font_add() are not supported)"});
    return name;
}

// The draw state's alignment, colour and alpha on the plain draw element, then the optional wrap
// and reveal, then the draw.
Value DrawPlain(const Value& x, const Value& y, const Value& text, const Value* wrapWidth, const Value& reveal) {
    Value font = ResolveFont(FontTest::Draw);
    Value made = scr::zuduraze({text, kDrawTextId});
    Instance element = rt::Obj(made);
    Value halign = bi::draw_get_halign();
    Value valign = bi::draw_get_valign();
    Invoke(element, kAlign, {halign, valign});
    Invoke(element, kStartingFormat, {font, kWhite});
    Value colour = bi::draw_get_color();
    Value alpha = bi::draw_get_alpha();
    Invoke(element, kBlend, {colour, alpha});
    if (wrapWidth) Invoke(element, kWrap, *wrapWidth);
    if (!reveal.IsUndefined()) Invoke(element, kReveal, reveal);
    Invoke(element, kDraw, {x, y});
    return made;
}

// The shadow first, so the text covers it; the element is left with the text's blend.
void DrawShadowed(const txl::ScriptArguments& argument, const Value* wrapWidth) {
    Value x = argument[0], y = argument[1];
    Value font = ResolveFont(FontTest::Shadowed);
    Instance element = rt::Obj(scr::zuduraze(argument[2]));
    Invoke(element, kStartingFormat, {font, kWhite});
    if (wrapWidth) {
        Invoke(element, kWrap, {*wrapWidth, txl::BuiltinGlobal(v::room_height)});
    } else {
        Value halign = bi::draw_get_halign();
        Value valign = bi::draw_get_valign();
        Invoke(element, kAlign, {halign, valign});
    }
    Invoke(element, kBlend, {argument[3], argument[7]});
    Invoke(element, kDraw, {x + argument[5], y + argument[6]});
    Invoke(element, kBlend, {argument[4], argument[8]});
    Invoke(element, kDraw, {x, y});
}

// Measures lay the text out on the plain element when it has no model yet.
Value Measure(const Value& text, const Value* wrapWidth, const txl::VariableName& query) {
    Value font = ResolveFont(FontTest::Measure);
    Instance element = rt::Obj(scr::zuduraze(text));
    Invoke(element, kStartingFormat, {font, kWhite});
    if (wrapWidth) Invoke(element, kWrap, *wrapWidth);
    return Invoke(element, query);
}

}  // namespace

TXL_SCRIPT(draw_text_zuduraze) {
    L(1); return DrawPlain(argument[0], argument[1], argument[2], nullptr, argument[3]);
}

TXL_SCRIPT(draw_text_zuduraze_ext) {
    L(1); Value width = argument[3];
    return DrawPlain(argument[0], argument[1], argument[2], &width, argument[4]);
}

TXL_SCRIPT(draw_text_zuduraze_shadowed) {
    L(1); DrawShadowed(argument, nullptr);
    return Value();
}

// Wrapped to the room's height, in the alignment the element already has.
TXL_SCRIPT(draw_text_zuduraze_shadowed_ext) {
    L(1); Value width = argument[9];
    DrawShadowed(argument, &width);
    return Value();
}

TXL_SCRIPT(string_width_zuduraze) { L(1); return Measure(argument[0], nullptr, kGetWidth); }
TXL_SCRIPT(string_width_zuduraze_ext) {
    L(1); Value width = argument[1];
    return Measure(argument[0], &width, kGetWidth);
}
TXL_SCRIPT(string_height_zuduraze) { L(1); return Measure(argument[0], nullptr, kGetHeight); }
TXL_SCRIPT(string_height_zuduraze_ext) {
    L(1); Value width = argument[1];
    return Measure(argument[0], &width, kGetHeight);
}

// The element's own starting font: no draw state is read.
TXL_SCRIPT(string_length_zuduraze) {
    L(1); return Invoke(rt::Obj(scr::zuduraze(argument[0])), kGetGlyphCount);
}

namespace {
rt::GlobalCall kDrawCalls[] = {
    {txl::VariableName("draw_text_zuduraze"), &txl_Script_draw_text_zuduraze},
    {txl::VariableName("draw_text_zuduraze_ext"), &txl_Script_draw_text_zuduraze_ext},
    {txl::VariableName("draw_text_zuduraze_shadowed"), &txl_Script_draw_text_zuduraze_shadowed},
    {txl::VariableName("draw_text_zuduraze_shadowed_ext"), &txl_Script_draw_text_zuduraze_shadowed_ext},
    {txl::VariableName("string_width_zuduraze"), &txl_Script_string_width_zuduraze},
    {txl::VariableName("string_width_zuduraze_ext"), &txl_Script_string_width_zuduraze_ext},
    {txl::VariableName("string_height_zuduraze"), &txl_Script_string_height_zuduraze},
    {txl::VariableName("string_height_zuduraze_ext"), &txl_Script_string_height_zuduraze_ext},
    {txl::VariableName("string_length_zuduraze"), &txl_Script_string_length_zuduraze},
};
}  // namespace

TXL_GLOBAL_BODY(__zuduraze_api_draw) {
    L(1); rt::BindGlobalCalls(self, kDrawCalls);
    return Value();
}
