// Creating, defining and firing tweens: the definition step shared by every call that makes or
// plays a tween, the resolution of the public calls' property groups (one property as it is,
// several packed into one multi-property tween), and the record's registration.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

#include <functional>

using namespace ttxs;

namespace {

// The setter of a variable named by a string: the target's own variable when it has one now,
// else the global of that name. Decided once, when the tween is defined.
Value VariableSetter(const Value& target, const Value& name) {
    if (bi::variable_instance_exists({target, name}))
        return ScriptIndex(&txl_Script_TTXS_Variable_Instance_Set);
    return ScriptIndex(&txl_Script_TTXS_Variable_Global_Set);
}

// The definition step over the positional values x0..x9 (x0 the target or tween, x1 the
// property, x2 ease, x3 mode, x4 delta, x5 delay, x6 duration, x7 start, x8 destination, x9 the
// extra value). dataTarget is what a nine-argument call hands the setter as its data.
void Define(const Value& t, const txl::ScriptArguments& x, const Value& dataTarget, bool delayStart) {
    Set(t, Ease, x[2]);
    Set(t, Mode, x[3]);
    Set(t, Delta, x[4]);
    if (delayStart) Set(t, DelayStart, x[5]);
    Set(t, Duration, x[6]);
    Set(t, Start, x[7]);
    Set(t, ChangeAmount, x[8] - Get(t, Start));
    if (x.count() == 9) {
        Set(t, PropertyRaw, x[1]);
        if (bi::is_string(x[1])) {
            Set(t, PropertyName, x[1]);
            Set(t, Property, VariableSetter(Get(t, Target), x[1]));
        } else {
            Set(t, Property, x[1]);
        }
        Set(t, PropertyData, dataTarget);
    } else {
        Set(t, PropertyRaw, ArrayOf({x[1], x[9]}));
        Set(t, PropertyData, x[9]);
        Set(t, Property, x[1]);
    }
}

// A new record: a copy of the template under the next id.
Value NewRecord(const Value& id) {
    Value t = bi::array_create(RecordSize);
    bi::array_copy({t, 0, G[v::TTXS_TweenDefault], 0, RecordSize});
    Set(t, TweenId, id);
    return t;
}

Value Setter(const Value& key) { return bi::ds_map_find_value({G[v::__PropertySetters__], key}); }
bool Normalized(const Value& key) { return bi::ds_map_exists({G[v::__NormalizedProperties__], key}).Truthy(); }

// How a group's property is known: a pair [key, data], a registered name, or any other name
// (a variable of the target, else a global).
enum class Form { Pair, Registered, Variable };
// A group's two ends, from the group's own arguments (read through next).
using Ends = std::function<void(const Value& property, Form form, const std::function<Value()>& next, Value* start,
                                Value* destination)>;

Form FormOf(const Value& p) {
    if (bi::is_array(p).Truthy()) return Form::Pair;
    if (bi::ds_map_exists({G[v::__PropertySetters__], p}).Truthy()) return Form::Registered;
    return Form::Variable;
}

// The n property groups of a public call (target, ease, mode, delta, delay, duration, then the
// groups from argument 6) resolved into the one call of make (TTXS_TweenCreate, TTXS_TweenFire,
// TTXS_TweenPlay or TTXS_TweenDefine, whose first argument is head): one group passed as its
// property, any other count packed into a multi-property data array of 6n + 1 elements driven
// by TTXS_MultiPropertySetter__.
Value ResolveGroups(const txl::ScriptArguments& argument, int32_t n, const Value& target, txl::Script make,
                    const Value& head, const Ends& ends) {
    const Value ease = argument[1], mode = argument[2], delta = argument[3], delay = argument[4],
                duration = argument[5];
    int32_t read = 5;
    const std::function<Value()> next = [&]() { return argument[++read]; };
    Value s, d;
    if (n == 1) {
        const Value p = next();
        const Form form = FormOf(p);
        ends(p, form, next, &s, &d);
        if (form == Form::Pair) {
            const Value key = Get(p, 0);
            if (Normalized(key))
                return make({head, Setter(key), ease, mode, delta, delay, duration, 0, 1, ArrayOf({Get(p, 1), s, d})});
            return make({head, Setter(key), ease, mode, delta, delay, duration, s, d, Get(p, 1)});
        }
        if (form == Form::Registered) {
            if (Normalized(p)) return make({head, Setter(p), ease, mode, delta, delay, duration, 0, 1, ArrayOf({s, d})});
            return make({head, Setter(p), ease, mode, delta, delay, duration, s, d});
        }
        return make({head, p, ease, mode, delta, delay, duration, s, d});
    }
    Value data = bi::array_create(1);
    Set(data, 0, n);
    int32_t write = 0;
    auto put = [&](const Value& v) { Set(data, ++write, v); };
    for (int32_t group = 0; group < n; ++group) {
        const Value p = next();
        const Form form = FormOf(p);
        const Value key = form == Form::Pair ? Get(p, 0) : p;
        put(form == Form::Variable ? VariableSetter(target, p) : Setter(key));
        ends(p, form, next, &s, &d);
        if (form != Form::Variable && Normalized(key)) {
            put(0);
            put(1);
            put(form == Form::Pair ? ArrayOf({Get(p, 1), s, d}) : ArrayOf({s, d}));
        } else {
            put(s);
            put(d);
            put(form == Form::Pair ? Get(p, 1) : target);
        }
        put(form == Form::Variable ? p : Value(""));
        put(p);
    }
    return make({head, ScriptIndex(&txl_Script_TTXS_MultiPropertySetter__), ease, mode, delta, delay, duration, 0,
                 1, data});
}

// The groups of property, start and destination.
Value Resolve(const txl::ScriptArguments& argument, const Value& target, txl::Script make, const Value& head) {
    const Ends given = [](const Value&, Form, const std::function<Value()>& next, Value* start, Value* destination) {
        *start = next();
        *destination = next();
    };
    return ResolveGroups(argument, (argument.count() - 6) / 3, target, make, head, given);  // div truncates
}

Value Getter(const Value& key) { return bi::ds_map_find_value({G[v::__PropertyGetters__], key}); }

// The present value of a property, read at the call: a pair through its key's getter with
// (data, target), a registered name through its getter with (target), any other name as the
// target's variable when it has one, else as the global of that name.
Value Present(const Value& p, Form form, const Value& target) {
    if (form == Form::Pair) return bi::method_call({Getter(Get(p, 0)), ArrayOf({Get(p, 1), target})});
    if (form == Form::Registered) return bi::method_call({Getter(p), ArrayOf(target)});
    if (bi::variable_instance_exists({target, p}).Truthy()) return bi::variable_instance_get({target, p});
    return bi::variable_global_get(p);
}

// TweenFireTo and TweenFireFrom: groups of property and one value; the other end is the
// property's present value (to: from the present value to the given one; from: the other way).
Value FireToward(const txl::ScriptArguments& argument, bool to) {
    const Value target = txl::Of(argument[0]).id;
    const Ends toward = [&](const Value& p, Form form, const std::function<Value()>& next, Value* start,
                            Value* destination) {
        const Value given = next();
        const Value present = Present(p, form, target);
        *start = to ? present : given;
        *destination = to ? given : present;
    };
    // An unpaired last argument is ignored.
    return ResolveGroups(argument, (argument.count() - 6) / 2, target, scr::TTXS_TweenFire, target, toward);
}

}  // namespace

