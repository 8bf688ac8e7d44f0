// The hero in the third scene's street: he only walks left, animating; the companion's bump stops him.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_charm_s3, Create_0) {
    L(1); self.image_xscale = -1;
          self.hspeed = -0.75;
          self.image_speed = 0.3;
}
