// The text drawing, measuring and font built-ins over the font table and the text state.
#include "Function_Font.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Console.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "Function_Args.h"
#include "Graphics_Texture.h"
#include "Graphics_Text.h"
#include "Support_UTF8.h"
#include "Support_TextBuilder.h"
#include "Variable_Global.h"

namespace {

using Args = RValue*;

// Any value as text, as draw_text shows it.
struct ArgText {
    // The argument is converted once, on construction, so numbers and other non-string values can
    // be passed wherever a built-in expects text.
    ArgText(const RValue* args, int n) { text.AppendValue(&args[n]); }
    // The pointer belongs to this object. Used inside a call, as in Text_Draw(..., ArgText(a,
    // 2).c_str(), ...), the temporary lives until that call has finished; a pointer kept in a
    // variable past the statement would dangle.
    const char* c_str() const { return text.Text(); }
    TextBuilder text;
};

float F(const RValue* a, int n) { return Arg_GetFloat(a, n); }
int32_t I(const RValue* a, int n) { return Arg_GetInt32(a, n); }

// Reals clamped to the 32-bit range and rounded half away from zero.
int32_t RoundedInt(const RValue* a, int n) {
    // NaN has to be caught before the clamp: std::clamp hands NaN through and converting it to an
    // integer is undefined. So NaN gives 0, 2.5 gives 3, -2.5 gives -3 and 1e12 gives 2147483647.
    const double v = Arg_GetReal(a, n);
    if (std::isnan(v)) return 0;
    // Clamping comes before rounding and the cast. Both limits are whole numbers that a double
    // holds exactly, so rounding cannot step back outside the range.
    return int32_t(std::round(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                                         double(std::numeric_limits<int32_t>::max()))));
}

// Resolves the argument against the font table, with Font_Count() as its size. The callers here
// still test what Font_Get returns, since an index alone does not prove that a font is there.
int32_t FontArg(const RValue* args, int n) {
    return Arg_GetRefIndex(args, n, REF_FONT, Font_Count(), nullptr, false, false);
}

// Frees first, because RValue_Free needs the old kind and payload to know what to release; both
// are overwritten in the next two steps.
void SetFontRef(RValue& r, int32_t index) {
    RValue_Free(&r);
    r.i64 = Ref_Make(REF_FONT, index);
    r.kind = KIND_REF;
}

// Whole numbers and flags passed in widen to double, which holds every int32 exactly.
void SetReal(RValue& r, double v) { RValue_SetReal(&r, v); }

// ---- Text state and drawing ----

void F_DrawSetFont(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) { Text_SetFont(FontArg(a, 0)); }
// Scripts get a typed font reference rather than a plain number, the same form that font_add
// returns.
void F_DrawGetFont(RValue& r, QBObjectBase*, QBObjectBase*, int, Args) { SetFontRef(r, Text_GetFont()); }
void F_DrawSetHAlign(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) { Text_SetHAlign(I(a, 0)); }
void F_DrawSetVAlign(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) { Text_SetVAlign(I(a, 0)); }
void F_DrawGetHAlign(RValue& r, QBObjectBase*, QBObjectBase*, int, Args) { SetReal(r, Text_GetHAlign()); }
void F_DrawGetVAlign(RValue& r, QBObjectBase*, QBObjectBase*, int, Args) { SetReal(r, Text_GetVAlign()); }

