// Single properties of a registered font: one row of one glyph (or of every glyph) and one
// kerning pair. The space glyph keeps its width equal to its advance and its height equal to the
// font height, and the font's height follows it.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cstdint>

using rt::Instance;

namespace {

// A real number is the code itself; anything else gives the code of its first character.
Value CharacterCode(const Value& character) {
    return bi::is_real(character).Truthy() ? character : bi::ord(character);
}

// A string counts only when it is exactly "all"; other strings name a character by their first
// letter. Strings are settled first, so the number test never sees one.
bool MeansEveryGlyph(const Value& character) {
    if (bi::is_string(character).Truthy()) return character == "all";
    return bi::is_numeric(character).Truthy() && character == -3;
}


// A pair with no entry, or one holding a null pointer, reads as 0, so a relative change of -2 to
// an unset pair stores -2.
Value StoredKerning(const Value& map, const Value& key) {
    Value found = bi::ds_map_find_value({map, key});
    if (found.IsUndefined() || (bi::is_ptr(found).Truthy() && !found.Truthy())) return 0;
    return found;
}

// Raises the library's error; the callers then return undefined. The character goes through
// string() so that a numeric code can be shown as well.
void NotFound(const Value& character, const Value& font) {
    scr::__zuduraze_error({"Character \"", bi::string(character), "\" not found for font \"", font, "\""});
}

// The space glyph's mirrored rows: width and advance, height and font height.
int MirrorRow(const Value& property) {
    if (property == rt::kGlyphAdvance) return rt::kGlyphWidth;
    if (property == rt::kGlyphWidth) return rt::kGlyphAdvance;
    if (property == rt::kGlyphHeight) return rt::kGlyphLineHeight;
    if (property == rt::kGlyphLineHeight) return rt::kGlyphHeight;
    // No counterpart: the callers write a mirrored row only for a result of 0 or more.
    return -1;
}

// True for either of the two mirrored height rows, because changing one on the space glyph changes
// the other and with it the font's height.
bool SetsHeight(const Value& property) { return property == rt::kGlyphHeight || property == rt::kGlyphLineHeight; }

}  // namespace

TXL_SCRIPT(zuduraze_glyph_get) {
    L(1); Instance record = rt::Obj(scr::__zuduraze_get_font_data(argument[0]));
    Value grid = record[v::__glyph_data_grid], map = record[v::__glyphs_map];
    L(2); Value code = CharacterCode(argument[1]);
    // The map turns a character code into a grid column; the property passed in is the row, used
    // as it is.
    L(3); Value column = bi::ds_map_find_value({map, code});
    if (column.IsUndefined()) {
        NotFound(argument[1], argument[0]);
        return Value();
    }
    return bi::ds_grid_get({grid, column, argument[2]});
}
TXL_SCRIPT_ASSET(zuduraze_glyph_get, zuduraze_glyph_get)

TXL_SCRIPT(zuduraze_glyph_set) {
    // Leaving the fifth argument out means the value replaces the old one instead of being added
    // to it.
    L(1); const bool relative = argument[4].IsUndefined() ? false : argument[4].Truthy();
    L(2); Value font = argument[0], character = argument[1], property = argument[2], value = argument[3];
    Instance record = rt::Obj(scr::__zuduraze_get_font_data(font));
    Value grid = record[v::__glyph_data_grid], map = record[v::__glyphs_map];
    L(3); if (MeansEveryGlyph(character)) {
        // Grid regions include both end columns, hence width minus one.
        L(10); const Value last = bi::ds_grid_width(grid) - 1;
        if (relative) bi::ds_grid_add_region({grid, 0, property, last, property, value});
        else bi::ds_grid_set_region({grid, 0, property, last, property, value});
        // The row has already been changed when this lookup fails, so a font without a space glyph
        // keeps the new values but gets no mirroring and no new font height.
        L(11); Value space = bi::ds_map_find_value({map, 32});
        if (space.IsUndefined()) {
            scr::__zuduraze_error({"Space character not found for font \"", font, "\""});
            return Value();
        }
        L(12); const int mirror = MirrorRow(property);
        // Read back from the grid, since in relative mode the argument is only the difference: a
        // space width of 6 with 2 added is now 8, and 8 is what the advance must become.
        if (mirror >= 0) bi::ds_grid_set({grid, space, mirror, bi::ds_grid_get({grid, space, property})});
        L(13); if (SetsHeight(property)) {
            // Every glyph takes the space's line height, even after a relative change to rows that
            // differed. If the space's height goes from 20 to 22, the whole line-height row
            // becomes 22.
            bi::ds_grid_set_region({grid, 0, rt::kGlyphLineHeight, last, rt::kGlyphLineHeight,
                                    bi::ds_grid_get({grid, space, rt::kGlyphLineHeight})});
            // Comes after the mirroring, because the font height is read from the space glyph's
            // height row, which may have been set only by the mirror step.
            rt::CallMember(record, v::__calculate_font_height);
        }
        L(14); return Value();
    }
    L(4); Value code = CharacterCode(character);
    Value column = bi::ds_map_find_value({map, code});
    if (column.IsUndefined()) {
        NotFound(character, font);
        return Value();
    }
    // Worked out once, so that the grid, the mirrored row and the return value agree in both
    // modes.
    L(5); Value stored = relative ? bi::ds_grid_get({grid, column, property}) + value : value;
    bi::ds_grid_set({grid, column, property, stored});
    // Only the space glyph (code 32) has rows that depend on each other; any other glyph is
    // finished here.
    L(6); if (code != 32) return stored;
    L(7); const int mirror = MirrorRow(property);
    if (mirror >= 0) bi::ds_grid_set({grid, column, mirror, stored});
    L(8); if (SetsHeight(property)) {
        // The line height belongs to the whole font, so the space's new value is spread over all
        // columns before the font height is refreshed.
        bi::ds_grid_set_region({grid, 0, rt::kGlyphLineHeight, bi::ds_grid_width(grid) - 1, rt::kGlyphLineHeight, stored});
        rt::CallMember(record, v::__calculate_font_height);
    }
    L(9); return stored;
}
TXL_SCRIPT_ASSET(zuduraze_glyph_set, zuduraze_glyph_set)

TXL_SCRIPT(zuduraze_kerning_pair_get) {
    L(1); Instance record = rt::Obj(scr::__zuduraze_get_font_data(argument[0]));
    Value first = CharacterCode(argument[1]), second = CharacterCode(argument[2]);
    // The order of the pair matters: the key puts the second code above the first, so "AV" and
    // "VA" are separate entries.
    L(2); return StoredKerning(record[v::__kerning_map], rt::KerningKey(first, second));
}
TXL_SCRIPT_ASSET(zuduraze_kerning_pair_get, zuduraze_kerning_pair_get)

TXL_SCRIPT(zuduraze_kerning_pair_set) {
    L(1); const bool relative = argument[4].IsUndefined() ? false : argument[4].Truthy();
    L(2); Value first = CharacterCode(argument[1]), second = CharacterCode(argument[2]);
    Instance record = rt::Obj(scr::__zuduraze_get_font_data(argument[0]));
    Value map = record[v::__kerning_map];
    L(3); Value key = rt::KerningKey(first, second);
    L(4); Value stored = relative ? StoredKerning(map, key) + argument[3] : argument[3];
    // Adds the pair or replaces its value. Duplicated fonts hold the same kerning map handle, so a
    // pair set on one of them shows up in the other, unlike a glyph property.
    L(5); bi::ds_map_set({map, key, stored});
    return stored;
}
TXL_SCRIPT_ASSET(zuduraze_kerning_pair_set, zuduraze_kerning_pair_set)
