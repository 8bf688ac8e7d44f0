// The credits: two background layers nudged left once at the start, the animated background and
// four mirrored decorations.
#include "Entrance_Rooms.h"

using namespace rooms;

namespace {
constexpr int kBackgroundX = 3;  // a property of a compatibility background slot

// A decoration's sprite and animation speed, mirrored.
void Decoration(txl::Instance self, int sprite, double speed) {
    L(1); self.sprite_index = Sprite(sprite);
    L(2); self.image_speed = speed;
    L(3); self.image_xscale = -1;
}
}  // namespace

TXL_ROOM_CODE(rm_credits) {
    L(1); scr::__background_set({kBackgroundX, 0, scr::__background_get({kBackgroundX, 0}) - 0.5});
    L(2); scr::__background_set({kBackgroundX, 1, scr::__background_get({kBackgroundX, 1}) - 1});
}

TXL_ROOM_CREATION(rm_credits, 0) { CycledBackground(self); }

TXL_ROOM_CREATION(rm_credits, 1) { Decoration(self, 1070, 0.2); }

TXL_ROOM_CREATION(rm_credits, 2) { Decoration(self, 1448, 0.15); }

TXL_ROOM_CREATION(rm_credits, 3) { Decoration(self, 728, 0.15); }

TXL_ROOM_CREATION(rm_credits, 4) { Decoration(self, 864, 0.15); }
