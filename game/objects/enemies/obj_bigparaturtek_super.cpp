// The big winged shell walker that hops higher: on a standing step its speed wins over its parent's.
#include "Winged_Hoppers_Shared.h"

using namespace enemies;

TXL_EVENT(obj_bigparaturtek_super, Step_0) {
    L(1); bi::event_inherited();
          HopOffTheGround(self, kHighHopLand, kHighHopWater, false);
}
