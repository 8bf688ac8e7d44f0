// The torch dinosaur: the dinosaur walk at 1 for 180 steps, a stop on the ground, and 30 steps
// later a flame ahead (the player in front) or upward (level or behind), which burns 120 steps and
// shrinks; 30 steps after it is gone the walk starts again. Its flame goes with it.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr double kPace = 1;
constexpr int kWalkSprite = 409, kBreathSprite = 404, kCorpseSprite = 405, kFlatSprite = 408;
constexpr int kWalkSteps = 180, kStandSteps = 30, kBurnSteps = 120;

struct Breath {
    double dx, dy, angle, frame;
};
constexpr Breath kForwardRight{4, 10, 0, 0}, kForwardLeft{-4, 10, 180, 0}, kUpward{0, 6, 90, 1};

void PutOut(txl::Instance self) {
    if (self[v::flame] != kNoone) TXL_WITH(self[v::flame]) bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_dinotorch, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
    L(3); self[v::deathsprite] = kCorpseSprite;
          self[v::stompsprite] = kFlatSprite;
    L(4); self[v::flame] = kNoone;
    L(5); self.image_speed = 0.15;
    L(6); self.alarm[10] = 2;
}

TXL_EVENT(obj_dinotorch, Destroy_0) { L(1); PutOut(self); }

// The stop: only on the ground; in the air it walks on and asks again the next step.
TXL_EVENT(obj_dinotorch, Alarm_1) {
    L(1); if (self.gravity != 0) {
              self.alarm[1] = 1;
              return;
          }
    L(2); self.sprite_index = kWalkSprite;
          self.image_speed = 0;
          self.image_index = 1;
          self.hspeed = 0;
          self.alarm[2] = kStandSteps;
}

// The breath, by its facing and the player's side; with no player or in the air it waits a step.
TXL_EVENT(obj_dinotorch, Alarm_2) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || self.gravity != 0) {
              self.alarm[2] = 1;
              return;
          }
    L(3); const Value px = txl::Of(obj::obj_playerparent).x;
          const Breath* breath = nullptr;
          if (self[v::xscale] == 1) breath = px > self.x ? &kForwardRight : &kUpward;
          else if (self[v::xscale] == -1) breath = px < self.x ? &kForwardLeft : &kUpward;
    L(4); if (breath) {
              self[v::flame] = scr::instance_create({self.x + breath->dx, self.y + breath->dy, obj::obj_dinotorch_flame});
              TXL_WITH(self[v::flame]) {
                  self.image_angle = breath->angle;
                  self[v::parent] = other.id;
              }
              self.image_speed = 0;
              self.image_index = breath->frame;
              self.sprite_index = kBreathSprite;
          }
    L(5); self.hspeed = 0;
    L(6); self.alarm[3] = kBurnSteps;
}

// The flame is told to shrink; gone, it sets this dinosaur's Alarm 10.
TXL_EVENT(obj_dinotorch, Alarm_3) {
    L(1); TXL_WITH(self[v::flame]) self.alarm[0] = 1;
}

TXL_EVENT(obj_dinotorch, Alarm_10) {
    L(1); self.sprite_index = kWalkSprite;
          self.image_speed = 0.2;
    L(2); if (self.hspeed == 0) DinoAim(self, kPace);
    L(3); self.alarm[1] = kWalkSteps;
    L(4); self.alarm[11] = kDinoAimEvery;
}

TXL_EVENT(obj_dinotorch, Alarm_11) {
    L(1); if (self.hspeed != 0) DinoAim(self, kPace);
    L(2); self.alarm[11] = kDinoAimEvery;
}

// While it breathes the wall tests are off.
TXL_EVENT(obj_dinotorch, Step_0) { DinoWallStep(self, self.sprite_index != kBreathSprite); }

TXL_EVENT(obj_dinotorch, Step_2) { DinoAnimate(self, self.sprite_index != kBreathSprite && self.hspeed != 0); }

// User event 1: the protocol's flattening, and the flame goes out at once.
TXL_EVENT(obj_dinotorch, Other_11) {
    L(1); bi::event_inherited();
    L(2); PutOut(self);
}

TXL_EVENT(obj_dinotorch, Other_13) { L(1); }

TXL_EVENT(obj_dinotorch, Draw_0) { CommonDraw(self); }
