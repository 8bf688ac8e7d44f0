// A broken arrow's half: spins ten degrees a step the way it drifts, and falls as debris does.
#include "Effects_Shared.h"

using namespace effects;

TXL_EVENT(obj_shard_arrow, Create_0) { L(1); self.image_speed = 0; }

TXL_EVENT(obj_shard_arrow, Step_0) {
    L(1); self.image_angle -= bi::sign(self.hspeed) * 10;
    L(2); self.hspeed = bi::sign(self.hspeed);
    L(3); self.gravity = 0.2;
    L(4); RemoveBelowOrBeside(self, 8);
}
