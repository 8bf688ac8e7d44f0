// Asking about a tween's play state and changing it: stop, pause, resume, reverse, finish and
// finishing a delay early; reading and writing its fields by name. Each command stores its change
// before it fires the event reporting it, so callbacks see the new state; a command given a
// selection runs itself for each tween.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

bool Playing(const Value& state) { return state >= 0; }

// The record a state query looks at: only an id resolves to one. The all-tweens selection that
// `all` resolves to is no record either, and answers false like any other non-record.
Value QueriedRecord(const Value& tween) {
    const Value t = scr::TTXS_FetchTween(tween);
    return bi::is_array(t).Truthy() ? t : Value();
}

bool IsMulti(const Value& t) { return Get(t, Property) == ScriptIndex(&txl_Script_TTXS_MultiPropertySetter__); }

void ApplyValue(const Value& t, const Value& value) {
    CallSetter(Get(t, Property), value, Get(t, PropertyData), Get(t, Target), Get(t, PropertyName));
}

}  // namespace

// A live tween: in the map (for an id), not destroyed, its target existing, active or not.
TXL_SCRIPT(TweenExists) {
    L(1); scr::SharedTweener();
          Value tween = argument[0];
    L(2); if (bi::is_numeric(tween).Truthy()) {
              tween = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], tween});
              if (bi::is_undefined(tween).Truthy()) return false;
          } else if (bi::is_array(tween).Truthy()) {
              if (Get(tween, State) == TWEEN_STATE_DESTROYED) return false;
          } else {
              return false;
          }
    L(3); if (!bi::is_array(tween).Truthy()) return false;
    L(4); return TargetLives(Get(tween, Target));
}

TXL_SCRIPT(TweenIsPlaying) {
    L(1); const Value t = QueriedRecord(argument[0]);
    L(2); return !t.IsUndefined() && Playing(Get(t, State));
}

TXL_SCRIPT(TweenIsActive) {
    L(1); const Value t = QueriedRecord(argument[0]);
    L(2); return !t.IsUndefined() && (Playing(Get(t, State)) || Get(t, State) == TWEEN_STATE_DELAYED);
}

TXL_SCRIPT(TweenIsPaused) {
    L(1); const Value t = QueriedRecord(argument[0]);
    L(2); return !t.IsUndefined() && Get(t, State) == TWEEN_STATE_PAUSED;
}

TXL_SCRIPT(TweenIsStopped) {
    L(1); const Value t = QueriedRecord(argument[0]);
    L(2); return !t.IsUndefined() && Get(t, State) == TWEEN_STATE_STOPPED;
}

// Playing, paused or delayed tweens stop where they are; a pending delay (0 counts) is dropped.
TXL_SCRIPT(TweenStop) {
    L(1); const Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_array(t).Truthy()) {
              const Value state = Get(t, State);
              if (!(Playing(state) || state <= TWEEN_STATE_PAUSED)) return Value();
    L(3);     Set(t, State, StateCode(TWEEN_STATE_STOPPED));
    L(4);     if (Get(t, Delay) >= 0) {
                  Set(t, Delay, -1);
                  Raise(t, TWEEN_EVENT_STOP_DELAY);
              } else {
                  Raise(t, TWEEN_EVENT_STOP);
              }
    L(5);     if (Get(t, DestroyWhenDone).Truthy()) scr::TweenDestroy(t);
    L(6); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenStop)});
          }
    return Value();
}

TXL_SCRIPT(TweenPause) {
    L(1); const Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_array(t).Truthy()) {
              const Value state = Get(t, State);
              if (Playing(state)) {
                  Set(t, State, StateCode(TWEEN_STATE_PAUSED));
                  Raise(t, TWEEN_EVENT_PAUSE);
              } else if (state == TWEEN_STATE_DELAYED) {
                  Set(t, State, StateCode(TWEEN_STATE_PAUSED));
                  Raise(t, TWEEN_EVENT_PAUSE_DELAY);
              }
    L(3); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenPause)});
          }
    return Value();
}

