// The winged question block: once in view it flies toward the player's side (or back and forth
// about its start), bobbing on its wings, carrying and pushing the player. Hit from below by a
// rising caped player, a carried object or a bumper, it drops its wings: a bumped question block
// with its content, where it was.
#include "Question_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kStart = 0, kOneUpCheck = 3, kStartSteps = 2, kOneUpSteps = 3;
constexpr double kWingBeat = 0.15, kFastestBeat = 0.2, kBeatChange = 0.01;
constexpr double kViewMargin = 16, kBob = 0.5, kBobPull = 0.015;
constexpr double kReach = 32, kTopSpeed = 1, kPull = 0.0125;
constexpr int kCapeFlight = 2;
constexpr double kHitSpeed = -2;
constexpr int kQblockBump = 4;
constexpr int kFlight = 0;

// The player's place is read from the first player; a move is made on every one.
void MovePlayers(txl::Instance self, const Value& dx) { TXL_WITH(Value(obj::obj_playerparent)) self.x += dx; }

Value Meets(const Value& left, const Value& top, const Value& right, const Value& bottom, int32_t object, bool precise) {
    return bi::collision_rectangle({left, top, right, bottom, object, precise, false});
}
}  // namespace

TXL_EVENT(obj_qblock_winged, Create_0) {
    L(1); self[v::backnforth] = false;
          self[v::sprout] = bi::int64(0);
          self.image_speed = kWingBeat;
          self[v::ready] = 0;
          self[v::dir] = -1;
          self.alarm[kStart] = kStartSteps;
    L(2); self[v::terrain] = 0;
          self[v::surf] = -1;
          self[v::draw] = true;
          self[v::blow] = false;
    L(3); self[v::retry] = true;
          self.alarm[kOneUpCheck] = kOneUpSteps;
}

// The flight starts once the block is within 16 pixels of the view, toward the player's side.
TXL_EVENT(obj_qblock_winged, Alarm_0) {
    L(1); if (scr::outside_view(kViewMargin).Truthy()) {
              self.alarm[kStart] = 1;
              return;
          }
    L(2); const bool left = !bi::instance_exists(obj::obj_playerparent).Truthy() ||
                            txl::Of(Value(obj::obj_playerparent)).x < self.x + 8;
    L(3); if (self[v::backnforth] == true) {
              self[v::ready] = 1;
              self[v::dir] = left ? -1 : 1;
          } else {
              self.hspeed = left ? -kTopSpeed : kTopSpeed;
          }
    L(4); self.vspeed = kBob;
}

// A 1-up found on an earlier visit: it flies again, but pays a coin.
TXL_EVENT(obj_qblock_winged, Alarm_3) {
    L(1); if (self[v::sprout] != kOneUpCode) return;
    L(2); if (OneUpTakenBefore(self)) self[v::sprout] = bi::int64(0);
}

TXL_EVENT(obj_qblock_winged, Step_0) {
    L(1); const Value below = Meets(self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 2,
                                    obj::obj_playerparent, true);
          const Value bumper = Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                     obj::obj_blockbumper, false);
          const Value carried = Meets(self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 2,
                                      obj::obj_holdparent, true);
    L(2); bool hit = false;
          if (bi::instance_exists(below).Truthy()) {
              const txl::Instance p = txl::Of(below);
              hit = p.vspeed <= 0 && p[v::state] == kCapeFlight && p.bbox_top > self.bbox_bottom + p.vspeed - 1;
          }
          if (!hit && bi::instance_exists(carried).Truthy()) hit = txl::Of(carried).vspeed <= 0;
          if (!hit) hit = bi::instance_exists(bumper).Truthy();
    L(3); if (hit) {
              const Value block = scr::instance_create({self.x, self.y, obj::obj_qblock});
              TXL_WITH(block) {
                  self.sprite_index = AssetNamed("spr_qblock");
                  self.image_speed = kWingBeat;
                  self.image_index = 0;
                  self[v::ready] = 1;
                  self.vspeed = kHitSpeed;
                  self.alarm[0] = kQblockBump;
                  self[v::sprout] = other[v::sprout];
                  bi::event_user(0);
              }
    L(4);     if (self[v::sprout] == kOneUpCode) RememberOneUpTaken(self);
    L(5);     bi::instance_destroy();
          }
    L(6); bi::event_user(kFlight);
    // The wings beat faster while it turns.
    L(7); const bool turning = (self.hspeed < 0 && self[v::dir] == 1) || (self.hspeed > 0 && self[v::dir] == -1);
          if (turning) self.image_speed = bi::min({self.image_speed + kBeatChange, kFastestBeat});
          else self.image_speed = bi::max({self.image_speed - kBeatChange, kWingBeat});
}

// The player standing on it rides along, kept off the walls; one it flies into is pushed aside.
TXL_EVENT(obj_qblock_winged, Step_2) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const txl::Instance p = txl::Of(Value(obj::obj_playerparent));
              if (Meets(self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4,
                        obj::obj_playerparent, false).Truthy() &&
                  p.bbox_bottom < self.yprevious + 5 && p[v::state] != kCapeFlight) {
                  L(2); const Value top = bi::ceil(self.bbox_top - 16);
                        TXL_WITH(Value(obj::obj_playerparent)) self.y = top;
                  L(3); MovePlayers(self, self.x - self.xprevious);
                  L(4); if (bi::collision_rectangle({p.bbox_right, p.bbox_top + 4, p.bbox_right + 1, p.bbox_bottom - 1,
                                                     obj::obj_solid, true, false}).Truthy())
                            MovePlayers(self, -1);
                        else if (bi::collision_rectangle({p.bbox_left - 1, p.bbox_top + 4, p.bbox_left, p.bbox_bottom - 1,
                                                          obj::obj_solid, true, false}).Truthy())
                            MovePlayers(self, 1);
              }
    L(5);     const double h = self.hspeed.Real();
              if ((h < 0 && Meets(self.bbox_left + h, self.bbox_top + 1, self.bbox_left, self.bbox_bottom,
                                  obj::obj_playerparent, true).Truthy()) ||
                  (h > 0 && Meets(self.bbox_right, self.bbox_top + 1, self.bbox_right + h, self.bbox_bottom,
                                  obj::obj_playerparent, true).Truthy()))
                  MovePlayers(self, h);
          }
}

// A content marker is taken while the block holds nothing.
TXL_COLLISION(obj_qblock_winged, obj_modparent) {
    L(1); if (self[v::sprout] != 0) return;
    L(2); self[v::sprout] = other[v::item_id];
          TXL_WITH(other) bi::instance_destroy();
}

// User event 0: the flight. Back and forth: held to 1 before the pull, which turns it 32 pixels
// beyond its start. Always: the bob about its start line.
TXL_EVENT(obj_qblock_winged, Other_10) {
    L(1); if (self[v::ready] == 1 && self[v::backnforth] == true) {
              if (self[v::dir] == 1) {
                  if (self.hspeed > kTopSpeed) self.hspeed = kTopSpeed;
                  if (self.x > self.xstart + kReach) self[v::dir] = -1;
              } else if (self[v::dir] == -1) {
                  if (self.hspeed < -kTopSpeed) self.hspeed = -kTopSpeed;
                  if (self.x < self.xstart - kReach) self[v::dir] = 1;
              }
              self.hspeed += bi::sign(self[v::dir]) * kPull;
          }
    L(2); if (self.y > self.ystart) self.vspeed -= kBobPull;
          else if (self.y < self.ystart) self.vspeed += kBobPull;
}