// A new stopped tween on the target, registered under its id; kept when it finishes.
TXL_SCRIPT(TTXS_TweenCreate) {
    L(1); Value sharedTweener = scr::SharedTweener();
    L(2); G[v::TTXS_INDEX_TWEEN] += 1.0;
          Value id = G[v::TTXS_INDEX_TWEEN];
    L(3); Value t = NewRecord(id);
    L(4); Set(t, Target, txl::Of(argument[0]).id);
          Set(t, DestroyWhenDone, 0);
    L(5); if (argument.count() > 1) Define(t, argument, argument[0], true);
    L(6); bi::ds_map_set({G[v::TTXS_MAP_TWEEN], id, t});
          bi::ds_list_add({txl::Of(sharedTweener)[v::tweens], t});
    L(7); return id;
}

// Defines an existing tween again from time 0; its state, callbacks and lists stay.
TXL_SCRIPT(TTXS_TweenDefine) {
    L(1); Value t = scr::TTXS_FetchTween(argument[0]);
          if (bi::is_undefined(t)) return 0;
    L(2); Set(t, Time, 0);
    L(3); Define(t, argument, Get(t, Target), true);
    return Value();
}

// A new tween that starts within the call, or after its delay; destroyed when it has finished.
TXL_SCRIPT(TTXS_TweenFire) {
    L(1); Value sharedTweener = scr::SharedTweener();
    L(2); G[v::TTXS_INDEX_TWEEN] += 1.0;
          Value id = G[v::TTXS_INDEX_TWEEN];
    L(3); Value t = NewRecord(id);
    L(4); Set(t, Target, argument[0]);
    L(5); Define(t, argument, argument[0], false);
    L(6); Value delay = argument[5];
          if (bi::is_numeric(delay) && delay <= 0) {
              Set(t, State, Get(t, Target));
              CallSetter(Get(t, Property), Get(t, Start), Get(t, PropertyData), Get(t, Target), Get(t, PropertyName));
          } else {
    L(7);     Set(t, State, StateCode(TWEEN_STATE_DELAYED));
              Set(t, Delay, delay);
              Set(t, DelayStart, delay);
              bi::ds_list_add({txl::Of(sharedTweener)[v::delayedTweens], t});
          }
    L(8); bi::ds_list_add({txl::Of(sharedTweener)[v::tweens], t});
          bi::ds_map_set({G[v::TTXS_MAP_TWEEN], id, t});
    L(9); return id;
}