// The plain form shares Text_Draw with draw_text_ext and passes -1 where that one passes arguments
// 3 and 4, the line separation and the wrap width.
void F_DrawText(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_Draw(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), -1, -1);
}
void F_DrawTextExt(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_Draw(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), I(a, 3), I(a, 4));
}
// Arguments 3 to 5 are the x scale, y scale and angle. In the ext form below, separation and width
// take places 3 and 4, so the same three move to 5 to 7.
void F_DrawTextTransformed(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_DrawTransformed(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), -1, -1, F(a, 3), F(a, 4), F(a, 5));
}
void F_DrawTextExtTransformed(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_DrawTransformed(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), I(a, 3), I(a, 4), F(a, 5), F(a, 6), F(a, 7));
}
// Four corner colours at 3 to 6, then the alpha at 7. The colours are read as int32 and cast,
// which keeps the bit pattern: -1 becomes 0xFFFFFFFF.
void F_DrawTextColour(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_DrawColour(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), -1, -1, uint32_t(I(a, 3)), uint32_t(I(a, 4)),
                    uint32_t(I(a, 5)), uint32_t(I(a, 6)), F(a, 7));
}
// Separation and width at 3 and 4 push the colours to 5 to 8 and the alpha to 9, which makes the
// ten arguments registered in the table.
void F_DrawTextExtColour(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_DrawColour(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), I(a, 3), I(a, 4), uint32_t(I(a, 5)), uint32_t(I(a, 6)),
                    uint32_t(I(a, 7)), uint32_t(I(a, 8)), F(a, 9));
}
// Scale and angle at 3 to 5, colours at 6 to 9, alpha at 10: eleven arguments.
void F_DrawTextTransformedColour(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_DrawTransformedColour(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), -1, -1, F(a, 3), F(a, 4), F(a, 5),
                               uint32_t(I(a, 6)), uint32_t(I(a, 7)), uint32_t(I(a, 8)), uint32_t(I(a, 9)), F(a, 10));
}
// The fullest form, with thirteen arguments: separation and width at 3 and 4, scale and angle at 5
// to 7, colours at 8 to 11, alpha at 12. A changed position here must be matched by the count in
// the table.
void F_DrawTextExtTransformedColour(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    Text_DrawTransformedColour(F(a, 0), F(a, 1), ArgText(a, 2).c_str(), I(a, 3), I(a, 4), F(a, 5), F(a, 6), F(a, 7),
                               uint32_t(I(a, 8)), uint32_t(I(a, 9)), uint32_t(I(a, 10)), uint32_t(I(a, 11)),
                               F(a, 12));
}

// Measures the same text conversion that the draw built-ins use, so a number measures as it would
// be drawn. No font is passed in; the -1 stands where string_width_ext passes its wrap width.
void F_StringWidth(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    SetReal(r, Text_Width(ArgText(a, 0).c_str(), -1));
}
void F_StringHeight(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    SetReal(r, Text_Height(ArgText(a, 0).c_str(), -1, -1));
}
void F_StringWidthExt(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    RoundedInt(a, 1);  // read, not used
    SetReal(r, Text_Width(ArgText(a, 0).c_str(), RoundedInt(a, 2)));
}
// Height needs both limits: the wrap width decides how many lines there are and the separation how
// far apart they stand.
void F_StringHeightExt(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    SetReal(r, Text_Height(ArgText(a, 0).c_str(), RoundedInt(a, 1), RoundedInt(a, 2)));
}

// ---- Fonts ----

void F_FontAdd(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    // After the name come size, bold, italic and the first and last character of the range. The
    // new index is returned as a typed reference.
    SetFontRef(r, Font_Add(ArgText(a, 0).c_str(), F(a, 1), Arg_GetBool(a, 2), Arg_GetBool(a, 3), I(a, 4), I(a, 5)));
}
void F_FontAddEnableAA(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) { Font_SetAntialias(Arg_GetBool(a, 0)); }
void F_FontAddGetEnableAA(RValue& r, QBObjectBase*, QBObjectBase*, int, Args) { SetReal(r, Font_AntialiasEnabled()); }


