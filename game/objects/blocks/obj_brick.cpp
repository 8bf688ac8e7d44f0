// The brick: a hit bumps it under a small player and breaks it, for 50 points, 4 steps later
// under any power-up; it shines now and then and stays for the next hit.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kPoints = 50;

// Its own breaks score, and their pieces start 16 pixels lower than the parent's.
void BreakForPoints(txl::Instance self) {
    txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + kPoints);
    FourPieces(self.x + 8, self.y + 24, kBrickShardSprite);
    bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_brick, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::shardsprite] = kBrickShardSprite;
    L(3); self.image_speed = 0;
    L(4); self.alarm[5] = bi::random_range({60, 360});
}

// The form that counts is the one now, 4 steps after the hit.
TXL_EVENT(obj_brick, Alarm_2) {
    L(1); if (G[v::powerup] > 0) {
    L(2);     Play(kBreakSound);
    L(3);     BreakForPoints(self);
          }
}

// A break on request: the sound placed at the brick, whatever the form.
TXL_EVENT(obj_brick, Alarm_3) {
    L(1); scr::audio_stop_play_sound_at({kBreakSound, self.x, self.y, 64, 32, 2, 0, false});
    L(2); BreakForPoints(self);
}

TXL_EVENT(obj_brick, Alarm_5) { L(1); self.image_speed = 0.15; }

TXL_EVENT(obj_brick, Step_0) { L(1); ListenerAtPlayer(self); }

// The shine is over: back to the first frame until the next.
TXL_EVENT(obj_brick, Other_7) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self.alarm[5] = bi::random_range({60, 360});
}

TXL_EVENT(obj_brick, Other_10) { L(1); self.alarm[2] = 4; }

// The brick stays after its bump, ready for the next hit.
TXL_EVENT(obj_brick, Other_11) { L(1); self[v::ready] = 0; }

TXL_EVENT(obj_brick, Other_12) { L(1); self.alarm[3] = 4; }

// The picture has its origin in its middle, so the bump grows it about the block's middle.
TXL_EVENT(obj_brick, Draw_0) { L(1); DrawBlock(self, kBrickPicture, self.x + 8, self.y + 8); }
