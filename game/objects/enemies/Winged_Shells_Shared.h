// What the four winged shell walkers share: their flags at creation, the wing drawn behind the
// body, the wing puff, the stomp that leaves the walker of their colour, the turn when their
// facing has to change and its end, the corpses of a burn and of a kill, and the patrol and bob
// of the red ones.
#pragma once

#include "Enemies_Shared.h"
#include "../actors/Enemy_Corpse.h"

namespace enemies {
constexpr int kWingSprite = 638, kWingPuffSprite = 1543;
constexpr double kWingFrameStep = 0.15, kWingedTurnSpeed = 0.3;
constexpr double kBobPull = 0.025, kBobStart = 0.5;

// Create: the parent's first, then killed by anything, stomped plainly, eaten as a shell.
inline void WingedShellCreate(txl::Instance self, int deathSprite, int secondCorpseSprite, bool circles) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
    L(3); self[v::deathsprite] = deathSprite;
          self[v::deathsprite_alt] = secondCorpseSprite;
    L(4); if (circles) {
              self[v::anim] = 0;
              self[v::angle] = 0;
              self[v::dir] = 1;
          } else {
              self[v::dir] = -1;
              self[v::anim] = 0;
          }
    L(5); self.image_speed = 0.15;
    L(6); self.alarm[10] = 2;
}

// The wing flaps on its own count, a step per drawn frame; it and the body are mirrored by the
// facing, a pixel low.
inline void WingedShellDraw(txl::Instance self) {
    L(1); self[v::anim] += kWingFrameStep;
    L(2); bi::draw_sprite_ext({kWingSprite, self[v::anim], bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1,
                               0, kWhite, 1});
    L(3); walkers::CommonDraw(self);
}

// A puff where the wings were, one unit in front; grey after fire. Only at the higher graphics
// levels.
inline void WingPuff(txl::Instance self, bool burnt) {
    L(1); if (!(G[v::graphiclevel] >= 2)) return;
          const Value puff = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_smoke});
          TXL_WITH(puff) {
              self.sprite_index = kWingPuffSprite;
              if (burnt) self.image_blend = kGrey;
          }
}

// A puff, then the parent's same event: the kill, the hit or the burn of the enemy parent.
inline void WingPuffThenParent(txl::Instance self, bool burnt) {
    L(1); WingPuff(self, burnt);
    L(2); bi::event_inherited();
}

// Stomped: the wings go and the walker of its colour walks on the way it faced, at its pace.
inline void WingedShellStomped(txl::Instance self, int32_t walker, double pace) {
    L(1); WingPuff(self, false);
    L(2); const Value walking = scr::instance_create({self.x, self.y, walker});
          txl::Of(walking).hspeed = Value(self[v::xscale]) * pace;
    L(3); bi::instance_destroy();
}

// End Step: a facing that has to change flips at once and plays the turn from its first frame,
// a turn already playing included; no side to face (0) changes nothing.
inline void WingedShellTurn(txl::Instance self, const Value& facing, int turnSprite) {
    L(1); if ((facing == 1 && self[v::xscale] != 1) || (facing == -1 && self[v::xscale] != -1)) {
    L(2);     self.sprite_index = turnSprite;
              self[v::xscale] = facing;
              self.image_speed = kWingedTurnSpeed;
              self.image_index = 0;
          }
}

// Animation End: the turn gives way to the flying body; any other animation loops.
inline void WingedShellTurnEnd(txl::Instance self, int turnSprite, int flySprite, double flySpeed) {
    L(1); if (self.sprite_index == turnSprite) {
              self.sprite_index = flySprite;
              self.image_speed = flySpeed;
              self.image_index = 0;
          }
}

// Burnt: a grey puff and one grey corpse, smoking as it falls.
inline void WingedShellBurnt(txl::Instance self, txl::Instance attacker) {
    L(1); WingPuff(self, true);
    L(2); self[v::imdead] = actors::TumblingCorpse(self, attacker, true, self[v::deathsprite]);
    L(5); bi::instance_destroy();
}

// Killed: a puff, the shell corpse, then the body thrown twice as fast sideways.
inline void WingedShellKilled(txl::Instance self, txl::Instance attacker) {
    L(1); WingPuff(self, false);
    L(2); self[v::imdead] = actors::TumblingCorpse(self, attacker, false, self[v::deathsprite]);
    L(4); self[v::imdead2] = actors::TumblingCorpse(self, attacker, false, self[v::deathsprite_alt], 2);
    L(6); bi::instance_destroy();
}

// Toward the first player along x, right when level with it; left with none.
inline Value DirToFirstPlayer(txl::Instance self) { return walkers::PlayerRightOf(self) ? 1 : -1; }

// The red ones' patrol along one axis: the speed capped at 1 the way it goes, the way turned once
// 40 pixels past the start, then 0.02 more toward it (so it swings on past the turning point).
inline void RedPatrol(txl::Instance self, bool across) {
    const Value at = across ? Value(self.x) : Value(self.y);
    const Value start = across ? Value(self.xstart) : Value(self.ystart);
    Value speed = across ? Value(self.hspeed) : Value(self.vspeed);
    L(1); if (self[v::dir] == 1) {
              if (speed > 1) speed = 1;
              if (at > start + 40) self[v::dir] = -1;
    L(2); } else if (self[v::dir] == -1) {
              if (speed < -1) speed = -1;
              if (at < start - 40) self[v::dir] = 1;
          }
    L(3); speed += bi::sign(self[v::dir]) * 0.02;
    if (across) self.hspeed = speed;
    else self.vspeed = speed;
}

// A constant pull back to the placed height, none when level with it: it never settles.
inline void BobAboutStart(txl::Instance self) {
    L(1); if (self.y > self.ystart) self.vspeed -= kBobPull;
          else if (self.y < self.ystart) self.vspeed += kBobPull;
}
}  // namespace enemies
