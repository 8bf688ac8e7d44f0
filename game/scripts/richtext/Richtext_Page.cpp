// One page of a laid-out text: its glyph and line ranges, box, events and regions, and one vertex
// buffer per texture with the shader and MSDF settings that draw it.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace {
// The text shaders of the game data.
constexpr int kMsdfShader = 4;
constexpr int kStandardShader = 5;
// The primitive kind for vertex_submit: three vertices make one triangle, with none shared between
// triangles. It equals kMsdfShader in value only; the two are unrelated.
constexpr int kTriangleList = 4;

// The slots of a buffer record.
enum RecordSlot : int {
    // The order is the array index, from 0 for the buffer to 8 for the filter, so SLOT_COUNT is 9
    // and sizes the record. A new slot goes before SLOT_COUNT.
    SLOT_BUFFER,
    SLOT_TEXTURE,
    SLOT_MSDF_RANGE,
    SLOT_MSDF_THICKNESS_OFFSET,
    SLOT_TEXEL_WIDTH,
    SLOT_TEXEL_HEIGHT,
    SLOT_SHADER,
    SLOT_UNUSED,
    SLOT_FILTER,
    SLOT_COUNT
};

// Records are plain arrays, so a wrong slot gives a wrong value and not a compile error; read them
// through the enum names.
Value Slot(const Value& record, int slot) { return bi::array_get({record, slot}); }

// Each record of the page, in creation order.
template <typename Each>
void ForEachRecord(Instance page, Each each) {
    // The length is taken once, so the callback must not add or drop records. The page flush keeps
    // to this by emptying the array only after its loop.
    const Value records = page[v::__vertex_buffer_array];
    const int n = bi::array_length(records).Int();
    for (int i = 0; i < n; ++i) each(bi::array_get({records, i}));
}
}  // namespace

// Returns the page's open buffer for a texture, creating it on first use. Arguments are the
// texture, its MSDF range, thickness offset and filter, and the model whose font flags are to be
// raised.
TXL_SCRIPT(__zuduraze_page_get_vertex_buffer) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_page_get_vertex_buffer);
    L(1); Value texture = argument[0];
    Value range = argument[1];
    Value thicknessOffset = argument[2];
    Value filter = argument[3];
    Instance model = rt::Obj(argument[4]);
    // The first request for a texture fixes its settings for the page.
    L(2); Value key = bi::string(texture);
    // Struct keys are strings, hence the conversion. On a hit the other arguments are ignored: if
    // a texture was first requested with a range of 4, a later request with 8 gets the same
    // buffer, still drawn with 4.
    Value found = bi::variable_struct_get({self[v::__texture_to_vertex_buffer_dict], key});
    if (!found.IsUndefined()) return Slot(found, SLOT_BUFFER);
    L(3); Value shader;
    // Being undefined, not being zero, marks a standard font: a range of 0 still selects the MSDF
    // shader. The flags are only ever raised here, so a model that mixes both kinds ends with both
    // set.
    if (!range.IsUndefined()) {
        model[v::__uses_msdf_font] = true;
        shader = kMsdfShader;
    } else {
        model[v::__uses_standard_font] = true;
        shader = kStandardShader;
    }
    // The format is built once and shared by the buffers of all pages. The order of the add calls
    // is the order of the data within a vertex, so the code that writes glyphs must supply
    // position, normal, colour, texture coordinates and the custom value in this sequence.
    L(4); if (statics[v::_vertex_format].Get().IsUndefined()) {
        bi::vertex_format_begin();
        bi::vertex_format_add_position_3d();
        bi::vertex_format_add_normal();
        bi::vertex_format_add_colour();
        bi::vertex_format_add_texcoord();
        bi::vertex_format_add_custom({2, 2});
        statics[v::_vertex_format] = bi::vertex_format_end();
    }
    L(5); Value buffer = bi::vertex_create_buffer();
    // The buffer stays open for writing after this method returns. It cannot be drawn or frozen
    // until the finalizing method has ended it.
    bi::vertex_begin({buffer, statics[v::_vertex_format]});
    // The tick deletes the buffer once the page is gone.
    L(6); bi::array_push({self[v::__gc_vbuff_refs], bi::weak_ref_create(rt::ValueOf(self))});
    bi::array_push({self[v::__gc_vbuff_ids], buffer});
    L(7); Value record = bi::array_create(SLOT_COUNT);
    bi::array_set({record, SLOT_BUFFER, buffer});
    bi::array_set({record, SLOT_TEXTURE, texture});
    bi::array_set({record, SLOT_MSDF_RANGE, range});
    bi::array_set({record, SLOT_MSDF_THICKNESS_OFFSET, thicknessOffset});
    // The texel size is stored now, so a draw reads it from the record and does not ask for it
    // again.
    bi::array_set({record, SLOT_TEXEL_WIDTH, bi::texture_get_texel_width(texture)});
    bi::array_set({record, SLOT_TEXEL_HEIGHT, bi::texture_get_texel_height(texture)});
    bi::array_set({record, SLOT_SHADER, shader});
    bi::array_set({record, SLOT_FILTER, filter});
    // The record goes into both containers: the array gives the drawing order, the struct the
    // lookup by texture. A record in the array alone would be drawn but not found, and the next
    // request for its texture would start a second buffer.
    L(8); bi::array_push({self[v::__vertex_buffer_array], record});
    bi::variable_struct_set({self[v::__texture_to_vertex_buffer_dict], key, record});
    return buffer;
}
TXL_SCRIPT_ASSET(__zuduraze_page_get_vertex_buffer, __zuduraze_page_get_vertex_buffer)

