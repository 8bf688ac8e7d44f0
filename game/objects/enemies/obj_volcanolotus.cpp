// The volcano lotus: on its own timer, near a player or not, it winds up and spits four pollen
// balls fanned upward, every 360 steps from 180 steps after it appears.
#include "Lotus_Shared.h"

using namespace enemies;

namespace {
constexpr LotusSprites kSprites = {1506, 1507, 1508};
}  // namespace

TXL_EVENT(obj_volcanolotus, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self.image_speed = kLotusAnimation;
          self.alarm[0] = kLotusIdle;
}

TXL_EVENT(obj_volcanolotus, Alarm_0) { LotusWindUp(self, kSprites); }

TXL_EVENT(obj_volcanolotus, Alarm_1) { LotusSpit(self, kSprites, obj::obj_lotusball); }

TXL_EVENT(obj_volcanolotus, Alarm_2) { LotusRest(self, kSprites); }

// Killed: a puff of smoke; the balls already spat fly on.
TXL_EVENT(obj_volcanolotus, Other_10) {
    L(1); scr::instance_create({self.x, self.y, obj::obj_smoke});
    L(2); bi::instance_destroy();
}
