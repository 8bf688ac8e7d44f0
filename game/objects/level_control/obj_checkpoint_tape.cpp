// The checkpoint's tape: the first touch records it (the level restarts here), chimes, sparkles
// and makes a small player big and tops the hit points up; a tape taken on an earlier visit of the
// room starts in its third frame and can no longer be taken.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kChime = 30;
constexpr int kNotTaken = 0, kTaken = 1, kTakenBefore = 2;
constexpr int kSmall = 0, kBig = 1, kFullHealth = 4;
}  // namespace

TXL_EVENT(obj_checkpoint_tape, Create_0) {
    L(1); self[v::xcoor] = self.x + 8;
    L(2); self[v::ycoor] = self.y;
    L(3); self.image_speed = 0;
}

TXL_COLLISION(obj_checkpoint_tape, obj_playerparent) {
    if (!(self.image_index == kNotTaken)) return;
    L(1); scr::audio_stop_play_sound({kChime, 0, false});
    L(2); scr::instance_create({self.x + 16, self.y + 8, obj::obj_sparkle});
    L(3); if (G[v::powerup] == kSmall) G[v::powerup] = kBig;
    L(4); if (txl::BuiltinGlobal(v::health) < kFullHealth) txl::SetBuiltinGlobal(v::health, kFullHealth);
    L(5); self.image_index = kTaken;
    L(6); G[v::checkpoint] = self.id;
    L(7); G[v::checkpointroom] = txl::BuiltinGlobal(v::room);
}

TXL_EVENT(obj_checkpoint_tape, Other_4) {
    L(1); if (G[v::checkpoint] == self.id) {
              self.image_speed = 0;
              self.image_index = kTakenBefore;
          }
}
