// What several walkers share: the common enemy draw and stomp removal (other enemy families use
// them too), the face-the-motion Step and the charge flag, the water test of a thrown-off corpse,
// the turning walkers' turn, the burst of the big mushroom walkers, the stunned and parachuting
// bodies of the round walkers and the bombs, and the bombs' flip and blast.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace walkers {
constexpr int kNoone = -4;
constexpr int kWhite = 16777215;
// Enemies at or above this neither die of the common attacks nor turn a walker.
constexpr int kUnstoppable = 99;
constexpr int kBurstSound = 111;
constexpr int kKickSound = 72, kExtraLifeSound = 7;
constexpr int kComboSounds[] = {73, 74, 75, 76, 77, 78, 79};
constexpr int kExtraLife = 9;
constexpr int kHitByKnock = 7;

// The round walkers and the stunned walker they flip into, of three kinds told by its sprite.
constexpr int kRoundletSprite = 510, kRoundletFlipped = 9504;
constexpr int kStunnedPlain = 9505, kStunnedRed = 9506, kStunnedBud = 9508;
constexpr int kRedFlipped = 9507, kBudFlipped = 9509, kRedCharging = 9510;
constexpr int kShakeAt = 312, kWakeAt = 432;

// The current frame at the rounded place, a pixel low, mirrored by the facing.
inline void CommonDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
}

// Flattened remains at the box's centre (each sum rounded, then halved) show the stomp sprite,
// facing as the enemy did; the enemy goes.
inline void StompRemoval(txl::Instance self) {
    L(1); Value remains = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                                bi::round(self.bbox_top + self.bbox_bottom) / 2, obj::obj_enemy_stomped});
    L(2); TXL_WITH(remains) {
              self.sprite_index = other[v::stompsprite];
              self.image_xscale = other[v::xscale];
          }
    L(3); bi::instance_destroy();
}

// In water by its own flag where it has one, else by the water area over its box.
inline bool InWater(txl::Instance self) {
    if (bi::variable_instance_exists({self.id, "swimming"}).Truthy()) return self[v::swimming] != 0;
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_swim,
                                    false, false}).Truthy();
}

inline Value CentreX(txl::Instance i) { return (i.bbox_left + i.bbox_right) / 2; }

// Toward the first player, to the right when level with it; left when there is none.
inline bool PlayerRightOf(txl::Instance self) {
    return bi::instance_exists(obj::obj_playerparent).Truthy() && txl::Of(obj::obj_playerparent).x >= self.x;
}

// A stunned walker knocked up and half a pixel a step away from the hitter, right on a tie.
inline void KnockAway(txl::Instance self, txl::Instance hitter, txl::Instance stunned) {
    stunned.vspeed = Value(self[v::swimming]).Truthy() ? -3 : -5;
    if (CentreX(hitter) <= CentreX(self)) stunned.hspeed = 0.5;
    else stunned.hspeed = -0.5;
}

inline bool OnTongue(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_tongue,
                                    false, false}).Truthy();
}

// The flip-over of the round walkers: stomped, the stunned body of their kind lies where they stood,
// facing their way; knocked, it flips at the box's centre two pixels up and is thrown up and away
// from the hitter, unless the mount's tongue has the walker.
inline void FlipStomped(txl::Instance self, int stunnedSprite) {
    L(1); Value stunned = scr::instance_create({self.x, self.y, obj::obj_roundlet_held});
          TXL_WITH(stunned) {
              self.sprite_index = stunnedSprite;
              self[v::dir] = other[v::xscale];
          }
    L(2); bi::instance_destroy();
}
inline void FlipKnocked(txl::Instance self, txl::Instance other, int stunnedSprite) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y - 2,
                                                  obj::obj_roundlet_held});
    txl::Instance stunned = txl::Of(self[v::imdead]);
    L(2); stunned.sprite_index = stunnedSprite;
          stunned[v::dir] = self[v::xscale];
    L(3); if (!OnTongue(self)) KnockAway(self, other, stunned);
    L(4); bi::instance_destroy();
}

