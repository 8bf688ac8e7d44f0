// The flip blocks: the solid flip bricks and the spinning block they turn into after a bump.
#pragma once

#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace blocks {
constexpr int kFlipPicture = 263, kFlipShardSprite = 1259, kFlipFront = 266, kFlipBack = 261, kBigFlipSprite = 262;
constexpr int kFlipEdge = 264, kFlipOverlay = 265;
constexpr int kPlayerBounce = 1;

// A player who is not small, falling in a spin jump onto the block, breaks it: sound, 50 points,
// the four pieces, and every player bounces. Only the first player's fall and jump count, while
// any player can be the one at the tested place, which lies higher the faster the fall.
inline void SpinJumpBreak(txl::Instance self, const Value& sprite, int frame = -1) {
    if (G[v::powerup] == 0) return;
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    const txl::Instance first = txl::Of(Value(obj::obj_playerparent));
    const Value fall = first.vspeed;
    if (!bi::place_meeting({self.x, self.y - 2.5 * fall, obj::obj_playerparent}).Truthy()) return;
    if (!(fall > 0) || first[v::jumpstyle] != 1) return;
    Play(kBreakSound);
    txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + 50);
    FourPieces(self.x + 8, self.y + 8, sprite, frame);
    TXL_WITH(Value(obj::obj_playerparent)) bi::event_user(kPlayerBounce);
    bi::instance_destroy();
}

// The bump is over: a spinning block in its place (the caller then goes).
inline Value Spinning(txl::Instance self) { return scr::instance_create({self.x, self.y, obj::obj_brick_flip_b}); }
}  // namespace blocks
