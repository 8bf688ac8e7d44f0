// The green winged shell walker that hops higher: its parent's hop, then a second pixel up and the
// higher speed while it still stands.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

TXL_EVENT(obj_paraturtek_super, Step_0) {
    L(1); bi::event_inherited();
          HopOffTheGround(self, kHighHopLand, kHighHopWater);
}