// The turning walkers (the grey walker and the walrus): shots and the common attacks burst on them,
// too big for the tongue, off toward the player two steps in; a change of pace within their
// parent's step plays the turn sprite once at 0.3, after which they walk on at 0.15.
inline void TurningWalkerCreate(txl::Instance self, int corpseSprite) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 0;
          self[v::edible] = 2;
    L(3); self[v::deathsprite] = corpseSprite;
          self[v::stompsprite] = corpseSprite;
    L(4); self.image_speed = 0.15;
    L(5); self.alarm[10] = 2;
}
inline void TurnOnChange(txl::Instance self, int turnSprite) {
    if (self.hspeed != self[v::prevhspeed] && self.sprite_index != turnSprite) {
        self.sprite_index = turnSprite;
        self.image_speed = 0.3;
        self.image_index = 0;
    }
}
inline void TurnDone(txl::Instance self, int turnSprite, int walkSprite) {
    L(1); if (self.sprite_index == turnSprite) {
              self.sprite_index = walkSprite;
              self.image_speed = 0.15;
              self.image_index = 0;
          }
}

// The big walkers' start: killed by every attack, too big for the tongue, off toward the player
// two steps in.
inline void BigWalkerCreate(txl::Instance self, int corpseSprite) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 2;
          self[v::deathsprite] = corpseSprite;
    L(3); self.image_speed = 0.15;
    L(4); self.alarm[10] = 2;
}

// A stomped big walker bursts in a puff into two smaller walkers hopping out to either side.
struct Burst {
    int puffSprite;
    double puffRise;  // the puff this far above the walker's feet
    int32_t into;
    double apart, rise;  // each new walker this far to the side and above
};
inline void BurstInto(txl::Instance self, const Burst& b) {
    L(1); scr::audio_stop_play_sound({kBurstSound, 0, false});
    L(2); Value puff = scr::instance_create({self.x, self.y - b.puffRise, obj::obj_smoke});
          TXL_WITH(puff) self.sprite_index = b.puffSprite;
    L(3); for (const double side : {1.0, -1.0}) {
              Value walker = scr::instance_create({self.x + side * b.apart, self.y - b.rise, b.into});
              TXL_WITH(walker) {
                  self.vspeed = -3;
                  self.hspeed = 0.5 * side;
              }
          }
    L(5); bi::instance_destroy();
}
// The spawners: a first look 40 steps in, then every step until the player's origin lies in the
// box (edges count), when one enemy drops from 32 pixels above the view and the next look is 180
// steps on. No cap: every wait brings one more.
constexpr int kSpawnFirst = 40, kSpawnEvery = 180, kViewX = 0, kViewY = 1;
inline void SpawnerCreate(txl::Instance self) { L(1); self.alarm[0] = kSpawnFirst; }
inline void SpawnerCheck(txl::Instance self, int32_t enemy) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(2); txl::Instance player = txl::Of(obj::obj_playerparent);
          if (bi::point_in_rectangle({player.x, player.y, self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom})
                  .Truthy()) {
              L(3); scr::instance_create({scr::__view_get({kViewX, 0}) + bi::random_range({32, G[v::gw] - 32}),
                                          scr::__view_get({kViewY, 0}) - 32, enemy});
              L(4); self.alarm[0] = kSpawnEvery;
          } else {
              L(5); self.alarm[0] = 1;
          }
}
// The dinosaur walk the rhino and the torch dinosaur share: the aim at the player, the hop at a wall
// close ahead and the push-back off one within a step (they never turn at walls or ledges), and
// the walking animation, stopped on frame 0 in the air.
inline void DinoAim(txl::Instance self, double speed) { self.hspeed = PlayerRightOf(self) ? speed : -speed; }
inline bool WallAt(txl::Instance self, const Value& column) {
    return bi::collision_rectangle({column, self.bbox_top + 4, column, self.bbox_bottom - 1, obj::obj_solid, false, false})
        .Truthy();
}
inline void DinoWallStep(txl::Instance self, bool walking) {
    L(1); bi::event_inherited();
    L(2); if (walking) {
              L(3); if (((self.hspeed < 0 && WallAt(self, self.bbox_left + 2 * self.hspeed)) ||
                         (self.hspeed > 0 && WallAt(self, self.bbox_right + 2 * self.hspeed))) &&
                        self.gravity == 0) {
                        self.vspeed = -4.5;
                        self.y -= 1;
                    }
              L(4); if (self.hspeed < 0 && WallAt(self, self.bbox_left + self.hspeed)) self.x += 1;
              L(5); if (self.hspeed > 0 && WallAt(self, self.bbox_right + self.hspeed)) self.x -= 1;
          }
    L(6); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}
