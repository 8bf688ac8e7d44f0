// The feather at rest, placed in rooms: spun or bumped, it takes to the air as a feather sprout
// from where it lay; touched, it gives the cape form.
#include "Form_Change.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
void TakeOff(txl::Instance self) {
    scr::instance_create({self.x, self.y, obj::obj_feather_sprout});
    bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_feather, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self.image_index = 0;
          self[v::powerup] = kCapeForm;
}

TXL_COLLISION(obj_feather, obj_spinner) {
    L(1); if (self.vspeed >= 0) TakeOff(self);
}

TXL_COLLISION(obj_feather, obj_blockparent) {
    L(1); if (Knocked(self, other)) TakeOff(self);
}

TXL_COLLISION(obj_feather, obj_playerparent) { L(1); TakeFeather(self, true); }

TXL_EVENT(obj_feather, Draw_0) { L(1); DrawItem(self); }