// A negative index means that no font was made; the error is raised and the result is left as it
// was, so no reference to a negative index is built.
void F_FontAddSprite(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const int32_t index = Font_AddSprite(I(a, 0), I(a, 1), Arg_GetBool(a, 2), I(a, 3));
    if (index < 0) return Error_Report("Trying to create font from non-existing sprite.");
    SetFontRef(r, index);
}
// Same course as font_add_sprite, but argument 1 is text listing the characters, where the plain
// form takes a number for the first character.
void F_FontAddSpriteExt(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const int32_t index = Font_AddSpriteExt(I(a, 0), ArgText(a, 1).c_str(), Arg_GetBool(a, 2), I(a, 3));
    if (index < 0) return Error_Report("Trying to create font from non-existing sprite.");
    SetFontRef(r, index);
}
// One body serves both replace built-ins. Ext decides at compile time whether argument 2 is read
// as the character text or as the first character's number; the other arguments keep their places.
template <bool Ext>
void F_FontReplaceSprite(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const int32_t font = FontArg(a, 0);
    if (!Font_Exists(font)) Error_Report("Trying to replace non-existing font.");
    const bool ok = Ext ? Font_ReplaceSpriteExt(font, I(a, 1), ArgText(a, 2).c_str(), Arg_GetBool(a, 3), I(a, 4))
                        : Font_ReplaceSprite(font, I(a, 1), I(a, 2), Arg_GetBool(a, 3), I(a, 4));
    // The range test keeps an index outside the table from raising this second message on top of
    // the one above; for such an index the sprite is not what failed.
    if (!ok && font >= 0 && font < Font_Count()) Error_Report("Trying to replace font from non-existing sprite.");
    RValue_SetBool(&r, ok);
}
// Existence is not tested beforehand: Font_Delete tells by its result, and that one value drives
// both the error and the boolean returned.
void F_FontDelete(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const bool ok = Font_Delete(FontArg(a, 0));
    if (!ok) Error_Report("Trying to delete non-existing font.");
    RValue_SetBool(&r, ok);
}
// Differs from FontArg in the last two flags given to the resolver. It serves font_exists and
// font_get_name, while the other queries here go through FontArg.
int32_t QuietFont(const RValue* a) { return Arg_GetRefIndex(a, 0, REF_FONT, Font_Count(), nullptr, true, true); }
void F_FontExists(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) { RValue_SetBool(&r, Font_Exists(QuietFont(a))); }
void F_FontGetName(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    RValue_SetString(&r, Font_GetName(QuietFont(a)));
}
// Reads the name stored in the font object, where font_get_name asks the font table by index. A
// missing font is tolerated and raises no error here.
void F_FontGetFontName(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = Font_Get(FontArg(a, 0));
    RValue_SetString(&r, f ? f->name.c_str() : "");
}
// A missing font answers 0, so 0 cannot be told apart from a real size without font_exists.
void F_FontGetSize(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = Font_Get(FontArg(a, 0));
    SetReal(r, f ? f->size : 0);
}
// The flag goes out as the number 1 or 0, and a missing font also reads as 0. font_get_info stores
// the same flag as a boolean.
void F_FontGetBold(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = Font_Get(FontArg(a, 0));
    SetReal(r, f && f->bold ? 1 : 0);
}
void F_FontGetItalic(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = Font_Get(FontArg(a, 0));
    SetReal(r, f && f->italic ? 1 : 0);
}
// ---- Texture and distance-field queries ----

// The font of argument 0, or null after the caller's error.
CFontTX* FontOrReport(RValue* a, const char* message) {
    // The message is passed as an argument to "%s", so a percent sign in it could not be taken for
    // a format. Callers have to test for null and leave, as the lookup goes on to return it after
    // the report.
    CFontTX* f = Font_Get(FontArg(a, 0));
    if (!f) Error_Report("%s", message);
    return f;
}

// Shared by font_get_texture, font_get_uvs and font_cache_glyph, so all three report a missing
// font in the same words.
constexpr const char* kNoTextureFont = "trying to get texture from non-existing font";

void F_FontGetTexture(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = FontOrReport(a, kNoTextureFont);
    if (!f) return;
    // A font on a texture page answers with a pointer handle to its page entry; one without an
    // entry answers with its texture number. Scripts can therefore receive either kind of value.
    if (f->texturePageEntry) {
        RValue_Free(&r);
        r.i64 = TPE_Handle(f->texturePageEntry);
        r.kind = KIND_PTR;
        // The value is assembled by hand and not through a setter, so payload, kind and flags must
        // all be written.
        r.flags = 0;
    } else {
        SetReal(r, f->textureId);
    }
}

