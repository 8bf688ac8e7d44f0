// The enemy parent: the protocol's defaults, spawn facing, delayed removal, the G-switch coin,
// facing from the motion, and the stomp and turning user events.
// The enemy parent's contact with the player: slide kills, spin and mount kills, stomps and
// bounces from above, the fire touch from the side, else the player is hurt; with the kill chain
// that pays rising points and then extra lives.
// The enemy parent's collisions with the player's attacks other than the body (the shockwave,
// the spin, bumped blocks, projectiles and fireballs) and with kill objects: a test of the
// protocol, then a defeat through the enemy's user events, with sound, spark and pop-up.
// The enemy parent's collisions with what is kicked or thrown at it, or carried into it: kicked and
// kamikaze shells, throwable bricks and carried enemies. A hit in flight kills and advances the
// hitting object's own chain; one carried by the player kills, pays 1000 and breaks the carried
// thing too; two kicked shells clash.
#include <initializer_list>

#include "Actor_Constants.h"
#include "Actor_Effects.h"
#include "Actors_Shared.h"
#include "Enemy_Corpse.h"
#include "Enemy_Rewards.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

namespace {
// True when the leading foot's column, from one row inside the feet to 12 below them, finds ground.
bool GroundAhead(txl::Instance self, const Value& column) {
    return bi::collision_rectangle({column, self.bbox_bottom - 1, column, self.bbox_bottom + 12, obj::obj_semisolid,
                                    false, false}).Truthy() ||
           bi::collision_rectangle({column, self.bbox_bottom - 1, column, self.bbox_bottom + 12, obj::obj_slopeparent,
                                    false, false}).Truthy();
}
}  // namespace

namespace {
constexpr int kPlayerHurt = 0, kPlayerBounce = 1;
constexpr int kEnemyKilled = 0, kEnemyStomped = 1;

void SlideKill(txl::Instance self, txl::Instance player) {
    L(6); if (player[v::hitcombo] == 0) Play(kHitSound);
          PayChain(self, player[v::hitcombo], {});
    L(7); G[v::enemykills] += 1;
    L(8); bi::event_user(kEnemyKilled);
    L(9); AtCentre(self, obj::obj_spinthump);
    L(10); player[v::hitcombo] += 1;
}

void SpinKill(txl::Instance self, txl::Instance player) {
    L(13); AtCentre(self, obj::obj_spinsmoke);
    L(14); if (player[v::hitcombo] <= 6) ScorePopUp(self, player[v::hitcombo] + 2);
           else ScorePopUp(self, kExtraLife);
    L(15); player[v::hitcombo] += 1;
    L(16); if (G[v::mount] > 0) {
               TXL_WITH(player.id) bi::event_user(kPlayerBounce);
               if (G[v::mount] == 2 && G[v::mountcolour] == 1) {
                   Value right = scr::instance_create({self.x + 12, self.y + 8, obj::obj_fireball});
                   txl::Of(right).hspeed = 1.5;
                   Value left = scr::instance_create({self.x - 12, self.y + 8, obj::obj_fireball});
                   txl::Of(left).hspeed = -1.5;
               }
    L(17); } else if (!scr::enemy_check().Truthy()) {
               player.vspeed = 0;
           } else {
               TXL_WITH(player.id) bi::event_user(kPlayerBounce);
           }
    L(18); bi::instance_destroy();
}

void PlainStomp(txl::Instance self, txl::Instance player) {
    L(21); if (self.vspeed < 0) {
               self.y = self.yprevious - 1;
               if (player.vspeed > 0) player.y = player.yprevious;
           }
    L(22); TXL_WITH(player.id) bi::event_user(kPlayerBounce);
    L(23); if (self[v::stomp] == 0) {
               const Value combo = player[v::hitcombo];
               if (combo <= 6) {
                   if (combo == 0) {
                       Play(kStompSound);
                   } else {
                       Value sound = bi::asset_get_index(Value("snd_kick") + bi::string(combo + 2));
                       if (sound > -1) scr::audio_stop_play_sound({sound, 0, false});
                   }
                   ScorePopUp(self, combo + 2);
               } else {
                   Play(kStompSound);
                   ScorePopUp(self, kExtraLife);
               }
               player[v::hitcombo] += 1;
           }
    L(24); G[v::enemykills] += 1;
    // Three stars fanning out from the player's feet, and a puff of smoke on each side.
    L(25); const Value feet = player.bbox_bottom;
           const int offsets[][3] = {{-4, -8, -4}, {0, 0, -8}, {4, 8, -4}};
           for (const auto& o : offsets) {
               Value star = scr::instance_create({self.x + o[0], feet, obj::obj_stompstar});
               TXL_WITH(star) scr::TweenEasyMove({self.x, self.y, self.x + o[1], self.y + o[2], 0, 15,
                                                  G[v::EaseOutQuint], Value()});
           }
    L(26); for (const Value& at : {self.bbox_left - 8, self.bbox_right + 8}) {
               Value puff = scr::instance_create({at, self.bbox_bottom, obj::obj_smoke});
               txl::Of(puff).sprite_index = kPuffSprite;
           }
    L(27); bi::event_user(kEnemyStomped);
}
}  // namespace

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

