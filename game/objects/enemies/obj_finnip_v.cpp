// The vertical fish: in water it patrols 32 pixels above and below its home height, turning at a
// floor and at the surface, facing the player; on land it flops as the horizontal fish does. It
// takes only the physics parent's Step, with its own vertical move.
#include "Fish_Shared.h"

using namespace fish;

namespace {
constexpr int kStepEvent = 3, kNormalStep = 0;
constexpr double kSlopeHalf = 2, kFallGravity = 0.2;

// Slopes are felt by a strip 4 pixels wide about the origin's x, whereas platforms and ceilings
// are tested across the whole box.
bool SlopeAt(txl::Instance self, const Value& y1, const Value& y2) {
    return Meets(self.x - kSlopeHalf, y1, self.x + kSlopeHalf, y2, obj::obj_slopeparent, true).Truthy();
}
bool TopRowMeets(txl::Instance self, const Value& row, int32_t object) {
    return Meets(self.bbox_left, row, self.bbox_right, row, object, true).Truthy();
}
bool FloorBelow(txl::Instance self) {
    return Meets(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1, obj::obj_semisolid).Truthy() ||
           Meets(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1, obj::obj_slopeparent, true)
               .Truthy();
}
}  // namespace

TXL_EVENT(obj_finnip_v, Create_0) {
    L(1); bi::event_inherited();
    L(2); SwimmerFlags(self);
          self[v::yy] = self.y;
    L(3); if (walkers::TopInWater(self)) self.alarm[10] = 2;
}

// Not the inherited start-up: the home, then toward the player's height (up with no player).
TXL_EVENT(obj_finnip_v, Alarm_10) {
    // The home is taken once, here or in Step, whichever comes first. The speed below lies outside
    // this test, so the fish heads for the player's height even when Step has already started the
    // patrol.
    L(1); if (self[v::prevswim] == 0) {
              self[v::prevswim] = 1;
              self[v::yy] = self.y;
          }
    L(2); self.vspeed = (bi::instance_exists(obj::obj_playerparent).Truthy() &&
                         txl::Of(obj::obj_playerparent).y >= self.y) ? kSwimSpeed : -kSwimSpeed;
}

TXL_EVENT(obj_finnip_v, Step_0) {
    L(1); bi::event_perform_object({obj::obj_physicsparent, kStepEvent, kNormalStep});
    L(2); if (self[v::swimming] == 1) {
              L(3); if (self[v::prevswim] == 0) {
                        // Coming into water without a home, the fish takes its direction from its
                        // facing: right means down, left means up. The sideways speed is cleared
                        // because this patrol is purely vertical.
                        self.vspeed = bi::sign(self[v::xscale]) * kSwimSpeed;
                        self.hspeed = 0;
                        self[v::prevswim] = 1;
                        self[v::yy] = self.y;
                    }
              L(4); self.sprite_index = kSwimSprite;
                    self.image_speed = kSwimAnimation;
                    // Cleared on every step in water, since the vertical move below sets gravity
                    // only on land.
                    self.gravity = 0;
              L(5); if (self.vspeed > 0) {
                        // Only the limit ahead is tested, so a fish just past it does not turn
                        // twice. With home at 200 and half a pixel a step, it turns up at 232.5,
                        // and at 232 it looks only at the upper limit and the surface.
                        if (self.y > self[v::yy] + kPatrol || FloorBelow(self)) self.vspeed = -self.vspeed;
                    } else if (self.vspeed < 0) {
                        // Going up, it also turns once no water meets the top edge of its box.
                        if (self.y < self[v::yy] - kPatrol ||
                            !bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top,
                                                 obj::obj_swim, false, false}).Truthy())
                            self.vspeed = -self.vspeed;
                    }
              L(6); self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
          } else if (self[v::swimming] == 0) {
              L(7); FlopOnLand(self);
          }
}

// The vertical move in place of the physics parent's: in water it leaves gravity and the fall
// speed alone.
TXL_EVENT(obj_finnip_v, Other_14) {
    L(1); self[v::slope] = scr::player_inslope({});
    L(2); if (self.vspeed >= 0) {
              const Value p = Meets(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + self.vspeed,
                                    obj::obj_semisolid);
              // The platform's own previous height decides whether the fish came from above: with
              // yprevious 100, a box bottom at 104 lands and one at 105 does not. A slope within 4
              // pixels below takes precedence over the platform.
              if (p.Truthy() && self.bbox_bottom < txl::Of(p).yprevious + 5 &&
                  !SlopeAt(self, self.bbox_bottom, self.bbox_bottom + 4))
                  self.y = txl::Of(p).bbox_top -
                           (txl::BuiltinGlobal(v::sprite_height) - bi::sprite_get_yoffset({self.sprite_index}));
          }
    // Keeps a grounded fish on a slope by dropping it 4 pixels and then lifting it clear. With its
    // bottom at 100 and the slope starting at 102, it drops to 104 and rises to 101, so the test
    // one pixel below, further down, still finds the slope and gravity stays off.
    L(3); if (self.gravity == 0 && self.vspeed >= 0) {
              if (SlopeAt(self, self.bbox_bottom, self.bbox_bottom + 4) &&
                  !SlopeAt(self, self.bbox_bottom - 4, self.bbox_bottom - 4))
                  self.y = self.y + 4;
              if (SlopeAt(self, self.bbox_bottom - 4, self.bbox_bottom) &&
                  !SlopeAt(self, self.bbox_bottom - 8, self.bbox_bottom - 8))
                  while (Meets(self.x - kSlopeHalf, self.bbox_bottom - 4, self.x + kSlopeHalf, self.bbox_bottom,
                               obj::obj_slopeparent).Truthy())
                      self.y = self.y - 1;
          }
    L(4); if (self[v::swimming] == 0) {
              // A platform that also reaches 4 pixels above the box bottom does not count as
              // standing ground, so a fish overlapping one that deeply keeps falling.
              const bool onPlatform =
                  Meets(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1, obj::obj_semisolid)
                      .Truthy() &&
                  !Meets(self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4, obj::obj_semisolid)
                       .Truthy();
              if (onPlatform || SlopeAt(self, self.bbox_bottom + 1, self.bbox_bottom + 1)) {
                  self.gravity = 0;
                  if (self.vspeed > 0) self.vspeed = 0;
              } else {
                  self.gravity = kFallGravity;
                  if (self.vspeed > kFallLimit) self.vspeed = kFallLimit;
              }
          }
    L(5); if (self.vspeed < 0 && TopRowMeets(self, self.bbox_top, obj::obj_solid) &&
              !TopRowMeets(self, self.bbox_top, obj::obj_slopeparent_ceiling)) {
              // Moves the fish down until the row under its top edge is free, leaving the top edge
              // on the solid's last row: with that row at 50 and the top at 48, it moves 2 pixels
              // and stops.
              while (true) {
                  if (!TopRowMeets(self, self.bbox_top + 1, obj::obj_solid) &&
                      !TopRowMeets(self, self.bbox_top + 1, obj::obj_slopeparent_ceiling)) {
                      self.vspeed = 0;
                      break;
                  }
                  self.y = self.y + 1;
              }
          }
    // Ceiling slopes push the fish down whichever way it moves vertically, but only upward speed
    // is cancelled; a fall keeps its speed.
    L(6); if (self.vspeed != 0)
              while (TopRowMeets(self, self.bbox_top + 1, obj::obj_slopeparent_ceiling)) {
                  self.y = self.y + 1;
                  if (self.vspeed < 0) self.vspeed = 0;
              }
}
