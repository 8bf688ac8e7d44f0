// Stand-ins for objects of other families that the actor physics and the enemy base create or
// test against, until their own families land: the one-shot effect and a bouncy test actor.
#include "Names.h"
#include "Facade.h"

// Animation end: the effect has played once.
TXL_EVENT(obj_smoke, Other_7) { L(1); bi::instance_destroy(); }

// An actor whose object declares bouncy, to show that only the declaration counts.
TXL_EVENT(obj_actor_bouncy, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::bouncy] = 0;
}
