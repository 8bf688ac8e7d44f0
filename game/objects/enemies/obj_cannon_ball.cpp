// The cannons' ball: it flies straight through everything at its launch speed, leaves a puff where
// it is made, and goes once it is 16 pixels out of view. Always drawn mirrored, as its facing
// keeps the enemy parent's -1.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kCorpseSprite = 308, kPuffSprite = 1313;
constexpr double kMargin = 16;
}  // namespace

TXL_EVENT(obj_cannon_ball, Create_0) {
    L(1); bi::event_inherited();
    L(2); ProjectileFlags(self, 1, 0, kCorpseSprite);
    L(3); const Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
          txl::Of(puff).sprite_index = kPuffSprite;
    L(4); self.image_speed = 0;
}

// Not the parent's Step: no gravity, no terrain, no turning.
TXL_EVENT(obj_cannon_ball, Step_0) {
    L(1); if (scr::outside_view({kMargin}).Truthy()) bi::instance_destroy();
}

TXL_EVENT(obj_cannon_ball, Other_11) { L(1); walkers::StompRemoval(self); }

TXL_EVENT(obj_cannon_ball, Draw_0) { L(1); FacingDraw(self); }
