// The twister: a whirlwind that walks the ground at 0.5, turning at walls, ledges and enemies,
// sends up a bubble every few steps and lifts every player in the column above it into flight.
// The attacks that ask vulnerable spare it.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kBubbles = 1, kTurnAtLedges = 6;
constexpr double kColumnHalf = 16, kColumnHeight = 80, kFeetTolerance = 5;
constexpr double kLift = 0.5, kFastestRise = -4;
constexpr int kFlying = 2;
}  // namespace

TXL_EVENT(obj_twister, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 100;
          self[v::stomp] = -1;
          self[v::edible] = 3;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// Alarm 1: the next bubble in 1 to 8 steps, and one now from its top.
TXL_EVENT(obj_twister, Alarm_1) {
    L(1); self.alarm[kBubbles] = 1 + bi::round(bi::random(7));
    L(2); const Value bubble = scr::instance_create({self.x, self.bbox_top, obj::obj_twister_bubble});
          txl::Of(bubble)[v::parent] = self.id;
}

// Alarm 10: off toward the player, its first bubble 4 to 12 steps later.
TXL_EVENT(obj_twister, Alarm_10) {
    L(1); bi::event_inherited();
    L(2); self.alarm[kBubbles] = 4 + bi::round(bi::random(8));
}

// The lift: the first player's feet decide, every player rises.
TXL_EVENT(obj_twister, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kTurnAtLedges);
    L(3); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(4); const bool inColumn = bi::collision_rectangle({self.x - kColumnHalf, self.bbox_top - kColumnHeight,
                                                         self.x + kColumnHalf, self.bbox_top, obj::obj_playerparent,
                                                         false, false}).Truthy();
          if (inColumn && txl::Of(obj::obj_playerparent).bbox_bottom < self.yprevious + kFeetTolerance) {
              TXL_WITH(Value(obj::obj_playerparent)) {
                  self[v::state] = bi::int64(kFlying);
                  self[v::jumping] = 2;
                  self.vspeed -= kLift;
                  if (self.vspeed < kFastestRise) self.vspeed = kFastestRise;
              }
          }
}
