// Deleting and duplicating whole fonts, and the retired font calls that only say what replaced
// them.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

// Takes a font out of the registry without pulling a shared texture from under the fonts that
// remain, and makes a second font from an existing one. Each of the two calls keeps the registry
// map in its own statics after first use. Duplicating copies the source record through the method
// this name looks up, and the copy keeps the source's page handle. Deleting therefore parks the
// page in a list that lasts between calls and frees it once no registered glyph uses its texture.
// The retired calls just raise an error and return undefined.
static txl::VariableName kDuplicateCopyTo{"__copy_to"};

namespace {

// Whether any registered font still has a glyph whose image lies on the texture.
bool AnyFontDrawsFrom(const Value& fontMap, const Value& texture) {
    // A record filed under two names comes up twice here, which repeats work but cannot change the
    // answer.
    Value records = bi::ds_map_values_to_array(fontMap);
    const int count = bi::array_length(records).Int();
    for (int i = 0; i < count; ++i) {
        Instance record = rt::Obj(bi::array_get({records, i}));
        if (!record.Valid()) continue;
        Value grid = record[v::__glyph_data_grid], map = record[v::__glyphs_map];
        // Only columns the glyph map points to are tested, so a grid column no glyph uses cannot
        // hold a page back.
        Value columns = bi::ds_map_values_to_array(map);
        const int glyphs = bi::array_length(columns).Int();
        for (int g = 0; g < glyphs; ++g)
            if (bi::ds_grid_get({grid, bi::array_get({columns, g}), rt::kGlyphTexture}) == texture) return true;
    }
    return false;
}

}  // namespace

// A baked page goes with the last font that draws from it: a duplicate names the same page, and
// a composite font's copied glyphs draw from it without naming it. So the deleted font's page
// joins the retired pages, and every retired page that no registered font draws from any more is
// deleted.
TXL_SCRIPT(zuduraze_font_delete) {
    Instance statics = rt::Statics(&txl_Script_zuduraze_font_delete);
    // The retired list is made once, together with the cached map, and must outlast the call: a
    // page kept now may be freed when some other font is deleted later.
    L(1); if (statics[v::_font_data_map].Get().IsUndefined()) {
        statics[v::_font_data_map] = scr::__zuduraze_get_font_data_map();
        statics[v::_retired_pages] = bi::array_create(0);
    }
    Value fontMap = statics[v::_font_data_map];
    Value name = argument[0];
    L(2); Value found = bi::ds_map_find_value({fontMap, name});
    // An unknown name is ignored without an error.
    if (found.IsUndefined()) return Value();
    Instance record = rt::Obj(found);
    L(3); Value pages = statics[v::_retired_pages];
    Value page = record[v::__source_sprite];
    if (!page.IsUndefined()) {
        // Cleared before __destroy runs, because __destroy deletes whatever sprite the record
        // still names, even one that other fonts draw from.
        record[v::__source_sprite] = Value();
        bool listed = false;
        // A font and its duplicate name the same page, so the second deletion may find it listed
        // already; one entry per page is enough.
        for (int i = 0; i < bi::array_length(pages).Int(); ++i) listed = listed || bi::array_get({pages, i}) == page;
        if (!listed) bi::array_push({pages, page});
    }
    L(4); rt::CallMember(record, v::__destroy);
    L(5); bi::ds_map_delete({fontMap, name});
    // This sweep has to follow the unregistering above: the scan reads the glyph grid of each
    // registered record, and the deleted font's grid is gone. Walking backwards keeps the indexes
    // still to be visited valid when an entry is removed.
    L(6); for (int i = bi::array_length(pages).Int() - 1; i >= 0; --i) {
        Value retired = bi::array_get({pages, i});
        if (!bi::sprite_exists(retired).Truthy()) {
            bi::array_delete({pages, i, 1});
            continue;
        }
        // With page P shared by font A and its duplicate B, deleting A leaves P in the list
        // because B's glyphs match its texture; deleting B then finds no match and frees P.
        if (AnyFontDrawsFrom(fontMap, bi::sprite_get_texture({retired, 0}))) continue;
        bi::sprite_delete(retired);
        bi::array_delete({pages, i, 1});
    }
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_font_delete, zuduraze_font_delete)

TXL_SCRIPT(zuduraze_font_duplicate) {
    Instance statics = rt::Statics(&txl_Script_zuduraze_font_duplicate);
    L(1); if (statics[v::_font_data_map].Get().IsUndefined()) statics[v::_font_data_map] = scr::__zuduraze_get_font_data_map();
    Value sourceName = argument[0], newName = argument[1];
    L(2); Instance source = rt::Obj(scr::__zuduraze_get_font_data(sourceName));
    // Checked before the record is made, since the constructor registers itself at once and would
    // replace the existing font's entry without destroying that record.
    L(3); if (bi::ds_map_exists({statics[v::_font_data_map], newName}).Truthy()) {
        scr::__zuduraze_error({"Font \"", newName, "\" already exists"});
        return Value();
    }
    // The constructor files the new record under the new name and gives it its own grid and maps,
    // which the copy below then fills or replaces.
    L(4); Value made = rt::New(&txl_Script___zuduraze_class_font,
                               {newName, bi::ds_grid_width(source[v::__glyph_data_grid]), source[v::__msdf]});
    // Runs with the source as self and the new record as target; true carries the style names over
    // too. Glyph map and grid are copied by contents, so later glyph changes stay with one font.
    L(5); rt::Call(Value(source[kDuplicateCopyTo]), source, {made, true});
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_font_duplicate, zuduraze_font_duplicate)

// ---- Retired calls ----

#define RETIRED_FONT_CALL(name, message)                  \
    TXL_SCRIPT(name) {                                    \
        L(1); scr::__zuduraze_error(message);             \
        return Value();                                   \
    }                                                     \
    TXL_SCRIPT_ASSET(name, name)

RETIRED_FONT_CALL(zuduraze_font_add,
                  "zuduraze_font_add() has been fully deprecated - all standard fonts are automatically loaded on boot\n"
                  "Additionally, you can delete all .qb files from Included Files")
RETIRED_FONT_CALL(zuduraze_font_add_all,
                  "zuduraze_font_add_all() has been fully deprecated - all standard fonts are automatically loaded on "
                  "boot\nAdditionally, you can delete all .qb files from Included Files")
RETIRED_FONT_CALL(zuduraze_font_add_from_sprite,
                  "zuduraze_font_add_from_sprite() has been fully deprecated\nPlease use TX's native "
                  "font_add_sprite_ext()\nSpace width can be customised with zuduraze_glyph_set() if required")
RETIRED_FONT_CALL(zuduraze_font_add_msdf,
                  "zuduraze_font_add_msdf() has been fully deprecated\nPlease tag MSDF sprites with \"zuduraze msdf\" "
                  "and rename your source JSON files to match the sprite's name")
RETIRED_FONT_CALL(zuduraze_font_combine,
                  "zuduraze_font_combine() has been removed. Please use the font collaging functions "
                  "instead:\nzuduraze_super_create()\nzuduraze_super_copy_all()\netc.")
RETIRED_FONT_CALL(zuduraze_font_bake_outline,
                  "This function has been deprecated\nPlease use zuduraze_font_bake_outline_4dir() or "
                  "zuduraze_font_bake_outline_8dir()")