// A paused tween goes back to its delay when some is left, else plays on.
TXL_SCRIPT(TweenResume) {
    L(1); const Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_array(t).Truthy()) {
              if (!(Get(t, State) == TWEEN_STATE_PAUSED)) return Value();
              if (Get(t, Delay) > 0) {
                  Set(t, State, StateCode(TWEEN_STATE_DELAYED));
                  Raise(t, TWEEN_EVENT_RESUME_DELAY);
              } else {
                  Set(t, State, Get(t, Target));
                  Raise(t, TWEEN_EVENT_RESUME);
              }
    L(3); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenResume)});
          }
    return Value();
}

// A playing or paused tween runs the other way; its state stays.
TXL_SCRIPT(TweenReverse) {
    L(1); const Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_array(t).Truthy()) {
              const Value state = Get(t, State);
              if (!(state > 0 || state == TWEEN_STATE_PAUSED)) return Value();
              Set(t, PlayDirection, -Get(t, PlayDirection));
              Set(t, TimeScale, -Get(t, TimeScale));
              Raise(t, TWEEN_EVENT_REVERSE);
    L(3); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenReverse)});
          }
    return Value();
}

// Ends a playing or paused tween by its mode: a once tween on its destination, a bounce tween on
// its start; the other modes run on and are not finished this way, nor is a tween in its delay.
TXL_SCRIPT(TweenFinish) {
    L(1); Value callEvent = argument[1];
          if (callEvent.IsUndefined()) callEvent = true;
    L(2); const Value t = ResolveTween(argument[0]);
    L(3); if (bi::is_array(t).Truthy()) {
              if (Get(t, Delay) > 0) return Value();
              const Value state = Get(t, State);
              if (!(Playing(state) || state == TWEEN_STATE_PAUSED)) return Value();
    L(4);     const Value mode = Get(t, Mode);
              if (mode == TWEEN_MODE_ONCE) Set(t, Time, Get(t, Duration));
              else if (mode == TWEEN_MODE_BOUNCE) Set(t, Time, 0);
              else return Value();
    L(5);     Set(t, State, StateCode(TWEEN_STATE_STOPPED));
    L(6);     const Value reached = Get(t, ChangeAmount) * (Get(t, Time) > 0 ? 1 : 0);
              ApplyValue(t, Get(t, Start) + reached);
    L(7);     if (callEvent.Truthy()) Raise(t, TWEEN_EVENT_FINISH);
    L(8);     if (Get(t, DestroyWhenDone).Truthy()) scr::TweenDestroy(t);
    L(9); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenFinish), callEvent});
          }
    return Value();
}

// Ends a pending delay now: the tween plays from here, whatever its state. Event 10 fires before
// the playing state is stored, the play event after it.
TXL_SCRIPT(TweenFinishDelay) {
    L(1); Value callEvent = argument[1];
          if (callEvent.IsUndefined()) callEvent = true;
    L(2); const Value t = ResolveTween(argument[0]);
    L(3); if (bi::is_array(t).Truthy()) {
              if (!(Get(t, Delay) > 0)) return Value();
    L(4);     Set(t, Delay, -1);
    L(5);     if (callEvent.Truthy()) Raise(t, TWEEN_EVENT_FINISH_DELAY);
    L(6);     Set(t, State, Get(t, Target));
    L(7);     if (callEvent.Truthy()) ApplyValue(t, Get(t, Start));
    L(8);     Raise(t, TWEEN_EVENT_PLAY);
    L(9); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenFinishDelay), callEvent});
          }
    return Value();
}