inline void DinoAnimate(txl::Instance self, bool walking) {
    L(1); bi::event_inherited();
    L(2); if (!walking) return;
          if (self.gravity == 0) {
              self.image_speed = 0.125;
          } else {
              self.image_speed = 0;
              self.image_index = 0;
          }
}
constexpr int kDinoAimEvery = 60;

// The skeletons and the skeleton beetle: a stomp scatters them into a bone pile that raises them
// again. They share the collapse sound; the skeletons their walking, turning and pile sprites.
constexpr int kSkeletonWalk = 435, kSkeletonTurn = 9050, kSkeletonPile = 432, kBonesSound = 40;
constexpr int kExtraLives = 10;
constexpr double kFarPlayer = 80;
inline void FaceBySpeed(txl::Instance self) {
    if (self.hspeed > 0) self[v::xscale] = 1;
    else if (self.hspeed < 0) self[v::xscale] = -1;
}
// The Step of a walker that faces its motion: the parent's Step, then the facing by the speed
// it left (none keeps the facing).
inline void FaceTheMotion(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); FaceBySpeed(self);
}
// The charge flag a walker's own code reads; in place of a parent's event it also keeps that one
// from running.
inline void ChargeFlag(txl::Instance self) { L(1); self[v::charge] = 1; }
// While walking, toward a player more than 80 pixels off, unless it overlaps another enemy.
inline void AimAtFarPlayer(txl::Instance self) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    txl::Instance player = txl::Of(obj::obj_playerparent);
    if ((player.x > self.x + kFarPlayer || player.x < self.x - kFarPlayer) && self.hspeed != 0 &&
        !bi::place_meeting({self.x, self.y, obj::obj_enemyparent}).Truthy())
        self.hspeed = player.x < self.x ? -0.5 : 0.5;
}
inline void SkeletonTurnEnd(txl::Instance self) {
    L(1); if (self.sprite_index == kSkeletonTurn) {
              self.sprite_index = kSkeletonWalk;
              self.image_speed = 0.15;
              self.image_index = 0;
          }
}
// The combo pop-up over it: 200 up to 8000 points for combos 0 to 6, then one life for an odd
// combo and two for an even one (a fractional one pays nothing); the pile keeps its facing and,
// for a skeleton, its kind (-1: a pile that needs none).
struct Pile {
    int sprite, corpse, kind;
};
inline void CollapseIntoPile(txl::Instance self, const Pile& p) {
    L(1); bi::audio_play_sound({kBonesSound, 0, false});
    L(2); const Value combo = txl::Of(obj::obj_playerparent)[v::hitcombo];
          Value popup = scr::instance_create({CentreX(self) - 8, self.y, obj::obj_score});
          TXL_WITH(popup) {
              if (combo <= 6) bi::event_user(combo + 2);
              else if (combo % 2 == 1) bi::event_user(kExtraLife);
              else if (combo % 2 == 0) bi::event_user(kExtraLives);
          }
    L(3); txl::Of(obj::obj_playerparent)[v::hitcombo] += 1;
    L(4); Value pile = scr::instance_create({self.x, self.y, obj::obj_crumblebones});
          TXL_WITH(pile) {
              self.sprite_index = p.sprite;
              self[v::deathsprite] = p.corpse;
              self[v::xscale] = other[v::xscale];
              if (p.kind >= 0) self[v::type] = p.kind;
          }
    L(5); bi::instance_destroy();
}
inline void SkeletonCollapse(txl::Instance self, int kind) { CollapseIntoPile(self, {kSkeletonPile, kSkeletonWalk, kind}); }

// The stunned walkers the player carries (the round walker's and the bomb's): their knock-outs,
// kicks and release.
constexpr int kKilledEvent = 0, kPlayerBounce = 1, kPlayerKick = 2, kHundred = 1;
constexpr int kUpAction = 0, kDownAction = 1;
inline Value BoxCentreX(txl::Instance self) { return bi::round(self.bbox_left + self.bbox_right) / 2; }
inline Value BoxCentreY(txl::Instance self) { return bi::round(self.bbox_top + self.bbox_bottom) / 2; }

