// The text model: one text laid out under one set of settings by the ten layout stages, shared
// by every element whose model cache name is the same, drawn a page at a time and flushed when
// its element is refreshed.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace {

// A page index outside 0 .. pages - 1 is the library's error. A value that is no number
// passes: it compares with none.
void CheckPage(Instance model, const Value& index) {
    if (!bi::is_numeric(index).Truthy()) return;
    // A string, undefined or any other non-number has already left at the line above, so both
    // range tests see numbers only. Index 0 passes here and goes on to the upper test, while -1 is
    // reported.
    if (index < 0) scr::__zuduraze_error({"Page index ", index, " doesn't exist. Minimum page index is 0"});
    const Value pages = model[v::__pages];
    // The upper limit is exclusive. With 3 pages, index 2 passes and index 3 is reported with a
    // maximum of 2, the page count less one.
    if (index >= pages)
        scr::__zuduraze_error({"Page index ", index, " doesn't exist. Maximum page index is ", pages - 1});
}

// Does no range check of its own. Callers taking an index from outside run CheckPage first or must
// already hold one in 0 .. pages - 1.
Instance PageAt(Instance model, const Value& index) { return rt::Obj(bi::array_get({model[v::__pages_array], index})); }

template <typename Each>
void ForEachPage(Instance model, Each each) {
    // The count is read once, before the loop, so the callback must not add or remove pages. It
    // relies on __pages matching the length of __pages_array, which the page-adding method keeps
    // by changing both. Zero pages means the callback does not run.
    const int pages = Value(model[v::__pages]).Int();
    for (int p = 0; p < pages; ++p) each(PageAt(model, p));
}

// No pages, a zero box and size, no vertical alignment and a fit scale of 1: the layout's fields
// as a build starts and as a flush leaves them.
void ClearLayout(Instance model) {
    // Only plain fields are cleared here. The page array is left to the caller, since a reset must
    // flush the pages before it lets go of them.
    model[v::__pages] = 0;
    model[v::__width] = 0;
    model[v::__height] = 0;
    model[v::__min_x] = 0;
    model[v::__min_y] = 0;
    model[v::__max_x] = 0;
    model[v::__max_y] = 0;
    model[v::__valign] = Value();
    // The scale multiplies the width and height that are reported, so 1 is the neutral value; 0
    // would make both sizes 0 whatever the layout stored.
    model[v::__fit_scale] = 1;
}

}  // namespace

// Draws one page. The arguments are the page index, the feather factor handed on to the page, and
// whether a second pass is permitted. The index goes to PageAt unchecked, so the caller must pass
// a page that exists.
TXL_SCRIPT(__zuduraze_model_submit) {
    // After a flush the page array is empty, so this return has to come before the page lookup.
    L(1); if (Value(self[v::__flushed]).Truthy()) return Value();
    // Only Arabic and Thai letters overlap enough to need the second pass.
    L(2); const bool twice = (Value(self[v::__has_arabic]).Truthy() || Value(self[v::__has_thai]).Truthy()) && argument[2].Truthy();
    Instance page = PageAt(self, argument[0]);
    rt::Call(page[v::__submit], page, {argument[1], twice});
    return Value();
}

TXL_SCRIPT(__zuduraze_model_freeze) {
    // The field starts undefined, which does not equal true, so a new model goes on to freeze its
    // pages. Once it is true, later calls return here, and a page added after that would not be
    // frozen by this method.
    L(1); if (self[v::__frozen] == true) return Value();
    // Pages that were frozen earlier, by finalizing or by their own draw, return at once, so a mix
    // of frozen and unfrozen pages is fine.
    L(2); ForEachPage(self, [](Instance page) { rt::CallMember(page, v::__freeze); });
    L(3); self[v::__frozen] = true;
    return Value();
}