namespace {

// The elements of a multi-property record, counted from the record's first slot.
constexpr int32_t kRecordSetter = 1, kRecordStart = 2, kRecordDestination = 3, kRecordData = 4, kRecordGiven = 6;

Value Slot(const Value& k, int32_t element) { return k * 6 + element; }

// One element of every property record, as a new array (a new one on every read).
Value RecordElements(const Value& t, int32_t element) {
    const Value data = Get(t, PropertyData);
    const Value n = Get(data, 0);
    const Value result = bi::array_create(n);
    for (Value k = 0; k < n; ++k) bi::array_set({result, k, bi::array_get({data, Slot(k, element)})});
    return result;
}

// Each defined value argument, from the third on, into its property record.
void SetRecordElements(const Value& t, const txl::ScriptArguments& argument, int32_t element) {
    const Value data = Get(t, PropertyData);
    for (int32_t k = 0; k + 2 < argument.count(); ++k)
        if (!bi::is_undefined(argument[k + 2]).Truthy()) bi::array_set({data, Slot(k, element), argument[k + 2]});
}

// A new target: the playing state follows it, and so does every setter given directly, whose
// data is the target.
void SetTarget(const Value& t, const Value& value) {
    if (Get(t, Target) == noone) return;
    const Value target = txl::Of(value).id;
    Set(t, Target, target);
    if (Playing(Get(t, State))) Set(t, State, target);
    if (!IsMulti(t)) {
        if (bi::is_real(Get(t, PropertyRaw)).Truthy()) Set(t, PropertyData, target);
        return;
    }
    const Value data = Get(t, PropertyData);
    const Value n = Get(data, 0);
    for (Value k = 0; k < n; ++k)
        if (bi::is_real(bi::array_get({data, Slot(k, kRecordGiven)})).Truthy())
            bi::array_set({data, Slot(k, kRecordData), target});
}

// A new property. A name alone changes only what is read back: names become setters when a
// tween is defined. Of a multi-property tween, each defined value replaces its record's property:
// a pair gives setter and data, a setter function takes the target as data, a registered name
// gives its setter.
void SetProperty(const Value& t, const txl::ScriptArguments& argument) {
    const Value value = argument[2];
    if (!IsMulti(t)) {
        Set(t, PropertyRaw, value);
        if (bi::is_real(value).Truthy()) {
            Set(t, Property, value);
            Set(t, PropertyData, Get(t, Target));
        } else if (bi::is_array(value).Truthy()) {
            Set(t, PropertyData, Get(value, 1));
            Set(t, Property, Get(value, 0));
        }
        return;
    }
    const Value data = Get(t, PropertyData);
    for (int32_t k = 0; k + 2 < argument.count(); ++k) {
        const Value given = argument[k + 2];
        if (bi::is_undefined(given).Truthy()) continue;
        bi::array_set({data, Slot(k, kRecordGiven), given});
        if (bi::is_array(given).Truthy()) {
            bi::array_set({data, Slot(k, kRecordSetter), Get(given, 0)});
            bi::array_set({data, Slot(k, kRecordData), Get(given, 1)});
        } else if (bi::is_real(given).Truthy()) {
            bi::array_set({data, Slot(k, kRecordSetter), given});
            bi::array_set({data, Slot(k, kRecordData), Get(t, Target)});
        } else if (bi::ds_map_exists({G[v::__PropertySetters__], given}).Truthy()) {
            bi::array_set({data, Slot(k, kRecordSetter), bi::ds_map_find_value({G[v::__PropertySetters__], given})});
        }
    }
}

}  // namespace

