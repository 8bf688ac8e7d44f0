// The font record every rich-text font is (its glyph grid, glyph and kerning maps and flags), the
// registry that finds records by name, and font scaling.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

// ---- Registry ----

TXL_SCRIPT(__zuduraze_get_font_data_map) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_get_font_data_map);
    L(1); if (statics[v::_map].Get().IsUndefined()) statics[v::_map] = bi::ds_map_create();
    L(2); return statics[v::_map];
}
TXL_SCRIPT_ASSET(__zuduraze_get_font_data_map, __zuduraze_get_font_data_map)

TXL_SCRIPT(__zuduraze_get_font_data) {
    L(1); Value name = argument[0];
    L(2); Value record = bi::ds_map_find_value({scr::__zuduraze_get_font_data_map(), name});
    L(3); if (record.IsUndefined()) scr::__zuduraze_error({"Font \"", name, "\" not recognised"});
    L(4); return record;
}

// The directory MSDF descriptions are read from. This build's setting is empty (the root of the
// included files), which needs no separator, no platform check and no log line, so every call
// gives the same empty text.
TXL_SCRIPT(__zuduraze_get_font_directory) {
    L(1); return "";
}

// ---- The record ----

// Copies every own field but the name to the target; the glyph map and grid by contents, the
// style names only when asked, and everything else (the kerning map and source sprite too) as
// it is, so those handles end up shared.
TXL_SCRIPT(__zuduraze_font_copy_to) {
    L(1); Value target = argument[0];
    L(2); const bool copyStyles = argument[1].Truthy();
    L(3); Value self_ = rt::ValueOf(self);
    Value names = bi::variable_struct_get_names(self_);
    const int count = bi::array_length(names).Int();
    for (int i = 0; i < count; ++i) {
        Value name = bi::array_get({names, i});
        L(4); if (name == "__glyphs_map") {
            bi::ds_map_copy({bi::variable_struct_get({target, name}), self[v::__glyphs_map]});
        } else if (name == "__glyph_data_grid") {
            bi::ds_grid_copy({bi::variable_struct_get({target, name}), self[v::__glyph_data_grid]});
        } else if (name == "__name") {
        } else if (name == "__style_regular" || name == "__style_bold" || name == "__style_italic" ||
                   name == "__style_bold_italic") {
            if (copyStyles) bi::variable_struct_set({target, name, bi::variable_struct_get({self_, name})});
        } else {
            bi::variable_struct_set({target, name, bi::variable_struct_get({self_, name})});
        }
    }
    return Value();
}

// The font's height is its space glyph's height.
TXL_SCRIPT(__zuduraze_font_calculate_font_height) {
    L(1); Value column = bi::ds_map_find_value({self[v::__glyphs_map], 32});
    L(2); self[v::__height] = bi::ds_grid_get({self[v::__glyph_data_grid], column, rt::kGlyphHeight});
    L(3); return self[v::__height];
}

TXL_SCRIPT(__zuduraze_font_clear) {
    L(1); if (!self[v::__superfont].Get().Truthy()) scr::__zuduraze_error("Cannot clear non-superfont fonts");
    L(2); bi::ds_map_clear(self[v::__glyphs_map]);
    L(3); self[v::__msdf_pxrange] = Value();
    L(4); self[v::__msdf] = Value();
    L(5); self[v::__height] = 0;
    return Value();
}

// The kerning map stays: a record that was copied from this one may share it.
TXL_SCRIPT(__zuduraze_font_destroy) {
    L(1); bi::ds_map_destroy(self[v::__glyphs_map]);
    L(2); bi::ds_grid_destroy(self[v::__glyph_data_grid]);
    L(3); Value map = rt::Statics(&txl_Script___zuduraze_class_font)[v::_font_data_map];
    bi::ds_map_delete({map, self[v::__name]});
    // A sprite font is filed under its engine font's name as well; that entry goes with it, so
    // no name is left leading to a destroyed record.
    Value keys = bi::ds_map_keys_to_array(map);
    const int count = bi::array_length(keys).Int();
    for (int i = 0; i < count; ++i) {
        Value key = bi::array_get({keys, i});
        if (rt::Obj(bi::ds_map_find_value({map, key})).Object() == self.Object()) bi::ds_map_delete({map, key});
    }
    L(4); if (!self[v::__source_sprite].Get().IsUndefined()) {
        bi::sprite_delete(self[v::__source_sprite]);
        self[v::__source_sprite] = Value();
    }
    return Value();
}

// A record registers itself under its name; a record already there is replaced, not destroyed.
TXL_SCRIPT(__zuduraze_class_font) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_class_font);
    L(1); if (rt::ConstructorBegin(self, &txl_Script___zuduraze_class_font, "_font_data_map")) {
        statics[v::_font_data_map] = scr::__zuduraze_get_font_data_map();
        rt::StaticSet(statics, "__copy_to", rt::MethodUnbound(&txl_Script___zuduraze_font_copy_to));
        rt::StaticSet(statics, "__calculate_font_height",
                      rt::MethodUnbound(&txl_Script___zuduraze_font_calculate_font_height));
        rt::StaticSet(statics, "__clear", rt::MethodUnbound(&txl_Script___zuduraze_font_clear));
        rt::StaticSet(statics, "__destroy", rt::MethodUnbound(&txl_Script___zuduraze_font_destroy));
    }
    L(2); self[v::__name] = argument[0];
    L(3); bi::ds_map_set({statics[v::_font_data_map], self[v::__name], rt::ValueOf(self)});
    L(4); self[v::__glyph_data_grid] = bi::ds_grid_create({argument[1], rt::kGlyphPropertyCount});
    L(5); self[v::__glyphs_map] = bi::ds_map_create();
    L(6); self[v::__kerning_map] = bi::ds_map_create();
    L(7); self[v::__is_krutidev] = false;
    L(8); self[v::__msdf] = argument[2];
    L(9); self[v::__msdf_pxrange] = Value();
    L(10); self[v::__superfont] = false;
    L(11); self[v::__runtime] = false;
    L(12); self[v::__source_sprite] = Value();
    L(13); self[v::__scale] = 1;
    L(14); self[v::__height] = 0;
    L(15); self[v::__style_regular] = Value();
    L(16); self[v::__style_bold] = Value();
    L(17); self[v::__style_italic] = Value();
    L(18); self[v::__style_bold_italic] = Value();
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_font, __zuduraze_class_font)

// ---- Scaling ----

// Multiplies every glyph's offsets, sizes, advance and scale by the factor.
TXL_SCRIPT(zuduraze_font_scale) {
    L(1); Instance record = rt::Obj(scr::__zuduraze_get_font_data(argument[0]));
    L(2); Value factor = argument[1];
    L(3); Value grid = record[v::__glyph_data_grid];
    L(4); bi::ds_grid_multiply_region({grid, 0, rt::kGlyphXOffset, bi::ds_grid_width(grid) - 1, rt::kGlyphScale, factor});
    L(5); record[v::__scale] = record[v::__scale] * factor;
    L(6); rt::CallMember(record, v::__calculate_font_height);
    return Value();
}
