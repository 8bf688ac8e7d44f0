// The blaster mech's bullet: straight ahead for 30 steps, then steering each of its speeds toward
// the player by 0.025 a step, each at most 1; it starts to animate at 180 steps, freezes on its
// second frame at 360 and blows up at 420. Gone without a blast 16 pixels out of view.
// Built on the homing missile for its start of homing (alarm 0) and its stomp; its own Create
// sets every value it relies on, and its Step and Draw replace the missile's.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr double kSteer = 0.025, kTopSpeed = 1, kMargin = 16, kBlastLift = 8;
constexpr int kHomesAt = 30, kAnimatesAt = 180, kFreezesAt = 360, kBlowsAt = 420;

// One axis' speed a step toward the player's coordinate; level, it holds.
Value Steer(Value speed, const Value& mine, const Value& theirs) {
    if (theirs > mine) {
        speed += kSteer;
        if (speed > kTopSpeed) speed = kTopSpeed;
    } else if (theirs < mine) {
        speed -= kSteer;
        if (speed < -kTopSpeed) speed = -kTopSpeed;
    }
    return speed;
}
}  // namespace

TXL_EVENT(obj_blastaturtek_bullet, Create_0) {
    L(1); bi::event_inherited();
    L(2); ProjectileFlags(self, 1, 0, 0);
          self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
          self.image_speed = 0;
          self[v::homing] = false;
    L(3); self.alarm[0] = kHomesAt;
          self.alarm[1] = kAnimatesAt;
          self.alarm[2] = kFreezesAt;
          self.alarm[3] = kBlowsAt;
}

TXL_EVENT(obj_blastaturtek_bullet, Alarm_1) { L(1); self.image_speed = 0.1; }

TXL_EVENT(obj_blastaturtek_bullet, Alarm_2) {
    L(1); self.image_speed = 0;
          self.image_index = 1;
}

// The blast 8 above it, wherever it is.
TXL_EVENT(obj_blastaturtek_bullet, Alarm_3) {
    L(1); scr::instance_create({self.x, self.y - kBlastLift, obj::obj_explosion});
          bi::instance_destroy();
}

// Not the missile's Step: each axis on its own toward the first player, then the view test.
TXL_EVENT(obj_blastaturtek_bullet, Step_0) {
    L(1); if (Value(self[v::homing]).Truthy() && bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const txl::Instance player = txl::Of(obj::obj_playerparent);
              self.hspeed = Steer(self.hspeed, self.x, player.x);
              self.vspeed = Steer(self.vspeed, self.y, player.y);
          }
    L(2); if (scr::outside_view({kMargin}).Truthy()) bi::instance_destroy();
}

// Never mirrored: turned to its way of flight.
TXL_EVENT(obj_blastaturtek_bullet, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, self.direction, kWhite, 1});
}
