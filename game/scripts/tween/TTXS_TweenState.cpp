// Asking about a tween's play state and changing it: stop, pause, resume, reverse, finish and
// finishing a delay early. Each command stores its change before it fires the event reporting
// it, so callbacks see the new state; a command given a selection runs itself for each tween.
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

// The asset's body. Its field access (get and set) joins the bindings when it is written.
TXL_GLOBAL_BODY(TTXS_4_TweenState) {
    L(1); TTXS_BIND(TweenExists) TTXS_BIND(TweenIsPlaying) TTXS_BIND(TweenIsActive) TTXS_BIND(TweenIsPaused)
          TTXS_BIND(TweenIsStopped) TTXS_BIND(TweenStop) TTXS_BIND(TweenPause) TTXS_BIND(TweenResume)
          TTXS_BIND(TweenReverse) TTXS_BIND(TweenFinish) TTXS_BIND(TweenFinishDelay)
    return Value();
}
