// What the scripted players that stand in for the player share: the assets they draw and play,
// the carried item the door and pipe players show, and the hand-over to an exit in this room.
#pragma once

#include "scripts/player/Player_Constants.h"
#include "scripts/player/Player_Flash.h"

namespace scripted {
using player::kChar;
using player::kNoone;
constexpr int kWhite = 0xFFFFFF;
constexpr int kCapeForm = player::kCapeForm;
// The cape drawn with the figure: front-facing (frame 1), walking, standing or rising, falling.
constexpr int kCapeFall = 7019, kCapeSpin = 7021, kCapeStand = 7022, kCapeWalk = 7024;
// On foot in the air, and settling back to rest after a walk.
constexpr int kCapeAir = 7018, kCapeSettle = 7020;
constexpr int kMaskBig = 7034;
constexpr int kPuff = 7073, kFirework = 7028;
// The music and effects a scripted sequence stops when it takes over.
constexpr int kSwitchMusic = 1010, kStarMusic = 1012, kFloatSound = 1006;
constexpr int kPipeSound = 96;

// The player that comes back, through the game's creation script (a method in its global).
inline Value CreatePlayer(const Value& x, const Value& y) {
    return bi::script_execute({G[v::player_create], x, y});
}

// Nothing carried yet, no flash; the character is the game's until the creator says otherwise.
inline void StartCarrying(txl::Instance self) {
    self[v::holding] = 0;
    self[v::myitem] = -1;
    self[v::myframe] = 0;
    self[v::isflashing] = 0;
    self[kChar] = G[v::player];
}

// The small-form idle pose of the caller's character whatever form the game is in; the sprite
// stays as it is for a character outside 0 to 4.
inline void ShowSmallIdle(txl::Instance self) {
    const Value form = G[v::powerup];
    G[v::powerup] = 0;
    const Value idle = scr::player_idle();
    G[v::powerup] = form;
    if (bi::is_numeric(idle).Truthy()) self.sprite_index = idle;
}

// A carried item at the feet, unflipped and without the palette: `ahead` to the facing side,
// raised by `small` pixels in the small form and `big` in the others.
inline void DrawCarried(txl::Instance self, double ahead, double small, double big) {
    const Value y = bi::round(self.y) - (G[v::powerup] == 0 ? small : big);
    bi::draw_sprite_ext({self[v::myitem], self[v::myframe], bi::round(self.x) + ahead * self.image_xscale, y, 1, 1, 0,
                         kWhite, 1});
}

// An exit in this room: the node of the exit makes the player again (and removes the scripted
// players), and the controller's screen transition covers the jump, from size 0.
inline void ExitHere(txl::Instance self) {
    TXL_WITH(Value(obj::obj_warpnode)) bi::event_user(0);
    TXL_WITH(Value(obj::obj_controller)) {
        bi::event_user(0);
        self[v::size] = 0;
    }
}
}  // namespace scripted
