// The confused footballer, a pitcher: unhurt, it stands and throws baseballs straight ahead, from
// the ground, or from the top of a jump when the player is higher up, in batches of two to five,
// 15 steps apart with 60 between batches. Its first stun makes it a charging footballer.
#include "Footballers_Shared.h"

using namespace footballers;

namespace {
constexpr int kJumpThrowSprite = 374, kGroundThrowSprite = 375;
constexpr int kOnGround = 0, kRising = 1, kFalling = 2;
constexpr int kFirstThrow = 60, kBetweenBalls = 15, kBetweenBatches = 60;
constexpr double kPitchAhead = 8, kPitch = 1.5, kJump = -3.7, kSwimJump = -1.85, kWindUpSpeed = 0.15;

void Pitch(txl::Instance self) {
    const Value ball = scr::instance_create({Ahead(self, kPitchAhead), self.y, obj::obj_baseball});
    txl::Of(ball).hspeed = kPitch * bi::sign(self[v::xscale]);
}

// The batch's last ball thrown: a new batch after the long pause; else the next ball soon.
void Refill(txl::Instance self) {
    if (self[v::balls] <= 0) {
        self[v::balls] = bi::choose({2, 3, 4, 5});
        self.alarm[0] = kBetweenBatches;
    } else {
        self.alarm[0] = kBetweenBalls;
    }
}
}  // namespace

TXL_EVENT(obj_confusedchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = -1;
          self.image_speed = 0;
          self.image_index = 0;
    L(3); self[v::balls] = bi::round(bi::random_range({2, 5}));
          self[v::jumping] = kOnGround;
          self[v::throwing] = 0;
          self.alarm[0] = kFirstThrow;
}

// A throw starts: jumping at a player higher up, else the ground wind-up. With no player nothing
// sets the alarm again.
TXL_EVENT(obj_confusedchuck, Alarm_0) {
    L(1); self[v::throwing] = 1;
    L(2); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(3); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(4); if (txl::Of(obj::obj_playerparent).y < self.y) {
              self.sprite_index = kJumpThrowSprite;
              self.image_speed = kWindUpSpeed;
              self.image_index = 1;
              self.y -= 1;
              self[v::jumping] = kRising;
              self.vspeed = self[v::swimming] == 1 ? kSwimJump : kJump;
          } else {
    L(5);     self.sprite_index = kGroundThrowSprite;
              self.image_speed = kWindUpSpeed;
          }
}

// A jumping throw lets go past the jump's top and counts its ball on landing.
TXL_EVENT(obj_confusedchuck, Step_0) {
    L(1); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(2); if (self[v::jumping] > 0) {
              if (self[v::jumping] == kRising && self.vspeed > 0) {
                  Pitch(self);
                  self.image_speed = 0;
                  self.image_index = 0;
                  self[v::jumping] = kFalling;
              } else if (self[v::jumping] == kFalling && self.gravity == 0) {
                  self.sprite_index = kGroundThrowSprite;
                  self.image_speed = 0;
                  self.image_index = 0;
                  self[v::jumping] = kOnGround;
                  self[v::balls] -= 1;
                  Refill(self);
              }
          }
    L(3); bi::event_user(kVerticalMove);
    L(4); if (self[v::throwing] == 0) bi::event_user(kFacing);
}

// The ground wind-up's end lets the ball go; any other animation is the parent's.
TXL_EVENT(obj_confusedchuck, Other_7) {
    L(1); if (self.sprite_index != kGroundThrowSprite) {
              bi::event_inherited();
              return;
          }
    L(2); Pitch(self);
          self.image_speed = 0;
          self.image_index = 0;
          self[v::balls] -= 1;
          self[v::throwing] = 0;
          Refill(self);
}
