// The enemy parent: the protocol's defaults, spawn facing, delayed removal, the G-switch coin,
// facing from the motion, and the stomp and turning user events.
#include "Actor_Constants.h"
#include "Actor_Effects.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

TXL_EVENT(obj_enemyparent, Create_0) {
    L(1); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
    L(2); self[v::xscale] = -1;
    L(3); self[v::enemyturn] = true;
    L(4); self[v::deathsprite] = kDeathSprite;
          self[v::stompsprite] = kStompSprite;
    L(5); bi::event_inherited();
}

// Spawn facing: towards the first player, unless the enemy already moves.
TXL_EVENT(obj_enemyparent, Alarm_10) {
    L(1); if (self.hspeed != 0) return;
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
              self.hspeed = -0.5;
          else
              self.hspeed = 0.5;
}

TXL_EVENT(obj_enemyparent, Alarm_0) { L(1); bi::instance_destroy(); }

// While the G-switch is on the enemy becomes a silver coin hopping away from the player. A room
// without a level controller has no switch on.
TXL_EVENT(obj_enemyparent, Step_1) {
    L(1); if (!bi::instance_exists(obj::obj_levelcontrol).Truthy()) return;
          if (txl::Of(obj::obj_levelcontrol)[v::gswitchon] != 1) return;
    L(2); Value coin = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                             bi::round(self.bbox_top + self.bbox_bottom) / 2 - 8, obj::obj_coin_silver});
    L(3); TXL_WITH(coin) {
              L(4); self.vspeed = -4;
              L(5); self.y -= 1;
              L(6); if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
                        txl::Of(obj::obj_playerparent).x >= self.x)
                        self.hspeed = -0.5;
                    else
                        self.hspeed = 0.5;
          }
    L(7); bi::instance_destroy();
}

TXL_EVENT(obj_enemyparent, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kTurnAtEnemies);
    L(3); if (self.hspeed != 0) self[v::xscale] = bi::sign(self.hspeed);
}

// User event 1: stomped. Flattened and still, left alone by most attacks, removed 20 steps later.
TXL_EVENT(obj_enemyparent, Other_11) {
    L(1); self.sprite_index = self[v::stompsprite];
          self.image_speed = 0;
          self.image_index = 0;
    L(2); self[v::vulnerable] = kStomped;
          self[v::stomp] = -1;
          self[v::edible] = 3;
    L(3); self.hspeed = 0;
    L(4); self.alarm[0] = 20;
}

namespace {
// In water by its own flag where it has one, else by the water area over its box.
bool InWater(txl::Instance self) {
    if (bi::variable_instance_exists({self.id, "swimming"}).Truthy()) return self[v::swimming] != 0;
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_swim,
                                    false, false}).Truthy();
}

// Killed (user event 0) and burnt (user event 15): a corpse knocked away from the attacker, then
// the enemy goes. Only the spinner and the block objects themselves throw it high.
void Killed(txl::Instance self, txl::Instance other, bool burnt) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y,
                                                  obj::obj_enemy_dead});
    txl::Instance dead = txl::Of(self[v::imdead]);
    L(2); dead.sprite_index = self[v::deathsprite];
          dead.image_index = self.image_index;
          dead.image_xscale = self[v::xscale];
    if (burnt) {
        dead.image_blend = kBurntGrey;
        dead.alarm[1] = 2;
    }
    const bool water = InWater(self);
    L(3); if (other.object_index == obj::obj_spinner || other.object_index == obj::obj_blockparent) {
              L(4); dead.vspeed = water ? -3 : -5;
              L(5); if (CentreX(other) < CentreX(self)) dead.hspeed = 0.5;
                    else if (CentreX(other) > CentreX(self)) dead.hspeed = -0.5;
          } else {
              L(6); if (other.hspeed == 0) {
                        if (CentreX(other) < CentreX(self)) dead.hspeed = 1;
                        else if (CentreX(other) > CentreX(self)) dead.hspeed = -1;
                    } else if (other.object_index == obj::obj_playerparent) {
                        if (other[v::sliding] == 1) dead.hspeed = txl::Of(obj::obj_playerparent).hspeed;
                    } else {
                        dead.hspeed = other.hspeed > 0 ? 1 : -1;
                    }
              L(7); dead.vspeed = water ? -1.5 : -3;
          }
    L(8); bi::instance_destroy();
}

// Walks away from an overlapping enemy of the family, keeping its pace; equal centres send the
// greater id right. Stomped enemies and those at 99 or more turn nobody.
void TurnAwayFrom(txl::Instance self, int32_t family) {
    Value found = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom - 4, family,
                                           false, true});
    if (!found.Truthy()) return;
    txl::Instance them = txl::Of(found);
    if (!(them[v::vulnerable] < kUnstoppable && self[v::enemyturn] == true)) return;
    Value mine = (self.bbox_left + self.bbox_right) / 2;
    Value theirs = (them.bbox_left + them.bbox_right) / 2;
    if (mine > theirs || (mine == theirs && self.id > them.id)) self.hspeed = bi::abs(self.hspeed);
    else self.hspeed = -bi::abs(self.hspeed);
}

// True when the leading foot's column, from one row inside the feet to 12 below them, finds ground.
bool GroundAhead(txl::Instance self, const Value& column) {
    return bi::collision_rectangle({column, self.bbox_bottom - 1, column, self.bbox_bottom + 12, obj::obj_semisolid,
                                    false, false}).Truthy() ||
           bi::collision_rectangle({column, self.bbox_bottom - 1, column, self.bbox_bottom + 12, obj::obj_slopeparent,
                                    false, false}).Truthy();
}
}  // namespace

// User event 2: turn at other enemies, walking and carried.
TXL_EVENT(obj_enemyparent, Other_12) {
    L(1); TurnAwayFrom(self, obj::obj_enemyparent);
    L(3); TurnAwayFrom(self, obj::obj_holdparent_enemy);
}

// User event 6: turn at ledges, only on the ground; the step's horizontal move is undone.
TXL_EVENT(obj_enemyparent, Other_16) {
    L(1); if (self.gravity != 0) return;
    L(2); if (self.hspeed < 0) {
              if (!GroundAhead(self, self.bbox_left + 3)) {
                  self.hspeed = -Value(self.hspeed);
                  self.x = self.xprevious;
              }
          } else if (self.hspeed > 0) {
              L(3); if (!GroundAhead(self, self.bbox_right - 3)) {
                        self.hspeed = -Value(self.hspeed);
                        self.x = self.xprevious;
                    }
          }
}

TXL_EVENT(obj_enemyparent, Other_10) { Killed(self, other, false); }
TXL_EVENT(obj_enemyparent, Other_25) { Killed(self, other, true); }
// User event 7: defeated by a hit; children leave something else.
TXL_EVENT(obj_enemyparent, Other_17) { L(1); bi::event_user(0); }
