// Character 4's reverse fireball: off the other way from the player's facing at 3 pixels a step, at
// the height it was made, following the slopes it meets and never falling; a wall (or the steepest
// slope rising its way) bursts it.
#include "Player_Projectiles.h"

using namespace player;

namespace {
constexpr double kSpeed = 3;
// The band a slope probe spans about the origin; platforms take a fireball this far under their top.
constexpr int kSlopeHalf = 2, kOneWayTolerance = 5;
// Settling loops stop after this many pixels, whatever they meet.
constexpr int kMostSettle = 64;
constexpr int kWallTest = 3, kGroundTest = 4;

bool Hits(const Value& l, const Value& t, const Value& r, const Value& b, int object, bool precise = true) {
    return bi::collision_rectangle({l, t, r, b, object, precise, false}).Truthy();
}
bool SlopeBand(txl::Instance self, const Value& top, const Value& bottom) {
    return Hits(self.x - kSlopeHalf, top, self.x + kSlopeHalf, bottom, obj::obj_slopeparent);
}
}  // namespace

TXL_EVENT(obj_fireball_pavik_rev, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::swimming] = bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim,
                                                   false, false}) != kNoone;
    L(3); self.hspeed = -(bi::sign(PlayerFacing()) * kSpeed);
    L(4); self.alarm[0] = 2;
    L(5); self.gravity = 0;
}

TXL_EVENT(obj_fireball_pavik_rev, Alarm_0) { PavikFireballPace(self); }

TXL_EVENT(obj_fireball_pavik_rev, Step_0) {
    L(1); bi::event_user(kWallTest);
    L(2); bi::event_user(kGroundTest);
    L(3); PavikFireballStepEnd(self);
}

TXL_EVENT(obj_fireball_pavik_rev, Other_10) { Burst(self); }

// The wall ahead, as the actors find theirs: out of it again, then the burst. On a slope the test
// stops 8 pixels above the bottom, so an ordinary slope's rise is no wall.
TXL_EVENT(obj_fireball_pavik_rev, Other_13) {
    L(1); if (self.hspeed == 0) return;
          const bool right = self.hspeed > 0;
          const Value front = right ? Value(self.bbox_right) : Value(self.bbox_left);
          const Value l = right ? front : front - 1, r = right ? front + 1 : front;
          const Value bottom = self.bbox_bottom - 4 - self[v::slope] * 4;
    L(2); if (!Hits(l, self.bbox_top + 5, r, bottom, obj::obj_solid) &&
              !Hits(l, self.bbox_top + 5, r, bottom, right ? obj::obj_slope_steeper_r : obj::obj_slope_steeper_l))
              return;
    L(3); for (int n = 0; n < kMostSettle; ++n) {
              const Value edge = right ? Value(self.bbox_right) : Value(self.bbox_left);
              if (!Hits(edge, self.bbox_top + 5, edge, self.bbox_bottom - 1, obj::obj_solid)) break;
              if (bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false}).Truthy()) break;
              self.x += right ? -1 : 1;
          }
    L(4); bi::event_user(kBurstEvent);
}

// The ground, as the actors follow theirs: onto a platform it barely sank into, 4 down where a
// slope falls away, out of a rising one; standing changes nothing, and the air's gravity is
// cleared again at the Step's end.
TXL_EVENT(obj_fireball_pavik_rev, Other_14) {
    L(1); self[v::slope] = scr::player_inslope();
    L(2); if (self.vspeed >= 0) {
              const Value platform = bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 1, self.bbox_right,
                                                              self.bbox_bottom + self.vspeed, obj::obj_semisolid, false, false});
              if (platform.Truthy() && self.bbox_bottom < txl::Of(platform).yprevious + kOneWayTolerance) {
                  const Value foot = txl::BuiltinGlobal(v::sprite_height) - bi::sprite_get_yoffset(self.sprite_index);
                  self.y = txl::Of(platform).bbox_top - foot;
              }
          }
    L(3); if (SlopeBand(self, self.bbox_bottom, self.bbox_bottom + 4) && !SlopeBand(self, self.bbox_bottom - 4, self.bbox_bottom - 4) &&
              self.vspeed == 0)
              self.y += 4;
    L(4); if (SlopeBand(self, self.bbox_bottom - 4, self.bbox_bottom) && !SlopeBand(self, self.bbox_bottom - 8, self.bbox_bottom - 8))
              for (int n = 0; n < kMostSettle && SlopeBand(self, self.bbox_bottom - 4, self.bbox_bottom); ++n) self.y -= 1;
    L(5); const bool onPlatform = Hits(self.bbox_left, self.bbox_bottom - 1, self.bbox_right, self.bbox_bottom + 1, obj::obj_semisolid, false) &&
                                  !Hits(self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4, obj::obj_semisolid, false);
          const bool standing = onPlatform || SlopeBand(self, self.bbox_bottom + 1, self.bbox_bottom + 1);
          if (!standing) {
              const bool swimming = Value(self[v::swimming]).Truthy();
              self.gravity = swimming ? 0.05 : 0.2;
              const double cap = swimming ? 1 : 4;
              if (self.vspeed > cap) self.vspeed = cap;
          }
    // A ceiling stops a rise only when something else gave the fireball one since its last Step.
    L(6); if (self.vspeed < 0 && Hits(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_solid)) {
              for (int n = 0; n < kMostSettle && Hits(self.bbox_left, self.bbox_top + 1, self.bbox_right, self.bbox_top + 1, obj::obj_solid) &&
                              !bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy();
                   ++n)
                  self.y += 1;
              self.vspeed = 0;
          }
    L(7); if (self.vspeed != 0)
              for (int n = 0; n < kMostSettle && Hits(self.bbox_left, self.bbox_top + 1, self.bbox_right, self.bbox_top + 1,
                                                      obj::obj_slopeparent_ceiling);
                   ++n) {
                  self.y += 1;
                  if (self.vspeed < 0) self.vspeed = 0;
              }
}
