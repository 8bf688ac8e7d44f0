// The bone-throwing skeleton: walks toward a far player, stops every 205 steps to wind up and
// throw a bone straight ahead; stomped, it scatters into a bone pile like the walker.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kThrowSprite = 9051;
constexpr int kWalkFor = 150, kWindUp = 50, kRest = 5;
}  // namespace

TXL_EVENT(obj_drybones_throw, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 4;
          self[v::edible] = 2;
          self[v::deathsprite] = kSkeletonWalk;
          self[v::enemyturn] = false;
    L(3); self.sprite_index = kSkeletonWalk;
          self.image_speed = 0.125;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_drybones_throw, Alarm_10) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.125;
    L(3); self.alarm[0] = kWalkFor;
}

TXL_EVENT(obj_drybones_throw, Alarm_0) {
    L(1); self.hspeed = 0;
          self.image_speed = 0;
          self.image_index = 0;
          self.sprite_index = kThrowSprite;
          self.alarm[1] = kWindUp;
}

// The bone starts two pixels behind the hand, on the side away from the throw.
TXL_EVENT(obj_drybones_throw, Alarm_1) {
    L(1); const double dir = self[v::xscale] == -1 ? -1 : 1;
          Value bone = scr::instance_create({self.x - 2 * dir, self.y - 6, obj::obj_drybones_bone});
          TXL_WITH(bone) {
              self.image_xscale = dir;
              self.hspeed = 2 * dir;
          }
    L(3); self.sprite_index = kSkeletonWalk;
          self.alarm[10] = kRest;
}

// It never turns at ledges: only toward a player more than 80 pixels off, and not while it
// overlaps another enemy or winds up.
TXL_EVENT(obj_drybones_throw, Step_0) {
    L(1); bi::event_inherited();
    L(2); FaceBySpeed(self);
    L(3); if (self.sprite_index != kThrowSprite) AimAtFarPlayer(self);
}

TXL_EVENT(obj_drybones_throw, Other_7) { SkeletonTurnEnd(self); }

TXL_EVENT(obj_drybones_throw, Other_11) { SkeletonCollapse(self, 1); }

TXL_EVENT(obj_drybones_throw, Draw_0) { CommonDraw(self); }
