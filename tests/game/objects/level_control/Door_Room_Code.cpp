// The creation code of the doors' test room: a door that starts locked, leading to the node
// beside it, and that node.
#include "Names.h"
#include "Facade.h"

#define LD_ROOM_CODE(n) TXL_EVENT_FUNCTION_(rm_ld_doors_##n, , "txl_RoomCC_rm_ld_doors_" #n "_Create")

LD_ROOM_CODE(0) {
    L(1); self[v::lock] = 1;
          self[v::exit_id] = 3;
}

LD_ROOM_CODE(1) { L(1); self[v::myid] = 3; }
