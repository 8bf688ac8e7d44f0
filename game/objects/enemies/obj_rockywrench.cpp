// The wrench mole: rises 16 pixels out of its hole, holds its throwing pose, throws a wrench towards
// the player, sinks back and rests. It runs neither parent's Create nor Step, so only its own speed
// moves it. Its head carries a one-way platform to ride, taken away from a player in cape flight,
// who alone can stomp it.
#include "Hiding_Throwers_Shared.h"

using namespace enemies;

namespace {
constexpr int kDefeatedSprite = 1235;
constexpr int kFirstRise = 2, kRiseSteps = 32, kHoldPose = 45, kAfterThrow = 45, kSinkSteps = 32, kRest = 90;
constexpr double kRiseSpeed = -0.5, kSinkSpeed = 0.5, kRiseHeight = 16, kDepth = 10, kRemainsAnimation = 0.1;
constexpr double kWrenchBack = 6, kWrenchUp = 2, kWrenchRise = -1, kWrenchSpeed = 1.5;
constexpr double kRideStomp = 3, kPlainStomp = 0, kOutOfReach = -1000, kPlatformLeft = 8;
constexpr int kCapeFlight = 2;
}  // namespace

TXL_EVENT(obj_rockywrench, Create_0) {
    L(1); self[v::vulnerable] = 0;
          self[v::stomp] = kRideStomp;
          self[v::edible] = 0;
          self[v::xscale] = 1;
    L(2); self.alarm[0] = kFirstRise;
          self.image_speed = 0;
    L(3); self[v::deathsprite] = kDefeatedSprite;
          self[v::stompsprite] = kDefeatedSprite;
    L(4); self[v::mytop] = scr::instance_create({self.x, self.bbox_top, obj::obj_semisolid_moving});
    L(5); self[v::swimming] = false;
}

// Hidden, it rises only once a player exists, asking again every step.
TXL_EVENT(obj_rockywrench, Alarm_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
    L(2); } else {
              self.vspeed = kRiseSpeed;
              self.alarm[1] = kRiseSteps;
          }
}

TXL_EVENT(obj_rockywrench, Alarm_1) {
    L(1); self.vspeed = 0;
          self.y = self.ystart - kRiseHeight;
          self.image_index = 1;
          self.alarm[2] = kHoldPose;
}

// From behind its facing, which follows the player, so the wrench always flies towards the player.
TXL_EVENT(obj_rockywrench, Alarm_2) {
    L(1); self.image_index = 0;
    L(2); const Value wrench = scr::instance_create(
              {self.x - bi::sign(self[v::xscale]) * kWrenchBack, self.y - kWrenchUp, obj::obj_rockywrench_wrench});
          TXL_WITH(wrench) {
              self.vspeed = kWrenchRise;
              self.hspeed = walkers::PlayerRightOf(self) ? kWrenchSpeed : -kWrenchSpeed;
          }
    L(3); self.alarm[3] = kAfterThrow;
}

TXL_EVENT(obj_rockywrench, Alarm_3) {
    L(1); self.vspeed = kSinkSpeed;
          self.alarm[4] = kSinkSteps;
}

TXL_EVENT(obj_rockywrench, Alarm_4) {
    L(1); self.vspeed = 0;
          self.y = self.ystart;
          self.alarm[0] = kRest;
}

TXL_EVENT(obj_rockywrench, Step_0) {
    txl::Instance top = txl::Of(self[v::mytop]);
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
              txl::Of(obj::obj_playerparent)[v::state] == kCapeFlight) {
              self[v::stomp] = kPlainStomp;
              top.x = kOutOfReach;
              top.y = kOutOfReach;
    L(2); } else {
              self[v::stomp] = kRideStomp;
              top.x = self.x - kPlatformLeft;
              top.y = self.bbox_top;
          }
    L(3); self.depth = kDepth;
    L(4); self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
}

TXL_EVENT(obj_rockywrench, Other_10) {
    L(1); bi::event_inherited();
    L(2); TXL_WITH(self[v::imdead]) {
              self.depth = kDepth;
              self.image_speed = kRemainsAnimation;
          }
}

TXL_EVENT(obj_rockywrench, Other_11) {
    L(1); StompedRemainsAtDepth(self, kDepth, kRemainsAnimation);  // and steps 2 and 3
}

TXL_EVENT(obj_rockywrench, Destroy_0) {
    L(1); TXL_WITH(self[v::mytop]) bi::instance_destroy();
}

TXL_EVENT(obj_rockywrench, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y) + 1,
                               self[v::xscale], 1, 0, kWhite, 1});
}
