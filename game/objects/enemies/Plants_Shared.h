// What the plant enemies share beyond the pipe cycle: their fireballs' light, harm and drawing, the
// fire-spitting plants' spit and facing, and the jumping plants' leap, spit, kill puffs and drawing.
#pragma once

#include "Enemies_Shared.h"

namespace enemies {
constexpr int kFireSound = 25;
constexpr double kFireballLightRadius = 16;

// Fireballs glow only in a room with lighting; the light follows them by itself.
inline void FireballLight(txl::Instance self) {
    L(1); if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) {
              self[v::mylight] = scr::instance_create({0, 0, obj::obj_light_npc});
              txl::Instance light = txl::Of(self[v::mylight]);
              light[v::target] = self.id;
              light[v::radius] = kFireballLightRadius;
              light[v::yoffset] = 0;
              light.image_blend = bi::make_colour_rgb({248, 144, 32});
          } else {
              self[v::mylight] = kNoone;
          }
}

// The light goes with the fireball, whatever ends it.
inline void FireballDropLight(txl::Instance self) {
    L(1); if (self[v::mylight] != kNoone) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}

// Every step of contact hurts; the fireball stays.
inline void FireballHurt(txl::Instance self, txl::Instance other) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

// Mirrored by the sign of its horizontal speed: none, and it is drawn with no width.
inline void FireballDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), bi::sign(self.hspeed), 1, 0,
                               kWhite, 1});
}

// The fire-spitting plants spit and look from their mouth, `mouth` pixels below their origin
// (above for a negative one).
// Out 120 steps, spitting 30 steps after reaching the top and 60 after that.
constexpr int kFirePlantOut = 120, kFirePlantFirstSpit = 30, kFirePlantSecondSpit = 60;
constexpr int kFirePlantUpRight = 45, kFirePlantUpLeft = 135, kFirePlantDownLeft = 225, kFirePlantDownRight = 315;
// The falloff of the spit sound: reference distance, maximum distance, factor.
constexpr double kSpitHeardFrom = 36, kSpitHeardTo = 18, kSpitFalloff = 2;
// Where a spit is heard: at the plant's x and the target's height (the plant's own with no target),
// at the plant itself, or everywhere alike.
enum class SpitHeard { kAtTargetHeight, kAtPlant, kUnplaced };

// After the parent's Create: no fireball yet, aiming down to the left, not out.
inline void FirePlantCreate(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); self[v::fire] = kNoone;
          self[v::direct] = kFirePlantDownLeft;
          self[v::anim] = 0;
          self[v::appear] = false;
}

// Alarm 1: the parent's stop out of the pipe, then the long stay and the first spit.
inline void FirePlantOutOfPipe(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); self.alarm[2] = kFirePlantOut;
          self.alarm[4] = kFirePlantFirstSpit;
}

// Alarm 3: the parent's stop back in the pipe; the mouth closed, not out.
inline void FirePlantBackInPipe(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); self[v::anim] = 0;
          if (self[v::appear] == true) self[v::appear] = false;
}

// A straight fireball from the mouth at the player nearest to it; with none, only the sound.
inline void FirePlantSpit(txl::Instance self, double mouth, SpitHeard heard) {
    const Value mx = self.x, my = self.y + mouth;
    L(1); if (heard == SpitHeard::kAtPlant)
              scr::audio_stop_play_sound_at({kFireSound, self.x, self.y, kSpitHeardFrom, kSpitHeardTo, kSpitFalloff, 0,
                                             false});
          else if (heard == SpitHeard::kUnplaced) scr::audio_stop_play_sound({kFireSound, 0, false});
    L(2); const Value target = bi::instance_nearest({mx, my, obj::obj_playerparent});
    L(3); if (heard == SpitHeard::kAtTargetHeight) {
              const Value heardY = target != kNoone ? Value(txl::Of(target).y) : Value(self.y);
              scr::audio_stop_play_sound_at({kFireSound, self.x, heardY, kSpitHeardFrom, kSpitHeardTo, kSpitFalloff, 0,
                                             false});
          }
    L(4); if (target != kNoone) {
              self[v::fire] = scr::instance_create({mx, my, obj::obj_plantfire});
              const txl::Instance player = txl::Of(target);
              txl::Of(self[v::fire]).direction = bi::point_direction({mx, my, player.x, player.y});
          }
}

