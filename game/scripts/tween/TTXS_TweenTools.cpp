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

// ---- Tweening along a path -----------------------------------------------------------------------
// A path tween runs its amount from 0 to 1; the setter turns the amount into a point of the path
// (shifted by the path data's offset) and moves every instance of the target there. Past the ends
// of an open path it carries on along the path's direction there, so overshooting eases overshoot
// the path; in the repeat mode each cycle continues where the last one ended.

namespace {

Value PathX(const Value& path, const Value& at) { return bi::path_get_x({path, at}); }
Value PathY(const Value& path, const Value& at) { return bi::path_get_y({path, at}); }

// The point beyond an open path's end (ahead true: past the last point) by the path's length
// times the excess, along the path's direction at that end.
void Overshoot(const Value& path, bool ahead, const Value& excess, Value* x, Value* y) {
    const Value dist = bi::path_get_length(path) * excess;
    const Value from = ahead ? Value(0.999) : Value(0);
    const Value to = ahead ? Value(1) : Value(0.001);
    const Value dir = bi::point_direction({PathX(path, from), PathY(path, from), PathX(path, to), PathY(path, to)});
    const Value end = ahead ? Value(1) : Value(0);
    const Value sign = ahead ? Value(1) : Value(-1);
    *x = *x + PathX(path, end) + sign * bi::lengthdir_x({dist, dir});
    *y = *y + PathY(path, end) + sign * bi::lengthdir_y({dist, dir});
}

}  // namespace

// The path property's setter(amount, data, target): data is [path, absolute, x0, y0, offset x,
// offset y, repeat].
TXL_SCRIPT(TweenPath_setter) {
    Value a = argument[0];
    const Value data = argument[1];
    const Value path = Get(data, 0);
    Value x = Get(data, 4), y = Get(data, 5);
    L(1); if (Get(data, 6).Truthy()) {
              // The amount's whole number counts the cycles: each shifts by the path's displacement.
              const Value dx = PathX(path, 1) - PathX(path, 0);
              const Value dy = PathY(path, 1) - PathY(path, 0);
              if (a > 0) {
                  x = x + dx * bi::floor(a);
                  y = y + dy * bi::floor(a);
                  a = a % 1;
              } else if (a < 0) {
                  x = x + dx * bi::ceil(a - 1);
                  y = y + dy * bi::ceil(a - 1);
                  a = a % 1 + 1;
              }
              x = x + PathX(path, a);
              y = y + PathY(path, a);
    L(2); } else if (a > 0) {
              if (!bi::path_get_closed(path).Truthy() && a >= 1) {
                  Overshoot(path, true, bi::abs(a) - 1, &x, &y);
              } else {
                  // A closed path is walked round again.
                  x = x + PathX(path, a % 1);
                  y = y + PathY(path, a % 1);
              }
    L(3); } else if (a < 0) {
              if (bi::path_get_closed(path).Truthy()) {
                  x = x + PathX(path, a + 1);
                  y = y + PathY(path, a + 1);
              } else {
                  Overshoot(path, false, bi::abs(a), &x, &y);
              }
    L(4); } else {
              x = x + PathX(path, 0);
              y = y + PathY(path, 0);
          }
    L(5); TXL_WITH(argument[2]) {
              self.x = x;
              self.y = y;
          }
    return Value();
}

// The path property's getter: a path has no present value.
TXL_SCRIPT(TweenPath_getter) { return Value(); }

// TweenPath(target, ease, mode, delta, delay, duration, path, absolute): fires a tween that moves
// the target along the path, in the path's own coordinates (absolute) or from where the target
// stands. Undefined, and no tween, when the target names no instance.
TXL_SCRIPT(TweenPath) {
    const Value target = argument[0], ease = argument[1], mode = argument[2], delta = argument[3],
                delay = argument[4], duration = argument[5], path = argument[6], absolute = argument[7];
    L(1); if (StaticFirst(&txl_Script_TweenPath, "_path_setter"))
              StaticSet(&txl_Script_TweenPath, "_path_setter", ScriptIndex(&txl_Script_TweenPath_setter));
          const Value setter = StaticGet(&txl_Script_TweenPath, "_path_setter");
          if (StaticFirst(&txl_Script_TweenPath, "_"))
              StaticSet(&txl_Script_TweenPath, "_",
                        scr::TTXS_BuildProperty({setter, setter, Unbound(&txl_Script_TweenPath_getter)}));
    L(2); const bool repeat = mode == TWEEN_MODE_REPEAT;
    L(3); TXL_WITH(target) {
              if (!absolute.IsUndefined() && absolute.Truthy())
                  return scr::TTXS_TweenFire({target, setter, ease, mode, delta, delay, duration, 0, 1,
                                              ArrayOf({path, absolute, 0, 0, 0, 0, repeat})});
              const Value x0 = PathX(path, 0), y0 = PathY(path, 0);
              return scr::TTXS_TweenFire({target, setter, ease, mode, delta, delay, duration, 0, 1,
                                          ArrayOf({path, absolute, x0, y0, self.x - x0, self.y - y0, repeat})});
          }
    return Value();
}

// The asset's body.
TXL_GLOBAL_BODY(TTXS_5_TweenTools) {
    L(1); TTXS_BIND(TweenCalc) TTXS_BIND(TweenCalcAmount) TTXS_BIND(TweenCalcTime) TTXS_BIND(TweenStep)
          TTXS_BIND(TweenPath)
    return Value();
}
