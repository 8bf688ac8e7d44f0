// The mushroom walker. A walker standing on another rides it: glued 16 pixels above with its
// support's place and facing, swaying, without physics of its own. Only a tower's bottom walker
// moves, its wall test as tall as the tower; a walker whose support goes falls free (the ones
// above it as a block) and rides again on whatever walker it lands on.
#include <array>
#include <utility>

#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kWalkSprite = 536, kRideSprite = 534, kCorpseSprite = 526, kFlatSprite = 532;
constexpr int kRiderRise = 16, kFeetProbe = 8;
constexpr int kSwayEvery = 5, kSwayPhases = 8;
constexpr int kHeightEvery = 2, kHeightProbes = 99, kProbePerWalker = 14;
constexpr int kTurnPerWalker = 14, kPushPerWalker = 16, kFootRoom = 4;
constexpr double kDrift = 0.5;
constexpr int kBurntGrey = 8421504;
// A column of supports is walked at most this far: a cycle of supports (which no tower makes,
// but a saved or hand-set state may) would hold the step for ever.
constexpr int kMostSupports = 1024;

// The walker whose box holds the point 8 pixels under the feet, or noone.
bool SupportBelow(txl::Instance self) {
    return bi::position_meeting({self.x, self.bbox_bottom + kFeetProbe, obj::obj_mushlet}).Truthy();
}
Value SupportAt(txl::Instance self) {
    return bi::collision_point({self.x, self.bbox_bottom + kFeetProbe, obj::obj_mushlet, false, false});
}
bool Riding(txl::Instance self) { return self[v::mebelow] != kNoone; }

// Shifts the walker a pixel at a time while the strip finds a solid. A strip still blocked after a
// whole body's width is no wall at its side (a ceiling low over a tower, a walker walled in): the
// walker stays where it was rather than being carried along under it.
template <class Blocked>
void PushOut(txl::Instance self, int dx, Blocked blocked) {
    const Value start = self.x;
    const int most = (self.bbox_right - self.bbox_left).Int() + 1;
    for (int moved = 0; blocked(); ++moved) {
        if (moved == most) {
            self.x = start;
            return;
        }
        self.x += dx;
    }
}

// Turns away from an overlapping enemy of the family (the walker's box less 4 pixels at its top
// and bottom), whatever that enemy's enemyturn; equal centres send the greater id right.
void TurnFrom(txl::Instance self, int32_t family) {
    const Value found = bi::collision_rectangle({self.bbox_left, self.bbox_top + kFootRoom, self.bbox_right,
                                                 self.bbox_bottom - kFootRoom, family, false, true});
    if (!found.Truthy()) return;
    txl::Instance them = txl::Of(found);
    if (!(them[v::vulnerable] < kUnstoppable)) return;
    const Value mine = (self.bbox_left + self.bbox_right) * 0.5;
    const Value theirs = (them.bbox_left + them.bbox_right) * 0.5;
    if (mine > theirs || (mine == theirs && self.id > them.id)) self.hspeed = bi::abs(self.hspeed);
    else self.hspeed = -bi::abs(self.hspeed);
}
}  // namespace

TXL_EVENT(obj_mushlet, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::deathsprite] = kCorpseSprite;
          self[v::stompsprite] = kFlatSprite;
    L(3); self.image_speed = 0.15;
    L(4); if (SupportBelow(self)) {
              self[v::mebelow] = SupportAt(self);
              self.alarm[1] = kSwayEvery;
          } else {
              self[v::mebelow] = kNoone;
              self.alarm[10] = 2;
          }
    L(5); self[v::a] = 1;
          self.alarm[9] = kHeightEvery;
          self[v::offset] = 0;
          self[v::offsetnext] = 0;
          self[v::offsetxscale] = 1;
}

// The sway: directions alternate up the tower, each walker keeping its own phase.
TXL_EVENT(obj_mushlet, Alarm_1) {
    L(1); if (bi::instance_exists(self[v::mebelow]).Truthy())
              self[v::offsetxscale] = -Value(txl::Of(self[v::mebelow])[v::offsetxscale]);
    L(2); const Value s = self[v::offsetxscale];
          const Value phase = self[v::offsetnext];
          const Value offsets[kSwayPhases] = {s, s + 1, s, 0, -s, 1 - s, -s, 0};
          for (int n = 0; n < kSwayPhases; ++n)
              if (phase == n) {
                  self[v::offset] = offsets[n];
                  break;
              }
    L(3); self[v::offsetnext] += 1;
          if (self[v::offsetnext] == kSwayPhases) self[v::offsetnext] = 0;
    L(4); self.alarm[1] = kSwayEvery;
}

// The column's height: the probe climbs a walker for each one found and steps back for each miss,
// 99 times; the last value is the one the wall test uses. The probe's point depends on the height
// alone, so each height is asked once a run.
TXL_EVENT(obj_mushlet, Alarm_9) {
    L(1); self.alarm[9] = kHeightEvery;
    L(2); Value a = self[v::a];
          std::array<std::pair<double, bool>, kHeightProbes> asked;
          int heights = 0;
          auto found = [&](const Value& height) {
              for (int n = 0; n < heights; ++n)
                  if (asked[n].first == height.Real()) return asked[n].second;
              const bool hit = bi::instance_position({self.x, self.y - height * kProbePerWalker, obj::obj_mushlet}) != kNoone;
              asked[heights++] = {height.Real(), hit};
              return hit;
          };
          for (int pass = 0; pass < kHeightProbes; ++pass) {
              if (found(a)) {
                  a += 1;
              } else {
                  a -= 1;
                  if (a < 1) a = 1;
              }
          }
          self[v::a] = a;
}

