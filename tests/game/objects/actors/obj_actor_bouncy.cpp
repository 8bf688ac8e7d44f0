// An actor whose object declares bouncy, to show that only the declaration counts.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_actor_bouncy, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::bouncy] = 0;
}
