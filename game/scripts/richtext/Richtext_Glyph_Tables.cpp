// Per-code-point knowledge of the rich-text library: bidi classes, Arabic contextual forms and
// joining, Thai mark classes, and the Krutidev tables that let a Krutidev font draw Unicode
// Devanagari.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cstdint>
#include <initializer_list>

using rt::Instance;

namespace {

// The getters' struct fields, in the struct's order.
const txl::VariableName* const kGlyphMaps[] = {
    &v::__bidi_map,          &v::__arabic_isolated_map,   &v::__arabic_initial_map,
    &v::__arabic_medial_map, &v::__arabic_final_map,      &v::__arabic_join_prev_map,
    &v::__arabic_join_next_map, &v::__thai_base_map,      &v::__thai_base_descender_map,
    &v::__thai_base_ascender_map, &v::__thai_top_map,     &v::__thai_lower_map,
    &v::__thai_upper_map,
};

// Both ends are included, and a later call overwrites codes set by an earlier one. The class is
// stored as a 64-bit integer.
void SetRange(const Value& map, int first, int last, int64_t bidi) {
    for (int c = first; c <= last; ++c) bi::ds_map_set({map, c, bi::int64(double(bidi))});
}

// Uses the map as a set: members hold true, and a code that was not added has no entry at all, so
// a lookup gives undefined, not false.
void SetMembers(const Value& map, std::initializer_list<int> codes) {
    for (int c : codes) bi::ds_map_set({map, c, true});
}

// How many presentation forms each letter has in the forms block, which lists them in letter
// order from U+FE80: 1 (isolated only), 2 (isolated, final) or 4 (isolated, final, initial,
// medial).
struct ArabicRun {
    // A run of consecutive letters, both ends included, that each have the same number of forms.
    int first, last, forms;
};
// The rows must stay in this order with exact counts, because the initializer hands out form codes
// by a running total. The counts add up to 117 codes, so the letters fill 0xFE80 to 0xFEF4 and
// stop just before the ligatures at 0xFEF5. 0x0640 is left out and gets its forms separately.
const ArabicRun kArabicLetters[] = {
    {0x0621, 0x0621, 1}, {0x0622, 0x0625, 2}, {0x0626, 0x0626, 4}, {0x0627, 0x0627, 2},
    {0x0628, 0x0628, 4}, {0x0629, 0x0629, 2}, {0x062A, 0x062E, 4}, {0x062F, 0x0632, 2},
    {0x0633, 0x063A, 4}, {0x0641, 0x0647, 4}, {0x0648, 0x0649, 2}, {0x064A, 0x064A, 4},
};

// Unicode sequences and the Krutidev characters that draw them.
struct Krutidev {
    // Up to four code points in reading order, with unused slots left at zero. Zero marks an empty
    // slot, so it cannot be part of a sequence.
    uint16_t unicode[4];
    // Up to three characters to draw, zero-filled in the same way.
    uint16_t krutidev[3];
};
// Longer sequences stand beside the shorter ones they begin with, each with its own result: 0x0915
// gives 0x0064, 0x0915 0x094D gives 0x0044, and 0x0915 0x094D 0x0937 gives 0x007B 0x006B. Several
// sequences may share one result, as 0x0928 and 0x0929 do, so the table cannot simply be read
// backwards.
const Krutidev kKrutidev[] = {
    {{0x0028}, {0x00BC}},
    {{0x0029}, {0x00BD}},
    {{0x002C}, {0x005D}},
    {{0x002D}, {0x0026}},
    {{0x002E}, {0x002D}},
    {{0x003D}, {0x00BE}},
    {{0x003F}, {0x005C}},
    {{0x0078}, {0x00DB}},
    {{0x007B}, {0x00BF}},
    {{0x007D}, {0x00C0}},
    {{0x00B5}, {0x0026}},
    {{0x2018}, {0x005E}},
    {{0x2019}, {0x002A}},
    {{0x201C}, {0x00DE}},
    {{0x201D}, {0x00DF}},
    {{0x0901}, {0x00A1}},
    {{0x0902}, {0x0061}},
    {{0x0903}, {0x0025}},
    {{0x0905}, {0x0076}},
    {{0x0906}, {0x0076, 0x006B}},
    {{0x0907}, {0x0062}},
    {{0x0908}, {0x0062, 0x005A}},
    {{0x0909}, {0x006D}},
    {{0x090A}, {0x00C5}},
    {{0x090B}, {0x005F}},
    {{0x090F}, {0x002C}},
    {{0x0910}, {0x002C, 0x0073}},
    {{0x0911}, {0x0076, 0x201A}},
    {{0x0913}, {0x0076, 0x006B, 0x0073}},
    {{0x0914}, {0x0076, 0x006B, 0x0053}},
    {{0x0915}, {0x0064}},
    {{0x0915, 0x093C}, {0x0064}},
    {{0x0915, 0x0943}, {0x2014}},
    {{0x0915, 0x094D}, {0x0044}},
    {{0x0915, 0x094D, 0x0915}, {0x00F4}},
    {{0x0915, 0x094D, 0x0924}, {0x0044, 0x0072}},
    {{0x0915, 0x094D, 0x0930}, {0x00D8}},
    {{0x0915, 0x094D, 0x0937}, {0x007B, 0x006B}},
    {{0x0915, 0x094D, 0x0937, 0x094D}, {0x007B}},
    {{0x0916}, {0x005B, 0x006B}},
    {{0x0916, 0x093C}, {0x005B, 0x006B}},
    {{0x0916, 0x094D}, {0x005B}},
    {{0x0917}, {0x0078}},
    {{0x0917, 0x093C}, {0x0078}},
    {{0x0917, 0x094D}, {0x0058}},
    {{0x0917, 0x094D, 0x0930}, {0x0078, 0x007A}},
    {{0x0918}, {0x003F, 0x006B}},
    {{0x0918, 0x094D}, {0x003F}},
    {{0x0919}, {0x00B3}},
    {{0x091A}, {0x0070}},
    {{0x091A, 0x0948}, {0x0070, 0x006B, 0x0053}},
    {{0x091A, 0x094D}, {0x0050}},
    {{0x091B}, {0x004E}},
    {{0x091B, 0x094D, 0x092F}, {0x004E, 0x00EE}},
    {{0x091B, 0x094D, 0x0930}, {0x004E, 0x00AA}},
    {{0x091C}, {0x0074}},
    {{0x091C, 0x093C}, {0x0074}},
    {{0x091C, 0x093C, 0x094D}, {0x0054}},
    {{0x091C, 0x094D}, {0x0054}},
    {{0x091C, 0x094D, 0x091E}, {0x004B}},
    {{0x091D}, {0x003E}},
    {{0x091D, 0x094D}, {0x00F7}},
    {{0x091E}, {0x00A5}},
    {{0x091F}, {0x0056}},
    {{0x091F, 0x094D, 0x091F}, {0x00EA}},
    {{0x091F, 0x094D, 0x0920}, {0x00EB}},
    {{0x091F, 0x094D, 0x092F}, {0x0056, 0x00EE}},
    {{0x091F, 0x094D, 0x0930}, {0x0056, 0x00AA}},
    {{0x0920}, {0x0042}},
    {{0x0920, 0x094D, 0x092F}, {0x0042, 0x00EE}},
    {{0x0921}, {0x004D}},
    {{0x0921, 0x093C}, {0x004D, 0x002B}},
    {{0x0921, 0x094D, 0x0921}, {0x00EC}},
    {{0x0921, 0x094D, 0x0922}, {0x00EF}},
    {{0x0921, 0x094D, 0x092F}, {0x004D, 0x00EE}},
    {{0x0921, 0x094D, 0x0930}, {0x004D, 0x00AA}},
    {{0x0922}, {0x003C}},
    {{0x0922, 0x093C}, {0x003C, 0x002B}},
    {{0x0922, 0x094D, 0x092F}, {0x003C, 0x00EE}},
    {{0x0922, 0x094D, 0x0930}, {0x003C, 0x00AA, 0x00AA}},
    {{0x0923}, {0x002E, 0x006B}},
    {{0x0923, 0x094D}, {0x002E}},
    {{0x0924}, {0x0072}},
    {{0x0924, 0x094D}, {0x0052}},
    {{0x0924, 0x094D, 0x0924}, {0x00D9, 0x006B}},
    {{0x0924, 0x094D, 0x0924, 0x094D}, {0x00D9}},
    {{0x0924, 0x094D, 0x0930}, {0x003D}},
    {{0x0924, 0x094D, 0x0930, 0x094D}, {0x00AB}},
    {{0x0925}, {0x0046, 0x006B}},
    {{0x0925, 0x094D}, {0x0046}},
    {{0x0926}, {0x006E}},
    {{0x0926, 0x0943}, {0x2013}},
    {{0x0926, 0x094D, 0x0926}, {0x00ED}},
    {{0x0926, 0x094D, 0x0927}, {0x0029}},
    {{0x0926, 0x094D, 0x092F}, {0x007C}},
    {{0x0926, 0x094D, 0x0930}, {0x00E6}},
    {{0x0926, 0x094D, 0x0935}, {0x007D}},
    {{0x0927}, {0x002F, 0x006B}},
    {{0x0927, 0x094D}, {0x002F}},
    {{0x0928}, {0x0075}},
    {{0x0928, 0x094D}, {0x0055}},
    {{0x0929}, {0x0075}},
    {{0x092A}, {0x0069}},
    {{0x092A, 0x094D}, {0x0049}},
    {{0x092A, 0x094D, 0x0930}, {0x00E7}},
    {{0x092B}, {0x0051}},
    {{0x092B, 0x093C}, {0x0051}},
    {{0x092B, 0x093C, 0x094D}, {0x00B6}},
    {{0x092B, 0x094D}, {0x00B6}},
    {{0x092B, 0x094D, 0x0930}, {0x00DD}},
    {{0x092C}, {0x0063}},
    {{0x092C, 0x094D}, {0x0043}},
    {{0x092D}, {0x0048, 0x006B}},
    {{0x092D, 0x094D}, {0x0048}},
    {{0x092E}, {0x0065}},
    {{0x092E, 0x094D}, {0x0045}},
    {{0x092E, 0x094D, 0x092E, 0x094D}, {0x0045, 0x0065, 0x007E}},
    {{0x092F}, {0x003B}},
    {{0x092F, 0x093C}, {0x003B}},
    {{0x092F, 0x094D}, {0x00B8}},
    {{0x0930}, {0x006A}},
    {{0x0930, 0x0941}, {0x0023}},
    {{0x0930, 0x0942}, {0x003A}},
    {{0x0931}, {0x006A}},
    {{0x0932}, {0x0079}},
    {{0x0932, 0x094D}, {0x0059}},
    {{0x0933}, {0x0047}},
    {{0x0935}, {0x006F}},
    {{0x0935, 0x094D}, {0x004F}},
    {{0x0936}, {0x0027, 0x006B}},
    {{0x0936, 0x094D}, {0x0027}},
    {{0x0936, 0x094D, 0x0930}, {0x004A}},
    {{0x0937}, {0x0022, 0x006B}},
    {{0x0937, 0x094D}, {0x0022}},
    {{0x0938}, {0x006C}},
    {{0x0938, 0x094D}, {0x004C}},
    {{0x0939}, {0x0067}},
    {{0x0939, 0x0943}, {0x00E2}},
    {{0x0939, 0x094D}, {0x00BA}},
    {{0x0939, 0x094D, 0x0928}, {0x00E0}},
    {{0x0939, 0x094D, 0x092E}, {0x00E3}},
    {{0x0939, 0x094D, 0x092F}, {0x00E1}},
    {{0x0939, 0x094D, 0x0930}, {0x00BA, 0x007A}},
    {{0x093D}, {0x00B7}},
    {{0x093E}, {0x006B}},
    {{0x0940}, {0x0068}},
    {{0x0941}, {0x0071}},
    {{0x0942}, {0x0077}},
    {{0x0943}, {0x0060}},
    {{0x0945}, {0x0057}},
    {{0x0947}, {0x0073}},
    {{0x0948}, {0x0053}},
    {{0x0949}, {0x201A}},
    {{0x094B}, {0x006B, 0x0073}},
    {{0x094C}, {0x006B, 0x0053}},
    {{0x094D}, {0x007E}},
    {{0x094D, 0x0930}, {0x007A}},
    {{0x0964}, {0x0041}},
    {{0x0966}, {0x00E5}},
    {{0x0967}, {0x0192}},
    {{0x0968}, {0x201E}},
    {{0x0969}, {0x2026}},
    {{0x096A}, {0x2020}},
    {{0x096B}, {0x2021}},
    {{0x096C}, {0x02C6}},
    {{0x096D}, {0x2030}},
    {{0x096E}, {0x0160}},
    {{0x096F}, {0x2039}},
    {{0x0970}, {0x0152}},
};
// Stops the build when a row is lost or added by accident; a deliberate change to the table has to
// change this count too.
static_assert(sizeof(kKrutidev) / sizeof(kKrutidev[0]) == 169);

// Listed as code points and turned into a set by the matra initializer below.
const int kMatras[] = {0x003A, 0x0901, 0x0902, 0x093E, 0x093F, 0x0940, 0x0941,
                       0x0942, 0x0943, 0x0945, 0x0947, 0x0948, 0x094B, 0x094C};

// The map lives in the statics of the getter passed in, so each getter has its own map and keeps
// returning the same handle. It starts empty; the matching initializer fills it.
Value KrutidevMap(ScriptFunction getter) {
    Instance statics = rt::Statics(getter);
    if (statics[v::_map].Get().IsUndefined()) statics[v::_map] = bi::ds_map_create();
    return statics[v::_map];
}

}  // namespace

