// What the start card and the start-up loader share: the black screen with the current character
// walking in place in the view's lower right corner, and the hand-back of a room they held still.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace messages {
constexpr double kWalkSpeed = 0.2;  // one frame of the walk every 5 steps
constexpr int kShowAfter = 30;
constexpr int kBlack = 0, kWhite = 16777215;
constexpr int kCornerInset = 32;

// The current character and form walking in the corner, at full opacity.
inline void DrawWalker(txl::Instance self) {
    bi::draw_sprite({scr::player_walk_global(), self.image_index, G[v::gx] + G[v::gw] - kCornerInset,
                     G[v::gy] + G[v::gh] - kCornerInset});
}

// One tween of self's variable, played once over steps, as the page viewer and the notebook run theirs.
inline void Tween(txl::Instance self, const txl::VariableName& ease, int steps, const char* variable, const Value& from,
                  const Value& to) {
    scr::TweenFire({self, G[ease], 0, 0, 0, steps, variable, from, to});
}

// Every instance runs again and the game controller fades the screen in anew.
inline void ReleaseRoom(txl::Instance self) {
    bi::instance_activate_all();
    TXL_WITH(obj::obj_controller) self[v::fade] = 0;
}
}  // namespace messages
