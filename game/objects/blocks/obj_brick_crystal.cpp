// The crystal brick: the first break only cracks it, the second shatters it for 50 points. Whole,
// it rises at most a pixel a step when bumped.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kCrystalShardSprite = 1257, kCrystalBreakSound = 66;

void CrackOrShatter(txl::Instance self) {
    if (self.sprite_index == kCrystalSprite) {
        self.sprite_index = kCrackedCrystalSprite;
        self.image_speed = 0;
        self.image_index = 0;
        return;
    }
    BreakWithPoints(self, kCrystalBreakSound, self[v::shardsprite]);
}
}  // namespace

TXL_EVENT(obj_brick_crystal, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::shardsprite] = kCrystalShardSprite;
}

TXL_EVENT(obj_brick_crystal, Alarm_2) {
    L(1); if (G[v::powerup] > 0) CrackOrShatter(self);
}

TXL_EVENT(obj_brick_crystal, Alarm_3) { L(1); CrackOrShatter(self); }

TXL_EVENT(obj_brick_crystal, Step_0) {
    L(1); if (self.sprite_index != kCrackedCrystalSprite && self.vspeed < -1) self.vspeed = -1;
}

// Broken outright, whole or cracked: no crack first, no points.
TXL_EVENT(obj_brick_crystal, Other_25) { L(1); Shatter(self, kCrystalBreakSound, self[v::shardsprite]); }

// Its own picture, which the crack changes, where the brick would draw the fixed one.
TXL_EVENT(obj_brick_crystal, Draw_0) { L(1); DrawBlock(self, self.sprite_index, self.x, self.y); }