TXL_SCRIPT(__zuduraze_page_finalize_vertex_buffers) {
    L(1); Value freeze = argument[0];
    L(2); ForEachRecord(self, [&](const Value& record) {
        // Ending comes before freezing, as an open buffer cannot be frozen. This must run once per
        // buffer, after the last glyph has been written.
        bi::vertex_end(Slot(record, SLOT_BUFFER));
        if (freeze.Truthy()) bi::vertex_freeze(Slot(record, SLOT_BUFFER));
    });
    // Stores the caller's choice. If it is false, the page can still be frozen later, by the model
    // or by a draw in a later frame.
    L(3); self[v::__frozen] = freeze;
    return Value();
}

TXL_SCRIPT(__zuduraze_page_freeze) {
    // Finalizing with freeze set also leaves true here, so those buffers are not frozen a second
    // time.
    L(1); if (self[v::__frozen] == true) return Value();
    L(2); ForEachRecord(self, [&](const Value& record) { bi::vertex_freeze(Slot(record, SLOT_BUFFER)); });
    L(3); self[v::__frozen] = true;
    return Value();
}

TXL_SCRIPT(__zuduraze_page_submit) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_page_submit);
    L(1); Value feather = argument[0];
    const bool secondDraw = argument[1].Truthy();
    // Uniform handles are looked up once and kept for later draws of all pages. The four are
    // assigned together, so testing the first one is enough.
    L(2); if (statics[v::_msdf_u_vTexel].Get().IsUndefined()) {
        statics[v::_msdf_u_vTexel] = bi::shader_get_uniform({kMsdfShader, "u_vTexel"});
        statics[v::_msdf_u_fMSDFRange] = bi::shader_get_uniform({kMsdfShader, "u_fMSDFRange"});
        statics[v::_msdf_u_fMSDFThicknessOffset] = bi::shader_get_uniform({kMsdfShader, "u_fMSDFThicknessOffset"});
        statics[v::_msdf_u_fSecondDraw] = bi::shader_get_uniform({kMsdfShader, "u_fSecondDraw"});
    }
    // The MSDF handles are read at the first MSDF buffer: a bitmap-only page needs none.
    Value texel, range, thickness, second;
    Instance state = rt::Obj(self[v::__zuduraze_state]);
    // A page that outlived the frame it was made in is complete: freezing spares the copy per draw.
    L(3); if (!(self[v::__frozen] == true) && self[v::__created_frame] < state[v::__frames]) rt::CallMember(self, v::__freeze);
    // Starts undefined so that the first record sets its shader. After that the shader changes
    // only where neighbouring records differ: MSDF, MSDF, standard takes two shader_set calls, not
    // three.
    L(4); Value current;
    ForEachRecord(self, [&](const Value& record) {
        const Value shader = Slot(record, SLOT_SHADER);
        if (shader != current) {
            current = shader;
            bi::shader_set(current);
        }
        const Value filter = Slot(record, SLOT_FILTER);
        Value previousFilter;
        // An undefined filter leaves the current setting alone. Otherwise the old setting is saved
        // and put back after the submit, so one texture's filter does not reach the next record or
        // later drawing.
        if (!filter.IsUndefined()) {
            previousFilter = bi::gpu_get_tex_filter();
            bi::gpu_set_tex_filter(filter);
        }
        const Value buffer = Slot(record, SLOT_BUFFER), texture = Slot(record, SLOT_TEXTURE);
        if (current == kMsdfShader) {
            if (texel.IsUndefined()) {
                texel = statics[v::_msdf_u_vTexel];
                range = statics[v::_msdf_u_fMSDFRange];
                thickness = statics[v::_msdf_u_fMSDFThicknessOffset];
                second = statics[v::_msdf_u_fSecondDraw];
            }
            bi::shader_set_uniform_f({texel, Slot(record, SLOT_TEXEL_WIDTH), Slot(record, SLOT_TEXEL_HEIGHT)});
            // Feather scales the range stored for the texture: a range of 4 with a feather of 1.5
            // sends 6, and a feather of 1 leaves it unchanged.
            bi::shader_set_uniform_f({range, feather * Slot(record, SLOT_MSDF_RANGE)});
            // The offset from the shared state and the one for this texture are added, so either
            // can be 0 without cancelling the other.
            bi::shader_set_uniform_f({thickness, state[v::__msdf_thickness_offset] + Slot(record, SLOT_MSDF_THICKNESS_OFFSET)});
            bi::vertex_submit({buffer, kTriangleList, texture});
            // Submits the same buffer again with the flag at 1, then returns it to 0. Uniforms
            // keep their value between submits, so without that last step the first pass of the
            // next MSDF buffer would run as a second one. Standard buffers are drawn once whatever
            // secondDraw says.
            if (secondDraw) {
                bi::shader_set_uniform_f({second, 1});
                bi::vertex_submit({buffer, kTriangleList, texture});
                bi::shader_set_uniform_f({second, 0});
            }
        } else {
            bi::vertex_submit({buffer, kTriangleList, texture});
        }
        if (!filter.IsUndefined()) bi::gpu_set_tex_filter(previousFilter);
    });
    // Drawing after the page must not go through a text shader; this also runs when the page has
    // no records.
    L(5); bi::shader_reset();
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_page_submit, __zuduraze_page_submit)