// The listener at the nearest player; facing the first player as seen from the mouth (level with
// it, or straight above or below, it keeps its aim); the body frame of that aim, the up and down
// pairs swapped on a hanging plant; the spitting frame while it overlaps its newest fireball.
inline void FirePlantFace(txl::Instance self, double mouth, bool hanging) {
    L(1); const Value nearest = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
          if (nearest != kNoone) bi::audio_listener_position({txl::Of(nearest).x, txl::Of(nearest).y, 0});
    L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const txl::Instance first = txl::Of(obj::obj_playerparent);
              const Value px = first.x, py = first.y, my = self.y + mouth;
              if (py < my && px > self.x) {
                  self[v::direct] = kFirePlantUpRight;
                  self[v::xscale] = 1;
              } else if (py < my && px < self.x) {
                  self[v::direct] = kFirePlantUpLeft;
                  self[v::xscale] = -1;
              } else if (py > my && px > self.x) {
                  self[v::direct] = kFirePlantDownRight;
                  self[v::xscale] = 1;
              } else if (py > my && px < self.x) {
                  self[v::direct] = kFirePlantDownLeft;
                  self[v::xscale] = -1;
              }
          }
    L(3); const bool up = self[v::direct] == kFirePlantUpRight || self[v::direct] == kFirePlantUpLeft;
          const bool down = self[v::direct] == kFirePlantDownLeft || self[v::direct] == kFirePlantDownRight;
          if (up) self.image_index = hanging ? 2 : 0;
          else if (down) self.image_index = hanging ? 0 : 2;
    L(4); if (bi::place_meeting({self.x, self.y, self[v::fire]}).Truthy()) {
              self.image_index += 1;
              self[v::anim] = 1;
          }
}

// The long fire plants: the body (upside down on a hanging one), then, only while out, an aim
// from the mouth at the nearest of each kind that stands for the player, alive, in a pipe or dead.
constexpr int kLongAimSprite = 477;
inline void LongFirePlantDraw(txl::Instance self, double mouth, double yscale) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, self[v::xscale], yscale, 0, kWhite, 1});
    L(2); if (self[v::appear] == true)
              for (int32_t kind : {obj::obj_playerparent, obj::obj_player_warp, obj::obj_player_dead}) {
                  const Value target = bi::instance_nearest({self.x, self.y, kind});
                  if (target == kNoone) continue;
                  const txl::Instance aimed = txl::Of(target);
                  const Value my = self.y + mouth;
                  bi::draw_sprite_ext({kLongAimSprite, self[v::anim], bi::round(self.x), my, 1, 1,
                                       bi::point_direction({self.x, my, aimed.x, aimed.y}), kWhite, 1});
              }
}

// The jumping plants: a leap of 2 pixels a step, slowing by 0.025 a step from 16 pixels up, the
// descent at 0.5 plus that step's 0.025; the fire-spitting kind holds its mouth from 80 pixels
// up and spits once past 88.
constexpr int kJumpOverlaySprite = 1101;
constexpr double kJumpLaunch = -2, kJumpClear = 16, kJumpSlow = 0.025, kJumpDescent = 0.5;
constexpr double kJumpHoldMouth = 80, kJumpSpitHeight = 88, kJumpAnimation = 0.15, kJumpOverlaySpeed = 0.3;
constexpr int kJumpRest = 60;
constexpr double kJumpSpitDrop = 8, kJumpSpitSpeed = 1;

inline void JumpCreate(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); self[v::type] = 0;
          self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::anim] = 0;
          self[v::fire] = 0;
          self[v::ready] = 0;
          self.depth = 10;
          self.image_speed = kJumpAnimation;
          self.alarm[0] = 1;
}

// Alarm 0: no player, or the first one not where this kind leaps (near the pipe or away from
// it): look again next step; else leap.
inline void JumpLaunchCheck(txl::Instance self, bool leapsWhenNear) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(2); if (PlantPlayerNear(self) != leapsWhenNear) {
              self.alarm[0] = 1;
              return;
          }
    L(3); self.vspeed = kJumpLaunch;
}

// The tests read the position before this step's motion.
inline void JumpStep(txl::Instance self) {
    L(1); if (self[v::ready] == 0 && self.y < self.ystart - kJumpClear) {
              if (self.vspeed > kJumpDescent) {
                  self.vspeed = kJumpDescent;
                  self[v::ready] = 1;
              }
              self.vspeed += kJumpSlow;
              if (self.y < self.ystart - kJumpHoldMouth && self[v::type] == 1) {
                  self.image_speed = 0;
                  self.image_index = 0;
                  if (self[v::fire] == 0 && self.y < self.ystart - kJumpSpitHeight) {
                      self[v::fire] = 1;
                      self.alarm[1] = 1;
                  }
              }
    L(2); } else if (self[v::ready] == 1 && self.y > self.ystart) {
              self.vspeed = 0;
              self.y = self.ystart;
              self.alarm[0] = kJumpRest;
              self[v::ready] = 0;
              self[v::fire] = 0;
          }
    L(3); self[v::anim] += kJumpOverlaySpeed;
    L(4); if (self[v::ready] == 1 && self.image_speed == 0) self.image_speed = kJumpAnimation;
}