TXL_SCRIPT(__zuduraze_model_flush) {
    // Makes a second flush harmless. Without it, the removal below could take out the entry of a
    // newer model registered under the same cache name.
    L(1); if (Value(self[v::__flushed]).Truthy()) return Value();
    // The reset runs first because it needs the page array to reach the vertex buffers.
    L(2); rt::CallMember(self, v::__reset);
    // The name stays in the name list until the tick finds its entry gone.
    L(3); bi::variable_struct_remove({self[v::__mcache_dict], self[v::__cache_name]});
    // Set last; from here on drawing and flushing this model do nothing. The flag is not cleared
    // by a reset, so a flushed model stays flushed and a new one has to be built.
    L(4); self[v::__flushed] = true;
    return Value();
}

TXL_SCRIPT(__zuduraze_model_reset) {
    // Pages are flushed while __pages and the array still describe them. Clearing the layout first
    // would set the count to 0, the loop would visit nothing, and the buffers would wait for the
    // tick to delete them.
    L(1); ForEachPage(self, [](Instance page) { rt::CallMember(page, v::__flush); });
    L(2); ClearLayout(self);
    // A fresh array is assigned and the old one is not emptied, so an array handed out earlier by
    // __get_page_array keeps its page structs, now flushed.
    self[v::__pages_array] = bi::array_create(0);
    return Value();
}

// The box, unscaled, with each padding on the side away from where the text is anchored.
TXL_SCRIPT(__zuduraze_model_get_bbox) {
    // An undefined index asks for the box of the whole text; a number asks for that page's own
    // box. Arguments 1 to 4 are the left, top, right and bottom padding.
    L(1); Value index = argument[0];
    Value left, top, right, bottom;
    if (!index.IsUndefined()) {
        CheckPage(self, index);
        Instance page = PageAt(self, index);
        left = page[v::__min_x], top = page[v::__min_y], right = page[v::__max_x], bottom = page[v::__max_y];
    } else {
        left = self[v::__min_x], top = self[v::__min_y], right = self[v::__max_x], bottom = self[v::__max_y];
    }
    // Each padding is added exactly once, on its own side if that side's flag is set and on the
    // opposite side if not. Take a box from 0 to 100 with left and right padding of 4: both flags
    // set give -4 to 104, only the left flag gives -8 to 100, and only the right flag gives 0 to
    // 108. The width is 108 in all three cases.
    L(2); if (Value(self[v::__pad_bbox_l]).Truthy()) left -= argument[1];
    else right += argument[1];
    if (Value(self[v::__pad_bbox_t]).Truthy()) top -= argument[2];
    else bottom += argument[2];
    if (Value(self[v::__pad_bbox_r]).Truthy()) right += argument[3];
    else left -= argument[3];
    if (Value(self[v::__pad_bbox_b]).Truthy()) bottom += argument[4];
    else top -= argument[4];
    // A new struct is made per call, so a caller may change the result without touching the model
    // or its page.
    L(3); Value box = rt::NewStruct();
    Instance b = rt::Obj(box);
    b[v::left] = left;
    b[v::top] = top;
    b[v::right] = right;
    b[v::bottom] = bottom;
    return box;
}

TXL_SCRIPT(__zuduraze_model_get_bbox_revealed) {
    L(1); scr::__zuduraze_error("Getting the revealed glyph bounding box requires ZUDURAZE_ALLOW_GLYPH_DATA_GETTER to be set to <true>");
    return Value();
}

// The stored width is in layout units and the fit scale is applied on reading: a width of 200 at a
// scale of 0.5 is reported as 100. The box getter does not apply this scale, so the two must not
// be mixed without converting.
TXL_SCRIPT(__zuduraze_model_get_width) { return self[v::__fit_scale] * self[v::__width]; }
TXL_SCRIPT(__zuduraze_model_get_height) { return self[v::__fit_scale] * self[v::__height]; }
// Hands out the model's own array, not a copy made here; callers should treat it as read-only,
// because changing its length would break the match with __pages.
TXL_SCRIPT(__zuduraze_model_get_page_array) { return self[v::__pages_array]; }
TXL_SCRIPT(__zuduraze_model_get_page_count) { return self[v::__pages]; }

