// Composite fonts: a font assembled at run time from whole glyph columns of other fonts. The
// target's grid only grows (a new code takes a new column at the right end); deleting or
// clearing drops glyph-map entries and leaves the columns.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Fonts.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <algorithm>
#include <cmath>

using rt::Instance;

// The key by which zuduraze_super_clear finds the record's clearing method; it has to match the
// name of that member exactly.
static txl::VariableName kCompositeClearMethod{"__clear"};

TXL_SCRIPT(zuduraze_super_create) {
    L(1); scr::__zuduraze_initialize();
    // The last argument is left undefined, where the font builders pass true or false, because an
    // empty composite font has no kind yet.
    L(2); Instance record = rt::Obj(rt::New(&txl_Script___zuduraze_class_font, {argument[0], 1, Value()}));
    L(3); record[v::__superfont] = true;
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_super_create, zuduraze_super_create)

TXL_SCRIPT(zuduraze_super_clear) {
    L(1); rt::CallMember(rt::Obj(scr::__zuduraze_get_font_data(argument[0])), kCompositeClearMethod);
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_super_clear, zuduraze_super_clear)

// A composite font takes its MSDF state from its sources, and mixes only fonts of one kind.
TXL_SCRIPT(__zuduraze_super_glyph_copy_common) {
    L(1); Instance target = rt::Obj(argument[0]), source = rt::Obj(argument[1]);
    Value targetMsdf = target[v::__msdf], sourceMsdf = source[v::__msdf];
    // The kind is undefined when the source is itself a composite font that has not taken glyphs
    // from another font.
    L(2); if (sourceMsdf.IsUndefined()) {
        scr::__zuduraze_error("Cannot determine if the source font is an MSDF font. Please add glyphs to it");
        return Value();
    }
    // A target without a kind skips these checks and simply takes over the source's kind, and two
    // fonts that are both not MSDF need no comparison of ranges.
    L(3); if (!targetMsdf.IsUndefined() && (targetMsdf == true || sourceMsdf == true)) {
        Value targetRange = target[v::__msdf_pxrange], sourceRange = source[v::__msdf_pxrange];
        L(4); if (targetMsdf == false) {
            scr::__zuduraze_error("Cannot mix standard/sprite fonts with MSDF fonts (target is not an MSDF font)");
            return Value();
        }
        L(5); if (sourceMsdf == false) {
            scr::__zuduraze_error("Cannot mix standard/sprite fonts with MSDF fonts (source is not an MSDF font)");
            return Value();
        }
        L(6); if (sourceRange.IsUndefined()) {
            scr::__zuduraze_error("Source font's MSDF pxrange must be defined before copying glyphs");
            return Value();
        }
        // A target whose range is still undefined accepts the source's range; once it is set,
        // later sources have to match it.
        L(7); if (!targetRange.IsUndefined() && targetRange != sourceRange) {
            scr::__zuduraze_error({"MSDF font pxrange must match (target = ", targetRange, " vs. source = ", sourceRange, ")"});
            return Value();
        }
    }
    // Written only after every check has passed, so a refused source leaves the target's kind and
    // range as they were.
    L(8); target[v::__msdf] = sourceMsdf;
    L(9); target[v::__msdf_pxrange] = Value(source[v::__msdf_pxrange]);
    return Value();
}

// Glyph specifiers (a string's characters, one code, or [first, last]) as code ranges, in order.
TXL_SCRIPT(__zuduraze_prepare_super_work_array) {
    L(1); Value specifiers = argument[0];
    // Ranges are gathered in the order given. For "Ab" followed by [48, 57] the result is [65,
    // 65], [98, 98], [48, 57].
    L(2); Value work = bi::array_create(0);
    const int count = bi::array_length(specifiers).Int();
    for (int i = 0; i < count; ++i) {
        Value specifier = bi::array_get({specifiers, i});
        L(3); if (bi::is_string(specifier).Truthy()) {
            const int length = bi::string_length(specifier).Int();
            for (int c = 1; c <= length; ++c) {
                Value code = bi::ord(bi::string_char_at({specifier, c}));
                // Creates an array of length 2 filled with the code, which is a range whose first
                // and last code are the same.
                bi::array_push({work, bi::array_create({2, code})});
            }
            // The string has been dealt with; clearing it keeps the two tests below from handling
            // it again.
            specifier = Value();
        }
        // A single number becomes a range of one and then passes on to the array test, which adds
        // it. Values of other types match no test and are dropped without a message.
        L(4); if (bi::is_numeric(specifier).Truthy()) specifier = bi::array_create({2, specifier});
        L(5); if (bi::is_array(specifier).Truthy()) bi::array_push({work, specifier});
    }
    return work;
}