// Alarm 1: two arcing fireballs from 8 pixels below the mouth, one to each side.
inline void JumpSpit(txl::Instance self) {
    L(1); scr::audio_stop_play_sound({kFireSound, 0, false});
    L(2); txl::Of(scr::instance_create({self.x, self.y + kJumpSpitDrop, obj::obj_plantfire2})).hspeed = kJumpSpitSpeed;
    L(3); txl::Of(scr::instance_create({self.x, self.y + kJumpSpitDrop, obj::obj_plantfire2})).hspeed = -kJumpSpitSpeed;
}

// User event 0: one puff 8 pixels below the mouth, gone.
inline void JumpKilled(txl::Instance self) {
    L(1); txl::Of(scr::instance_create({self.x, self.y + 8, obj::obj_smoke})).sprite_index = kPuffSprite;
    L(2); bi::instance_destroy();
}

inline void JumpDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
    L(2); bi::draw_sprite_ext({kJumpOverlaySprite, self[v::anim], bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
// The spike-ball blowing plants, walking or in a pipe: the ball they keep over their head, the
// bubbles they puff while blowing, their kill puff and their drawing.
// The blow cycle's reference height, below the plant's top; the ball starts 24 above that top.
constexpr double kPuffspitDistBelowTop = 16, kPuffspitBallAboveTop = 24;
// The ball higher than this over the plant's top is not back yet.
constexpr double kPuffspitBallBack = 32;
constexpr int kPuffspitBubbleEvery = 4, kPuffspitFirstBubble = 2;
constexpr double kPuffspitBubbleAboveTop = 4;

inline bool PuffspitHasBall(txl::Instance self) { return bi::instance_exists(self[v::myball]).Truthy(); }

// After the parent's Create: the flags, facing right, the animation, the readiness check and the
// kind's second timer 2 steps on, the ball above its head.
inline void PuffspitCreate(txl::Instance self, double imageSpeed, int secondAlarm) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self.image_speed = imageSpeed;
          self.alarm[0] = 2;
          self.alarm[secondAlarm] = kPuffspitFirstBubble;
          self[v::ready] = false;
          self[v::dist] = self.bbox_top + kPuffspitDistBelowTop;
    L(3); self[v::myball] = scr::instance_create({self.x, self.bbox_top - kPuffspitBallAboveTop, obj::obj_puffspit_ball});
          txl::Of(self[v::myball])[v::parent] = self.id;
}

// Killed, the ball falls as a corpse.
inline void PuffspitDropBall(txl::Instance self) {
    L(1); TXL_WITH(self[v::myball]) bi::event_user(0);
}

// Alarm 0: ready once the ball is back near its head.
inline void PuffspitReady(txl::Instance self) {
    L(1); if (!PuffspitHasBall(self)) return;
    L(2); if (txl::Of(self[v::myball]).y < self.bbox_top - kPuffspitBallBack) {
              self.alarm[0] = 1;
              return;
          }
    L(3); self[v::ready] = true;
}

// Alarm 1: a bubble every 4 steps while it blows.
inline void PuffspitBubbles(txl::Instance self, bool blowing) {
    L(1); self.alarm[1] = kPuffspitBubbleEvery;
    L(2); if (blowing) {
              const Value bubble = scr::instance_create({self.x, self.bbox_top - kPuffspitBubbleAboveTop, obj::obj_puffspit_bubble});
              txl::Of(bubble)[v::parent] = self.id;
          }
}

// The begin step's first three steps: the ball awake, over its head, the reference height renewed.
inline void PuffspitKeepBall(txl::Instance self) {
    L(1); bi::instance_activate_object(self[v::myball]);
    L(2); if (PuffspitHasBall(self)) txl::Of(self[v::myball]).x = self.x;
    L(3); self[v::dist] = self.bbox_top + kPuffspitDistBelowTop;
}

inline void PuffspitKilled(txl::Instance self) {
    L(1); txl::Of(scr::instance_create({self.x, self.y, obj::obj_smoke})).sprite_index = kPuffSprite;
    L(2); bi::instance_destroy();
}

inline void PuffspitDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y + 1, self[v::xscale], 1, 0, kWhite, 1});
}
}  // namespace enemies