// TweenCreate(target) or TweenCreate(target, ease, mode, delta, delay, duration, property, start,
// destination, ...): a stopped tween that plays later.
TXL_SCRIPT(TweenCreate) {
    L(1); if (argument.count() == 1) return scr::TTXS_TweenCreate(txl::Of(argument[0]).id);
    L(2); const Value target = txl::Of(argument[0]).id;
          return Resolve(argument, target, scr::TTXS_TweenCreate, target);
}

// TweenFire(target, ease, mode, delta, delay, duration, property, start, destination, ...).
TXL_SCRIPT(TweenFire) {
    L(1); const Value target = txl::Of(argument[0]).id;
          return Resolve(argument, target, scr::TTXS_TweenFire, target);
}

// Starts a tween from time 0, forward at its own speed, redefined first when more arguments are
// given: at once (inside the tweener's walk its state waits in the state queue until the walk
// ends), or after its delay.
TXL_SCRIPT(TTXS_TweenPlay) {
    L(1); Value t = scr::TTXS_FetchTween(argument[0]);
          if (bi::is_undefined(t).Truthy()) return 0;
    L(2); Set(t, Time, 0);
          Set(t, PlayDirection, 1);
          Set(t, TimeScale, bi::abs(Get(t, TimeScale)));
    L(3); if (argument.count() > 1) Define(t, argument, Get(t, Target), true);
    L(4); const Value delayStart = Get(t, DelayStart);
          if (bi::is_numeric(delayStart).Truthy() && delayStart <= 0) {
              const Value tweener = scr::SharedTweener();
              if (txl::Of(tweener)[v::inUpdateLoop].Get().Truthy())
                  bi::ds_queue_enqueue({txl::Of(tweener)[v::stateChanger], t, Get(t, Target)});
              else
                  Set(t, State, Get(t, Target));
              Set(t, Delay, -1);
              CallSetter(Get(t, Property), Get(t, Start), Get(t, PropertyData), Get(t, Target), Get(t, PropertyName));
              Raise(t, TWEEN_EVENT_PLAY);
    L(5); } else {
              Set(t, State, StateCode(TWEEN_STATE_DELAYED));
              Set(t, Delay, delayStart);
              // A tween played again while still listed would count its delay down twice a tick.
              const Value delayed = txl::Of(scr::SharedTweener())[v::delayedTweens];
              if (bi::ds_list_find_index({delayed, t}) == -1) bi::ds_list_add({delayed, t});
          }
    return Value();
}

