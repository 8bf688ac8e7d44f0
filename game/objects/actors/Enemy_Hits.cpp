// The enemy parent's collisions with the player's attacks other than the body (the shockwave,
// the spin, bumped blocks, projectiles and fireballs) and with kill objects: a test of the
// protocol, then a defeat through the enemy's user events, with sound, spark and pop-up.
#include "Actor_Constants.h"
#include "Enemy_Rewards.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

namespace {
constexpr int kDefeatedByHit = 7, kBurnt = 15;
constexpr int kSpinLifeSound = 7;

// The player's chain, which the shockwave's and the spin's pop-ups pay by; none without a player.
Value PlayerCombo() {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return 0;
    return txl::Of(obj::obj_playerparent)[v::hitcombo];
}

// Projectiles and fireballs: defeat what is 0 or 2, or anything for a full-strength shot; then the
// shot's own hit reaction for anything below 100, a second time after a defeat.
void ShotHit(txl::Instance self, txl::Instance shot, int defeat) {
    const Value vulnerable = self[v::vulnerable];
    L(1); if (vulnerable == 0 || vulnerable == 2 || shot[v::strength] == 1) {
              L(2); Play(kHitSound);
              L(3); G[v::enemykills] += 1;
              L(4); bi::event_user(defeat);
              L(5); TXL_WITH(shot.id) bi::event_user(0);
          }
    L(6); if (vulnerable < 100) TXL_WITH(shot.id) bi::event_user(0);
}
}  // namespace

// Collision with obj_stomp (1531): the shockwave defeats enemies on the ground.
TXL_COLLISION(obj_enemyparent, obj_stomp) {
    L(1); if (!(self.gravity == 0 && self[v::vulnerable] < kUnstoppable)) return;
    L(2); bi::event_user(kDefeatedByHit);
    L(3); AtCentre(self, obj::obj_spinthump);
    L(4); Play(kHitSound);
          if (other[v::hitcombo] <= 6) {
              ScorePopUp(self, PlayerCombo() + 2);
          } else {
              const bool crawlix = self.object_index == obj::obj_crawlix || self.object_index == obj::obj_crawlix_body;
              L(5); ScorePopUp(self, other[v::hitcombo] > 7 && crawlix ? kTwoLives : kExtraLife);
          }
}

// Collision with obj_spinner (744): only enemies below 2 are spun away; this replaces the
// physics parent's bounce.
TXL_COLLISION(obj_enemyparent, obj_spinner) {
    L(1); if (!(self[v::vulnerable] < 2)) return;
    L(2); G[v::enemykills] += 1;
    L(3); bi::event_user(kDefeatedByHit);
    L(4); AtCentre(self, obj::obj_spinthump);
    L(5); if (other[v::hitcombo] <= 7) {
              Play(kHitSound);
              ScorePopUp(self, PlayerCombo() + 1);
          } else {
              L(6); Play(kSpinLifeSound);
              ScorePopUp(self, kExtraLife);
          }
}

// Collision with obj_blockparent (71): a block rising under a standing enemy in view defeats it;
// enemies blocks cannot defeat, or out of view, get the physics parent's pop-up.
TXL_COLLISION(obj_enemyparent, obj_blockparent) {
    L(1); if (self[v::vulnerable] >= kUnstoppable ||
              scr::outside_view({bi::sprite_get_width(self.sprite_index)}).Truthy()) {
              bi::event_inherited();
              return;
          }
    L(2); if (other.vspeed < 0 && self.vspeed == 0 && self.bbox_bottom < other.yprevious + 5) {
              L(3); Play(kHitSound);
              L(4); bi::event_user(kDefeatedByHit);
              L(5); scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.bbox_top, obj::obj_spinthump});
              L(6); ScorePopUp(self, 1, true);
          }
}

// Collision with obj_projectileparent (1484).
TXL_COLLISION(obj_enemyparent, obj_projectileparent) { ShotHit(self, other, kKilled); }

// Collision with obj_fireball (281): as a projectile, but the enemy burns.
TXL_COLLISION(obj_enemyparent, obj_fireball) { ShotHit(self, other, kBurnt); }

// Collision with obj_killparent (363): kills what is below 99 and pays the kill object's own chain.
TXL_COLLISION(obj_enemyparent, obj_killparent) {
    L(1); if (!(self[v::vulnerable] < kUnstoppable)) return;
    L(2); G[v::enemykills] += 1;
    L(3); bi::event_user(kKilled);
    L(4); Play(kHitSound);
    L(5); PayChain(self, other[v::hitcombo], {.rounded = true});
    L(6); AtCentre(self, obj::obj_spinthump);
    L(7); other[v::hitcombo] += 1;
}

// Collision with obj_pavik_boomerang_ice: small enemies below 2 turn to ice; the boomerang's own
// hit reaction follows for anything below 100, a second time for a big enemy.
TXL_COLLISION(obj_enemyparent, obj_pavik_boomerang_ice) {
    constexpr int kFreezeSound = 54, kFrozenStart = 14;
    const Value vulnerable = self[v::vulnerable];
    L(1); if (vulnerable < 2) {
              if (bi::sprite_get_width(self.sprite_index) * self.image_xscale > 32 &&
                  bi::sprite_get_height(self.sprite_index) * self.image_yscale > 32) {
                  TXL_WITH(other.id) bi::event_user(0);
              } else {
    L(2);         bi::audio_play_sound({kFreezeSound, 0, false});
                  G[v::enemykills] += 1;
                  self[v::imiced] = scr::instance_create({self.x, self.y, obj::obj_enemy_frozen});
    L(3);         const Value sprite = self.sprite_index;
                  TXL_WITH(self[v::imiced]) {
                      self.sprite_index = sprite;
                      bi::event_user(kFrozenStart);
                  }
    L(4);         bi::instance_destroy();
              }
          }
    L(5); if (vulnerable < 100) TXL_WITH(other.id) bi::event_user(0);
}

// Collision with obj_worker_hat: a moving hat knocks out anything and falls away in its place.
TXL_COLLISION(obj_enemyparent, obj_worker_hat) {
    constexpr int kFallingHat = 1547;
    L(1); if (other.speed == 0) return;
    L(2); bi::event_user(kKilled);
    L(3); Play(kHitSound);
    L(4); const Value fall = scr::instance_create({other.x, other.y, obj::obj_enemy_dead});
          txl::Of(fall).sprite_index = kFallingHat;
    L(5); TXL_WITH(other.id) bi::instance_destroy();
}