TXL_SCRIPT(__zuduraze_page_flush) {
    L(1); const Value refs = self[v::__gc_vbuff_refs], ids = self[v::__gc_vbuff_ids];
    L(2); ForEachRecord(self, [&](const Value& record) {
        const Value buffer = Slot(record, SLOT_BUFFER);
        // The buffer is deleted directly, so its entry must also leave the tick's lists. If it
        // stayed, the tick would delete the same id again once the page is gone.
        bi::vertex_delete_buffer(buffer);
        const Value at = scr::__zuduraze_array_find_index({ids, buffer});
        // A negative index means the id is not listed, and then neither list is touched. Otherwise
        // the same position is removed from both, which keeps the remaining pairs aligned.
        if (at >= 0) {
            bi::array_delete({refs, at, 1});
            bi::array_delete({ids, at, 1});
        }
    });
    // The lookup is emptied along with the record array. A leftover entry would make the next
    // request for that texture return a deleted buffer.
    L(3); self[v::__texture_to_vertex_buffer_dict] = rt::NewStruct();
    L(4); bi::array_resize({self[v::__vertex_buffer_array], 0});
    return Value();
}

// The glyph-data getter is switched off in this build.
TXL_SCRIPT(__zuduraze_page_get_glyph_data) {
    L(1); scr::__zuduraze_error(
        "Cannot get glyph data, ZUDURAZE_ALLOW_GLYPH_DATA_GETTER = <false>\n"
        "Please set ZUDURAZE_ALLOW_GLYPH_DATA_GETTER to <true> to get glyph data");
    return Value();
}

