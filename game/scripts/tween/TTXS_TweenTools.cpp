// Tween tools: stepping a tween by hand, outside the shared tweener's update, and the value a
// tween gives its property at its present time, at a chosen time or at a proportion of its run,
// computed without applying it.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

// The step of one record by amount units of the tweener's step. A paused tween moves and stays
// paused; a stopped one, or any tween while the system time scale is 0, does not move at all.
void StepRecord(const Value& t, const Value& amount) {
    const txl::Instance tweener = txl::Of(scr::SharedTweener());
    const Value scale = tweener[v::timeScale];
    const Value scaleDelta = tweener[v::timeScaleDelta];
    if (Get(t, State) == TWEEN_STATE_STOPPED || scale == 0) return;
    const bool paused = Get(t, State) == TWEEN_STATE_PAUSED;
    auto unit = [&]() { return Get(t, Delta).Truthy() ? scaleDelta : scale; };
    if (Get(t, Delay) > 0) {
        // The delay counts at the system's speed, not the tween's own.
        Set(t, Delay, Get(t, Delay) - amount * unit());
        if (!(Get(t, Delay) <= 0)) {
            if (paused) Set(t, State, StateCode(TWEEN_STATE_PAUSED));
            return;
        }
        Set(t, Delay, -1);
        Raise(t, TWEEN_EVENT_FINISH_DELAY);
        // A delay ended here starts the tween as the update's would, so the update never ends it
        // again; inside the update's walk the new state waits for the walk's end.
        if (Get(t, State) == TWEEN_STATE_DELAYED) {
            if (tweener[v::inUpdateLoop].Get().Truthy())
                bi::ds_queue_enqueue({tweener[v::stateChanger], t, Get(t, Target)});
            else
                Set(t, State, Get(t, Target));
        }
        ApplyWith(Get(t, Property), t, Get(t, Start));
        Raise(t, TWEEN_EVENT_PLAY);
        if (paused) Set(t, State, StateCode(TWEEN_STATE_PAUSED));
        // The whole amount moves the time on as well.
    }
    const Value time = Get(t, Time) + amount * Get(t, TimeScale) * unit();
    const Value duration = Get(t, Duration);
    const Value setter = Get(t, Property);
    if (time > 0 && time < duration) {
        Set(t, Time, time);
        ApplyWith(setter, t, EasedAt(t, time, duration));
    } else if (Get(t, TimeScale) == 0) {
        // Out of its range without a speed of its own: nothing to do.
    } else if (!EndRun(t, time, duration, setter)) {
        bi::show_error({"Invalid Tween Play Mode! --> Reverting to TWEEN_MODE_ONCE", false});
        scr::TweenSet({t, "mode", 0});
    }
    if (paused) Set(t, State, StateCode(TWEEN_STATE_PAUSED));
}

// The value of a record at a time (or, with proportion, at a share of its run). One property:
// the time held within the run and the start itself for a run of no length. Several: the eased
// proportion, not held, blends each property's start and destination.
Value Calculated(const Value& t, const Value& at, bool proportion) {
    const Value duration = Get(t, Duration);
    const Value length = proportion ? Value(1) : duration;
    if (Get(t, Property) == ScriptIndex(&txl_Script_TTXS_MultiPropertySetter__)) {
        const Value p = bi::script_execute({Get(t, Ease), at, 0, 1, length});
        const Value data = Get(t, PropertyData);
        const Value n = Get(data, 0);
        Value result;
        for (Value k = 0; k < n; ++k) {
            if (k == 0) result = bi::array_create(n);
            const Value s = bi::array_get({data, k * 6 + 2});
            const Value e = bi::array_get({data, k * 6 + 3});
            bi::array_set({result, k, duration == 0 ? s : bi::lerp({s, e, p})});
        }
        return result;
    }
    if (duration == 0) return Get(t, Start);
    return bi::script_execute({Get(t, Ease), bi::clamp({at, 0, length}), Get(t, Start), Get(t, ChangeAmount), length});
}

// The record a calculation reads: only an id resolves to one. The all-tweens selection that
// `all` resolves to is no record and gives 0, as an unknown id does.
Value CalculatedRecord(const Value& tween) {
    const Value t = scr::TTXS_FetchTween(tween);
    return bi::is_array(t).Truthy() ? t : Value();
}

}  // namespace

// TweenStep(tween, amount): one tween (id or record), or each tween of a selection, moved on by
// amount steps at once (negative runs it back), with its delay, its play mode's ends and events.
TXL_SCRIPT(TweenStep) {
    Value t = argument[0];
    const Value amount = argument[1];
    L(1); if (bi::is_real(t).Truthy()) t = scr::TTXS_FetchTween(t);
    L(2); if (bi::is_array(t).Truthy()) {
              StepRecord(t, amount);
    L(3); } else if (bi::is_string(t).Truthy()) {
              scr::TTXS_TweensExecute({t, ScriptIndex(&txl_Script_TweenStep), amount});
          }
    return Value();
}

TXL_SCRIPT(TweenCalc) {
    L(1); const Value t = CalculatedRecord(argument[0]);
    L(2); if (t.IsUndefined()) return 0;
    L(3); return Calculated(t, Get(t, Time), false);
}

TXL_SCRIPT(TweenCalcTime) {
    L(1); const Value t = CalculatedRecord(argument[0]);
    L(2); if (t.IsUndefined()) return 0;
    L(3); return Calculated(t, argument[1], false);
}

TXL_SCRIPT(TweenCalcAmount) {
    L(1); const Value t = CalculatedRecord(argument[0]);
    L(2); if (t.IsUndefined()) return 0;
    L(3); return Calculated(t, argument[1], true);
}

// The asset's body. Tweening along a path joins the bindings when it is written.
TXL_GLOBAL_BODY(TTXS_5_TweenTools) {
    L(1); TTXS_BIND(TweenCalc) TTXS_BIND(TweenCalcAmount) TTXS_BIND(TweenCalcTime) TTXS_BIND(TweenStep)
    return Value();
}
