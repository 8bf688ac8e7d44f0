// The element and model caches, the vertex buffers awaiting release, and the per-frame tick
// that counts frames and prunes the caches a few entries at a time.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cmath>

using rt::Instance;

TXL_SCRIPT(__zuduraze_get_cache_state) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_get_cache_state);
    L(1); if (statics[v::_struct].Get().IsUndefined()) {
        Value made = rt::NewStruct();
        Instance s = rt::Obj(made);
        L(2); s[v::__mcache_dict] = rt::NewStruct();
        L(3); s[v::__mcache_name_array] = bi::array_create(0);
        L(4); s[v::__ecache_dict] = rt::NewStruct();
        L(5); s[v::__ecache_array] = bi::array_create(0);
        L(6); s[v::__ecache_name_array] = bi::array_create(0);
        L(7); s[v::__gc_vbuff_refs] = bi::array_create(0);
        L(8); s[v::__gc_vbuff_ids] = bi::array_create(0);
        statics[v::_struct] = made;
    }
    L(9); return statics[v::_struct];
}
TXL_SCRIPT_ASSET(__zuduraze_get_cache_state, __zuduraze_get_cache_state)

namespace {

// One sweep: backwards from the cursor, wrapping round, max(3, ceil(sqrt(n))) entries; the
// examination answers whether it removed the entry at the cursor (the cursor stays, so the
// next step looks at the entry before it).
template <typename Examine>
void Sweep(Instance statics, const txl::VariableName& cursorName, const Value& array, Examine examine) {
    Value n = bi::array_length(array);
    Value cursor = statics[cursorName];
    if (n < cursor) cursor = n;
    const int steps = std::max(3, int(std::ceil(std::sqrt(n.Real()))));
    for (int step = 0; step < steps; ++step) {
        cursor -= 1;
        if (cursor < 0) {
            cursor += bi::array_length(array);
            if (cursor < 0) {
                cursor = 0;
                break;
            }
        }
        examine(cursor);
    }
    statics[cursorName] = cursor;
}

// An element-name or model-name entry stays while its weak reference is alive.
void SweepNames(Instance statics, const txl::VariableName& cursorName, const Value& names, const Value& dict) {
    Sweep(statics, cursorName, names, [&](const Value& cursor) {
        Value name = bi::array_get({names, cursor});
        Value weak = bi::variable_struct_get({dict, name});
        if (!weak.IsUndefined() && bi::weak_ref_alive(weak)) return;
        bi::variable_struct_remove({dict, name});
        bi::array_delete({names, cursor, 1});
    });
}

}  // namespace

// Once per frame, from the time source start-up makes.
TXL_SCRIPT(__zuduraze_tick) {
    Instance st = rt::Statics(&txl_Script___zuduraze_tick);
    L(1); if (st[v::_zuduraze_state].Get().IsUndefined()) {
        st[v::_zuduraze_state] = scr::__zuduraze_get_state();
        Value cache = scr::__zuduraze_get_cache_state();
        Instance c = rt::Obj(cache);
        st[v::_cache_state] = cache;
        st[v::_ecache_list_index] = 0;
        st[v::_ecache_name_index] = 0;
        st[v::_ecache_array] = c[v::__ecache_array];
        st[v::_ecache_dict] = c[v::__ecache_dict];
        st[v::_ecache_name_array] = c[v::__ecache_name_array];
        st[v::_mcache_name_index] = 0;
        st[v::_mcache_dict] = c[v::__mcache_dict];
        st[v::_mcache_name_array] = c[v::__mcache_name_array];
        st[v::_vbuff_index] = 0;
        st[v::_gc_vbuff_refs] = c[v::__gc_vbuff_refs];
        st[v::_gc_vbuff_ids] = c[v::__gc_vbuff_ids];
        st[v::_os_is_paused] = Value();
    }
    Instance state = rt::Obj(st[v::_zuduraze_state]);

    L(2); state[v::__frames] += 1;
    Value frame = state[v::__frames];

    // A change of the pause state (and the first tick) makes both text shaders take their
    // animation properties again.
    L(3); Value paused = bi::os_is_paused();
    if (paused != st[v::_os_is_paused]) {
        st[v::_os_is_paused] = paused;
        state[v::__standard_anim_desync] = true;
        state[v::__standard_anim_desync_to_default] = true;
        state[v::__msdf_anim_desync] = true;
        state[v::__msdf_anim_desync_to_default] = true;
    }

    // Elements undrawn for more than 10 frames leave the cache; they are not flushed.
    L(4); Value elements = st[v::_ecache_array];
    Value edict = st[v::_ecache_dict];
    Sweep(st, v::_ecache_list_index, elements, [&](const Value& cursor) {
        Value element = bi::array_get({elements, cursor});
        Instance e = rt::Obj(element);
        if (e[v::__last_drawn] + 10 < frame) {
            bi::array_delete({elements, cursor, 1});
            bi::variable_struct_remove({edict, e[v::__cache_name]});
        }
    });

    L(5); SweepNames(st, v::_ecache_name_index, st[v::_ecache_name_array], edict);
    L(6); SweepNames(st, v::_mcache_name_index, st[v::_mcache_name_array], st[v::_mcache_dict]);

    // The vertex buffers of collected pages.
    L(7); Value refs = st[v::_gc_vbuff_refs];
    Value ids = st[v::_gc_vbuff_ids];
    Sweep(st, v::_vbuff_index, refs, [&](const Value& cursor) {
        if (bi::weak_ref_alive(bi::array_get({refs, cursor}))) return;
        bi::vertex_delete_buffer(bi::array_get({ids, cursor}));
        bi::array_delete({refs, cursor, 1});
        bi::array_delete({ids, cursor, 1});
    });
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_tick, __zuduraze_tick)