TXL_SCRIPT(__zuduraze_model_get_text) {
    L(1); CheckPage(self, argument[0]);
    L(2); scr::__zuduraze_error(
        "Cannot get text, ZUDURAZE_ALLOW_TEXT_GETTER = <false>\nPlease set ZUDURAZE_ALLOW_TEXT_GETTER to <true> to get text");
    return Value();
}

TXL_SCRIPT(__zuduraze_model_get_glyph_data) {
    L(1); CheckPage(self, argument[1]);
    L(2); Instance page = PageAt(self, argument[1]);
    return rt::Call(page[v::__get_glyph_data], page, argument[0]);
}

TXL_SCRIPT(__zuduraze_model_get_wrapped) { return self[v::__wrapped]; }

TXL_SCRIPT(__zuduraze_model_get_line_count) {
    L(1); CheckPage(self, argument[0]);
    L(2); return PageAt(self, argument[0])[v::__line_count];
}

// The page counts its glyph range inclusively; callers are given one less.
TXL_SCRIPT(__zuduraze_model_get_glyph_count) {
    L(1); CheckPage(self, argument[0]);
    L(2); return PageAt(self, argument[0])[v::__glyph_count] - 1;
}

TXL_SCRIPT(__zuduraze_model_get_glyph_data_grid) {
    L(1); CheckPage(self, argument[0]);
    L(2); scr::__zuduraze_error("Getting glyph data requires ZUDURAZE_ALLOW_GLYPH_DATA_GETTER to be set to <true>");
    return Value();
}

TXL_SCRIPT(__zuduraze_model_new_page) {
    L(1); Value page = rt::New(&txl_Script___zuduraze_class_page);
    // The array and the count grow together, so the new page's index is the count as it was before
    // this call: the first page gets 0, the second 1.
    L(2); bi::array_push({self[v::__pages_array], page});
    L(3); self[v::__pages] += 1;
    return page;
}

// Closes the buffers of the pages once their glyphs are written; argument 0 says whether to freeze
// them as well. The model's own __frozen is left alone, so a later model freeze still walks the
// pages, and those already frozen return at once.
TXL_SCRIPT(__zuduraze_model_finalize_vertex_buffers) {
    L(1); const Value pages = self[v::__pages_array];
    const int n = bi::array_length(pages).Int();
    for (int p = 0; p < n; ++p) {
        Instance page = rt::Obj(bi::array_get({pages, p}));
        rt::Call(page[v::__finalize_vertex_buffers], page, argument[0]);
    }
    return Value();
}

