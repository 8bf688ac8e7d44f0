// The sumo thrower's bolt: falls to the floor below, sets it alight where it lands and, unseen but
// still hurting, spreads the flames 16 and then 32 pixels to both sides before it goes.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kLandingSound = 51;
constexpr int kNearFlames = 20, kFarFlames = 40;
constexpr double kFallSpeed = 3, kPuffOffset = 8, kFlameDrop = 1, kNear = 16, kFar = 32;

void FlamesAt(txl::Instance self, double offset) {
    scr::instance_create({self.x - offset, self.y + kFlameDrop, obj::obj_sumobro_flame});
    scr::instance_create({self.x + offset, self.y + kFlameDrop, obj::obj_sumobro_flame});
}
}  // namespace

TXL_EVENT(obj_sumobro_lightning, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.vspeed = kFallSpeed;
}

// The physics parent holds gravity at 0 exactly while it stands on a floor: landed, once.
TXL_EVENT(obj_sumobro_lightning, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0 && self.visible == true) {
              bi::audio_play_sound({kLandingSound, 0, false});
              self.alarm[0] = kNearFlames;
              self.alarm[1] = kFarFlames;
              self.visible = false;
              const Value puff = scr::instance_create({self.x + kPuffOffset, self.y + kPuffOffset, obj::obj_smoke});
              txl::Of(puff).sprite_index = kPuffSprite;
              scr::instance_create({self.x, self.y + kFlameDrop, obj::obj_sumobro_flame});
          }
}

TXL_EVENT(obj_sumobro_lightning, Alarm_0) {
    L(1); FlamesAt(self, kNear);
}

TXL_EVENT(obj_sumobro_lightning, Alarm_1) {
    L(1); FlamesAt(self, kFar);
          bi::instance_destroy();
}

TXL_COLLISION(obj_sumobro_lightning, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}