// Thirteen maps, made empty on the first call; the initializer fills them.
TXL_SCRIPT(__zuduraze_get_glyph_data) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_get_glyph_data);
    // The struct is built once and shared: the initializer writes into the very maps that later
    // callers read.
    L(1); if (statics[v::_struct].Get().IsUndefined()) {
        Value made = rt::NewStruct();
        Instance s = rt::Obj(made);
        // One map per listed field, so a field missing from kGlyphMaps would have no map for the
        // initializer to fill.
        for (const txl::VariableName* field : kGlyphMaps) s[*field] = bi::ds_map_create();
        statics[v::_struct] = made;
    }
    L(2); return statics[v::_struct];
}
TXL_SCRIPT_ASSET(__zuduraze_get_glyph_data, __zuduraze_get_glyph_data)

TXL_SCRIPT(__zuduraze_glyph_data_initialize) {
    // Fills the maps behind the shared struct. The steps depend on each other: the joining flags
    // are worked out from the finished Arabic forms, and the two overrides for 0x0640 come after
    // that.
    L(1); Instance data = rt::Obj(scr::__zuduraze_get_glyph_data());
    // Bidi classes; the block ranges first, so the single entries inside them keep their own.
    L(2); Value bidi = data[v::__bidi_map];
    // Codes that no range covers, such as the digits 0x0030 to 0x0039 and the Latin letters, get
    // no entry here; GlyphBidi is declared to treat those as left to right.
    SetRange(bidi, 0x0000, 0x0009, 1);
    SetRange(bidi, 0x000A, 0x000A, 2);
    SetRange(bidi, 0x000B, 0x000D, 1);
    // Class 0 is kBidiWhitespace.
    SetRange(bidi, 0x0020, 0x0020, 0);
    SetRange(bidi, 0x0021, 0x0022, 1);
    SetRange(bidi, 0x0026, 0x002A, 1);
    SetRange(bidi, 0x002C, 0x002F, 1);
    SetRange(bidi, 0x003A, 0x0040, 1);
    SetRange(bidi, 0x005B, 0x0060, 1);
    SetRange(bidi, 0x007B, 0x007E, 1);
    SetRange(bidi, 0x00A0, 0x00A0, 1);
    SetRange(bidi, 0x0590, 0x05FF, 6);
    SetRange(bidi, 0x0600, 0x06FF, 7);
    // Has to follow the 0x0600 to 0x06FF range, which has just filed this code under 7; the later
    // write leaves it at 1. The next line moves 0x066B and 0x066C from 7 to 6 in the same way.
    SetRange(bidi, 0x060C, 0x060C, 1);
    SetRange(bidi, 0x066B, 0x066C, 6);
    // Class 5 is kBidiLtrDevanagari, given to the whole Devanagari block.
    SetRange(bidi, 0x0900, 0x097F, 5);
    SetRange(bidi, 0x200E, 0x200E, 4);
    SetRange(bidi, 0x200F, 0x200F, 6);
    // Unicode's directional embedding and override controls are filed with whitespace, as are the
    // isolate controls on the next line.
    SetRange(bidi, 0x202A, 0x202E, 0);
    SetRange(bidi, 0x2066, 0x2069, 0);
    // The Arabic presentation forms carry the same class 7 as the basic letters, so swapping a
    // letter for one of its contextual forms does not change its class.
    SetRange(bidi, 0xFB50, 0xFDFF, 7);
    SetRange(bidi, 0xFE70, 0xFEFF, 7);

    // Arabic contextual forms; a form the block lacks falls back (final and initial to the
    // isolated form, medial to the final).
    L(3); Value isolated = data[v::__arabic_isolated_map], initial = data[v::__arabic_initial_map],
                medial = data[v::__arabic_medial_map], final_ = data[v::__arabic_final_map];
    // Writes all four maps for a key together, which the joining step relies on: it walks the keys
    // of the isolated map and looks each one up in the others.
    auto setForms = [&](int key, int iso, int fin, int ini, int med) {
        bi::ds_map_set({isolated, key, iso});
        bi::ds_map_set({final_, key, fin});
        bi::ds_map_set({initial, key, ini});
        bi::ds_map_set({medial, key, med});
    };
    // The next unused form code. It carries on across runs and moves ahead by a letter's form
    // count after each letter.
    int form = 0xFE80;
    for (const ArabicRun& run : kArabicLetters)
        for (int c = run.first; c <= run.last; ++c, form += run.forms) {
            // For 0x0628 the counter stands at 0xFE8F, giving isolated 0xFE8F, final 0xFE90,
            // initial 0xFE91 and medial 0xFE92. For 0x0627, with two forms from 0xFE8D, initial
            // repeats 0xFE8D and medial repeats the final 0xFE8E. For 0x0621 all four are 0xFE80.
            const int fin = run.forms >= 2 ? form + 1 : form;
            setForms(c, form, fin, run.forms == 4 ? form + 2 : form, run.forms == 4 ? form + 3 : fin);
        }
    // The Arabic tatweel, a stretch of baseline, looks the same in each position, so it stands for
    // itself in all four maps.
    setForms(0x0640, 0x0640, 0x0640, 0x0640, 0x0640);
    // The four lam-alef ligatures take two codes each, isolated and then final. Both codes of a
    // pair are keys with the same forms, so 0xFEF5 and 0xFEF6 each give isolated 0xFEF5 and final
    // 0xFEF6, whichever one the text holds.
    for (int lig = 0xFEF5; lig <= 0xFEFB; lig += 2) {
        setForms(lig, lig, lig + 1, lig, lig + 1);
        setForms(lig + 1, lig, lig + 1, lig, lig + 1);
    }

    // Joining follows from the forms: a letter whose initial and medial forms differ joins the
    // letter before it; one whose initial and isolated forms differ joins the letter after it.
    L(4); Value joinPrev = data[v::__arabic_join_prev_map], joinNext = data[v::__arabic_join_next_map];
    // Taken after all forms are in, so the ligatures get joining flags as well as the letters.
    Value keys = bi::ds_map_keys_to_array(isolated);
    const int count = bi::array_length(keys).Int();
    for (int i = 0; i < count; ++i) {
        Value k = bi::array_get({keys, i});
        Value ini = bi::ds_map_find_value({initial, k});
        // 0x0628 has initial 0xFE91 and medial 0xFE92, which differ, so it joins the letter before
        // it. 0x0621 has 0xFE80 for both and does not.
        bi::ds_map_set({joinPrev, k, ini != bi::ds_map_find_value({medial, k})});
        // 0x0627 has the same code, 0xFE8D, for initial and isolated, so it does not join the
        // letter after it, although its medial form makes it join the one before. The ligatures
        // come out the same way.
        bi::ds_map_set({joinNext, k, ini != bi::ds_map_find_value({isolated, k})});
    }
    // The tatweel joins on both sides, but its four equal forms made the loop above store false
    // twice. These writes must stay after the loop.
    L(5); bi::ds_map_set({joinPrev, 0x0640, true});
    bi::ds_map_set({joinNext, 0x0640, true});

    // Thai mark classes.
    L(6); Value base = data[v::__thai_base_map];
    // The whole range from 0x0E01 to 0x0E2F counts as a base, and the next line adds three codes
    // beyond it.
    for (int c = 0x0E01; c <= 0x0E2F; ++c) bi::ds_map_set({base, c, true});
    SetMembers(base, {0x0E30, 0x0E40, 0x0E41});
    // These codes, and the ascender ones on the next line, lie inside the base range, so they are
    // found in the base map as well as in their own.
    SetMembers(data[v::__thai_base_descender_map], {0x0E0E, 0x0E0F});
    SetMembers(data[v::__thai_base_ascender_map], {0x0E1B, 0x0E1D, 0x0E1F, 0x0E2C});
    // The top, lower and upper sets share no code with each other or with the base map, so a mark
    // belongs to one of them at most.
    SetMembers(data[v::__thai_top_map], {0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C});
    SetMembers(data[v::__thai_lower_map], {0x0E38, 0x0E39, 0x0E3A});
    SetMembers(data[v::__thai_upper_map], {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E47, 0x0E4D});
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_glyph_data_initialize, __zuduraze_glyph_data_initialize)

