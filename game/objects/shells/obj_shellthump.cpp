// The thump where a shell or a thrown thing meets a wall: its own sprite flashes once while four
// stars fly out diagonally a pixel a step, each on the frame of its distance, for 13 steps.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr int kStarSprite = 1278, kLastStar = 12;
}  // namespace

TXL_EVENT(obj_shellthump, Create_0) {
    L(1); self.image_speed = 0.2;
    L(2); self[v::star] = 0;
    L(3); self[v::ready] = 0;
}

TXL_EVENT(obj_shellthump, Step_0) {
    L(1); self[v::star] += 1;
    L(2); if (self[v::star] > kLastStar) bi::instance_destroy();
}

// The flash has played once: it stays hidden, though its sprite goes on animating.
TXL_EVENT(obj_shellthump, Other_7) { L(1); self[v::ready] = 1; }

// The stars first, so the flash covers them where they meet.
TXL_EVENT(obj_shellthump, Draw_0) {
    const Value star = self[v::star];
    L(1); bi::draw_sprite({kStarSprite, star, self.x - star, self.y - star});
    L(2); bi::draw_sprite({kStarSprite, star, self.x + star, self.y - star});
    L(3); bi::draw_sprite({kStarSprite, star, self.x - star, self.y + star});
    L(4); bi::draw_sprite({kStarSprite, star, self.x + star, self.y + star});
    L(5); if (!Value(self[v::ready]).Truthy()) bi::draw_sprite({self.sprite_index, self.image_index, self.x, self.y});
}