// The kick sound and a thump star under its origin.
inline void Thump(txl::Instance self) {
    scr::audio_stop_play_sound({kKickSound, 0, false});
    scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
}

// Kicked away from the player, faster the faster the player runs; level with it, nothing.
inline void KickFrom(txl::Instance self, const Value& playerX) {
    const Value run = bi::abs(txl::Of(obj::obj_playerparent).hspeed) * 0.25;
    if (playerX < self.x) {
        self.hspeed = run + 2.4;
        self.image_xscale = 1;
    } else if (playerX > self.x) {
        self.hspeed = -2.4 - run;
        self.image_xscale = -1;
    }
}

inline void Popup(txl::Instance self, const Value& x, const Value& y, const Value& step) {
    Value popup = scr::instance_create({x, y, obj::obj_score});
    TXL_WITH(popup) bi::event_user(step);
}

inline bool TopInWater(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim, false,
                                    false}).Truthy();
}

// A sliding player knocks it out: the combo's sound and pay (none for a fractional combo below 7),
// the corpse, a thump at its centre, the combo one up.
inline void SlideKnockOut(txl::Instance self, txl::Instance player) {
    const Value combo = player[v::hitcombo];
    L(1); if (combo >= 0 && combo <= 6 && combo == bi::floor(combo)) {
              scr::audio_stop_play_sound({kComboSounds[combo.Int()], 0, false});
              Popup(self, CentreX(self), self.bbox_top, combo + 2);
          } else if (combo > 6) {
              scr::audio_stop_play_sound({kExtraLifeSound, 0, false});
              scr::audio_stop_play_sound({kComboSounds[6], 0, false});
              Popup(self, CentreX(self), self.bbox_top, kExtraLife);
          }
    L(2); bi::event_user(kKilledEvent);
    L(3); scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_spinthump});
    L(4); player[v::hitcombo] += 1;
}

// A spin jump or the mount lands on it: a puff, the combo's pay, the mount bounces (a spinning
// player stops falling), and it is gone without a corpse.
inline bool SpinStompsIt(txl::Instance self, txl::Instance player) {
    return player.vspeed > 0 && player.bbox_bottom < self.bbox_top - self.vspeed + 5 &&
           (player[v::jumpstyle] == 1 || G[v::mount] == 1);
}
inline void SpinStomp(txl::Instance self, txl::Instance player) {
    L(1); scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_spinsmoke});
    L(2); if (player[v::hitcombo] <= 6) {
              Popup(self, CentreX(self) - 8, self.bbox_top, txl::Of(obj::obj_playerparent)[v::hitcombo] + 2);
          } else {
              scr::audio_stop_play_sound({kExtraLifeSound, 0, false});
              Popup(self, CentreX(self) - 8, self.bbox_top, kExtraLife);
          }
    L(3); player[v::hitcombo] += 1;
    L(4); if (G[v::mount] == 1) {
              TXL_WITH(player.id) bi::event_user(kPlayerBounce);
          } else {
              player.vspeed = 0;
          }
    L(5); bi::instance_destroy();
}

// The player's touch on a stunned walker, by priority: star power, the slide, then (unless it rises
// fast, just kicked) a spin or mounted stomp, a touch from the side or below: picked up, else (not
// carried) kicked away, its own wind-down given between the thump and the kick. It never hurts.
template <class WindDown>
inline void StunnedTouch(txl::Instance self, txl::Instance player, WindDown windDown) {
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); if (self[v::vulnerable] < kUnstoppable && player[v::sliding] == 1) {
              SlideKnockOut(self, player);
              return;
          }
    L(3); if (!(self.vspeed > -1)) return;
    L(4); if (SpinStompsIt(self, player)) {
              SpinStomp(self, player);
              return;
          }
    L(5); if (!(player.bbox_bottom > self.yprevious + 5)) return;
    L(6); if (scr::can_hold().Truthy()) {
              player[v::holding] = 1;
              self[v::held] = 1;
              self.speed = 0;
              self.gravity = 0;
              return;
          }
    L(7); if (self[v::held] != 0) return;
          Thump(self);
          windDown();
          self.vspeed = -2;
    L(8); TXL_WITH(player.id) bi::event_user(kPlayerKick);
    L(9); KickFrom(self, player.x);
}