// TweenPlay(tween) or TweenPlay(tween, ease, mode, delta, delay, duration, property, start,
// destination, ...): one tween (id or record), or each tween of a selection played alone.
TXL_SCRIPT(TweenPlay) {
    L(1); Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_array(t).Truthy()) {
              const Value id = Get(t, TweenId);
              if (argument.count() == 1) return scr::TTXS_TweenPlay(id);
              return Resolve(argument, Get(t, Target), scr::TTXS_TweenPlay, id);
          }
    L(3); if (bi::is_string(t).Truthy()) scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenPlay)});
    return Value();
}

// Plays with a new delay, which stays for later plays.
TXL_SCRIPT(TweenPlayDelay) {
    L(1); Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_array(t).Truthy()) {
              Set(t, DelayStart, argument[1]);
              scr::TweenPlay(Get(t, TweenId));
          } else if (bi::is_string(t).Truthy()) {
    L(3);     scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenPlayDelay), argument[1]});
          }
    return Value();
}

// TweenFireTo(target, ease, mode, delta, delay, duration, property, to, ...): from each
// property's present value to the given one.
TXL_SCRIPT(TweenFireTo) { L(1); return FireToward(argument, true); }

// TweenFireFrom(target, ease, mode, delta, delay, duration, property, from, ...): from the given
// value back to each property's present value.
TXL_SCRIPT(TweenFireFrom) { L(1); return FireToward(argument, false); }

// TweenDefine(tween, ease, mode, delta, delay, duration, property, start, destination, ...): a
// new definition for a tween (id or record; no selection). Its id, target, state, direction,
// group, callbacks and destroy flag stay; a playing tween plays on from time 0.
TXL_SCRIPT(TweenDefine) {
    L(1); Value t = argument[0];
          if (bi::is_numeric(t).Truthy()) t = scr::TTXS_FetchTween(t);
    L(2); if (!bi::is_array(t).Truthy()) return Value();
    L(3); return Resolve(argument, Get(t, Target), scr::TTXS_TweenDefine, Get(t, TweenId));
}

// The main tweens asset's body: its functions as global method values.
TXL_GLOBAL_BODY(TTXS_0_MainTweens) {
    L(1); self[v::TweenFire] = txl::Method(&txl_Script_TweenFire, self);
          self[v::TweenCreate] = txl::Method(&txl_Script_TweenCreate, self);
          self[v::TTXS_TweenFire] = txl::Method(&txl_Script_TTXS_TweenFire, self);
          self[v::TTXS_TweenCreate] = txl::Method(&txl_Script_TTXS_TweenCreate, self);
          self[v::TTXS_TweenDefine] = txl::Method(&txl_Script_TTXS_TweenDefine, self);
          self[v::TweenDestroy] = txl::Method(&txl_Script_TweenDestroy, self);
          self[v::TweenDestroySafe] = txl::Method(&txl_Script_TweenDestroySafe, self);
          self[v::TweenDestroyWhenDone] = txl::Method(&txl_Script_TweenDestroyWhenDone, self);
          self[v::TweenPlay] = txl::Method(&txl_Script_TweenPlay, self);
          self[v::TweenPlayDelay] = txl::Method(&txl_Script_TweenPlayDelay, self);
          self[v::TTXS_TweenPlay] = txl::Method(&txl_Script_TTXS_TweenPlay, self);
    L(2); TTXS_BIND(TweenFireTo) TTXS_BIND(TweenFireFrom) TTXS_BIND(TweenDefine) TTXS_BIND(TweenMore)
          TTXS_BIND(TweenScript) TTXS_BIND(TweenMoreScript)
    return Value();
}
