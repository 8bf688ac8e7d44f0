// The parent of enemies in a form the player can carry: the enemy protocol on top of the
// carried-object parent, the enemy parent's hits handed over, and its own killed event.
#include "Actor_Effects.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

namespace {
constexpr int kCarriedDeathSprite = 628;
constexpr int kCollisionEvent = 4;

// Runs the enemy parent's collision with the object on this instance, with the same other.
void AsEnemy(int32_t object) { bi::event_perform_object({obj::obj_enemyparent, kCollisionEvent, object}); }
}  // namespace

TXL_EVENT(obj_holdparent_enemy, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::edible] = 0;
          self[v::xscale] = -1;
          self[v::enemyturn] = true;
          self[v::hitcombo] = 0;
          self[v::deathsprite] = kCarriedDeathSprite;
}

TXL_COLLISION(obj_holdparent_enemy, obj_blockparent) { L(1); AsEnemy(obj::obj_blockparent); }

TXL_COLLISION(obj_holdparent_enemy, obj_brick_throw_th) { L(1); AsEnemy(obj::obj_brick_throw_th); }

TXL_COLLISION(obj_holdparent_enemy, obj_holdparent_enemy) { L(1); AsEnemy(obj::obj_holdparent_enemy); }

TXL_COLLISION(obj_holdparent_enemy, obj_killparent) { L(1); AsEnemy(obj::obj_killparent); }

// Collisions with obj_shell_kicked (687), obj_brick_throw_th (117), obj_holdparent_enemy (338)
// and obj_shell_kamikaze (1236).
TXL_COLLISION(obj_holdparent_enemy, obj_shell_kicked) { L(1); AsEnemy(obj::obj_shell_kicked); }

TXL_COLLISION(obj_holdparent_enemy, obj_spinner) {
    L(1); if (self.vspeed >= 0) AsEnemy(obj::obj_spinner);
}

TXL_COLLISION(obj_holdparent_enemy, obj_shell_kamikaze) { L(1); AsEnemy(obj::obj_shell_kamikaze); }

TXL_COLLISION(obj_holdparent_enemy, obj_projectileparent) { L(1); AsEnemy(obj::obj_projectileparent); }

// Collisions with obj_stomp (1531), obj_blockparent (71), obj_projectileparent (1484) and
// obj_killparent (363); the spin (744) only while the enemy is not moving up.
TXL_COLLISION(obj_holdparent_enemy, obj_stomp) { L(1); AsEnemy(obj::obj_stomp); }

// User event 0: killed in carried form. The corpse leaves the box's centre at -3 whatever the
// water; only a spin standing still throws it higher.
TXL_EVENT(obj_holdparent_enemy, Other_10) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                                  bi::round(self.bbox_top + self.bbox_bottom) / 2, obj::obj_enemy_dead});
    txl::Instance dead = txl::Of(self[v::imdead]);
    L(2); dead.sprite_index = self[v::deathsprite];
          dead.image_xscale = self[v::xscale];
          dead.vspeed = -3;
    L(3); if (other.hspeed == 0) {
              const double away = other.object_index == obj::obj_spinner ? 0.5 : 1;
              if (other.object_index == obj::obj_spinner) dead.vspeed = -5;
              if (CentreX(other) < CentreX(self)) dead.hspeed = away;
              else if (CentreX(other) > CentreX(self)) dead.hspeed = -away;
    L(4); } else if (other.object_index == obj::obj_playerparent) {
              if (other[v::sliding] == 1) dead.hspeed = txl::Of(obj::obj_playerparent).hspeed;
          } else {
              dead.hspeed = other.hspeed > 0 ? 1 : -1;
          }
    L(5); bi::instance_destroy();
}

// User event 7: defeated by a hit.
TXL_EVENT(obj_holdparent_enemy, Other_17) { L(1); bi::event_user(0); }
