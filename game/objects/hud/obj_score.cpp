// A score pop-up: one award of points or extra lives. Its creator performs one user event on it at
// once; points go straight into the score, lives are queued with the controller, which hands them
// out one by one. It drifts up, slowing, and is gone once it has come to rest; only the extra-life
// pop-ups (and the no-award one) are drawn, never above a line 40 pixels below the view's top.
#include "Hud_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace hud;

namespace {
constexpr double kRise = -1, kFriction = 0.0175;
constexpr int kShownSprites[] = {119, 123, 126, 129, 1157};
constexpr int kTopMargin = 40;

void Points(txl::Instance self, int sprite, int points) {
    self.sprite_index = sprite;
    txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + points);
}
void Lives(txl::Instance self, int sprite, int lives) {
    self.sprite_index = sprite;
    self.image_alpha = 1;
    // The controller lives for the whole game; without one there is no queue to add to.
    if (bi::instance_exists(obj::obj_controller).Truthy()) txl::Of(obj::obj_controller)[v::givelives] += lives;
}
}  // namespace

TXL_EVENT(obj_score, Create_0) {
    L(1); self.vspeed = kRise;
    L(2); self.friction = kFriction;
    L(3); if (txl::Of(obj::obj_controller)[v::hud_type] == kHudTypeSpriteOnly) self.image_alpha = 0;
}

TXL_EVENT(obj_score, Step_0) {
    L(1); if (self.vspeed == 0) bi::instance_destroy();
}

TXL_EVENT(obj_score, Other_10) { L(1); Points(self, 113, 10); }
TXL_EVENT(obj_score, Other_11) { L(1); Points(self, 112, 100); }
TXL_EVENT(obj_score, Other_12) { L(1); Points(self, 121, 200); }
TXL_EVENT(obj_score, Other_13) { L(1); Points(self, 128, 400); }
TXL_EVENT(obj_score, Other_14) { L(1); Points(self, 131, 800); }
TXL_EVENT(obj_score, Other_15) { L(1); Points(self, 111, 1000); }
TXL_EVENT(obj_score, Other_16) { L(1); Points(self, 120, 2000); }
TXL_EVENT(obj_score, Other_17) { L(1); Points(self, 127, 4000); }
TXL_EVENT(obj_score, Other_18) { L(1); Points(self, 130, 8000); }
TXL_EVENT(obj_score, Other_19) { L(1); Lives(self, 119, 1); }
TXL_EVENT(obj_score, Other_20) { L(1); Lives(self, 123, 2); }
TXL_EVENT(obj_score, Other_21) { L(1); Lives(self, 126, 3); }
TXL_EVENT(obj_score, Other_22) { L(1); Lives(self, 129, 5); }
TXL_EVENT(obj_score, Other_23) {
    L(1); self.sprite_index = 1157;
          self.image_alpha = 1;
}

TXL_EVENT(obj_score, Draw_0) {
    L(1); bool shown = false;
          for (int s : kShownSprites) shown = shown || self.sprite_index == s;
          if (!shown) return;
    L(2); const Value top = scr::__view_get({kViewY, 0}) + kTopMargin;
    L(3); const Value y = self.y <= top ? top : Value(self.y);
          bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), y, 1, 1, 0, kWhite, self.image_alpha});
}
