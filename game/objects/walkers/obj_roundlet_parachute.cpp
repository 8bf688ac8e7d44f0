// The parachuting round walker: sinks slowly under its parachute, drifting toward the player; on the
// ground it stops, the folded parachute slides down behind it, and it becomes a plain round walker.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kLandingSprite = 9512;
constexpr int kFalling = 0, kFolding = 1, kWaiting = 2;
constexpr double kFoldedAt = 16, kSlide = 0.5;
constexpr int kWaitSteps = 30;
constexpr int kOneWayTolerance = 5;

bool SlopeIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_slopeparent, true, false}).Truthy();
}
bool SlopeOnLine(const Value& x1, const Value& y, const Value& x2) {
    return bi::collision_line({x1, y, x2, y, obj::obj_slopeparent, true, false}).Truthy();
}
Value PlatformIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_semisolid, false, false});
}
}  // namespace

TXL_EVENT(obj_roundlet_parachute, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = kFalling;
          self[v::para_y] = 0;
    L(3); self.image_speed = 0.3;
}

TXL_EVENT(obj_roundlet_parachute, Alarm_0) {
    L(1); scr::instance_create({self.x, self.y, obj::obj_roundlet});
    L(2); bi::instance_destroy();
}

// A slow random drift toward the player (left with none), unless it already moves.
TXL_EVENT(obj_roundlet_parachute, Alarm_10) {
    L(1); if (self.hspeed != 0) return;
    L(2); if (!PlayerRightOf(self)) {
              self.hspeed = bi::random_range({0, -0.5});
              self[v::xscale] = -1;
          } else {
              self.hspeed = bi::random_range({0, 0.5});
              self[v::xscale] = 1;
          }
}

// Down, it stands; the parachute folds from the step after landing, 0.5 a step to 16, and 30 steps
// later it walks. In the air the folding waits.
TXL_EVENT(obj_roundlet_parachute, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity != 0) return;
    L(3); self.hspeed = 0;
    L(4); if (self[v::ready] == kFalling) {
              self[v::ready] = kFolding;
          } else if (self[v::ready] == kFolding) {
              L(5); self[v::para_y] += kSlide;
                    if (self[v::para_y] > kFoldedAt) {
                        self[v::para_y] = kFoldedAt;
                        self[v::ready] = kWaiting;
                        self.alarm[0] = kWaitSteps;
                    }
          }
}

// User event 4: the actor's platform catch, slope following and ground test, with a parachute's
// slow fall in the air.
TXL_EVENT(obj_roundlet_parachute, Other_14) {
    L(1); self[v::slope] = scr::player_inslope();
    L(2); if (self.vspeed >= 0) {
              const Value platform = PlatformIn(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + self.vspeed);
              if (platform.Truthy() && self.bbox_bottom < txl::Of(platform).yprevious + kOneWayTolerance &&
                  !SlopeIn(self.x - 2, self.bbox_bottom, self.x + 2, self.bbox_bottom + 4))
                  self.y = txl::Of(platform).bbox_top - (txl::BuiltinGlobal(v::sprite_height) - bi::sprite_get_yoffset(self.sprite_index));
          }
    L(3); if (self.gravity == 0 && self.vspeed >= -1) {
              L(4); if (SlopeIn(self.x - 2, self.bbox_bottom + 4, self.x + 2, self.bbox_bottom + 8) &&
                        !SlopeOnLine(self.x - 2, self.bbox_bottom - 3, self.x + 2))
                        self.y += 4;
              L(5); if (SlopeIn(self.x - 2, self.bbox_bottom - 3, self.x + 2, self.bbox_bottom + self.vspeed - 2) &&
                        !SlopeOnLine(self.x - 2, self.bbox_bottom - 8, self.x + 2) && self.vspeed > -0.85) {
                        // Bounded by the climb a slope can ask of one step.
                        for (int n = 0; n < 64 && SlopeIn(self.x - 2, self.bbox_bottom - 4, self.x + 2,
                                                          self.bbox_bottom + self.vspeed - 2);
                             ++n)
                            self.y -= 1;
                    }
          }
    L(6); const bool ground =
              (PlatformIn(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1).Truthy() &&
               !bi::collision_line({self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4,
                                    obj::obj_semisolid, false, false}).Truthy()) ||
              SlopeIn(self.x - 2, self.bbox_bottom + 1, self.x + 2, self.bbox_bottom + 2);
    L(7); if (ground) {
              self.gravity = 0;
              if (self.vspeed > 0) self.vspeed = 0;
    L(8); } else if (!Value(self[v::swimming]).Truthy()) {
              self.gravity = 0.2;
              if (self.vspeed > 0.5) self.vspeed = 0.5;
    L(9); } else {
              self.gravity = 0.1;
              if (self.vspeed > 0.125) self.vspeed = 0.125;
          }
}

// Hanging: its own sprite. Landed: the folded parachute sliding down behind the standing walker.
TXL_EVENT(obj_roundlet_parachute, Draw_0) {
    L(1); const Value x = bi::round(self.x);
    L(2); if (self[v::ready] == kFalling) {
              bi::draw_sprite_ext({self.sprite_index, -1, x, self.y + 1, 1, 1, 0, kWhite, 1});
              return;
          }
    L(3); if (self[v::ready] < kWaiting) bi::draw_sprite_ext({kLandingSprite, 1, x, self.y + 1 + self[v::para_y], 1, 1, 0, kWhite, 1});
    L(4); bi::draw_sprite_ext({kLandingSprite, 0, x, self.y + 1, 1, 1, 0, kWhite, 1});
}
