// The fire-spitting pipe plant: the pipe plant's cycle, spitting three fireballs from the top,
// the first as it gets there and two more 25 steps apart.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kSpitEvery = 25, kMoreFireballs = 2;
void Spit(txl::Instance self) { scr::instance_create({self.x, self.y, obj::obj_piranha_fireball}); }
}  // namespace

TXL_EVENT(obj_piranhaplant_fire, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self.depth = 10;
          self.image_speed = 0.3;
          self.alarm[0] = 1;
          self[v::times] = 0;
}

TXL_EVENT(obj_piranhaplant_fire, Alarm_0) { PlantEmergence(self); }

TXL_EVENT(obj_piranhaplant_fire, Alarm_1) {
    PlantRiseEnd(self);
    L(2); Spit(self);
    L(3); self.alarm[4] = kSpitEvery;
    L(4); self.alarm[2] = kPlantOut;
}

TXL_EVENT(obj_piranhaplant_fire, Alarm_2) { PlantSinkStart(self); }

TXL_EVENT(obj_piranhaplant_fire, Alarm_3) {
    PlantSinkEnd(self);
    L(2); self[v::times] = 0;
}

TXL_EVENT(obj_piranhaplant_fire, Alarm_4) {
    L(1); if (self[v::times] < kMoreFireballs) {
              Spit(self);
              self.alarm[4] = kSpitEvery;
              self[v::times] += 1;
          }
}

// Empty, as the pipe plant's: only its vertical speed moves it.
TXL_EVENT(obj_piranhaplant_fire, Step_0) { L(1); }

TXL_COLLISION(obj_piranhaplant_fire, obj_playerparent) { PlantContact(self); }

TXL_EVENT(obj_piranhaplant_fire, Other_10) { PlantPuff(self, false); }

TXL_EVENT(obj_piranhaplant_fire, Other_25) { PlantPuff(self, true); }

TXL_EVENT(obj_piranhaplant_fire, Draw_0) { PlantDraw(self); }
