// Tween event callbacks: adding them to a tween's event lists, enabling, invalidating and asking
// about them, and enabling or clearing whole events. A callback array is
// [tween, enabled, target, method, arguments...]; the event list holds the event's enabled flag
// first.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

// Struct targets are held weakly, so a callback never keeps its struct alive.
Value StoredTarget(const Value& target, const Value& script, const Value& caller) {
    // Three kinds of target come out: a number passes through untouched, an undefined target
    // becomes the script's bound self or else the caller, and other non-struct values are reduced
    // to their id.
    Value who = target;
    if (who.IsUndefined()) {
        who = bi::method_get_self(script);
        if (who.IsUndefined()) who = caller;
    } else if (bi::is_numeric(who).Truthy()) {
        return who;
    } else if (!bi::is_struct(who).Truthy()) {
        return txl::Of(who).id;
    }
    // TTXS_ExecuteEvent takes a struct in slot 2 for a weak reference and tests whether it is
    // alive, so a bare struct must not be stored there.
    if (bi::is_struct(who).Truthy()) return bi::weak_ref_create(who);
    return who;
}

// Undefined means that the tween has no event map yet (-1) or that the event has no list; each
// caller decides what that stands for.
Value EventList(const Value& t, const Value& event) {
    const Value events = Get(t, EventMap);
    if (events == -1 || !bi::ds_map_exists({events, event}).Truthy()) return Value();
    return bi::ds_map_find_value({events, event});
}

}  // namespace

TXL_SCRIPT(TweenCallbackNull) { return Value(); }

TXL_SCRIPT(TweenAddCallback) {
    const Value tween = argument[0], event = argument[1], script = argument[3];
    L(1); const Value t = scr::TTXS_FetchTween(tween);
          if (t.IsUndefined()) return Value();
    L(2); if (Get(t, EventMap) == -1) Set(t, EventMap, bi::ds_map_create());
          const Value events = Get(t, EventMap);
    // Extra arguments keep their own index: a call with 6 arguments gives 6 elements with the
    // extras in slots 4 and 5, and an enabled run passes 6 * 1 - 4 = 2 of them.
    L(3); const Value cb = bi::array_create(argument.count() > 4 ? argument.count() : 4);
          for (int k = argument.count() - 1; k >= 4; --k) bi::array_set({cb, k, argument[k]});
          bi::array_set({cb, 1, true});
          bi::array_set({cb, 0, tween});
          // Bound to nothing, the method runs as whichever target the event's run has entered.
          bi::array_set({cb, 3, bi::method({Value(), script})});
    // Needs the script as it was passed in, because the rebound method in slot 3 no longer carries
    // a self to fall back on.
    L(4); bi::array_set({cb, 2, StoredTarget(argument[2], script, self)});
    L(5); if (bi::ds_map_exists({events, event}).Truthy()) {
              const Value list = bi::ds_map_find_value({events, event});
              bi::ds_list_add({list, cb});
              // Every tenth entry hands the list to the tweener's cleaning.
              if (bi::ds_list_size(list) % 10 == 0) {
                  // The size includes the flag, so the first hand-over comes with the ninth
                  // callback.
                  const Value tweener = scr::SharedTweener();
                  bi::ds_priority_add({txl::Of(tweener)[v::eventCleaner], list, list});
              }
    L(6); } else {
              const Value list = bi::ds_list_create();
              bi::ds_list_add({list, true, cb});
              bi::ds_map_set({events, event, list});
          }
    L(7); return cb;
}

TXL_SCRIPT(TweenAddCallbackUser) {
    // The event number lands in slot 4, so TTXS_EventUser receives it as its first argument.
    L(1); scr::TweenAddCallback({argument[0], argument[1], argument[2], G[v::TTXS_EventUser], argument[3]});
    return Value();
}

TXL_SCRIPT(TweenCallbackEnable) {
    // The run multiplies the element count by this flag: 5 * 0 = 0 is below 4, so a disabled
    // callback is skipped but stays listed.
    L(1); if (bi::is_array(argument[0]).Truthy()) bi::array_set({argument[0], 1, argument[1]});
    return Value();
}

