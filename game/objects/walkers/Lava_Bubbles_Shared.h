// What the two lava bubbles share: their flags, the puff they leave when killed, and the colour a
// bubble takes from the lava it lands in, with that colour's splash and embers.
#pragma once

#include "Walkers_Shared.h"

namespace walkers {
constexpr int kBubblePuffSprite = 1313;
constexpr int kRedLava = 656, kPurpleLava = 658;
constexpr int kRedBubble = 1152, kPurpleBubble = 1154, kOtherBubble = 1155;
// The stomped remains the enemy parent's own reactions would show; a bubble is never flattened by
// its own code, but those reactions read it.
constexpr int kBubbleFlatSprite = 532;

struct BubbleColour {
    int bubble, splash, ember;
};
constexpr BubbleColour kRedColour{kRedBubble, 1362, 354}, kPurpleColour{kPurpleBubble, 1367, 356},
    kOtherColour{kOtherBubble, 1364, 357};

inline const BubbleColour& ColourOfLava(const Value& lavaSprite) {
    if (lavaSprite == kRedLava) return kRedColour;
    if (lavaSprite == kPurpleLava) return kPurpleColour;
    return kOtherColour;
}
// By the bubble's own sprite; any other than the red or purple bubble (its own sprite before its
// first landing too) has the last colour's effects.
inline const BubbleColour& ColourOfBubble(const Value& bubbleSprite) {
    if (bubbleSprite == kRedBubble) return kRedColour;
    if (bubbleSprite == kPurpleBubble) return kPurpleColour;
    return kOtherColour;
}

// Shots and the common attacks burst it, too big for the tongue; spin and mounted stomps bounce off.
// Their Create is not the enemy parent's, so the parent's defaults its reactions read (the facing,
// the turn at enemies, the remains' sprites, the actor's slope, combo and strength) are given here.
inline void BubbleFlags(txl::Instance self) {
    self[v::vulnerable] = 3;
    self[v::stomp] = 2;
    self[v::edible] = 2;
    self[v::ready] = 0;
    self[v::swimming] = false;
    self[v::xscale] = -1;
    self[v::enemyturn] = true;
    self[v::deathsprite] = self.sprite_index;
    self[v::stompsprite] = kBubbleFlatSprite;
    self[v::slope] = false;
    self[v::hitcombo] = false;
    self[v::strength] = 0;
}

// Killed: a puff where it was, and it is gone.
inline void BubblePuff(txl::Instance self) {
    L(1); Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
          TXL_WITH(puff) self.sprite_index = kBubblePuffSprite;
    L(2); bi::instance_destroy();
}
}  // namespace walkers