void F_FontGetUVs(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = FontOrReport(a, kNoTextureFont);
    if (!f) return;
    // The coordinates are collected in a local buffer before the result is freed and turned into a
    // four-item array, items 0 to 3 in the order TPE_GetUVs delivers them.
    double uvs[4];
    TPE_GetUVs(f->texturePageEntry, uvs);
    RValue_Free(&r);
    RValueArray* array = FunctionArray_Create(&r, 4, nullptr);
    for (int32_t i = 0; i < 4; ++i) RValue_SetReal(RValueArray_Item(array, i), uvs[i]);
}

void F_FontEnableSdf(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    CFontTX* f = FontOrReport(a, "font_enable_sdf() - font not found");
    if (!f) return;
    // Fonts that are not FreeType are turned away before the setting is touched.
    if (!f->IsFreeType())
        return Error_Report("font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for "
                            "freetype fonts added using font_add()");
    f->SetSdfEnabled(Arg_GetBool(a, 1));
}

void F_FontGetSdfEnabled(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = FontOrReport(a, "font_get_sdf_enabled() - font not found");
    if (f) SetReal(r, f->sdfEnabled ? 1 : 0);
}

// Both ends are allowed: 2 and 32 pass, 1 and 33 are refused.
constexpr int32_t kMinSdfSpread = 2, kMaxSdfSpread = 32;

void F_FontSdfSpread(RValue&, QBObjectBase*, QBObjectBase*, int, Args a) {
    CFontTX* f = FontOrReport(a, "font_sdf_spread() - font not found");
    if (!f) return;
    if (!f->IsFreeType())
        return Error_Report("font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using "
                            "font_add()");
    const int32_t spread = I(a, 1);
    if (spread < kMinSdfSpread || spread > kMaxSdfSpread) {
        // A bad spread is only printed to the debug console, not raised as an error, and the font
        // keeps its old spread.
        g_DebugConsole->Output("font_sdf_spread() - specified spread value %d out of range (must be between %d and %d)\n",
                               spread, kMinSdfSpread, kMaxSdfSpread);
        return;
    }
    f->SetSdfSpread(spread);
}

void F_FontGetSdfSpread(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = FontOrReport(a, "font_get_sdf_spread() - font not found");
    if (f) SetReal(r, f->sdfSpread);
}

// The on/off flag is set on its own, so calling with two arguments switches effects without
// touching the parameters already set.
void F_FontEnableEffects(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args a) {
    CFontTX* f = FontOrReport(a, "font_enable_effects() - font not found");
    if (!f) return;
    f->effects.effectsEnabled = Arg_GetBool(a, 1);
    // argc is tested first so that a[2] is not read when it was not passed. A third argument that
    // is not a struct is ignored.
    if (argc > 2 && RValue_Kind(&a[2]) == KIND_OBJECT) f->SetEffectParams(a[2].obj);
}

// A glyph's place on the font's texture: in the cache for FreeType fonts, else on the page entry.
void AddGlyphPlace(QBObjectBase* s, const CFontTX* f, const FontGlyph* g) {
    // Without a page entry the glyph's own position is the answer. With one, the entry's corner is
    // added: a glyph at x 10 on an entry at x 256 gives 266.
    const TexturePageEntry* e = f->texturePageEntry;
    s->AddReal("x", g->x + (e ? e->x : 0));
    s->AddReal("y", g->y + (e ? e->y : 0));
}

// The old content of out is overwritten without being freed, so out must be fresh or already freed
// by the caller. The returned pointer is the struct that out holds; use it while out is still
// alive.
QBObjectBase* NewStruct(RValue* out) {
    RValue_InitUndefined(out);
    out->flags = 0;
    JS_NewObject(out);
    return out->obj;
}

