// The ghost stream: a head flying diagonally at a steady speed, bouncing off whatever it meets,
// that drops a body ghost behind it every 8 steps; each body ghost stays put and goes after the
// head's fifth drop past its own, so a trail of fixed length follows the head. All of them hurt.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr double kFrameStep = 0.125, kFramesPerLook = 2;
constexpr int kLooks = 3, kFirstDrop = 2;
constexpr int kHurt = 0;  // the player's user event that hurts him

bool Met(const Value& contact) { return bi::instance_exists(contact).Truthy(); }
}  // namespace

TXL_EVENT(obj_boostream, Create_0) {
    L(1); self[v::streamsize] = 6;
          self[v::streamspeed] = 1;
          self[v::boodistance] = 8;
    L(2); bi::event_inherited();
    L(3); self[v::vulnerable] = 99;
          self[v::stomp] = -1;
          self[v::edible] = 2;
    L(4); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(5); self[v::swimming] = false;
    L(6); self.alarm[0] = kFirstDrop;
    L(7); self[v::type] = 0;
          self[v::animframe] = 0;
          self[v::parent] = 0;
          self[v::isparent] = true;
          self[v::age] = 1;
}

// The head drops a body ghost and ages its own; a body ghost's alarm does nothing.
TXL_EVENT(obj_boostream, Alarm_0) {
    L(1); if (!Value(self[v::isparent]).Truthy()) return;
    L(2); if (self[v::streamsize] > 0) {
              const Value drop = scr::instance_create({self.x, self.y, obj::obj_boostream});
              txl::Instance body = txl::Of(drop);
              body[v::parent] = self.id;
              body[v::type] = bi::irandom_range({0, kLooks - 1});
              body[v::isparent] = false;
              body.depth = self.depth + 1;
              body.image_xscale = self.image_xscale;
              body[v::streamsize] = self[v::streamsize];
              self.alarm[0] = self[v::boodistance];
          }
    // Only this head's own body ghosts age: another stream's are left alone.
    L(3); const Value head = self.id;
          TXL_WITH(Value(obj::obj_boostream)) {
              if (!Value(self[v::isparent]).Truthy() && self[v::parent] == head) {
                  self[v::age] += 1;
                  if (self[v::age] > self[v::streamsize]) bi::instance_destroy();
              }
          }
}

TXL_EVENT(obj_boostream, Step_0) {
    L(1); self[v::animframe] += kFrameStep;
          if (self[v::animframe] >= kFramesPerLook) self[v::animframe] = 0;
          self.image_index = self[v::animframe] + self[v::type] * kFramesPerLook;
    L(2); if (Value(self[v::isparent]).Truthy()) {
              // Still at first: it sets off downward, towards the player (left only when he is strictly left).
              if (self.hspeed == 0) {
                  self.vspeed = self[v::streamspeed];
                  if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
                      self.x > txl::Of(obj::obj_playerparent).x)
                      self.hspeed = -self[v::streamspeed];
                  else
                      self.hspeed = self[v::streamspeed];
              }
              self[v::t] = bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top,
                                               obj::obj_solid, true, false});
              self[v::b] = bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right,
                                                    self.bbox_bottom + 1, obj::obj_semisolid, true, false});
              self[v::b2] = bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right,
                                                     self.bbox_bottom + 1, obj::obj_solid, true, false});
              self[v::l] = bi::collision_rectangle({self.bbox_left - 1, self.bbox_top, self.bbox_left,
                                                    self.bbox_bottom, obj::obj_solid, true, false});
              self[v::r] = bi::collision_rectangle({self.bbox_right, self.bbox_top, self.bbox_right + 1,
                                                    self.bbox_bottom, obj::obj_solid, true, false});
              // Each bounce turns one axis towards the open side; where both sides meet a solid the later rule wins.
              if (self.hspeed != 0 && self.vspeed != 0) {
                  if (Met(self[v::r])) self.hspeed = -self[v::streamspeed];
                  if (Met(self[v::l])) self.hspeed = self[v::streamspeed];
                  if (Met(self[v::t])) self.vspeed = self[v::streamspeed];
                  if (Met(self[v::b]) || Met(self[v::b2])) self.vspeed = -self[v::streamspeed];
              }
              self[v::xscale] = bi::sign(self.hspeed);
          }
    // A body ghost goes with its head.
    L(3); if (!Value(self[v::isparent]).Truthy() && !bi::instance_exists(self[v::parent]).Truthy()) {
              bi::instance_destroy();
          }
    L(4); const Value player = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                        obj::obj_playerparent, false, false});
          if (Met(player)) TXL_WITH(player) bi::event_user(kHurt);
}

// Only x is rounded.
TXL_EVENT(obj_boostream, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), self.y, self[v::xscale], 1, 0,
                               kWhite, 1});
}
