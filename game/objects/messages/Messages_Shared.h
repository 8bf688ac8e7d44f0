// What the start card and the start-up loader share: the black screen with the current character
// walking in place in the view's lower right corner, and the hand-back of a room they held still;
// what the two message boxes share: the freeze behind a screenshot and its end.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace messages {
constexpr double kWalkSpeed = 0.2;  // one frame of the walk every 5 steps
constexpr int kShowAfter = 30;
constexpr int kBlack = 0, kWhite = 16777215;
constexpr int kCornerInset = 32;
constexpr int kMessageBox = 9250;     // one frame per HUD style
constexpr int kPalaceJingle = 1038;  // the palace switch's jingle, which a switch message waits out
constexpr int kAltFontHud = 2;        // the HUD style whose messages use the other message font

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

// The message freeze: a picture of the last frame, then only the services run on beside the box.
inline void Freeze(txl::Instance self) {
    self[v::back] = scr::background_create_from_surface(
        {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], 0, 0});
    bi::instance_deactivate_all(true);
    for (int object : {obj::obj_controller, obj::obj_touchparent, obj::obj_hud, obj::obj_audio_loop_sound})
        bi::instance_activate_object(object);
}

// The frozen game behind the box, copied as it stands.
inline void DrawFrozen(txl::Instance self, const Value& vx, const Value& vy) {
    if (!scr::background_exists(self[v::back]).Truthy()) return;
    scr::draw_enable_alphablend(0);
    scr::draw_background({self[v::back], vx, vy});
    scr::draw_enable_alphablend(1);
}

// The end of the freeze; the keys of Jump and Spin are let go, so the press that closed the box
// is over for whatever runs next (the box names the actions, the keyboard wants their keys).
inline void Unfreeze(txl::Instance self) {
    if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
    bi::instance_activate_all();
    for (int action : {4, 6}) bi::keyboard_clear(G[v::key][action]);
}

// Jump or Spin pressed this step: what closes a message or turns its page.
inline bool ClosePressed() { return scr::input_check_pressed(4).Truthy() || scr::input_check_pressed(6).Truthy(); }

// Every instance runs again and the game controller fades the screen in anew.
inline void ReleaseRoom(txl::Instance self) {
    bi::instance_activate_all();
    TXL_WITH(obj::obj_controller) self[v::fade] = 0;
}
}  // namespace messages