void F_FontCacheGlyph(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    CFontTX* f = FontOrReport(a, kNoTextureFont);
    if (!f) return;
    // The character code is cast to unsigned for the lookup. When the font has no glyph for it the
    // result is left untouched, which is why RValue_Free comes only after this test.
    const FontGlyph* g = f->GetGlyph(uint32_t(I(a, 1)));
    if (!g) return;
    RValue_Free(&r);
    AddGlyphPlace(NewStruct(&r), f, g);
}

void AddGlyphInfo(QBObjectBase* glyphs, const CFontTX* f, const FontGlyph* g) {
    // Zero-filled, so the key is terminated without further work: a UTF-8 character takes at most
    // 4 of the 8 bytes. U+00E9 is stored as C3 A9 followed by zeros. The cursor moves on while
    // name still points at the start.
    char name[8] = {};
    char* cursor = name;
    UTF8_PutChar(&cursor, g->ch);
    RValue value;
    QBObjectBase* s = NewStruct(&value);
    if (f->IsSprite()) {
        s->AddReal("char", g->w);  // a sprite font's glyph names the sprite frame
    } else {
        s->AddReal("char", g->ch);
        AddGlyphPlace(s, f, g);
        s->AddReal("w", g->w);
        s->AddReal("h", g->h);
        s->AddReal("shift", g->shift);
        s->AddReal("offset", g->offset);
        // Pairs are flattened into one array of two numbers each, so 3 pairs give 6 items. A glyph
        // without kerning has no "kerning" member at all, which scripts must allow for.
        if (g->kerningCount > 0) {
            RValue pairs{};
            RValueArray* array = FunctionArray_Create(&pairs, 2 * g->kerningCount, nullptr);
            for (int32_t i = 0; i < 2 * g->kerningCount; ++i)
                RValue_SetReal(RValueArray_Item(array, i), g->Kerning()[i]);
            s->AddValue("kerning", &pairs);
            RValue_Free(&pairs);
        }
    }
    // The struct is keyed by the character itself, so a script looks a glyph up by its text and
    // not by its code.
    glyphs->AddValue(name, &value);
    RValue_Free(&value);
}

void F_FontGetInfo(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = Font_Get(FontArg(a, 0));
    // An index without a font leaves the result as it was; no message is raised here, unlike in
    // the FontOrReport built-ins.
    if (!f) return;
    RValue_Free(&r);
    QBObjectBase* s = NewStruct(&r);
    s->AddReal("ascenderOffset", f->ascenderOffset);
    s->AddReal("ascender", f->ascender);
    s->AddReal("size", f->size);
    s->AddReal("spriteIndex", f->spriteIndex);
    s->AddReal("texture", f->TextureId());
    s->AddString("name", f->name.c_str());
    s->AddBool("bold", f->bold);
    s->AddBool("italic", f->italic);
    s->AddBool("freetype", f->IsFreeType());
    s->AddReal("sdfSpread", f->sdfSpread);
    s->AddBool("sdfEnabled", f->sdfEnabled);
    s->AddBool("effectsEnabled", f->effects.effectsEnabled);
    // Filled by GetEffectParams, added under its name and then released, the same steps as for the
    // glyph struct below.
    RValue params;
    f->GetEffectParams(&params);
    s->AddValue("effectParams", &params);
    RValue_Free(&params);
    RValue glyphs;
    QBObjectBase* gs = NewStruct(&glyphs);
    // The glyph list can hold null slots; these are skipped, so the struct has members only for
    // glyphs that are present.
    for (const FontGlyph* g : f->glyphs)
        if (g) AddGlyphInfo(gs, f, g);
    s->AddValue("glyphs", &glyphs);
    RValue_Free(&glyphs);
}