// A field by name or index. "time_scale" is the caller's speed whichever way the tween runs,
// "delay" 0 while none is pending, "destination" start + change; a multi-property tween answers
// "start", "destination" and "property" per property. "time_amount" is the time as a proportion
// of the duration (0 for a tween of no duration). A key that is neither a field name nor one of
// their indices is the runtime's conversion error.
TXL_SCRIPT(TweenGet) {
    L(1); const Value t = scr::TTXS_FetchTween(argument[0]);
    // The all-tweens selection that `all` resolves to has no fields either.
    L(2); if (!bi::is_array(t).Truthy()) return Value();
    L(3); const Value key = bi::ds_map_find_value({G[v::TTXS_TweenDataIndexes], argument[1]});
    L(4); if (key == Property) return IsMulti(t) ? RecordElements(t, kRecordGiven) : Get(t, PropertyRaw);
    L(5); if (key == Destination)
              return IsMulti(t) ? RecordElements(t, kRecordDestination) : Get(t, Start) + Get(t, ChangeAmount);
    L(6); if (key == Start) return IsMulti(t) ? RecordElements(t, kRecordStart) : Get(t, Start);
    L(7); if (key == Delay) return Get(t, Delay) <= 0 ? Value(0) : Get(t, Delay);
    L(8); if (key == TimeScale) return Get(t, TimeScale) * Get(t, PlayDirection);
    L(9); if (key == TimeAmount) return Get(t, Duration) == 0 ? Value(0) : Get(t, Time) / Get(t, Duration);
    L(10); return Get(t, key.Int());
}

// TweenSet(tween, key, value, ...): one tween (id or record) or each tween of a selection. Only
// "time", "ease" and "time_amount" apply the tween's value at once; "delay" changes only a delay
// still pending; "start" keeps the destination where it was.
TXL_SCRIPT(TweenSet) {
    Value t = argument[0];
    const Value value = argument[2];
    L(1); if (bi::is_real(t).Truthy()) t = scr::TTXS_FetchTween(t);
    L(2); const Value key = bi::ds_map_find_value({G[v::TTXS_TweenDataIndexes], argument[1]});
    L(3); if (bi::is_array(t).Truthy()) {
              if (key == TimeScale) {
                  Set(t, TimeScale, value * Get(t, PlayDirection));
              } else if (key == Time || key == Ease) {
                  Set(t, key.Int(), value);
                  scr::TweenForcePropertyUpdate(t);
              } else if (key == TimeAmount) {
                  Set(t, Time, Get(t, Duration) * value);
                  scr::TweenForcePropertyUpdate(t);
              } else if (key == Delay) {
                  if (Get(t, Delay) > 0) Set(t, Delay, value);
              } else if (key == Start) {
                  if (IsMulti(t)) {
                      SetRecordElements(t, argument, kRecordStart);
                  } else if (!bi::is_undefined(value).Truthy()) {
                      Set(t, ChangeAmount, Get(t, Start) + Get(t, ChangeAmount) - value);
                      Set(t, Start, value);
                  }
              } else if (key == Destination) {
                  if (IsMulti(t)) SetRecordElements(t, argument, kRecordDestination);
                  else if (!bi::is_undefined(value).Truthy()) Set(t, ChangeAmount, value - Get(t, Start));
              } else if (key == Target) {
                  SetTarget(t, value);
              } else if (key == Property) {
                  SetProperty(t, argument);
              } else {
                  Set(t, key.Int(), value);
              }
    L(4); } else if (bi::is_string(t).Truthy()) {
              const Value command = ScriptIndex(&txl_Script_TweenSet);
              if (argument.count() == 3) scr::TTXS_TweensExecute({t, command, key, value});
              else if (argument.count() == 4) scr::TTXS_TweensExecute({t, command, key, value, argument[3]});
          }
    return Value();
}

// The asset's body.
TXL_GLOBAL_BODY(TTXS_4_TweenState) {
    L(1); TTXS_BIND(TweenExists) TTXS_BIND(TweenIsPlaying) TTXS_BIND(TweenIsActive) TTXS_BIND(TweenIsPaused)
          TTXS_BIND(TweenIsStopped) TTXS_BIND(TweenStop) TTXS_BIND(TweenPause) TTXS_BIND(TweenResume)
          TTXS_BIND(TweenReverse) TTXS_BIND(TweenFinish) TTXS_BIND(TweenFinishDelay) TTXS_BIND(TweenGet)
          TTXS_BIND(TweenSet)
    return Value();
}