TXL_SCRIPT(__zuduraze_class_page) {
    // The statics hold the cache state's two buffer lists, so all pages register in the same ones,
    // together with the shared state that supplies the frame counter and the global thickness
    // offset.
    L(1); if (rt::ConstructorBegin(self, &txl_Script___zuduraze_class_page, "__zuduraze_state")) {
        Instance statics = rt::Statics(&txl_Script___zuduraze_class_page);
        Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
        rt::StaticSet(statics, "__zuduraze_state", scr::__zuduraze_get_state());
        rt::StaticSet(statics, "__gc_vbuff_refs", cache[v::__gc_vbuff_refs]);
        rt::StaticSet(statics, "__gc_vbuff_ids", cache[v::__gc_vbuff_ids]);
        rt::StaticSet(statics, "__submit", rt::MethodUnbound(&txl_Script___zuduraze_page_submit));
        rt::StaticSet(statics, "__freeze", rt::MethodUnbound(&txl_Script___zuduraze_page_freeze));
        rt::StaticSet(statics, "__get_glyph_data", rt::MethodUnbound(&txl_Script___zuduraze_page_get_glyph_data));
        rt::StaticSet(statics, "__get_vertex_buffer", rt::MethodUnbound(&txl_Script___zuduraze_page_get_vertex_buffer));
        rt::StaticSet(statics, "__finalize_vertex_buffers",
                      rt::MethodUnbound(&txl_Script___zuduraze_page_finalize_vertex_buffers));
        rt::StaticSet(statics, "__flush", rt::MethodUnbound(&txl_Script___zuduraze_page_flush));
    }
    L(2); self[v::__text] = "";
    L(3); self[v::__glyph_grid] = Value();
    // The draw compares this with the running frame counter to decide when the page may be frozen.
    L(4); self[v::__created_frame] = Value(rt::Obj(self[v::__zuduraze_state])[v::__frames]);
    // Undefined until the buffers are finalized; since it does not equal true, it counts as not
    // frozen.
    L(5); self[v::__frozen] = Value();
    L(6); self[v::__character_count] = 0;
    // The range ends start undefined, not 0, because 0 is itself a usable index; the counts, by
    // contrast, start at a real 0.
    L(7); self[v::__glyph_start] = Value();
    L(8); self[v::__glyph_end] = Value();
    L(9); self[v::__glyph_count] = 0;
    L(10); self[v::__line_start] = Value();
    L(11); self[v::__line_end] = Value();
    L(12); self[v::__line_count] = 0;
    L(13); self[v::__width] = 0;
    L(14); self[v::__height] = 0;
    L(15); self[v::__min_x] = 0;
    L(16); self[v::__min_y] = 0;
    L(17); self[v::__max_x] = 0;
    L(18); self[v::__max_y] = 0;
    // The containers are created per instance. Placed among the statics, they would mix the
    // buffers, events and regions of different pages.
    L(19); self[v::__vertex_buffer_array] = bi::array_create(0);
    L(20); self[v::__texture_to_vertex_buffer_dict] = rt::NewStruct();
    L(21); self[v::__char_events] = rt::NewStruct();
    L(22); self[v::__line_events] = rt::NewStruct();
    L(23); self[v::__region_array] = bi::array_create(0);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_page, __zuduraze_class_page)
