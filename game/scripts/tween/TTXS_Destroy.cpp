// Ending a tween's life and asking whether it still has one. Destroying takes the tween out of the
// map at once and leaves its record in the tweener's list: the update's clean pass drops it there,
// so a tween can be destroyed from inside its own callbacks while the list is being walked.
// Selections given as text are not handled here yet.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

TXL_SCRIPT(TweenDestroy) {
    L(1); Value tween = argument[0];
          if (bi::is_numeric(tween).Truthy()) tween = scr::TTXS_FetchTween(tween);
    L(2); if (!bi::is_array(tween).Truthy()) return Value();
    L(3); if (Get(tween, State) == TWEEN_STATE_DESTROYED) return Value();
    L(4); if (bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], Get(tween, TweenId)}).Truthy())
              bi::ds_map_delete({G[v::TTXS_MAP_TWEEN], Get(tween, TweenId)});
    L(5); Set(tween, State, StateCode(TWEEN_STATE_DESTROYED));
          Set(tween, TweenId, Value());
    L(6); if (Get(tween, DestroyWhenDone) == 2) {
              const Value target = Get(tween, Target);
              if (!bi::instance_exists(target).Truthy()) bi::instance_activate_object(target);
              TXL_WITH(target) bi::instance_destroy();
          } else {
              Set(tween, Target, noone);
          }
    return Value();
}

// A live tween: in the map (for an id), not destroyed, its target existing, active or not.
TXL_SCRIPT(TweenExists) {
    L(1); Value tween = argument[0];
    L(2); if (bi::is_numeric(tween).Truthy()) {
              if (!bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], tween}).Truthy()) return false;
              tween = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], tween});
          }
    L(3); if (!bi::is_array(tween).Truthy()) return false;
    L(4); if (Get(tween, State) == TWEEN_STATE_DESTROYED) return false;
    L(5); return TargetLives(Get(tween, Target));
}