TXL_SCRIPT(__zuduraze_class_model) {
    // What is set in this block is shared by the models: the cache lists, the method table and one
    // generator state. Per-text values belong below it, on self.
    L(1); if (rt::ConstructorBegin(self, &txl_Script___zuduraze_class_model, "__mcache_dict")) {
        Instance statics = rt::Statics(&txl_Script___zuduraze_class_model);
        Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
        rt::StaticSet(statics, "__mcache_dict", cache[v::__mcache_dict]);
        rt::StaticSet(statics, "__mcache_name_array", cache[v::__mcache_name_array]);
        const struct {
            const char* name;
            ScriptFunction function;
        } methods[] = {
            {"__submit", &txl_Script___zuduraze_model_submit},
            {"__freeze", &txl_Script___zuduraze_model_freeze},
            {"__flush", &txl_Script___zuduraze_model_flush},
            {"__reset", &txl_Script___zuduraze_model_reset},
            {"__get_bbox", &txl_Script___zuduraze_model_get_bbox},
            {"__get_bbox_revealed", &txl_Script___zuduraze_model_get_bbox_revealed},
            {"__get_width", &txl_Script___zuduraze_model_get_width},
            {"__get_height", &txl_Script___zuduraze_model_get_height},
            {"__get_page_array", &txl_Script___zuduraze_model_get_page_array},
            {"__get_page_count", &txl_Script___zuduraze_model_get_page_count},
            {"__get_text", &txl_Script___zuduraze_model_get_text},
            {"__get_glyph_data", &txl_Script___zuduraze_model_get_glyph_data},
            {"__get_wrapped", &txl_Script___zuduraze_model_get_wrapped},
            {"__get_line_count", &txl_Script___zuduraze_model_get_line_count},
            {"__get_glyph_count", &txl_Script___zuduraze_model_get_glyph_count},
            {"__get_glyph_data_grid", &txl_Script___zuduraze_model_get_glyph_data_grid},
            {"__new_page", &txl_Script___zuduraze_model_new_page},
            {"__finalize_vertex_buffers", &txl_Script___zuduraze_model_finalize_vertex_buffers},
        };
        for (const auto& method : methods) rt::StaticSet(statics, method.name, rt::MethodUnbound(method.function));
        rt::StaticSet(statics, "_generator_state", scr::__zuduraze_get_generator_state());
    }
    L(2); self[v::__cache_name] = argument[1];
    // Registered before the stages run; the name may already be listed, and the tick drops
    // names whose entry is gone.
    L(3); bi::variable_struct_set({self[v::__mcache_dict], self[v::__cache_name], bi::weak_ref_create(rt::ValueOf(self))});
    bi::array_push({self[v::__mcache_name_array], self[v::__cache_name]});
    // These defaults must be in place before the stages run. The stages and the vertex buffer
    // requests raise flags such as __uses_msdf_font, and assigning the defaults afterwards would
    // wipe out what they found.
    L(4); self[v::__frozen] = Value();
    self[v::__flushed] = false;
    self[v::__uses_standard_font] = false;
    self[v::__uses_msdf_font] = false;
    ClearLayout(self);
    self[v::__wrapped] = false;
    self[v::__pad_bbox_l] = false;
    self[v::__pad_bbox_t] = false;
    self[v::__pad_bbox_r] = false;
    self[v::__pad_bbox_b] = false;
    self[v::__has_r2l] = false;
    self[v::__has_arabic] = false;
    self[v::__has_thai] = false;
    self[v::__has_hebrew] = false;
    self[v::__has_devanagari] = false;
    self[v::__has_animation] = false;
    self[v::__pages_array] = bi::array_create(0);
    L(5); Value element = argument[0];
    Instance state = rt::Obj(self[v::_generator_state]);
    // The generator state is one struct reused from model to model, so it is reset before this
    // text's element and direction hint go in. Reversing the order would put those two at the
    // mercy of the reset. A second model must not be constructed while the stages run, since it
    // would replace the element under them.
    rt::CallMember(state, v::__Reset);
    state[v::__element] = element;
    state[v::__overall_bidi] = Value(rt::Obj(element)[v::__bidi_hint]);
    // The stages take no arguments and return nothing used here, so what one hands to the next
    // travels through shared state. Their order is therefore fixed: words come before lines, lines
    // before pages, and glyph positions before the vertex buffers that are written from them.
    L(6); scr::__zuduraze_gen_1_model_limits_and_bezier_curves();
    scr::__zuduraze_gen_2_parser();
    scr::__zuduraze_gen_3_devanagari();
    scr::__zuduraze_gen_4_build_words();
    scr::__zuduraze_gen_5_finalize_bidi();
    scr::__zuduraze_gen_6_build_lines();
    scr::__zuduraze_gen_7_build_pages();
    scr::__zuduraze_gen_8_position_glyphs();
    scr::__zuduraze_gen_9_write_vbuffs();
    scr::__zuduraze_gen_10_set_padding_flags();
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_model, __zuduraze_class_model)