// Killed, a corpse at the box's centre flies up at -3 and away from a still killer (the still cape
// spin's at -5 and half the speed), or the way a moving one goes. For the bomb a moving player
// itself (not a child) passes on its speed when sliding and none otherwise.
inline void ThrowCorpse(txl::Instance self, txl::Instance killer, bool playerPasses) {
    L(1); self[v::imdead] = scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_enemy_dead});
    txl::Instance dead = txl::Of(self[v::imdead]);
    L(2); dead.sprite_index = self[v::deathsprite];
          dead.image_xscale = self.image_xscale;
          dead.vspeed = -3;
    const Value mine = CentreX(self), theirs = CentreX(killer);
    L(3); if (killer.hspeed == 0) {
              const bool spin = killer.object_index == obj::obj_spinner;
              if (spin) dead.vspeed = -5;
              const double push = spin ? 0.5 : 1;
              if (theirs < mine) dead.hspeed = push;
              else if (theirs > mine) dead.hspeed = -push;
    L(4); } else if (playerPasses && killer.object_index == obj::obj_playerparent) {
              if (killer[v::sliding] == 1) dead.hspeed = txl::Of(obj::obj_playerparent).hspeed;
          } else {
              dead.hspeed = killer.hspeed > 0 ? 1 : -1;
          }
}

// Let go: crushed where it overlaps a wall (false: it is gone); else tossed up, set down or kicked
// by the keys held, its water state taken afresh.
inline bool LetGo(txl::Instance self) {
    L(1); if (bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) {
              Thump(self);
              Popup(self, CentreX(self) - 8, self.y, kHundred);
              bi::event_user(kKilledEvent);
              return false;
          }
    // Let go with no player left (its hands gone with it): it only lies where it is.
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
          } else if (scr::input_check(kUpAction).Truthy()) {
              txl::Instance player = txl::Of(obj::obj_playerparent);
              Thump(self);
              L(3); if (!bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                  obj::obj_solid, true, false}).Truthy()) {
                        self.hspeed = player.hspeed / 1.5;
                        self.y -= 1;
                        self.vspeed = TopInWater(self) ? -3.5 : -7;
                    }
    L(4); } else if (scr::input_check(kDownAction).Truthy()) {
              self.hspeed = bi::sign(txl::Of(obj::obj_playerparent)[v::xscale]) * 0.5;
    L(5); } else {
              txl::Instance player = txl::Of(obj::obj_playerparent);
              Thump(self);
              self.vspeed = -2;
              if (player.x == self.x) {
                  if (player[v::turnnow] == 1) {
                      self.hspeed = bi::abs(player[v::xscale]) + 2.4;
                      self.image_xscale = player[v::xscale];
                  }
              } else {
                  KickFrom(self, player.x);
              }
          }
    L(6); self[v::swimming] = TopInWater(self);
    return true;
}

// The stunned walkers' draw, facing by dir: image_xscale mirrors only the mask.
inline void DrawFacingDir(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::dir], 1, 0,
                               kWhite, 1});
}

// The walking bombs: what their stomp and knock make, and their blast.
constexpr int kStunnedBomb = 229, kStunnedBombFlash = 228, kBombCorpse = 227;
constexpr int kCannonStunned = 226, kCannonStunnedFlash = 225, kCannonCorpse = 224;
constexpr int kDarkBomb = 984, kDarkBombFlash = 983;
constexpr int kBombFlashAt = 312, kBombBlastAt = 432;

