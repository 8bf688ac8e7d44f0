// A small object whose user event 3 serves the user-event property: asked (the flag is 1) it
// reports probe_value, else it takes the tweened value, plus the first extra value when the
// property carries extras. It counts its runs and keeps the flag it was entered with.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_tween_user_probe, Create_0)
{
    L(1); self[v::probe_value] = 5;
    L(2); self[v::probe_runs] = 0;
    L(3); self[v::probe_asked] = 0;
}

TXL_EVENT(obj_tween_user_probe, Other_13)
{
    L(1); self[v::probe_runs] += 1;
          self[v::probe_asked] = G[v::TTXS_TWEEN_USER_GET];
    L(2); if (G[v::TTXS_TWEEN_USER_GET] == 1) {
              G[v::TTXS_TWEEN_USER_GET] = self[v::probe_value];
              return;
          }
    L(3); Value extra = 0;
          if (bi::is_array(G[v::TTXS_USER_DATA]).Truthy()) extra = G[v::TTXS_USER_DATA][0];
    L(4); self[v::probe_value] = G[v::TTXS_USER_VALUE] + extra;
}
