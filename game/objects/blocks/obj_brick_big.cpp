// The big brick: a brick that comes apart into its own pieces. A small player's hit only bumps it.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kBigShardSprite = 271;
}

TXL_EVENT(obj_brick_big, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::shardsprite] = kBigShardSprite;
}

TXL_EVENT(obj_brick_big, Alarm_2) {
    L(1); if (G[v::powerup] > 0) BreakWithPoints(self, kBreakSound, self[v::shardsprite]);
}

// A requested break shows four pieces of the first frame.
TXL_EVENT(obj_brick_big, Alarm_3) { L(1); BreakWithPoints(self, kBreakSound, self[v::shardsprite], 0); }