// A walking bomb's start: projectiles do not kill it, it is stompable and edible, off two steps in.
inline void BombCreate(txl::Instance self, int corpseSprite) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = corpseSprite;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// The look a walking bomb gives the stunned bomb it becomes: the plain one keeps the stunned bomb's
// own; the cannon-fired one is frozen on its first frame; the dark-shelled walker's is dark.
using BombLook = void (*)(txl::Instance stunned);
inline void PlainLook(txl::Instance) {}
inline void CannonLook(txl::Instance stunned) {
    stunned.sprite_index = kCannonStunned;
    stunned[v::deathsprite] = kCannonCorpse;
    stunned.image_speed = 0;
    stunned.image_index = 0;
}
inline void DarkLook(txl::Instance stunned) {
    stunned.sprite_index = kDarkBomb;
    stunned[v::deathsprite] = kDarkBomb;
}
// Stomped, a stunned bomb lies where it walked, facing its way.
inline void BombStomped(txl::Instance self, BombLook look) {
    L(1); Value stunned = scr::instance_create({self.x, self.y, obj::obj_fusebo_held});
    L(2); TXL_WITH(stunned) {
              look(self);
              self[v::dir] = other[v::xscale];
          }
    L(3); bi::instance_destroy();
}
// Knocked, the stunned bomb flips at the box's centre two pixels up and flies up at -5, half a pixel
// a step away from the hitter (right on a tie), unless the mount's tongue has it.
inline void BombKnocked(txl::Instance self, txl::Instance other, BombLook look) {
    L(1); self[v::imdead] = scr::instance_create({BoxCentreX(self), self.y - 2, obj::obj_fusebo_held});
    txl::Instance stunned = txl::Of(self[v::imdead]);
    L(2); look(stunned);
          stunned[v::dir] = self[v::xscale];
    L(3); if (!OnTongue(self)) {
              stunned.vspeed = -5;
              stunned.hspeed = CentreX(other) <= CentreX(self) ? 0.5 : -0.5;
          }
    L(4); bi::instance_destroy();
}
// Lava or the fuse's end: the blast where it is.
inline void Blast(txl::Instance self) {
    L(1); scr::instance_create({self.x, self.y, obj::obj_explosion});
    L(2); bi::instance_destroy();
}

// The parachuting walkers (the round walker's and the bomb's): they sink slowly under the parachute,
// drifting toward the player; on the ground they stop, the folded parachute slides down behind
// them, and they become the walker of their kind.
constexpr int kParaFalling = 0, kParaFolding = 1, kParaWaiting = 2;
constexpr double kParaFoldedAt = 16, kParaSlide = 0.5;
constexpr int kParaWaitSteps = 30;
constexpr int kOneWayTolerance = 5;

inline bool SlopeIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_slopeparent, true, false}).Truthy();
}
inline bool SlopeOnLine(const Value& x1, const Value& y, const Value& x2) {
    return bi::collision_line({x1, y, x2, y, obj::obj_slopeparent, true, false}).Truthy();
}
inline Value PlatformIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_semisolid, false, false});
}

inline void ParachuteCreate(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = kParaFalling;
          self[v::para_y] = 0;
    L(3); self.image_speed = 0.3;
}

// Alarm 10: a slow random drift toward the player (left with none), unless it already moves.
inline void ParachuteDrift(txl::Instance self) {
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
inline void ParachuteLanding(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity != 0) return;
    L(3); self.hspeed = 0;
    L(4); if (self[v::ready] == kParaFalling) {
              self[v::ready] = kParaFolding;
          } else if (self[v::ready] == kParaFolding) {
              L(5); self[v::para_y] += kParaSlide;
                    if (self[v::para_y] > kParaFoldedAt) {
                        self[v::para_y] = kParaFoldedAt;
                        self[v::ready] = kParaWaiting;
                        self.alarm[0] = kParaWaitSteps;
                    }
          }
}

// Alarm 0: the walker of its kind where it stands.
inline void ParachuteBecomes(txl::Instance self, int32_t walker) {
    L(1); scr::instance_create({self.x, self.y, walker});
    L(2); bi::instance_destroy();
}

// User event 4: the actor's platform catch, slope following and ground test, with a parachute's
// slow fall in the air.
inline void ParachuteFall(txl::Instance self) {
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
inline void ParachuteDraw(txl::Instance self, int landingSprite) {
    L(1); const Value x = bi::round(self.x);
    L(2); if (self[v::ready] == kParaFalling) {
              bi::draw_sprite_ext({self.sprite_index, -1, x, self.y + 1, 1, 1, 0, kWhite, 1});
              return;
          }
    L(3); if (self[v::ready] < kParaWaiting) bi::draw_sprite_ext({landingSprite, 1, x, self.y + 1 + self[v::para_y], 1, 1, 0, kWhite, 1});
    L(4); bi::draw_sprite_ext({landingSprite, 0, x, self.y + 1, 1, 1, 0, kWhite, 1});
}
}  // namespace walkers
