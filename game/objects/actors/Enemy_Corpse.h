// What an enemy leaves when it is killed, the tumbling corpse, and its turn at other enemies:
// the enemy parent's own, and those of the children that keep the rule but change a detail.
#pragma once

#include "Actor_Constants.h"
#include "Actor_Effects.h"
#include "Names.h"
#include "Facade.h"

namespace actors {
// In water by its own flag where it has one, else by the water area over its box.
inline bool InWater(txl::Instance self) {
    if (bi::variable_instance_exists({self.id, "swimming"}).Truthy()) return self[v::swimming] != 0;
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_swim,
                                    false, false}).Truthy();
}

// Killed (user event 0) and burnt (user event 15): a corpse of the sprite given, knocked away from
// the attacker at `push` pixels a step; the caller then destroys the enemy. Only the spinner and
// the block objects themselves throw it high, at half the push.
inline Value TumblingCorpse(txl::Instance self, txl::Instance other, bool burnt, const Value& sprite,
                            double push = 1) {
    L(1); const Value corpse = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y,
                                                     obj::obj_enemy_dead});
    txl::Instance dead = txl::Of(corpse);
    L(2); dead.sprite_index = sprite;
          dead.image_index = self.image_index;
          dead.image_xscale = self[v::xscale];
    if (burnt) {
        dead.image_blend = kBurntGrey;
        dead.alarm[1] = 2;
    }
    const bool water = InWater(self);
    L(3); if (other.object_index == obj::obj_spinner || other.object_index == obj::obj_blockparent) {
              L(4); dead.vspeed = water ? -3 : -5;
              L(5); if (CentreX(other) < CentreX(self)) dead.hspeed = 0.5 * push;
                    else if (CentreX(other) > CentreX(self)) dead.hspeed = -0.5 * push;
          } else {
              L(6); if (other.hspeed == 0) {
                        if (CentreX(other) < CentreX(self)) dead.hspeed = push;
                        else if (CentreX(other) > CentreX(self)) dead.hspeed = -push;
                    } else if (other.object_index == obj::obj_playerparent) {
                        if (other[v::sliding] == 1) dead.hspeed = txl::Of(obj::obj_playerparent).hspeed;
                    } else {
                        dead.hspeed = other.hspeed > 0 ? push : -push;
                    }
              L(7); dead.vspeed = water ? -1.5 : -3;
          }
    return corpse;
}

// Walks away from an overlapping enemy of the family, keeping its pace; equal centres send the
// greater id right. Stomped enemies and those at 99 or more turn nobody. True when it turned.
inline bool TurnAwayFrom(txl::Instance self, int32_t family) {
    Value found = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom - 4, family,
                                           false, true});
    if (!found.Truthy()) return false;
    txl::Instance them = txl::Of(found);
    if (!(them[v::vulnerable] < kUnstoppable && self[v::enemyturn] == true)) return false;
    Value mine = (self.bbox_left + self.bbox_right) / 2;
    Value theirs = (them.bbox_left + them.bbox_right) / 2;
    if (mine > theirs || (mine == theirs && self.id > them.id)) self.hspeed = bi::abs(self.hspeed);
    else self.hspeed = -bi::abs(self.hspeed);
    return true;
}

// An enemy of several pieces killed (its user event 0): a corpse jumps off where it stood, and the
// multi-segment death lets that many pieces fall after it one by one; the enemy goes.
struct PiecesDeath {
    Value corpseSprite, pieceSprite, xscale;
    int pieces;
};
inline void FallInPieces(txl::Instance self, const PiecesDeath& d) {
    L(1); self[v::imdead] = scr::instance_create({self.x, self.y, obj::obj_enemy_dead});
          TXL_WITH(self[v::imdead]) {
              self.sprite_index = d.corpseSprite;
              self.image_xscale = other[v::xscale];
              self.hspeed = 0.5;
              self.alarm[0] = 4;
              self.vspeed = -6;
          }
    L(2); self[v::multidead] = scr::instance_create({self.x, self.y, obj::obj_enemy_multidead});
          TXL_WITH(self[v::multidead]) {
              self[v::count] = d.pieces;
              self[v::xscale] = d.xscale;
              self.sprite_index = d.pieceSprite;
          }
    L(3); bi::instance_destroy();
}
}  // namespace actors
