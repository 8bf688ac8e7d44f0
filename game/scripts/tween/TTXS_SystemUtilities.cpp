// The tween system as a whole: the null and default handles, the shared tweener's activation and
// destruction, room clearing, flushing destroyed tweens, counts by state, the system settings,
// and applying a playing tween's present value at once.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

bool IsKey(const Value& key, const char* text) { return bi::is_string(key).Truthy() && key == text; }

// A setting that only makes sense above zero: an interval of 0 would never end a tick loop, a
// frame-rate floor of 0 would divide by it.
bool Positive(const Value& value) { return bi::is_numeric(value).Truthy() && value > 0; }

}  // namespace

TXL_SCRIPT(TweenNull) { return Value(); }

TXL_SCRIPT(TweenDefault) { return 1; }

TXL_SCRIPT(SharedTweenerActivate) {
    L(1); bi::instance_activate_object(obj::obj_SharedTweener);
    return Value();
}

// The tweener's Destroy ends every tween; the next call that needs a tweener makes a new one
// with the default settings.
TXL_SCRIPT(SharedTweenerDestroy) {
    L(1); bi::instance_destroy({obj::obj_SharedTweener, true});
    return Value();
}

TXL_SCRIPT(TweenSystemClearRoom) {
    L(1); scr::TTXS_ClearRoom(argument[0]);
    return Value();
}

// The next clean pass walks the whole list once. Never makes a tweener.
TXL_SCRIPT(TweenSystemFlushDestroyed) {
    L(1); if (bi::instance_exists(G[v::TTXS_SharedTweener]).Truthy())
              txl::Of(G[v::TTXS_SharedTweener])[v::flushDestroyed] = true;
    return Value();
}

// Tweens of the tweener's list by state; destroyed ones not yet cleaned count only under "all",
// and so do delayed ones.
TXL_SCRIPT(TweenSystemCount) {
    const Value key = argument[0];
    L(1); const Value tweens = txl::Of(scr::SharedTweener())[v::tweens];
          const Value size = bi::ds_list_size(tweens);
    L(2); if (argument.count() == 0 || IsKey(key, "all")) return size;
    L(3); int32_t wanted;
          if (IsKey(key, "playing")) wanted = 0;
          else if (IsKey(key, "paused")) wanted = TWEEN_STATE_PAUSED;
          else if (IsKey(key, "stopped")) wanted = TWEEN_STATE_STOPPED;
          else return 0;
    L(4); Value count = 0;
          for (Value i = 0; i < size; ++i) {
              const Value state = Get(bi::ds_list_find_value({tweens, i}), State);
              if (wanted == 0 ? state >= 0 : state == wanted) ++count;
          }
    L(5); return count;
}

TXL_SCRIPT(TweenSystemGet) {
    const Value key = argument[0];
    L(1); const txl::Instance tweener = txl::Of(scr::SharedTweener());
    L(2); if (IsKey(key, "delta_time")) return tweener[v::deltaTime];
    L(3); if (IsKey(key, "delta_time_scaled")) return tweener[v::deltaTime] * G[v::TTXS_TimeScale];
    L(4); if (IsKey(key, "enabled")) return G[v::TTXS_IsEnabled];
    L(5); if (IsKey(key, "time_scale")) return G[v::TTXS_TimeScale];
    L(6); if (IsKey(key, "update_interval")) return G[v::TTXS_UpdateInterval];
    L(7); if (IsKey(key, "min_delta_fps")) return G[v::TTXS_MinDeltaFPS];
    L(8); if (IsKey(key, "auto_clean_count")) return G[v::TTXS_AutoCleanIterations];
    return Value();
}

// Each setting is held twice: the global for reading, the tweener's copy for its update.
TXL_SCRIPT(TweenSystemSet) {
    const Value key = argument[0], value = argument[1];
    L(1); const txl::Instance tweener = txl::Of(scr::SharedTweener());
    L(2); if (IsKey(key, "enabled")) {
              tweener[v::isEnabled] = value;
              G[v::TTXS_IsEnabled] = value;
    L(3); } else if (IsKey(key, "time_scale")) {
              tweener[v::timeScale] = value;
              G[v::TTXS_TimeScale] = value;
    L(4); } else if (IsKey(key, "update_interval")) {
              if (!Positive(value)) return Value();
              tweener[v::updateInterval] = value;
              G[v::TTXS_UpdateInterval] = value;
    L(5); } else if (IsKey(key, "min_delta_fps")) {
              if (!Positive(value)) return Value();
              G[v::TTXS_MinDeltaFPS] = value;
              tweener[v::minDeltaFPS] = value;
              tweener[v::maxDelta] = Value(1) / value;
    L(6); } else if (IsKey(key, "auto_clean_count")) {
              G[v::TTXS_AutoCleanIterations] = value;
              tweener[v::autoCleanIterations] = value;
          }
    return Value();
}

// Writes a playing tween's present value through its setter now, its time held to its range.
// Nothing else changes and no event fires.
TXL_SCRIPT(TweenForcePropertyUpdate) {
    L(1); const Value t = ResolveTween(argument[0]);
    L(2); if (bi::is_array(t).Truthy()) {
              if (!(Get(t, State) >= 0) || Get(t, Duration) == 0) return Value();
    L(3);     const Value duration = Get(t, Duration);
              const Value value = bi::script_execute(
                  {Get(t, Ease), bi::clamp({Get(t, Time), 0, duration}), Get(t, Start), Get(t, ChangeAmount), duration});
    L(4);     CallSetter(Get(t, Property), value, Get(t, PropertyData), Get(t, Target), Get(t, PropertyName));
    L(5); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenForcePropertyUpdate)});
          }
    return Value();
}

TXL_GLOBAL_BODY(TTXS_7_SpecialHandles) {
    L(1); TTXS_BIND(TweenNull) TTXS_BIND(TweenDefault)
    return Value();
}

TXL_GLOBAL_BODY(TTXS_8_SystemUtilities) {
    L(1); TTXS_BIND(SharedTweenerActivate) TTXS_BIND(SharedTweenerDestroy) TTXS_BIND(TweenSystemClearRoom)
          TTXS_BIND(TweenSystemFlushDestroyed) TTXS_BIND(TweenSystemCount) TTXS_BIND(TweenSystemGet)
          TTXS_BIND(TweenSystemSet)
    return Value();
}
