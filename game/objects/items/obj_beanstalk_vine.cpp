// A segment of the beanstalk: it settles on the 8 by 16 grid and sways from its first step; one
// standing inside solid ground removes itself.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kItself = -1;
}  // namespace

TXL_EVENT(obj_beanstalk_vine, Create_0) {
    L(1); self[v::mom] = kItself;
    L(2); self.image_speed = 0;
}

// Waits for what it hangs from to stop; with itself as that, it settles at once.
TXL_EVENT(obj_beanstalk_vine, Step_0) {
    L(1); const Value mom = self[v::mom] == kItself ? Value(self.id) : Value(self[v::mom]);
          if (txl::Of(mom).vspeed == 0) {
              self.vspeed = 0;
              bi::move_snap({8, 16});
              self.image_speed = 0.2;
          }
}

TXL_COLLISION(obj_beanstalk_vine, obj_solid) {
    L(1); if (self.vspeed == 0) bi::instance_destroy();
}
