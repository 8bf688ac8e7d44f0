// Chained tweens and script timers: a tween created to play when another finishes (the link is
// only the finishing tween's finish callback), and tweens that change nothing and call a script
// when their time has run out, at once or after another tween.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

// A script called with a run of arguments, more than one braced list holds.
Value CallWith(ScriptFunction script, const Value& arguments) {
    return bi::method_call({ScriptIndex(script), arguments});
}

// The timer's ease, the owner's static `_null`: the index of an empty function, set on the
// owner's first call of the run.
Value NullEase(ScriptFunction owner, ScriptFunction empty) {
    if (StaticFirst(owner, "_null")) StaticSet(owner, "_null", ScriptIndex(empty));
    return StaticGet(owner, "_null");
}

// The script as a finish callback of t: script(arguments from .. end - 1), with up to sixteen;
// any other count adds nothing.
void AddScriptCallback(const Value& t, const Value& target, const txl::ScriptArguments& argument, int from) {
    const int n = argument.count() - from;
    if (n < 0 || n > 16) return;
    Value call = bi::array_create(4 + n);
    Set(call, 0, t);
    Set(call, 1, TWEEN_EVENT_FINISH);
    Set(call, 2, target);
    Set(call, 3, argument[from - 1]);
    for (int k = 0; k < n; ++k) Set(call, 4 + k, argument[from + k]);
    CallWith(&txl_Script_TweenAddCallback, call);
}

}  // namespace

// The timers' empty eases: they ignore the time values and set nothing.
TXL_SCRIPT(TweenScript_null) { return Value(); }
TXL_SCRIPT(TweenMoreScript_null) { return Value(); }

// TweenMore(tween, target, ease, mode, delta, delay, duration, property, start, destination,
// ...): a tween created now that plays when tween finishes, destroyed when it is done itself.
// The result is again a tween, so calls nest into a sequence.
TXL_SCRIPT(TweenMore) {
    const Value tween = argument[0], target = argument[1];
    L(1); const int32_t groups = (argument.count() - 7) / 3;
    L(2); if (groups < 1 || groups > 10) {
              // No tween was made, so there is nothing to chain: no callback that plays nothing.
              bi::show_error({"TweenMore() -> Max argument count exceeded!", false});
              return Value();
          }
    L(3); const Value next = CallWith(&txl_Script_TweenCreate, ArgumentArray(argument, 1, 3 * groups + 7));
    L(4); scr::TweenAddCallback({tween, TWEEN_EVENT_FINISH, target, ScriptIndex(&txl_Script_TweenPlay), next});
    L(5); scr::TweenDestroyWhenDone({next, true});
    L(6); return next;
}

// TweenScript(target, delta, duration, script, args...): a timer that calls the script with up
// to sixteen values when it finishes.
TXL_SCRIPT(TweenScript) {
    const Value target = argument[0];
    L(1); const Value ease = NullEase(&txl_Script_TweenScript, &txl_Script_TweenScript_null);
    L(2); const Value t = scr::TweenFire({target, ease, TWEEN_MODE_ONCE, argument[1], 0, argument[2]});
    L(3); AddScriptCallback(t, target, argument, 4);
    L(4); return t;
}

// TweenMoreScript(tween, target, delta, duration, script, args...): the same timer, played when
// tween finishes and destroyed when done.
TXL_SCRIPT(TweenMoreScript) {
    const Value tween = argument[0], target = argument[1];
    L(1); const Value ease = NullEase(&txl_Script_TweenMoreScript, &txl_Script_TweenMoreScript_null);
    L(2); const Value t = scr::TweenCreate({target, ease, TWEEN_MODE_ONCE, argument[2], 0, argument[3]});
    L(3); scr::TweenDestroyWhenDone({t, true});
    L(4); scr::TweenAddCallback({tween, TWEEN_EVENT_FINISH, target, ScriptIndex(&txl_Script_TweenPlay), t});
    L(5); AddScriptCallback(t, target, argument, 5);
    L(6); return t;
}
