// The public font calls: queries on registered fonts and the settings that change them after
// loading. None of them refreshes text already laid out.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Fonts.h"
#include "Richtext_Api.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cstdint>
#include <cstdio>

using rt::Instance;

TXL_SCRIPT(zuduraze_font_exists) {
    L(1); return bi::ds_map_exists({scr::__zuduraze_get_font_data_map(), argument[0]});
}

TXL_SCRIPT(zuduraze_font_has_character) {
    L(1); Instance record = rt::Obj(scr::__zuduraze_get_font_data(argument[0]));
    L(2); return bi::ds_map_exists({record[v::__glyphs_map], bi::ord(argument[1])});
}

namespace {
// A code as pointer text: 16 upper-case hexadecimal digits, "null" for 0. Written out here, as the
// runtime's own pointer text differs between platforms.
Value HexText(const Value& code) {
    const int64_t n = bi::int64(code).Int64();
    if (n == 0) return "null";
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(n));
    return text;
}
Value RangeEnd(const Value& code, bool hex) { return hex ? HexText(code) : code; }
Value Range(const Value& start, const Value& end, bool hex) {
    Value range = bi::array_create(2);
    bi::array_set({range, 0, RangeEnd(start, hex)});
    bi::array_set({range, 1, RangeEnd(end, hex)});
    return range;
}
}  // namespace

// Runs of consecutive character codes, ascending, as [first, last] pairs. A font without glyphs
// has no runs.
TXL_SCRIPT(zuduraze_font_get_glyph_ranges) {
    L(1); const bool hex = argument[1].IsUndefined() ? false : argument[1].Truthy();
    L(2); Instance record = rt::Obj(scr::__zuduraze_get_font_data(argument[0]));
    Value codes = bi::ds_map_keys_to_array(record[v::__glyphs_map]);
    bi::array_sort({codes, true});
    L(3); Value result = bi::array_create(0);
    const int count = bi::array_length(codes).Int();
    if (count == 0) return result;
    Value start = bi::array_get({codes, 0});
    Value end = start;
    L(4); for (int i = 1; i < count; ++i) {
        Value code = bi::array_get({codes, i});
        if (code > end + 1) {
            bi::array_push({result, Range(start, end, hex)});
            start = code;
        }
        end = code;
    }
    L(5); bi::array_push({result, Range(start, end, hex)});
    L(6); return result;
}

TXL_SCRIPT(zuduraze_font_get_default) {
    L(1); return rt::Obj(scr::__zuduraze_get_state())[v::__default_font];
}

// The name is not looked up: an unknown default fails only when text that uses it is laid out.
TXL_SCRIPT(zuduraze_font_set_default) {
    L(1); scr::__zuduraze_initialize();
    L(2); if (!bi::is_string(argument[0]).Truthy()) {
        scr::__zuduraze_error("The default font should be defined using its name as a string.\n(Input was an invalid datatype)");
        return Value();
    }
    L(4); rt::Obj(scr::__zuduraze_get_state())[v::__default_font] = argument[0];
    return Value();
}

// The record moves to the new key and takes the new name as its own, so that deleting it later
// removes the key it is filed under; a rename onto its own name changes nothing. Style families
// that name the old font keep the old name.
TXL_SCRIPT(zuduraze_font_rename) {
    L(1); Value oldName = argument[0], newName = argument[1];
    Value record = scr::__zuduraze_get_font_data(oldName);
    if (oldName == newName && bi::is_string(oldName) == bi::is_string(newName)) return Value();
    Value map = scr::__zuduraze_get_font_data_map();
    L(2); bi::ds_map_set({map, newName, record});
    L(3); bi::ds_map_delete({map, oldName});
    rt::Obj(record)[v::__name] = newName;
    L(4); Instance state = rt::Obj(scr::__zuduraze_get_state());
    if (state[v::__default_font] == oldName) state[v::__default_font] = newName;
    return Value();
}

// Row 18 of as many columns as the glyph map has entries; undefined removes the override.
TXL_SCRIPT(zuduraze_font_force_bilinear_filtering) {
    L(1); Instance record = rt::Obj(scr::__zuduraze_get_font_data(argument[0]));
    const Value setting = argument.count() > 1 ? argument[1] : Value();
    const Value grid = record[v::__glyph_data_grid];
    const int columns = bi::ds_map_size(record[v::__glyphs_map]).Int();
    for (int i = 0; i < columns; ++i) bi::ds_grid_set({grid, i, rt::kGlyphBilinear, setting});
    return Value();
}

// Every named font that exists takes the whole family, itself included.
TXL_SCRIPT(zuduraze_font_set_style_family) {
    L(1); Value family[4];
    for (int i = 0; i < 4; ++i)
        family[i] = i < argument.count() && bi::is_string(argument[i]).Truthy() ? argument[i] : Value();
    L(2); Value map = scr::__zuduraze_get_font_data_map();
    for (int i = 0; i < 4; ++i) {
        if (family[i].IsUndefined()) continue;
        Value found = bi::ds_map_find_value({map, family[i]});
        if (!bi::is_struct(found).Truthy()) continue;
        Instance record = rt::Obj(found);
        record[v::__style_regular] = family[0];
        record[v::__style_bold] = family[1];
        record[v::__style_italic] = family[2];
        record[v::__style_bold_italic] = family[3];
    }
    return Value();
}

namespace {
rt::GlobalCall kFontCalls[] = {
    {txl::VariableName("zuduraze_font_exists"), &txl_Script_zuduraze_font_exists},
    {txl::VariableName("zuduraze_font_has_character"), &txl_Script_zuduraze_font_has_character},
    {txl::VariableName("zuduraze_font_get_glyph_ranges"), &txl_Script_zuduraze_font_get_glyph_ranges},
    {txl::VariableName("zuduraze_font_get_default"), &txl_Script_zuduraze_font_get_default},
    {txl::VariableName("zuduraze_font_set_default"), &txl_Script_zuduraze_font_set_default},
    {txl::VariableName("zuduraze_font_rename"), &txl_Script_zuduraze_font_rename},
    {txl::VariableName("zuduraze_font_scale"), &txl_Script_zuduraze_font_scale},
    {txl::VariableName("zuduraze_font_force_bilinear_filtering"), &txl_Script_zuduraze_font_force_bilinear_filtering},
    {txl::VariableName("zuduraze_font_set_style_family"), &txl_Script_zuduraze_font_set_style_family},
};
}  // namespace

TXL_GLOBAL_BODY(__zuduraze_api_fonts) {
    L(1); rt::BindGlobalCalls(self, kFontCalls);
    return Value();
}