TXL_EVENT(obj_mushlet, Step_0) {
    L(1); if (Riding(self)) {
              L(2); bi::instance_activate_object(self[v::mebelow]);
              L(3); if (bi::instance_exists(self[v::mebelow]).Truthy()) {
                        txl::Instance below = txl::Of(self[v::mebelow]);
                        self[v::xscale] = below[v::xscale];
                        self.x = below.x;
                        self.y = below.y - kRiderRise;
              L(4); } else {
                        self[v::mebelow] = kNoone;
                        if (self.hspeed != 0) return;
                        const bool right = bi::instance_exists(obj::obj_playerparent).Truthy() &&
                                           txl::Of(obj::obj_playerparent).x >= self.x;
                        self.hspeed = right ? kDrift : -kDrift;
                    }
    L(5); } else if (SupportBelow(self)) {
              self[v::mebelow] = SupportAt(self);
              self.vspeed = 0;
              self.gravity = 0;
              self.alarm[1] = kSwayEvery;
    L(6); } else {
              bi::event_inherited();
              self[v::offset] = 0;
          }
    L(7); if (self.sprite_index != self[v::stompsprite]) self.sprite_index = Riding(self) ? kRideSprite : kWalkSprite;
}

// A support the region deactivation switched off is brought back with the column below it, so a
// rider keeps it when the tower's foot leaves the active region; a destroyed one ends the walk.
TXL_EVENT(obj_mushlet, Step_1) {
    L(1); bi::event_inherited();
    L(2); if (bi::instance_exists(self[v::mebelow]).Truthy()) return;
          Value n = self[v::mebelow];
          for (int hops = 0; n != kNoone && hops < kMostSupports; ++hops) {
              bi::instance_activate_object(n);
              n = bi::instance_exists(n).Truthy() ? Value(txl::Of(n)[v::mebelow]) : Value(kNoone);
          }
}

// User event 2: turn at enemies, walking and carried.
TXL_EVENT(obj_mushlet, Other_12) {
    L(1); TurnFrom(self, obj::obj_enemyparent);
    L(3); TurnFrom(self, obj::obj_holdparent_enemy);
}

// User event 3: the wall ahead, as tall as the tower (14 pixels a walker, the lowest 4 left out for
// steps and slopes); turned, the walker is pushed out of what it overlaps.
TXL_EVENT(obj_mushlet, Other_13) {
    L(1); if (Riding(self)) return;
    L(2); const Value a = self[v::a];
          const Value reach = self.bbox_bottom - a * kTurnPerWalker;
          bool wall = false;
          if (self.hspeed < 0)
              wall = bi::collision_rectangle({self.bbox_left - 1, reach, self.bbox_left, self.bbox_bottom - kFootRoom,
                                              obj::obj_solid, true, false}).Truthy();
          else if (self.hspeed > 0)
              wall = bi::collision_rectangle({self.bbox_right, reach, self.bbox_right + 1, self.bbox_bottom - kFootRoom,
                                              obj::obj_solid, true, false}).Truthy();
    L(3); if (!wall) return;
          self.hspeed = -Value(self.hspeed);
          PushOut(self, 1, [&] {
              return bi::collision_rectangle({self.bbox_left, self.bbox_bottom - a * kPushPerWalker, self.bbox_left,
                                              self.bbox_bottom - kFootRoom, obj::obj_solid, true, false}).Truthy();
          });
          PushOut(self, -1, [&] {
              return bi::collision_rectangle({self.bbox_left, self.bbox_top - a * kPushPerWalker, self.bbox_right,
                                              self.bbox_bottom - kFootRoom, obj::obj_solid, true, false}).Truthy();
          });
}

// User event 15: killed, the grey corpse thrown off by what hit it; the spin throws it highest, the
// block object itself straight up.
TXL_EVENT(obj_mushlet, Other_25) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y,
                                                  obj::obj_enemy_dead});
    txl::Instance dead = txl::Of(self[v::imdead]);
    L(2); dead.sprite_index = kCorpseSprite;
          dead.image_index = self.image_index;
          dead.image_xscale = self[v::xscale];
          dead.image_blend = kBurntGrey;
          dead.alarm[1] = 2;
    const bool water = InWater(self);
    const Value mine = CentreX(self), theirs = CentreX(other);
    L(3); if (other.object_index == obj::obj_spinner) {
              L(4); dead.vspeed = water ? -3 : -5;
              L(5); if (theirs < mine) dead.hspeed = 0.5;
                    else if (theirs > mine) dead.hspeed = -0.5;
          } else {
              L(6); if (other.object_index != obj::obj_blockparent) {
                        if (other.hspeed != 0) dead.hspeed = other.hspeed > 0 ? 1 : -1;
                        else if (theirs < mine) dead.hspeed = 1;
                        else if (theirs > mine) dead.hspeed = -1;
                    }
              L(7); dead.vspeed = water ? -1.5 : -3;
          }
    L(8); bi::instance_destroy();
}

// Drawn at the rounded place shifted by the sway, not a pixel low as most enemies are.
TXL_EVENT(obj_mushlet, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x) + self[v::offset], bi::round(self.y),
                               self[v::xscale], 1, 0, kWhite, 1});
}
