// A spike hanging from a ceiling in a block of its own. A player passing anywhere below it within
// 80 pixels of its middle sets it shaking; 80 steps on its block goes and it falls, held to 4
// pixels a step (2 in water), through everything until it leaves the view. It hurts at a touch.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kShakeSteps = 80;
constexpr double kFallGravity = 0.25, kAirLimit = 4, kWaterLimit = 2;
}  // namespace

TXL_EVENT(obj_fallingspike, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
    L(3); self[v::ready] = 0;
}

// The fall begins: frame 0, gravity, and the block gone.
TXL_EVENT(obj_fallingspike, Alarm_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); self.gravity = kFallGravity;
    L(3); TXL_WITH(self[v::mysolid]) bi::instance_destroy();
}

TXL_EVENT(obj_fallingspike, Step_0) {
    if (self[v::ready] == 0) {
        L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  const txl::Instance player = txl::Of(Value(obj::obj_playerparent));
                  if (player.x > self.x - 72 && player.x < self.x + 88 && player.y > self.y) {
                      self[v::ready] = 1;
                      self.image_speed = 1;
                      self.alarm[0] = kShakeSteps;
                  }
              }
    } else {
        // Water holds it once its top edge is in.
        L(2); if (self.vspeed > 0) {
                  if (bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim,
                                          false, false}).Truthy()) {
                      if (self.vspeed > kWaterLimit) self.vspeed = kWaterLimit;
                  } else if (self.vspeed > kAirLimit) {
                      self.vspeed = kAirLimit;
                  }
              }
        L(3); if (scr::outside_view({16}).Truthy()) bi::instance_destroy();
    }
}

TXL_COLLISION(obj_fallingspike, obj_playerparent) { L(1); TXL_WITH(other) bi::event_user(kHurt); }
