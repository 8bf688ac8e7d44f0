// The right scale of a pulley, made by the left one: everything but its Create comes from there,
// and without its alarm 0 it never makes a third scale.
#include "Platforms_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform_pulley_right, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::vspeedmax] = 1;
          self[v::parent] = kNoone;
          self[v::ready] = 0;
          self[v::rope] = kNoone;
    L(2); self.alarm[1] = 3;
}
