// Record access and the few value-making helpers the tween library shares.
#include "Names.h"
#include "scripts/richtext/Richtext_Support.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

namespace {
// The array literal's maker.
txl::Builtin new_array{"@@NewTXLArray@@"};
// The cleaning queue of the tweener whose structures are named in the environment, or -1.
Value Cleaner() {
    const Value environment = G[v::TTXS_Environment];
    // With no environment struct the answer is -1, which DestroyEventMap's ds_exists test turns
    // into skipping the queue.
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
Value ArgumentArray(const txl::ScriptArguments& argument, int from, int end) {
    // An end at or before from gives an empty array, and the loop below then does not run.
    Value a = bi::array_create(end > from ? end - from : 0);
    for (int i = from; i < end; ++i) Set(a, i - from, argument[i]);
    return a;
}

Value CallSetter(const Value& setter, const Value& value, const Value& data, const Value& target, const Value& name) {
    // The setter gets its four arguments as one array; one that reads fewer, such as
    // TweenPath_setter, ignores the rest.
    return bi::method_call({setter, ArrayOf({value, data, target, name})});
}

Value ScriptIndex(ScriptFunction function) { return bi::method_get_index(txl::Method(function, txl::Instance())); }
Value Unbound(ScriptFunction function) { return txl::Method(function, txl::Instance()); }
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
    // The size is taken once, and the walk by key stays valid because only the lists are destroyed
    // inside it; the map goes last.
    const Value lists = bi::ds_map_size(events);
    for (Value k = 0; k < lists; ++k) {
        const Value list = bi::ds_map_find_value({events, key});
        // Each pass removes one entry, so a list queued several times is gone from the queue
        // before its id is freed.
        while (queued && !bi::ds_priority_find_priority({cleaner, list}).IsUndefined())
            bi::ds_priority_delete_value({cleaner, list});
        bi::ds_list_destroy(list);
        key = bi::ds_map_find_next({events, key});
    }
    bi::ds_map_destroy(events);
}

Value EasedAt(const Value& record, const Value& time, const Value& duration) {
    // The time is not held within the run here; a caller that may be outside it clamps first, as
    // Continue does.
    return bi::script_execute({Get(record, Ease), time, Get(record, Start), Get(record, ChangeAmount), duration});
}

void ApplyWith(const Value& setter, const Value& record, const Value& value) {
    CallSetter(setter, value, Get(record, PropertyData), Get(record, Target), Get(record, PropertyName));
}

namespace {

void Finish(const Value& t) {
    // The callbacks run while the record is still whole, and the destroy flag is read after them,
    // so a callback can still change it.
    Raise(t, TWEEN_EVENT_FINISH);
    if (Get(t, DestroyWhenDone).Truthy()) scr::TweenDestroy(t);
}

// Turns or wraps a tween: the stored time is the reflected or wrapped one, the eased time is
// clamped to the range.
void Continue(const Value& t, const Value& setter, const Value& stored, const Value& duration, bool turn) {
    // Only the eased time is clamped. With a duration of 10 and a time of 25, a turn stores -5 but
    // shows the value at 0, and the next step goes on from -5.
    Set(t, Time, stored);
    ApplyWith(setter, t, EasedAt(t, bi::clamp({stored, 0, duration}), duration));
    if (turn) {
        // Both signs flip together, which keeps TimeScale signed by PlayDirection, and they do so
        // before the event, so its callbacks see the new direction.
        Set(t, PlayDirection, -Get(t, PlayDirection));
        Set(t, TimeScale, -Get(t, TimeScale));
    }
    Raise(t, TWEEN_EVENT_CONTINUE);
}

}  // namespace

bool EndRun(const Value& t, const Value& time, const Value& duration, const Value& setter) {
    const Value mode = Get(t, Mode);
    // A time of exactly 0 counts as the near end.
    const bool far = time > 0;
    if (mode == TWEEN_MODE_ONCE) {
        // The state is set before the finish event, so a state set by a callback is not
        // overwritten here.
        Set(t, State, StateCode(TWEEN_STATE_STOPPED));
        Set(t, Time, far ? duration : Value(0));
        // The end value is computed without the ease, so it is exact whatever the ease function
        // returns at its limits.
        ApplyWith(setter, t, far ? Get(t, Start) + Get(t, ChangeAmount) : Get(t, Start));
        Finish(t);
    } else if (mode == TWEEN_MODE_THERE_AND_BACK) {
        if (far) {
            Continue(t, setter, duration * 2 - time, duration, true);
        } else {
            Set(t, Time, 0);
            ApplyWith(setter, t, Get(t, Start));
            Set(t, State, StateCode(TWEEN_STATE_STOPPED));
            Finish(t);
        }
    } else if (mode == TWEEN_MODE_BACK_AND_FORTH) {
        // With a duration of 10, a time of 13 reflects to 7 and a time of -2 to 2.
        Continue(t, setter, far ? duration * 2 - time : -time, duration, true);
    } else if (mode == TWEEN_MODE_WRAP) {
        // With a duration of 10, 12 wraps to 2 and -3 to 7; one step takes off a single duration,
        // however large the excess.
        Continue(t, setter, far ? time - duration : time + duration, duration, false);
    } else if (mode == TWEEN_MODE_WRAP_SHIFT) {
        // Start has to move before Continue, which eases from it: a start of 100 with a change of
        // 40 becomes 140 going forward.
        Set(t, Start, far ? Get(t, Start) + Get(t, ChangeAmount) : Get(t, Start) - Get(t, ChangeAmount));
        Continue(t, setter, far ? time - duration : time + duration, duration, false);
    } else {
        // Nothing has been written to the record yet; StepRecord reports the mode and resets it to
        // 0.
        return false;
    }
    return true;
}

void DiscardParked(const Value& queue, bool unmap) {
    // The count is fixed beforehand because each dequeue shrinks the queue.
    const Value count = bi::ds_queue_size(queue);
    for (Value i = 0; i < count; ++i) {
        Value t = bi::ds_queue_dequeue(queue);
        // The map key is the record's own id, so it must be removed before the id is cleared
        // below.
        if (unmap && bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], Get(t, TweenId)}))
            bi::ds_map_delete({G[v::TTXS_MAP_TWEEN], Get(t, TweenId)});
        Set(t, State, StateCode(TWEEN_STATE_DESTROYED));
        Set(t, TweenId, Value());
        Value events = Get(t, EventMap);
        if (events != -1) DestroyEventMap(events, Cleaner());
    }
    bi::ds_queue_destroy(queue);
}

bool StaticFirst(ScriptFunction function, const char* name) {
    const Value statics = rt::ValueOf(rt::Statics(function));
    if (bi::variable_struct_exists({statics, name}).Truthy()) return false;
    // The undefined placeholder makes the next call return false, even if the caller never stores
    // a value.
    bi::variable_struct_set({statics, name, Value()});
    return true;
}

Value StaticGet(ScriptFunction function, const char* name) {
    return bi::variable_struct_get({rt::ValueOf(rt::Statics(function)), name});
}

void StaticSet(ScriptFunction function, const char* name, const Value& value) {
    bi::variable_struct_set({rt::ValueOf(rt::Statics(function)), name, value});
}

}  // namespace ttxs