TXL_SCRIPT(TweenCallbackInvalidate) {
    L(1); if (bi::is_array(argument[0]).Truthy()) {
              // With noone as target, the event's next run enters no instance and then deletes the
              // entry.
              bi::array_set({argument[0], 2, noone});
              bi::array_set({argument[0], 0, Value()});
          }
    return Value();
}

TXL_SCRIPT(TweenCallbackIsEnabled) {
    const Value cb = argument[0];
    L(1); if (!bi::is_array(cb).Truthy()) return false;
    // Reads the callback's own flag and target; the event's flag has no part in the answer.
    L(2); return bi::array_get({cb, 1}).Truthy() && bi::array_get({cb, 2}) != noone;
}

TXL_SCRIPT(TweenCallbackIsValid) {
    L(1); if (!bi::is_array(argument[0]).Truthy()) return false;
    L(2); return scr::TweenExists(bi::array_get({argument[0], 0}));
}

// The callbacks stay in the list with target noone: the next firing of the event drops them.
TXL_SCRIPT(TweenEventClear) {
    const Value event = argument[1];
    L(1); Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_string(t).Truthy()) {
              // A string is a selection: this same script is run for its tweens, with the event
              // passed along.
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenEventClear), event});
              return Value();
          }
          if (!bi::is_array(t).Truthy()) return Value();
    L(3); const Value list = EventList(t, event);
          if (list.IsUndefined()) return Value();
          const Value size = bi::ds_list_size(list);
          // Starts at 1 to spare the event's flag. Marking instead of deleting leaves the indexes
          // of a run in progress intact.
          for (Value i = 1; i < size; ++i) bi::array_set({bi::ds_list_find_value({list, i}), 2, noone});
    return Value();
}

TXL_SCRIPT(TweenEventEnable) {
    const Value event = argument[1], enable = argument[2];
    L(1); Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenEventEnable), event, enable});
              return Value();
          }
          if (!bi::is_array(t).Truthy()) return Value();
    L(3); if (Get(t, EventMap) == -1) Set(t, EventMap, bi::ds_map_create());
          const Value events = Get(t, EventMap);
    // The flag needs a list even before any callback exists; TweenAddCallback later appends behind
    // it, so an event disabled early stays disabled.
    L(4); if (!bi::ds_map_exists({events, event}).Truthy()) bi::ds_map_set({events, event, bi::ds_list_create()});
    L(5); bi::ds_list_set({bi::ds_map_find_value({events, event}), 0, enable});
    return Value();
}

TXL_SCRIPT(TweenEventIsEnabled) {
    L(1); const Value t = scr::TTXS_FetchTween(argument[0]);
          if (t.IsUndefined()) return 0;
    L(2); const Value list = EventList(t, argument[1]);
          // No list counts as enabled, matching the true flag that the first callback's list
          // starts with.
          if (list.IsUndefined()) return true;
    L(3); return bi::ds_list_find_value({list, 0});
}

// The asset's body: its ten functions as global method values, and the user-event callback.
TXL_GLOBAL_BODY(TTXS_3_EventCallbacks) {
    // TweenAddCallbackUser reads TTXS_EventUser from the globals, so this body has to run before
    // its first call.
    L(1); TTXS_BIND(TweenCallbackNull) TTXS_BIND(TweenAddCallback) TTXS_BIND(TweenAddCallbackUser)
          TTXS_BIND(TweenCallbackEnable) TTXS_BIND(TweenCallbackInvalidate) TTXS_BIND(TweenCallbackIsEnabled)
          TTXS_BIND(TweenCallbackIsValid) TTXS_BIND(TweenEventClear) TTXS_BIND(TweenEventEnable)
          TTXS_BIND(TweenEventIsEnabled)
          TTXS_BIND(TTXS_EventUser)
    return Value();
}