// One glyph's 19 rows from the source into the target; a new code takes a column at the end.
TXL_SCRIPT(__zuduraze_glyph_duplicate) {
    L(1); Value sourceMap = argument[0], sourceGrid = argument[1], targetMap = argument[2], targetGrid = argument[3];
    Value code = argument[4];
    L(2); Value sourceColumn = bi::ds_map_find_value({sourceMap, code});
    // A code that the source lacks is logged and skipped, so one missing glyph does not stop the
    // rest of a range.
    if (sourceColumn.IsUndefined()) {
        scr::__zuduraze_trace({"Warning! Glyph ", code, " (", bi::chr(code), ") not found in source font"});
        return Value();
    }
    L(3); Value targetColumn = bi::ds_map_find_value({targetMap, code});
    L(4); if (targetColumn.IsUndefined()) {
        // The current width is the index of the next free column. In a grid 5 wide, the glyph is
        // filed at column 5 and the grid then grows to 6; existing columns keep their contents.
        targetColumn = bi::ds_grid_width(targetGrid);
        bi::ds_map_set({targetMap, code, targetColumn});
        bi::ds_grid_resize({targetGrid, targetColumn + 1, rt::kGlyphPropertyCount});
    } else if (!argument[5].Truthy()) {
        // The target already has this glyph and the caller did not ask to overwrite, so its column
        // stays untouched.
        return Value();
    }
    // Region bounds are inclusive, hence the last row kGlyphPropertyCount - 1. An overwritten
    // glyph keeps its column index, so its map entry stays valid.
    L(5); bi::ds_grid_set_grid_region(
        {targetGrid, sourceGrid, sourceColumn, 0, sourceColumn, rt::kGlyphPropertyCount - 1, targetColumn, 0});
    return Value();
}

namespace {

// Writes the height into every column, so glyphs copied earlier get the same line height as the
// new ones.
void SetFontHeightRow(const Value& grid, const Value& height) {
    bi::ds_grid_set_region({grid, 0, rt::kGlyphLineHeight, bi::ds_grid_width(grid) - 1, rt::kGlyphLineHeight, height});
}

// Collects the trailing glyph specifiers of a call. With none given the array is empty, and the
// caller then touches no glyph.
Value ArgumentsFrom(const txl::ScriptArguments& argument, int from) {
    Value list = bi::array_create(0);
    for (int i = from; i < argument.count(); ++i) bi::array_push({list, argument[i]});
    return list;
}

// Every code of every range, in order; a range whose last code is below its first names none.
// Codes outside what a glyph map can hold (below 0, above the last code point filed past the
// Krutidev offset) name no glyph, so a huge or endless range ends there instead of running on.
constexpr double kLastGlyphCode = 0x10FFFF + rt::kKrutidevOffset;
template <typename Each>
void ForEachCode(const Value& work, Each each) {
    const int ranges = bi::array_length(work).Int();
    for (int r = 0; r < ranges; ++r) {
        Value range = bi::array_get({work, r});
        Value first = bi::array_get({range, 0}), last = bi::array_get({range, 1});
        // Both ends count: [65, 90] gives 1 + 90 - 65 = 26 codes.
        const double count = (1 + last - first).Real();
        const double start = first.Real();
        // Written as a negated test so that a count that is not a number is skipped too; count < 1
        // would let it through.
        if (!(count >= 1)) continue;
        // Moves a negative start up by whole steps only: -3 begins at 0, and -2.5 at 0.5, as
        // stepping by one from the start would.
        const double lowest = start + std::ceil(std::max(0.0, -start));
        const double highest = std::min(start + count - 1, kLastGlyphCode);
        for (double code = lowest; code <= highest; ++code) each(Value(code));
    }
}

// Both records fetched by name (target first) and checked for mixing, with their maps and grids.
struct CopyEnds {
    // Values are handles to the maps and grids of the two records, so writing through them changes
    // the target font itself.
    Instance target, source;
    Value targetMap, targetGrid, sourceMap, sourceGrid;
};
CopyEnds FetchCopyEnds(const Value& targetName, const Value& sourceName) {
    CopyEnds e;
    e.target = rt::Obj(scr::__zuduraze_get_font_data(targetName));
    e.source = rt::Obj(scr::__zuduraze_get_font_data(sourceName));
    // Has to come before any glyph is copied, as it both refuses a mismatch and gives a new target
    // its kind.
    scr::__zuduraze_super_glyph_copy_common({rt::ValueOf(e.target), rt::ValueOf(e.source)});
    e.targetMap = e.target[v::__glyphs_map];
    e.targetGrid = e.target[v::__glyph_data_grid];
    e.sourceMap = e.source[v::__glyphs_map];
    e.sourceGrid = e.source[v::__glyph_data_grid];
    return e;
}

}  // namespace

