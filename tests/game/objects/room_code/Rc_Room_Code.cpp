// The code of the room-code tests' own rooms: the probes' entries of rm_rc_order, a level
// controller given its reverb too late (in creation code), a kept room that counts its runs and a
// room whose room code fails.
#include "Names.h"
#include "Test_Object_Names.h"
#include "rooms/Room_Code.h"

namespace {
void Note(txl::Instance self, const char* what) {
    G[v::rc_log] = G[v::rc_log] + bi::string(self.x) + ":" + what + " ";
}
}  // namespace

TXL_ROOM_CODE(rm_rc_order) {
    L(1); G[v::rc_log] = G[v::rc_log] + "room-code ";
    L(2); self[v::rc_mark] = 1;
}
TXL_ROOM_PRECREATION(rm_rc_order, 0) { L(1); Note(self, "pre-create-code"); }
TXL_ROOM_CREATION(rm_rc_order, 1) {
    L(1); Note(self, "creation-code");
          self[v::rc_mark] = 2;
}
TXL_ROOM_CREATION(rm_rc_order, 2) { L(1); Note(self, "creation-code"); }
TXL_ROOM_CREATION(rm_rc_order, 3) {
    L(1); self[v::reverb] = true;
          self[v::r_mix] = 0.9;
          self[v::r_size] = 0.9;
          self[v::newmusic] = false;
          self[v::hud_disable] = true;
}

TXL_ROOM_CODE(rm_rc_kept) { L(1); G[v::rc_room_runs] = G[v::rc_room_runs] + 1; }
TXL_ROOM_CREATION(rm_rc_kept, 0) { L(1); G[v::rc_entry_runs] = G[v::rc_entry_runs] + 1; }

// A read past the end of an empty array: the runtime's error, raised inside room code.
TXL_ROOM_CODE(rm_rc_fault) {
    L(1); G[v::rc_empty] = bi::array_create(0);
    L(2); G[v::rc_log] = G[v::rc_empty][3];
}
