// The fishing cloud rider: a cloud rider that dangles an extra life on its line until a player
// takes it, and throws from then on.
#include "Cloud_Riders_Shared.h"

using namespace enemies;

TXL_EVENT(obj_fishingnimbok, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::fisher] = true;
          self.sprite_index = kRiderTag;
}