// Arguments are the target name, the source name, the overwrite flag, and then any number of glyph
// specifiers, which is why the list is gathered from index 3.
TXL_SCRIPT(zuduraze_super_glyph_copy) {
    L(1); CopyEnds e = FetchCopyEnds(argument[0], argument[1]);
    Instance target = e.target, source = e.source;
    Value targetMap = e.targetMap, targetGrid = e.targetGrid, sourceMap = e.sourceMap, sourceGrid = e.sourceGrid;
    L(4); Value work = scr::__zuduraze_prepare_super_work_array(ArgumentsFrom(argument, 3));
    const Value overwrite = argument[2];
    L(5); ForEachCode(work, [&](const Value& code) {
        scr::__zuduraze_glyph_duplicate({sourceMap, sourceGrid, targetMap, targetGrid, code, overwrite});
    });
    // The taller of the two fonts sets the line height for all columns of the target, not just for
    // the ones copied now.
    L(6); SetFontHeightRow(targetGrid, bi::max({target[v::__height], source[v::__height]}));
    return Value();
}

// Its asset binds the three helpers beside the call.
static txl::VariableName kSuperCopyName{"zuduraze_super_glyph_copy"}, kSuperCommonName{"__zuduraze_super_glyph_copy_common"},
    kSuperWorkName{"__zuduraze_prepare_super_work_array"}, kSuperDuplicateName{"__zuduraze_glyph_duplicate"};
// The names given above are the keys on self, so each has to stay the same as the script it is
// bound to.
TXL_GLOBAL_BODY(zuduraze_super_glyph_copy) {
    self[kSuperCopyName] = txl::Method(&txl_Script_zuduraze_super_glyph_copy, self);
    self[kSuperCommonName] = txl::Method(&txl_Script___zuduraze_super_glyph_copy_common, self);
    self[kSuperWorkName] = txl::Method(&txl_Script___zuduraze_prepare_super_work_array, self);
    self[kSuperDuplicateName] = txl::Method(&txl_Script___zuduraze_glyph_duplicate, self);
    return Value();
}

TXL_SCRIPT(zuduraze_super_glyph_copy_all) {
    L(1); CopyEnds e = FetchCopyEnds(argument[0], argument[1]);
    Instance target = e.target, source = e.source;
    Value targetMap = e.targetMap, targetGrid = e.targetGrid, sourceMap = e.sourceMap, sourceGrid = e.sourceGrid;
    // The keys are taken as an array up front, so the loop does not walk a map while glyphs are
    // being filed.
    L(3); Value codes = bi::ds_map_keys_to_array(sourceMap);
    L(4); const int count = bi::array_length(codes).Int();
    for (int i = 0; i < count; ++i)
        scr::__zuduraze_glyph_duplicate({sourceMap, sourceGrid, targetMap, targetGrid, bi::array_get({codes, i}), argument[2]});
    // The target keeps the larger height, and the next line writes that stored value into the
    // grid. It therefore never shrinks, however many fonts are added.
    L(5); target[v::__height] = bi::max({target[v::__height], source[v::__height]});
    L(6); SetFontHeightRow(targetGrid, target[v::__height]);
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_super_glyph_copy_all, zuduraze_super_glyph_copy_all)

TXL_SCRIPT(zuduraze_super_glyph_delete) {
    Instance statics = rt::Statics(&txl_Script_zuduraze_super_glyph_delete);
    // The font map is fetched on the first call and kept in the script's statics for later ones.
    L(1); if (statics[v::_font_data_map].Get().IsUndefined()) statics[v::_font_data_map] = scr::__zuduraze_get_font_data_map();
    Value record = bi::ds_map_find_value({statics[v::_font_data_map], argument[0]});
    if (record.IsUndefined()) {
        scr::__zuduraze_error({"Font \"", argument[0], "\" not found"});
        return Value();
    }
    L(2); Value map = rt::Obj(record)[v::__glyphs_map];
    L(3); Value work = scr::__zuduraze_prepare_super_work_array(ArgumentsFrom(argument, 1));
    // Only the map entry goes. A deleted code that is copied in again finds no entry and so takes
    // a new column at the end of the grid.
    L(4); ForEachCode(work, [&](const Value& code) { bi::ds_map_delete({map, code}); });
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_super_glyph_delete, zuduraze_super_glyph_delete)
