// The Q-switch's change of the level, run once as the switch starts and once as it ends: every
// empty block becomes a coin and every coin an empty block, so two runs restore the level; then
// the P coins and P doors show (start) or hide (end).
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
constexpr int kDoorShown = 426, kDoorVanishing = 425;
constexpr double kVanishSpeed = 0.1;

// Each instance is replaced where it stands now. The placeholder coin keeps the blocks of the
// first pass apart from those the second makes, which would otherwise turn straight back.
void Replace(txl::Instance self, int32_t from, int32_t to) {
    TXL_WITH(Value(from)) {
        scr::instance_create({self.x, self.y, to});
        bi::instance_destroy();
    }
}

void Exchange(txl::Instance self) {
    L(1); Replace(self, obj::obj_emptyblock, obj::obj_coinchange);
    L(2); Replace(self, obj::obj_coin, obj::obj_emptyblock);
    L(3); Replace(self, obj::obj_coinchange, obj::obj_coin);
}
}  // namespace

TXL_SCRIPT(qswitch_on) {
    Exchange(self);
    L(4); TXL_WITH(Value(obj::obj_coin_p)) self.visible = true;
    L(5); TXL_WITH(Value(obj::obj_door_p)) {
              self.sprite_index = kDoorShown;
              self.image_speed = 0;
              self.image_index = 0;
          }
    return Value();
}
TXL_SCRIPT_ASSET(qswitch_on, qswitch_on)

// A P door already opening keeps opening.
TXL_SCRIPT(qswitch_off) {
    Exchange(self);
    L(4); TXL_WITH(Value(obj::obj_coin_p)) self.visible = false;
    L(5); TXL_WITH(Value(obj::obj_door_p)) {
              if (self.image_index == 0) {
                  self.sprite_index = kDoorVanishing;
                  self.image_speed = kVanishSpeed;
              }
          }
    return Value();
}
TXL_SCRIPT_ASSET(qswitch_off, qswitch_off)
