// The mushroom walker. A walker standing on another rides it: glued 16 pixels above with its
// support's place and facing, swaying, without physics of its own. Only a tower's bottom walker
// moves, its wall test as tall as the tower; a walker whose support goes falls free (the ones
// above it as a block) and rides again on whatever walker it lands on.
#include "Stack_Shared.h"

using namespace walkers;

namespace {
constexpr int kWalkSprite = 536, kRideSprite = 534, kCorpseSprite = 526, kFlatSprite = 532;
constexpr int kSwayEvery = 5, kSwayPhases = 8;
constexpr int kHeightEvery = 2;
constexpr double kDrift = 0.5;
constexpr int kBurntGrey = 8421504;

bool SupportBelow(txl::Instance self) { return StackSupportBelow(self, obj::obj_mushlet); }
bool Riding(txl::Instance self) { return StackRiding(self); }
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
              self[v::mebelow] = StackSupportAt(self, obj::obj_mushlet);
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

// The column's height, for the wall test.
TXL_EVENT(obj_mushlet, Alarm_9) {
    L(1); self.alarm[9] = kHeightEvery;
    L(2); StackCountHeight(self, obj::obj_mushlet);
}

TXL_EVENT(obj_mushlet, Step_0) {
    L(1); if (Riding(self)) {
              const bool moving = self.hspeed != 0;
              L(2); if (!StackRide(self, kDrift) && moving) return;
    L(5); } else if (SupportBelow(self)) {
              StackJoin(self, obj::obj_mushlet);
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
    L(2); StackKeepActive(self);
}

// User event 2: turn at enemies, walking and carried.
TXL_EVENT(obj_mushlet, Other_12) {
    L(1); StackTurnFrom(self, obj::obj_enemyparent);
    L(3); StackTurnFrom(self, obj::obj_holdparent_enemy);
}

// User event 3: the wall ahead, as tall as the tower (14 pixels a walker, the lowest 4 left out for
// steps and slopes); turned, the walker is pushed out of what it overlaps.
TXL_EVENT(obj_mushlet, Other_13) { StackWallTurn(self); }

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
