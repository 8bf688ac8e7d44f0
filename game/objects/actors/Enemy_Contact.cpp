// The enemy parent's contact with the player: slide kills, spin and mount kills, stomps and
// bounces from above, the fire touch from the side, else the player is hurt; with the kill chain
// that pays rising points and then extra lives.
#include "Actor_Constants.h"
#include "Enemy_Rewards.h"
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

using namespace actors;

namespace {
// Both pairs are user event numbers and both use 0 and 1, so the instance that raises the event
// decides the meaning: the player's run inside TXL_WITH(player.id), the enemy's on self.
constexpr int kPlayerHurt = 0, kPlayerBounce = 1;
constexpr int kEnemyKilled = 0, kEnemyStomped = 1;

// The chain is paid at its present count and raised only at the end, so the first kill pays for
// count 0. The hit sound here belongs to that first kill alone.
void SlideKill(txl::Instance self, txl::Instance player) {
    L(6); if (player[v::hitcombo] == 0) Play(kHitSound);
          PayChain(self, player[v::hitcombo], {});
    L(7); G[v::enemykills] += 1;
    L(8); bi::event_user(kEnemyKilled);
    L(9); AtCentre(self, obj::obj_spinthump);
    L(10); player[v::hitcombo] += 1;
}

// Removes the enemy directly, without raising its killed or stomped event. Chain counts 0 to 6
// give pop-ups 2 to 8; from 7 on it is an extra life.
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
    // Off a mount the player bounces only if enemy_check passes; otherwise the fall just stops.
    L(17); } else if (!scr::enemy_check().Truthy()) {
               player.vspeed = 0;
           } else {
               TXL_WITH(player.id) bi::event_user(kPlayerBounce);
           }
    L(18); bi::instance_destroy();
}

// Reached with stomp 0 or 4. Both bounce the player and count as a kill, but only 0 pays and
// lengthens the chain.
void PlainStomp(txl::Instance self, txl::Instance player) {
    // A rising enemy is set one pixel above its previous height, and a falling player goes back to
    // theirs, before the bounce starts.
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
                       // The sound is looked up by name: count 1 asks for snd_kick3, count 6 for
                       // snd_kick8. A missing asset gives -1 and stays silent.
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
               // Inside TXL_WITH self is the star, so the end point adds to its start: the left
               // one begins 4 pixels left of the enemy's x and ends 12 left, 4 higher.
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

// Collision with obj_playerparent (616).
TXL_COLLISION(obj_enemyparent, obj_playerparent) {
    txl::Instance player = other;
    L(1); const bool fireTouch = G[v::player] == 2 && G[v::powerup] == 2;
          // Stomp values 1 and 2 still hurt a fire-touching player from the side.
          const bool touchKillable = self[v::stomp] == 0 || self[v::stomp] > 2;
    L(2); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(3); if (self[v::stomp] == -1 && player[v::invulnerable] != -1) return;
    // Tested before the height check, so a sliding player kills from above as well.
    L(4); if (self[v::vulnerable] < kUnstoppable && player[v::sliding] == 1) {
              SlideKill(self, player);
              return;
          }
    // y grows downward, and the enemy's own speed widens or narrows the margin: with its top at
    // 100, feet above 107 count when it rises at 2, above 103 when it falls at 2.
    L(5); if (player.bbox_bottom < self.bbox_top - self.vspeed + 5) {
              const Value stomp = self[v::stomp];
              L(11); if (stomp != 3 && stomp != 4 && (player[v::jumpstyle] == 1 || G[v::mount] > 0)) {
                         // Value 1 dies only under a mount; a spin jump without one merely bounces
                         // off.
                         L(12); if (stomp == 0 || (stomp == 1 && G[v::mount] > 0)) {
                                    SpinKill(self, player);
                                } else {
                                    L(19); Play(kStompSound);
                                    scr::instance_create({player.x, player.bbox_bottom, obj::obj_spinthump});
                                    TXL_WITH(player.id) bi::event_user(kPlayerBounce);
                                }
              // Value 4 comes here even from a spinning or mounted player, as the branch above
              // excludes it.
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