// ---- Krutidev ----

TXL_SCRIPT(__zuduraze_get_krutidev_lookup_map) {
    // Passes this getter's own function, which keeps its map apart from the matra map.
    L(1); return KrutidevMap(&txl_Script___zuduraze_get_krutidev_lookup_map);
}
TXL_SCRIPT_ASSET(__zuduraze_get_krutidev_lookup_map, __zuduraze_get_krutidev_lookup_map)

TXL_SCRIPT(__zuduraze_get_krutidev_matra_lookup_map) {
    L(1); return KrutidevMap(&txl_Script___zuduraze_get_krutidev_matra_lookup_map);
}
TXL_SCRIPT_ASSET(__zuduraze_get_krutidev_matra_lookup_map, __zuduraze_get_krutidev_matra_lookup_map)

// Each sequence is keyed by its code points packed 16 bits apart, the first lowest.
TXL_SCRIPT(__zuduraze_krutidev_lookup_map_initialize) {
    // Relies on the getter returning the same map each time, so what is stored here is what later
    // lookups see.
    L(1); Value map = scr::__zuduraze_get_krutidev_lookup_map();
    for (const Krutidev& entry : kKrutidev) {
        // Packing runs from the last slot to the first, skipping empty ones, which leaves the
        // first code point in the lowest 16 bits. 0x0915 0x094D becomes 0x094D0915, and a single
        // code point is its own key, so 0x0028 stays 0x0028.
        L(2); int64_t key = 0;
        for (int i = 3; i >= 0; --i)
            if (entry.unicode[i]) key = (key << 16) | entry.unicode[i];
        // A new array for each entry, holding just the used slots: 0x0905 stores one character,
        // 0x0076, and 0x0913 stores three, 0x0076, 0x006B and 0x0073. The array's length therefore
        // tells how many characters to draw.
        L(3); Value chars = bi::array_create(0);
        int n = 0;
        for (uint16_t c : entry.krutidev)
            if (c) bi::array_set({chars, n++, double(c)});
        L(4); bi::ds_map_set({map, bi::int64(double(key)), chars});
    }
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_krutidev_lookup_map_initialize, __zuduraze_krutidev_lookup_map_initialize)

