// The torpedo box: a solid box that, every cycle, turns its aim to the player's side, lowers an
// arm holding a torpedo 32 pixels out of its bottom, lets the torpedo go and pulls the empty arm
// back in. Its gx, gy and gi are its own: the aim, how far the arm is out, the arm's frame offset.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kHeldTorpedoSprite = 1477;
constexpr int kBoxFrame = 0, kArmFrame = 1;
constexpr int kWaiting = 0, kLowering = 1, kRising = 2, kResting = 3;
constexpr double kReach = 32, kArmPace = 0.5, kCentre = 16, kRelease = 48, kSinking = 0.5;
constexpr int kCycleWait = 100;
}  // namespace

TXL_EVENT(obj_torpedobox, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::ready] = kWaiting;
          self[v::gx] = -1;
          self[v::gy] = 0;
          self[v::gi] = 0;
          self.alarm[0] = kCycleWait;
    L(2); self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
          txl::Instance block = txl::Of(self[v::mysolid]);
          block.image_xscale = 2;
          block.image_yscale = 2;
}

// No player: look again next step. The aim is fixed here, as the arm starts, not at the release;
// a player on the centre line gets a torpedo facing left.
TXL_EVENT(obj_torpedobox, Alarm_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(2); self[v::ready] = kLowering;
    L(3); self[v::gx] = txl::Of(obj::obj_playerparent).x > self.x + kCentre ? 1 : -1;
}

// The arm lowers, lets go past its reach (the release step does not start the rise), rises, rests.
TXL_EVENT(obj_torpedobox, Step_0) {
    L(1); if (self[v::ready] == kLowering) {
              self[v::gy] += kArmPace;
              if (self[v::gy] > kReach) {
                  self[v::gy] = kReach;
                  self[v::ready] = kRising;
                  const Value aim = self[v::gx];
                  const Value torpedo = scr::instance_create({self.x + kCentre, self.y + kRelease, obj::obj_torpedoted});
                  TXL_WITH(torpedo) {
                      self.vspeed = kSinking;
                      self[v::xscale] = aim;
                  }
              }
          } else {
    L(2);     if (self[v::ready] == kRising) {
                  self[v::gy] -= kArmPace;
                  if (self[v::gy] < 0) {
                      self[v::gy] = 0;
                      self[v::ready] = kResting;
                      self.alarm[0] = kCycleWait;
                  }
              }
          }
    L(3); self[v::gi] = self[v::ready] < kRising ? 0 : 1;
}

// The held torpedo and the arm below the box, then the box over the arm's top. At full reach the
// held torpedo sits where the released one is made.
TXL_EVENT(obj_torpedobox, Draw_0) {
    const Value x = bi::round(self.x), y = bi::round(self.y);
    L(1); if (self[v::gy] > 0) {
              if (self[v::ready] == kLowering)
                  bi::draw_sprite_ext({kHeldTorpedoSprite, 0, x + kCentre, y + kCentre + self[v::gy], self[v::gx], 1, 0,
                                       kWhite, 1});
              bi::draw_sprite_ext({self.sprite_index, kArmFrame + self[v::gi], x, y + self[v::gy], 1, 1, 0, kWhite, 1});
          }
    L(2); bi::draw_sprite_ext({self.sprite_index, kBoxFrame, x, y, 1, 1, 0, kWhite, 1});
}
