// What the two crawlix heads and their segments share: the chain a head builds on its start point,
// its death into a corpse and falling segments, and the flashing draw of every member.
// A head writes to its segments without asking whether they are there; here a segment removed by
// other code is skipped instead, and a segment whose head is missing draws without the flashing.
#pragma once

#include "Walkers_Shared.h"
#include "../actors/Enemy_Corpse.h"

namespace walkers {
constexpr int kCrawlixCalm = 1541, kCrawlixAngry = 1540;
constexpr int kSegmentCalm = 1536, kSegmentAngry = 1539;
constexpr int kCrawlixPalette = 1024;
constexpr int kCrawlixCalmState = 0, kCrawlixStunned = 1, kCrawlixAngryState = 2;
constexpr double kCrawlixCalmAnimation = 0.125;

// A member of the chain (or its head) that is still there and active.
inline bool StillThere(const Value& segment) { return bi::instance_exists(segment).Truthy(); }

// The chain's length and the history that keeps it: members counting the head, and history entries.
struct Chain {
    int members, history;
};

// Steps 2 to 5 of a head's Create (the caller runs the enemy parent's first): the flags and the
// calm walk two steps in, the segments on the start point, each behind the one before, and the
// history full of the start position.
inline void BuildChain(txl::Instance self, const Chain& chain) {
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 4;
          self[v::edible] = 2;
          self[v::xscale] = 1;
          self[v::swimming] = false;
          self.image_speed = kCrawlixCalmAnimation;
          self.alarm[10] = 2;
          self[v::state] = kCrawlixCalmState;
          self[v::color] = 0;
          self[v::seg] = chain.members;
    L(3); for (int j = 1; j < chain.members; ++j) {
              L(4); self[v::mybody][j] = scr::instance_create({self.xstart, self.ystart, obj::obj_crawlix_body});
              txl::Instance segment = txl::Of(self[v::mybody][j]);
              L(5); segment.image_speed = kCrawlixCalmAnimation;
                    segment.image_index = j;
                    segment.depth = j;
                    segment[v::parent] = self.id;
              L(6); segment[v::prevsegment] = j == 1 ? Value(self.id) : Value(self[v::mybody][j - 1]);
          }
    L(7); self[v::closeness] = 16;
          self[v::amount_previous] = chain.history;
    L(8); for (self[v::i] = 1; self[v::i] < self[v::amount_previous]; self[v::i] += 1) {
              self[v::oldx][self[v::i]] = self.x;
              self[v::oldy][self[v::i]] = self.y;
          }
}

// User event 0 of a head: the corpse of its sprite, then that many segments, calm or angry by the
// head's sprite (whatever number still stands); its Destroy takes the standing segments.
inline void CrawlixDeath(txl::Instance self, int fallingSegments) {
    const Value sprite = self.sprite_index;
    actors::FallInPieces(self, {.corpseSprite = sprite,
                                .pieceSprite = sprite == kCrawlixCalm ? kSegmentCalm : kSegmentAngry,
                                .xscale = self[v::xscale],
                                .pieces = fallingSegments});
}

// The current frame at the rounded x, rise pixels above y, facing xscale; while the head is
// stunned, through the palette of its flashing.
inline void CrawlixDraw(txl::Instance self, const Value& head, double rise) {
    const bool flashing = StillThere(head) && txl::Of(head)[v::state] == kCrawlixStunned;
    L(1); if (flashing) scr::pal_swap_set({kCrawlixPalette, txl::Of(head)[v::color]});
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y - rise, self[v::xscale], 1, 0, kWhite,
                               1});
    L(3); if (flashing) scr::pal_swap_reset();
}
}  // namespace walkers