TXL_SCRIPT(__zuduraze_krutidev_matra_lookup_map_initialize) {
    L(1); Value map = scr::__zuduraze_get_krutidev_matra_lookup_map();
    // The map serves as a set: only membership counts, and a code not listed has no entry.
    L(2); for (int c : kMatras) bi::ds_map_set({map, c, true});
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_krutidev_matra_lookup_map_initialize, __zuduraze_krutidev_matra_lookup_map_initialize)

// A font or sprite is a Krutidev font when one of its tags is one of three exact spellings.
TXL_SCRIPT(__zuduraze_asset_is_krutidev) {
    L(1); Value tags = bi::asset_get_tags({argument[0], argument[1]});
    // Without an array of tags there is nothing to compare, so the answer is false before the
    // length is asked for.
    L(2); if (!bi::is_array(tags)) return false;
    L(3); const int count = bi::array_length(tags).Int();
    for (int i = 0; i < count; ++i) {
        Value tag = bi::array_get({tags, i});
        // The comparison is exact, including upper and lower case, so "zuduraze Krutidev" would
        // not match. The first matching tag settles the answer.
        L(4); if (tag == "zuduraze krutidev" || tag == "Zuduraze krutidev" || tag == "Zuduraze Krutidev") return true;
    }
    L(5); return false;
}