namespace {
constexpr int kThousand = 5;
constexpr int kLastChainSound = 79;

bool Immune(txl::Instance self) { return !(self[v::vulnerable] < kUnstoppable); }
bool OutOfView(txl::Instance self) { return scr::outside_view({bi::sprite_get_width(self.sprite_index)}).Truthy(); }

// The hitting object kills the enemy (already done by the caller) and counts it in its chain.
void ComboKill(txl::Instance self, txl::Instance hitter, bool impact, int beyondSound) {
    if (impact) Play(kHitSound);
    PayChain(self, hitter[v::hitcombo], {.rounded = true, .livesRounded = true, .beyondSound = beyondSound});
    AtCentre(self, obj::obj_spinthump);
    hitter[v::hitcombo] += 1;
}

// Only the run whose enemy has the greater id makes the clash's noise and pays.
void ShellClash(txl::Instance self, txl::Instance shell) {
    if (!(self.id > shell.id)) return;
    Play(kHitSound);
    AtCentre(self, obj::obj_spinthump);
    Value popup = scr::instance_create({self.x - 8, self.y, obj::obj_score});
    TXL_WITH(popup) bi::event_user(kThousand);
}

// The player pushes the carried thing into the enemy: both go, for 1000 points.
void HeldHit(txl::Instance self, txl::Instance carried, bool countKill) {
    Play(kHitSound);
    if (countKill) G[v::enemykills] += 1;
    bi::event_user(kKilled);
    Value popup = scr::instance_create({self.x - 8, self.bbox_top, obj::obj_score});
    TXL_WITH(popup) bi::event_user(kThousand);
    AtCentre(self, obj::obj_spinthump);
    TXL_WITH(carried.id) bi::event_user(kKilled);
}

void ShellHit(txl::Instance self, txl::Instance shell, bool kamikaze) {
    L(1); if (Immune(self)) return;
    L(2); if (OutOfView(self)) return;
    L(3); bi::event_user(kKilled);
    L(4); if (self.object_index == obj::obj_shell_kicked) {
              ShellClash(self, shell);
              return;
          }
    L(5); ComboKill(self, shell, kamikaze, kamikaze ? 0 : kLastChainSound);
}
}  // namespace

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

TXL_EVENT(obj_enemyparent, Alarm_0) { L(1); bi::instance_destroy(); }

// Spawn facing: towards the first player, unless the enemy already moves.
TXL_EVENT(obj_enemyparent, Alarm_10) {
    L(1); if (self.hspeed != 0) return;
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
              self.hspeed = -0.5;
          else
              self.hspeed = 0.5;
}

TXL_EVENT(obj_enemyparent, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kTurnAtEnemies);
    L(3); if (self.hspeed != 0) self[v::xscale] = bi::sign(self.hspeed);
}

// While the G-switch is on the enemy becomes a silver coin hopping up away from the player.
TXL_EVENT(obj_enemyparent, Step_1) { GreySwitchCoin(self, -4); }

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

