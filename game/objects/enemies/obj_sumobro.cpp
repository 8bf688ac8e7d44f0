// The sumo thrower: paces of one 8-pixel cell on the grid, two of them, then a slow leg lift and a
// stomp that shakes the screen and drops a bolt below it; it turns about and paces back. The enemy
// parent's step moves it, turns it at others and faces it along its speed.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kStompSprite = 1394, kWalkSprite = 1395, kStompSound = 127;
constexpr double kPaceSpeed = 2, kWalkAnimation = 0.2, kLiftAnimation = 0.075, kShake = 25;
constexpr int kFirstPace = 32, kPaceSteps = 4, kBetweenPaces = 8, kCrouch = 48, kNextPace = 120, kTurnAfter = 40;
constexpr double kGridX = 8, kGridY = 16, kBoltX = -8, kBoltY = 32;
}  // namespace

TXL_EVENT(obj_sumobro, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self[v::xscale] = 1;
          self[v::swimming] = false;
          self[v::steps] = 1;
    L(3); self.image_speed = 0;
    L(4); self.alarm[0] = kFirstPace;
}

TXL_EVENT(obj_sumobro, Alarm_0) {
    L(1); self.image_speed = kWalkAnimation;
          self.alarm[1] = kPaceSteps;
          self.hspeed = bi::sign(self[v::xscale]) * kPaceSpeed;
}

// A pace ends on a cell: the next one after a short wait, or the crouch before the stomp.
TXL_EVENT(obj_sumobro, Alarm_1) {
    L(1); if (self[v::steps] > 0) {
              self[v::steps] -= 1;
              self.hspeed = 0;
              bi::move_snap({kGridX, kGridY});
              self.alarm[0] = kBetweenPaces;
    L(2); } else {
              self.sprite_index = kStompSprite;
              self.image_speed = 0;
              self.image_index = 0;
              self.hspeed = 0;
              bi::move_snap({kGridX, kGridY});
              self.alarm[2] = kCrouch;
          }
}

TXL_EVENT(obj_sumobro, Alarm_2) {
    L(1); self.image_speed = kLiftAnimation;
          self.image_index = 0;
          if (self.sprite_index != kStompSprite) self.sprite_index = kStompSprite;
}

// The leg lift's last frame is the stomp; the walk's animation end does nothing.
TXL_EVENT(obj_sumobro, Other_7) {
    if (self.sprite_index != kStompSprite) return;
    L(1); bi::audio_play_sound({kStompSound, 0, false});
    L(2); self.image_speed = 0;
          self.image_index = 0;
    L(3); scr::init_shake({kShake});
    L(4); self.alarm[0] = kNextPace;
          self.alarm[3] = kTurnAfter;
          self[v::steps] = 1;
    L(5); scr::instance_create({self.x + kBoltX, self.y + kBoltY, obj::obj_sumobro_lightning});
}

TXL_EVENT(obj_sumobro, Alarm_3) {
    L(1); self[v::xscale] = -self[v::xscale];
          if (self.sprite_index != kWalkSprite) self.sprite_index = kWalkSprite;
}

TXL_EVENT(obj_sumobro, Step_2) {
    L(1); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
}

TXL_EVENT(obj_sumobro, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
}
