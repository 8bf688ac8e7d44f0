// Record access and the few value-making helpers the tween library shares.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

namespace {
// The array literal's maker.
txl::Builtin new_array{"@@NewTXLArray@@"};
// The cleaning queue of the tweener whose structures are named in the environment, or -1.
Value Cleaner() {
    const Value environment = G[v::TTXS_Environment];
    if (!bi::is_struct(environment).Truthy()) return -1;
    return txl::Of(environment)[v::eventCleaner];
}
constexpr int32_t kDsTypePriority = 6;
}  // namespace

namespace ttxs {

Value Get(const Value& record, int32_t field) { return bi::array_get({record, field}); }
void Set(const Value& record, int32_t field, const Value& v) { bi::array_set({record, field, v}); }
Value ArrayOf(const txl::Arguments& values) { return new_array(values); }
Value ArrayOf(const Value& value) { return new_array(value); }

Value CallSetter(const Value& setter, const Value& value, const Value& data, const Value& target, const Value& name) {
    return bi::method_call({setter, ArrayOf({value, data, target, name})});
}

Value ScriptIndex(ScriptFunction function) { return bi::method_get_index(txl::Method(function, txl::Instance())); }
Value ResolveTween(const Value& tween) {
    if (bi::is_numeric(tween).Truthy()) return scr::TTXS_FetchTween(tween);
    return tween;
}

void Raise(const Value& record, int32_t event) { scr::TTXS_ExecuteEvent({Get(record, EventMap), event}); }

Value StateCode(int32_t code) { return bi::int64(code); }
Value NewStruct() { return bi::json_parse("{}"); }

void DestroyEventMap(const Value& events, const Value& cleaner) {
    const bool queued = bi::ds_exists({cleaner, kDsTypePriority}).Truthy();
    Value key = bi::ds_map_find_first(events);
    const Value lists = bi::ds_map_size(events);
    for (Value k = 0; k < lists; ++k) {
        const Value list = bi::ds_map_find_value({events, key});
        while (queued && !bi::ds_priority_find_priority({cleaner, list}).IsUndefined())
            bi::ds_priority_delete_value({cleaner, list});
        bi::ds_list_destroy(list);
        key = bi::ds_map_find_next({events, key});
    }
    bi::ds_map_destroy(events);
}

void DiscardParked(const Value& queue, bool unmap) {
    const Value count = bi::ds_queue_size(queue);
    for (Value i = 0; i < count; ++i) {
        Value t = bi::ds_queue_dequeue(queue);
        if (unmap && bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], Get(t, TweenId)}))
            bi::ds_map_delete({G[v::TTXS_MAP_TWEEN], Get(t, TweenId)});
        Set(t, State, StateCode(TWEEN_STATE_DESTROYED));
        Set(t, TweenId, Value());
        Value events = Get(t, EventMap);
        if (events != -1) DestroyEventMap(events, Cleaner());
    }
    bi::ds_queue_destroy(queue);
}

}  // namespace ttxs
