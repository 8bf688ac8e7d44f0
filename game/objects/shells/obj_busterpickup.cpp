// The brick a beetle lifts: rises over its beetle, taking away the brick block it overlaps, waits
// there until the player is low enough and becomes a thrown brick aimed at the player's side.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr int kLiftSteps = 16, kHoldSteps = 5, kReachAbove = 48, kReleased = 15;
constexpr double kThrowSpeed = 2.7, kThrowRise = -3;
}  // namespace

TXL_EVENT(obj_busterpickup, Create_0) {
    L(1); self.image_speed = 0.5;
    L(2); self[v::ready] = 0;
          self[v::parent] = -1;
    L(3); self.vspeed = -1;
    L(4); self.alarm[0] = kLiftSteps;
}

// Over its beetle: it stops and holds.
TXL_EVENT(obj_busterpickup, Alarm_0) {
    L(1); self.speed = 0;
    L(2); self.alarm[1] = kHoldSteps;
}

// The throw, once the player is less than 48 pixels above; with no player it waits for good. A
// player straight below counts as on the right, so the beetle is always let go: left without a
// side it would hold an empty hand for ever.
TXL_EVENT(obj_busterpickup, Alarm_1) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) {
              self.alarm[1] = 1;
              return;
          }
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(3); if (!(txl::Of(obj::obj_playerparent).y > self.y - kReachAbove)) {
              self.alarm[1] = 1;
              return;
          }
    L(4); const Value thrown = scr::instance_create({self.x, self.y, obj::obj_brick_throw_th});
          TXL_WITH(thrown) {
              const Value px = txl::Of(obj::obj_playerparent).x;
              const double side = px < self.x ? -1 : 1;
              TXL_WITH(other[v::parent]) {
                  self[v::xscale] = side;
                  bi::event_user(kReleased);
              }
              self.hspeed = side * kThrowSpeed;
              self.vspeed = kThrowRise;
              self[v::ready] = 1;
              self[v::harmplayer] = 1;
              self.sprite_index = other.sprite_index;
          }
    L(5); bi::instance_destroy();
}

// A beetle the level put to sleep is woken by its brick.
TXL_EVENT(obj_busterpickup, Step_0) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) bi::instance_activate_object(self[v::parent]);
}

TXL_COLLISION(obj_busterpickup, obj_brick_throw) {
    L(1); TXL_WITH(other) bi::instance_destroy();
}
