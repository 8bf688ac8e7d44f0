// The splitting footballer: it waits 60 steps, then, with a sound, two charging footballers jump
// out of it either way, and 60 steps later it charges itself. Stomped before that, it never splits.
#include "Footballers_Shared.h"

using namespace footballers;

namespace {
constexpr int kSplitSound = 9;
constexpr int kSplitAfter = 60, kChargeAfterSplit = 60;
constexpr double kOut = 1, kJumpOut = -4, kSwimJumpOut = -2;

// One footballer out of it, a pixel higher, jumping out along `dir` as a charging one.
void JumpOut(txl::Instance self, double dir) {
    const bool swimming = Value(self[v::swimming]).Truthy();
    TXL_WITH(scr::instance_create({self.x, self.y, obj::obj_charginchuck})) {
        self.sprite_index = kJumpSprite;
        self.hspeed = kOut * dir;
        self.y -= 1;
        self.vspeed = swimming ? kSwimJumpOut : kJumpOut;
    }
}
}  // namespace

TXL_EVENT(obj_splittinchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = -1;
          self.alarm[0] = kSplitAfter;
          self[v::split] = 0;
}

// The split, whether or not a player is there; hurt or split already, the parent's footsteps.
TXL_EVENT(obj_splittinchuck, Alarm_0) {
    L(1); if (!Unhurt(self) || self[v::split] != 0) {
              bi::event_inherited();
              return;
          }
    L(2); scr::audio_stop_play_sound({kSplitSound, 0, false});
    L(3); self[v::split] = 1;
          self.alarm[10] = kChargeAfterSplit;
    L(4); JumpOut(self, -1);
    L(5); JumpOut(self, 1);
}

// Before the split it does nothing at all: no fall, no turn.
TXL_EVENT(obj_splittinchuck, Step_0) {
    L(1); if (self[v::split] != 0) bi::event_inherited();
}
