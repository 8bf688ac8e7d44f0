// Ending a tween's life. Destroying takes the tween out of the map at once and leaves its record
// in the tweener's list: the update's clean pass drops it there, so a tween can be destroyed from
// inside its own callbacks while the list is being walked.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

TXL_SCRIPT(TweenDestroy) {
    L(1); Value tween = ResolveTween(argument[0]);
    L(2); if (bi::is_array(tween).Truthy()) {
    L(3);     if (Get(tween, State) == TWEEN_STATE_DESTROYED) return Value();
    L(4);     if (bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], Get(tween, TweenId)}).Truthy())
                  bi::ds_map_delete({G[v::TTXS_MAP_TWEEN], Get(tween, TweenId)});
    L(5);     Set(tween, State, StateCode(TWEEN_STATE_DESTROYED));
              Set(tween, TweenId, Value());
    L(6);     if (Get(tween, DestroyWhenDone) == 2) {
                  const Value target = Get(tween, Target);
                  if (!bi::instance_exists(target).Truthy()) bi::instance_activate_object(target);
                  TXL_WITH(target) bi::instance_destroy();
              } else {
                  Set(tween, Target, noone);
              }
    L(7); } else if (bi::is_string(tween).Truthy()) {
              scr::TTXS_TweensExecute({tween, ScriptIndex(&txl_Script_TweenDestroy)});
          }
    return Value();
}

// As TweenDestroy, but an id the map lacks is passed over without a report.
TXL_SCRIPT(TweenDestroySafe) {
    const Value tween = argument[0];
    L(1); if (bi::is_array(tween).Truthy()) return scr::TweenDestroy(tween);
    L(2); if (bi::is_numeric(tween).Truthy()) {
              if (bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], tween}).Truthy()) return scr::TweenDestroy(tween);
              return Value();
          }
    L(3); if (bi::is_string(tween).Truthy())
              scr::TTXS_TweensExecute({tween, ScriptIndex(&txl_Script_TweenDestroySafe)});
    return Value();
}

// TweenDestroyWhenDone(tween, destroy[, kill_target]): with both flags the field becomes
// (destroy + kill_target) * destroy: 2 also destroys the target, 1 only the tween, 0 neither. The
// tween alone adds two undefined values, the runtime's type error.
TXL_SCRIPT(TweenDestroyWhenDone) {
    const Value destroy = argument[1], killTarget = argument[2];
    L(1); Value tween = ResolveTween(argument[0]);
    L(2); if (bi::is_array(tween).Truthy()) {
              if (argument.count() == 2) Set(tween, DestroyWhenDone, destroy);
              else Set(tween, DestroyWhenDone, (destroy + killTarget) * destroy);
    L(3); } else if (bi::is_string(tween).Truthy()) {
              const Value self_script = ScriptIndex(&txl_Script_TweenDestroyWhenDone);
              if (argument.count() == 2) scr::TTXS_TweensExecute({tween, self_script, destroy});
              else scr::TTXS_TweensExecute({tween, self_script, destroy, killTarget});
          }
    return Value();
}
