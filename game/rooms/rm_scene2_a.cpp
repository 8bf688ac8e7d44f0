// The magic show's stage: eight curtain strips rising one after another, 10 steps apart, each
// later one a depth further forward; one strip that stays; the colour look.
#include "Scene_Rooms.h"

using namespace rooms;

namespace {
// Entry n of the rising strips.
void RisingStrip(txl::Instance self, int n) {
    L(1); self.depth += 8 - n;
    L(2); self[v::delay] = 90 + 10 * n;
}
}  // namespace

TXL_ROOM_CREATION(rm_scene2_a, 0) { RisingStrip(self, 0); }
TXL_ROOM_CREATION(rm_scene2_a, 1) { RisingStrip(self, 1); }
TXL_ROOM_CREATION(rm_scene2_a, 2) { RisingStrip(self, 2); }
TXL_ROOM_CREATION(rm_scene2_a, 3) { RisingStrip(self, 3); }
TXL_ROOM_CREATION(rm_scene2_a, 4) { RisingStrip(self, 4); }
TXL_ROOM_CREATION(rm_scene2_a, 5) { RisingStrip(self, 5); }
TXL_ROOM_CREATION(rm_scene2_a, 6) { RisingStrip(self, 6); }
TXL_ROOM_CREATION(rm_scene2_a, 7) { RisingStrip(self, 7); }

TXL_ROOM_CREATION(rm_scene2_a, 8) { L(1); self[v::delay] = 0; }

TXL_ROOM_CREATION(rm_scene2_a, 9) { L(1); self[v::l_img] = 5; }
