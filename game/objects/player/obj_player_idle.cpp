// A still figure of a playable character in the player's place; destroying it brings the player
// back there, as that character, following the partner it was given.
#include "Scripted_Players.h"

namespace sp = scripted;

TXL_EVENT(obj_player_idle, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self[sp::kChar] = 0;
    L(3); self[v::_parent] = sp::kNoone;
    L(4); self.alarm[0] = 1;
}

// The character and partner are read again here: the placer may have changed them since.
TXL_EVENT(obj_player_idle, Destroy_0) {
    L(1); const Value made = scr::player_create_ext({self.x, self.y, self[sp::kChar]});
    L(2); if (!(self[v::_parent] == sp::kNoone) && !bi::is_undefined(made).Truthy())
              txl::Of(made)[v::follower] = self[v::_parent];
}

// The pose is picked once, on the first step, from the character the placer gave.
TXL_EVENT(obj_player_idle, Alarm_0) { L(1); sp::ShowSmallIdle(self); }