// Collision with obj_brick_throw_th (117): a ready brick hits even standing still.
TXL_COLLISION(obj_enemyparent, obj_brick_throw_th) {
    L(1); if (Immune(self)) return;
    L(2); if (OutOfView(self)) return;
    L(3); if (other[v::held] == 1) {
              HeldHit(self, other, true);
              return;
          }
    L(4); if ((other[v::held] == 0 && other[v::ready] == 1) || other.speed != 0) {
              bi::event_user(kKilled);
              ComboKill(self, other, true, 0);
          }
}

// Collision with obj_fireball (281): as a projectile, but the enemy burns.
TXL_COLLISION(obj_enemyparent, obj_fireball) { ShotHit(self, other, kBurnt); }

// Collision with obj_holdparent_enemy (338): no view test, and every run inside a gate area
// counts for the nearest gate, kill or not; a message area that is still there marks where. The
// area is looked up before the hit, as a kill removes the enemy and a removed one meets nothing.
TXL_COLLISION(obj_enemyparent, obj_holdparent_enemy) {
    L(1); if (Immune(self)) return;
          const bool inGateArea = bi::place_meeting({self.x, self.y, obj::obj_area_msg}).Truthy();
    L(2); if (other[v::held] == 1) {
              HeldHit(self, other, false);
    L(3); } else if (other.speed != 0) {
              bi::event_user(kKilled);
              ComboKill(self, other, true, 0);
          }
    L(4); if (inGateArea) {
              const Value gate = bi::instance_nearest({self.x, self.y, obj::obj_gate_check});
              if (gate != kNoone) txl::Of(gate)[v::count] += 1;
          }
}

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

// Collision with obj_playerparent (616).
TXL_COLLISION(obj_enemyparent, obj_playerparent) {
    txl::Instance player = other;
    L(1); const bool fireTouch = G[v::player] == 2 && G[v::powerup] == 2;
          const bool touchKillable = self[v::stomp] == 0 || self[v::stomp] > 2;
    L(2); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(3); if (self[v::stomp] == -1 && player[v::invulnerable] != -1) return;
    L(4); if (self[v::vulnerable] < kUnstoppable && player[v::sliding] == 1) {
              SlideKill(self, player);
              return;
          }
    L(5); if (player.bbox_bottom < self.bbox_top - self.vspeed + 5) {
              const Value stomp = self[v::stomp];
              L(11); if (stomp != 3 && stomp != 4 && (player[v::jumpstyle] == 1 || G[v::mount] > 0)) {
                         L(12); if (stomp == 0 || (stomp == 1 && G[v::mount] > 0)) {
                                    SpinKill(self, player);
                                } else {
                                    L(19); Play(kStompSound);
                                    scr::instance_create({player.x, player.bbox_bottom, obj::obj_spinthump});
                                    TXL_WITH(player.id) bi::event_user(kPlayerBounce);
                                }
              L(20); } else if (stomp == 0 || stomp == 4) {
                         PlainStomp(self, player);
                     }
              return;
          }
    L(28); if (fireTouch && touchKillable) {
               Play(kHitSound);
               bi::event_user(kEnemyKilled);
           } else {
               TXL_WITH(player.id) bi::event_user(kPlayerHurt);
           }
}

// Collision with obj_shell_kicked (687).
TXL_COLLISION(obj_enemyparent, obj_shell_kicked) { ShellHit(self, other, false); }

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

// Collision with obj_shell_kamikaze (1236).
TXL_COLLISION(obj_enemyparent, obj_shell_kamikaze) { ShellHit(self, other, true); }

// Collision with obj_projectileparent (1484).
TXL_COLLISION(obj_enemyparent, obj_projectileparent) { ShotHit(self, other, kKilled); }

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

TXL_EVENT(obj_enemyparent, Other_10) {
    L(1); self[v::imdead] = TumblingCorpse(self, other, false, self[v::deathsprite]);
    L(8); bi::instance_destroy();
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

// User event 7: defeated by a hit; children leave something else.
TXL_EVENT(obj_enemyparent, Other_17) { L(1); bi::event_user(0); }

TXL_EVENT(obj_enemyparent, Other_25) {
    L(1); self[v::imdead] = TumblingCorpse(self, other, true, self[v::deathsprite]);
    L(8); bi::instance_destroy();
}
