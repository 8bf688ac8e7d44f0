// The mount's tongue: the instance stands at the tip, shoots out 4 pixels a step in front of the
// mouth to 32, holds 8 steps and pulls back, catching one thing on the way. What the mount can
// spit out goes into its mouth at the catch; a power-up is handed over when the tongue is back.
#include "Mount_Shared.h"

using namespace mount;

namespace {
constexpr int kTongueSprite = 1475, kTipFrame = 0, kSegmentFrame = 1;
// Shells eaten but never kept, the holdable the tongue leaves alone, the throwable brick.
constexpr int kBeetleShell = 1268, kSpikyShell = 1274, kUntouchable = 1175, kBrickSprite = 269;
constexpr int kReach = 32, kStep = 4, kHold = 8, kSeg2 = 8, kSeg3 = 16, kSeg4 = 24;
constexpr int kMouthLevel = 19, kMouth = 13;
constexpr int kFinishWait = 5;
constexpr int kKnockEvent = 7;
constexpr int kRed = 1;
constexpr int kBoss = 2;

Value Facing() { return txl::Of(obj::obj_playerparent)[v::xscale]; }

void Stop(txl::Instance self) {
    self[v::ready] = 1;
    self.alarm[0] = kHold;
}
void Catch(txl::Instance self) {
    Stop(self);
    self[v::hunger] = 1;
}
void Destroy(txl::Instance self, txl::Instance caught) { TXL_WITH(caught.id) bi::instance_destroy(); }

// A power-up or a feather sprout: handed to the mount once the tongue is back.
void CatchPowerUp(txl::Instance self, txl::Instance other) {
    L(1); if (self[v::hunger] != 0) return;
    L(2); Catch(self);
          self[v::foodsprite] = other.sprite_index;
          self[v::powerup] = other.object_index;
    L(3); Destroy(self, other);
}

bool Kept(txl::Instance shell) { return shell.sprite_index != kBeetleShell && shell.sprite_index != kSpikyShell; }

// What the mouth keeps of an eaten enemy: a kept kicked shell as itself, or as fire on a red mount.
void EnemyMouth(txl::Instance eaten) {
    if (!(eaten.object_index == obj::obj_shell_kicked && Kept(eaten))) return;
    txl::Instance mount = txl::Of(obj::obj_fendro);
    if (mount[v::colour] == kRed) {
        mount[v::mouthholder] = obj::obj_fendro_fire;
    } else {
        mount[v::mouthholder] = obj::obj_shell_kicked;
        mount[v::mouthsprite] = eaten.sprite_index;
    }
}
// Of a carried-type one: a kept shell goes in kicked whatever the colour, a stunned round walker
// as itself.
void CarriedMouth(txl::Instance eaten) {
    txl::Instance mount = txl::Of(obj::obj_fendro);
    if (eaten.object_index == obj::obj_shell && Kept(eaten)) {
        mount[v::mouthholder] = obj::obj_shell_kicked;
        mount[v::mouthsprite] = eaten.sprite_index;
    } else if (eaten.object_index == obj::obj_roundlet_held) {
        mount[v::mouthholder] = obj::obj_roundlet_held;
        mount[v::mouthsprite] = eaten.sprite_index;
    }
}

// An enemy eaten: its picture stays at the tip, drawn about its box's centre.
void Eat(txl::Instance self, txl::Instance other, void (*mouth)(txl::Instance)) {
    L(1); Catch(self);
    L(2); mouth(other);
    L(3); self[v::foodsprite] = other.sprite_index;
          self[v::foodindex] = other.image_index;
    L(4); Value offset;
          TXL_WITH(other.id) offset = (self.bbox_left + self.bbox_right) / 2 - self.x;
          self[v::foodoffset] = offset;
    L(5); Destroy(self, other);
}

// By the touched enemy's edible, only while extending: 2 stops the tongue, 3 and up are passed,
// 1 knocks an enemy (the tongue goes on) and is eaten when carried, below that eaten.
void ByEdible(txl::Instance self, txl::Instance other, bool carried) {
    L(1); if (!(self[v::hunger] == 0 && self[v::ready] == 0)) return;
    L(2); const Value edible = other[v::edible];
          if (edible > 1) {
              if (edible == kBoss) Stop(self);
          } else if (edible == 1 && !carried) {
              TXL_WITH(other.id) bi::event_user(kKnockEvent);
          } else {
              Eat(self, other, carried ? CarriedMouth : EnemyMouth);
          }
}
}  // namespace

TXL_EVENT(obj_tongue, Create_0) {
    L(1); self[v::hunger] = 0;
          self[v::ready] = 0;
    L(2); self[v::t2] = 0;
          self[v::t3] = 0;
          self[v::t4] = 0;
          self[v::t5] = 0;
    L(3); self[v::foodsprite] = kNoone;
          self[v::foodindex] = 0;
          self[v::foodoffset] = 0;
          self[v::powerup] = kNoone;
}

TXL_EVENT(obj_tongue, Alarm_0) { L(1); self[v::ready] = 2; }

