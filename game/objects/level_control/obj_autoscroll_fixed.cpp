// A camera target at the speeds its start area gave, each moving axis a little faster every step,
// without limit.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_autoscroll_fixed, Create_0) {
    L(1); TXL_WITH(Value(obj::obj_camera)) self[v::follow] = other.id;
    L(2); self[v::rate] = 0.001;
}

TXL_EVENT(obj_autoscroll_fixed, Step_0) {
    L(1); if (self.hspeed > 0)
              self.hspeed = self.hspeed + self[v::rate];
          else if (self.hspeed < 0)
              self.hspeed = self.hspeed - self[v::rate];
    L(2); if (self.vspeed > 0)
              self.vspeed = self.vspeed + self[v::rate];
          else if (self.vspeed < 0)
              self.vspeed = self.vspeed - self[v::rate];
}
