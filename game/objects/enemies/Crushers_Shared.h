// What the stone crushers share: their states, the landing's thud and shake, and the dust puffs.
#pragma once

#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

namespace enemies {
constexpr int kCrusherWaiting = 0, kCrusherMoving = 1, kCrusherStopped = 2, kCrusherReturning = 3;
constexpr int kCrusherThudSound = 127;
constexpr int kCrusherSitSteps = 60;
// A player within this much beyond either edge of the box sets a dropping crusher off.
constexpr double kCrusherTrigger = 32, kCrusherAlert = 64;
constexpr int kCrusherCalmFace = 0, kCrusherAlertFace = 1, kCrusherAngryFace = 2, kCrusherRareFace = 3;
// `owo`: no player touched this drop, one did, one did and the rare face was drawn.
constexpr int kCrusherUntouched = 0, kCrusherTouched = 1, kCrusherRareTouch = 2;

// The stone crushers' enemy flags after their parent's Create: slide kills it, no stomp does, its
// corpse its own sprite, its frame chosen by code.
inline void CrusherFlags(txl::Instance self) {
    self[v::vulnerable] = 3;
    self[v::stomp] = 2;
    self[v::edible] = 2;
    self[v::deathsprite] = self.sprite_index;
    self.image_speed = 0;
}

// The thud at the crusher's x and the player's height, and the shake from the player's side: 2
// well to the left, 1 well to the right, 0 near.
inline void CrusherThud(txl::Instance self, const Value& n) {
    txl::Instance p = txl::Of(n);
    scr::audio_stop_play_sound_at({kCrusherThudSound, self.x, p.y, 64, 32, 2, 0, false});
    scr::init_shake(p.x < self.x - 64 ? 2 : p.x > self.x + 64 ? 1 : 0);
}

// The End Step's face: angry while it moves or sits (the rare face for a drop so marked, unless
// `rare` is off), calm on the way back, alert while waiting for a first player within 64 pixels
// beyond its box whom `alerts` accepts.
template <typename Alerts>
inline void CrusherFace(txl::Instance self, Alerts alerts, bool rare = true) {
    if (self[v::ready] == kCrusherWaiting) {
        bool alert = false;
        if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
            txl::Instance p = txl::Of(obj::obj_playerparent);
            alert = alerts(p) && p.x > self.bbox_left - kCrusherAlert && p.x < self.bbox_right + kCrusherAlert;
        }
        self.image_index = alert ? kCrusherAlertFace : kCrusherCalmFace;
    } else if (self[v::ready] == kCrusherReturning) {
        self.image_index = kCrusherCalmFace;
    } else {
        self.image_index = rare && self[v::owo] >= kCrusherRareTouch ? kCrusherRareFace : kCrusherAngryFace;
    }
}

// Facing the first player (level counts as right); left with none.
inline void CrusherFacing(txl::Instance self) {
    self[v::xscale] = bi::instance_exists(obj::obj_playerparent).Truthy() &&
                              txl::Of(obj::obj_playerparent).x >= self.x
                          ? 1
                          : -1;
}

// Its frame as chosen, at its rounded place, mirrored by its facing.
inline void CrusherDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y),
                               self[v::xscale], 1, 0, kWhite, 1});
}

inline void CrusherPuff(const Value& x, const Value& y, int sprite = kPuffSprite) {
    const Value puff = scr::instance_create({x, y, obj::obj_smoke});
    txl::Of(puff).sprite_index = sprite;
}
}  // namespace enemies