namespace {
// One distance a phase step: out by 4 up to its reach, or back by 4 to 0.
void Out(txl::Instance self, const txl::VariableName& t, int reach) {
    if (self[t] != reach) self[t] += kStep;
}
void Back(txl::Instance self, const txl::VariableName& t) {
    if (self[t] != 0) self[t] -= kStep;
}

// Back in the mouth: the mount's licking ends after its alarm 1; a power-up is handed over, a melon
// loads three shots, and a swallow is heard when nothing is kept.
void Finish(txl::Instance self) {
    txl::Instance mount = txl::Of(obj::obj_fendro);
    L(1); mount.alarm[1] = kFinishWait;
    L(2); if (self[v::hunger] == 1) {
              if (self[v::powerup] != kNoone) {
                  Play(kSwallowSound);
                  mount[v::powerup] = self[v::powerup];
                  self[v::powerup] = kNoone;
              } else if (mount[v::mouthholder] == obj::obj_watermelon_fire ||
                         mount[v::mouthholder] == obj::obj_watermelon_bomb) {
                  mount[v::ammo] = 3;
              } else if (mount[v::mouthholder] == kNoone) {
                  Play(kSwallowSound);
              }
          }
    L(3); bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_tongue, Step_2) {
    L(1); if (!bi::instance_exists(obj::obj_fendro).Truthy() || !bi::instance_exists(obj::obj_playerparent).Truthy() ||
              txl::Of(obj::obj_fendro)[v::state] != kRidden) {
              TXL_WITH(Value(obj::obj_fendro)) {
                  self[v::licking] = 0;
                  self[v::locked] = 0;
              }
              bi::instance_destroy();
              return;
          }
    txl::Instance mount = txl::Of(obj::obj_fendro);
    const Value xs = Facing();
    L(2); const int k = mount.sprite_index == kTongueLevelSprite ? kMouthLevel : kMouth;
          self[v::tongue1x] = mount.x - 3 + xs * k;
    L(3); self[v::tongue2x] = self[v::tongue1x] + self[v::t2] * xs;
          self[v::tongue3x] = self[v::tongue1x] + self[v::t3] * xs;
          self[v::tongue4x] = self[v::tongue1x] + self[v::t4] * xs;
    L(4); self.x = bi::round(self[v::tongue1x] + self[v::t5] * xs);
    L(5); self.y = mount[v::locked] == kLevel ? mount.y + 4 : mount.y - 7;
    L(6); if (self[v::ready] == 0) {
              Out(self, v::t2, kSeg2);
              Out(self, v::t3, kSeg3);
              Out(self, v::t4, kSeg4);
              if (self[v::t5] != kReach) self[v::t5] += kStep;
              else Stop(self);
          } else if (self[v::ready] == 2) {
              Back(self, v::t2);
              Back(self, v::t3);
              Back(self, v::t4);
              if (self[v::t5] != 0) self[v::t5] -= kStep;
              else Finish(self);
          }
}

TXL_COLLISION(obj_tongue, obj_brick_throw) {
    L(1); if (self[v::hunger] != 0) return;
    L(2); Catch(self);
          txl::Instance mount = txl::Of(obj::obj_fendro);
          mount[v::mouthholder] = obj::obj_brick_throw_th;
          mount[v::mouthsprite] = kBrickSprite;
          self[v::foodsprite] = kBrickSprite;
    L(3); Destroy(self, other);
}

TXL_COLLISION(obj_tongue, obj_enemyparent) { ByEdible(self, other, false); }

TXL_COLLISION(obj_tongue, obj_holdparent_enemy) { ByEdible(self, other, true); }

TXL_COLLISION(obj_tongue, obj_holdparent) {
    L(1); if (!(self[v::hunger] == 0 && other.sprite_index != kUntouchable)) return;
    L(2); Catch(self);
          txl::Instance mount = txl::Of(obj::obj_fendro);
          mount[v::mouthholder] = other.object_index;
          mount[v::mouthsprite] = other.sprite_index;
          self[v::foodsprite] = other.sprite_index;
    L(3); Destroy(self, other);
}

TXL_COLLISION(obj_tongue, obj_powerupparent) { CatchPowerUp(self, other); }

TXL_COLLISION(obj_tongue, obj_feather_sprout) { CatchPowerUp(self, other); }

// The food first, never mirrored, then the four segments and the tip over it.
TXL_EVENT(obj_tongue, Draw_0) {
    const Value xs = Facing();
    L(1); if (self[v::hunger] == 1)
              bi::draw_sprite({self[v::foodsprite], self[v::foodindex], self.x + 3 + xs * 3 - self[v::foodoffset], self.y - 4});
    L(2); bi::draw_sprite_ext({kTongueSprite, kSegmentFrame, self[v::tongue1x] + 3 - xs * 3, self.y, xs, 1, 0, kWhite, 1});
          bi::draw_sprite_ext({kTongueSprite, kSegmentFrame, self[v::tongue2x] + 3 - xs * 3, self.y, xs, 1, 0, kWhite, 1});
          bi::draw_sprite_ext({kTongueSprite, kSegmentFrame, self[v::tongue3x] + 3 - xs * 3, self.y, xs, 1, 0, kWhite, 1});
          bi::draw_sprite_ext({kTongueSprite, kSegmentFrame, self[v::tongue4x] + 3 - xs * 3, self.y, xs, 1, 0, kWhite, 1});
    L(3); bi::draw_sprite_ext({kTongueSprite, kTipFrame, self.x + 3 - xs * 3, self.y, xs, 1, 0, kWhite, 1});
}
