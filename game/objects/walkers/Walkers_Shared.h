// What several walkers share: the common enemy draw and stomp removal (other enemy families use
// them too), the water test of a thrown-off corpse, and the burst of the big mushroom walkers.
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
    L(3); if (!bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_tongue,
                                        false, false}).Truthy())
              KnockAway(self, other, stunned);
    L(4); bi::instance_destroy();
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
}  // namespace walkers