// -1 marks a missing font, as 0 is a possible character code.
void F_FontGetFirst(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = Font_Get(FontArg(a, 0));
    SetReal(r, f ? f->first : -1);
}
void F_FontGetLast(RValue& r, QBObjectBase*, QBObjectBase*, int, Args a) {
    const CFontTX* f = Font_Get(FontArg(a, 0));
    SetReal(r, f ? f->last : -1);
}
// Accepts its two arguments, ignores them and answers 0. The cache size is changed through the
// global variable hooked up in Font_InstallVariableServices.
void F_FontSetCacheSize(RValue& r, QBObjectBase*, QBObjectBase*, int, Args) { SetReal(r, 0); }

// One table row: the script name, the callback and the argument count given to Function_Add. The
// count should agree with the highest position the callback reads without checking argc.
struct Registration {
    const char* name;
    BuiltinCallback callback;
    int argc;
};

constexpr Registration kFontFunctions[] = {
    {"draw_set_font", F_DrawSetFont, 1},
    {"draw_get_font", F_DrawGetFont, 0},
    {"draw_set_halign", F_DrawSetHAlign, 1},
    {"draw_set_valign", F_DrawSetVAlign, 1},
    {"draw_get_halign", F_DrawGetHAlign, 0},
    {"draw_get_valign", F_DrawGetVAlign, 0},
    {"draw_text", F_DrawText, 3},
    {"draw_text_ext", F_DrawTextExt, 5},
    {"draw_text_transformed", F_DrawTextTransformed, 6},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
    {"draw_text_colour", F_DrawTextColour, 8},
    {"draw_text_color", F_DrawTextColour, 8},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10},
    {"draw_text_ext_color", F_DrawTextExtColour, 10},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
    {"string_width", F_StringWidth, 1},
    {"string_height", F_StringHeight, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height_ext", F_StringHeightExt, 3},
    {"font_add", F_FontAdd, 6},
    {"font_add_enable_aa", F_FontAddEnableAA, 1},
    {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0},
    {"font_add_sprite", F_FontAddSprite, 4},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4},
    {"font_replace_sprite", F_FontReplaceSprite<false>, 5},
    {"font_replace_sprite_ext", F_FontReplaceSprite<true>, 5},
    {"font_delete", F_FontDelete, 1},
    {"font_exists", F_FontExists, 1},
    {"font_get_name", F_FontGetName, 1},
    {"font_get_fontname", F_FontGetFontName, 1},
    {"font_get_size", F_FontGetSize, 1},
    {"font_get_bold", F_FontGetBold, 1},
    {"font_get_italic", F_FontGetItalic, 1},
    {"font_get_first", F_FontGetFirst, 1},
    {"font_get_last", F_FontGetLast, 1},
    {"font_set_cache_size", F_FontSetCacheSize, 2},
    {"font_get_texture", F_FontGetTexture, 1},
    {"font_get_uvs", F_FontGetUVs, 2},
    {"font_enable_sdf", F_FontEnableSdf, 2},
    {"font_get_sdf_enabled", F_FontGetSdfEnabled, 1},
    {"font_sdf_spread", F_FontSdfSpread, 2},
    {"font_get_sdf_spread", F_FontGetSdfSpread, 1},
    {"font_enable_effects", F_FontEnableEffects, 2},
    {"font_cache_glyph", F_FontCacheGlyph, 2},
    {"font_get_info", F_FontGetInfo, 1},
};

}  // namespace

// Both spellings, colour and color, have their own row with the same callback, so a changed
// argument count has to be edited in both.
void InitFunctions_Font() {
    for (const Registration& r : kFontFunctions) Function_Add(r.name, r.callback, r.argc, false);
}

// Kept apart from InitFunctions_Font because it fills the services of the global variables and not
// the function table.
void Font_InstallVariableServices() {
    // The glyph cache size of later font_add calls is the global font_texture_page_size.
    GlobalVariable_Services().fontTexturePageSize = Font_CacheSize;
    // Reader and writer are installed as a pair, so a script reads back the same setting that it
    // assigned.
    GlobalVariable_Services().setFontTexturePageSize = Font_SetCacheSize;
}
