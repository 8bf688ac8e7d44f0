// A sign a player can read: up pressed in its zone opens a message box with the sign's text; a
// prompt floats above it while a player is near.
#include "Front_End_Shared.h"

using namespace front_end;

namespace {
constexpr int kNoone = -4;
constexpr int kPromptSprite = 1407;
constexpr int kMessageDepth = -12;
constexpr int kRest = 24;

// The bounding box grown 16 pixels left, right and up, not down.
Value PlayerInZone(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left - 16, self.bbox_top - 16, self.bbox_right + 16, self.bbox_bottom,
                                    obj::obj_playerparent, false, false});
}
}  // namespace

TXL_EVENT(obj_signpost, Create_0) {
    L(1); self[v::varmsg] = "No message has been set.";
    L(2); self[v::ready] = 1;
    L(3); self[v::endaction] = kNoone;
}

TXL_EVENT(obj_signpost, Alarm_0) { L(1); self[v::ready] = 1; }

// A player flying or climbing (state 2 on, or no number at all) cannot read.
TXL_EVENT(obj_signpost, Step_0) {
    L(1); const Value p = PlayerInZone(self);
    L(2); if (!Value(self[v::ready]).Truthy() || p == kNoone) return;
          const Value state = txl::Of(p)[v::state];
          if (!bi::is_numeric(state).Truthy() || !(state < 2) || !scr::input_check_pressed(kUp).Truthy()) return;
    L(3); const Value box = bi::instance_create_depth({0, 0, kMessageDepth, obj::obj_message_text});
          TXL_WITH(box) {
              self[v::varmsg] = other[v::varmsg];
              self[v::endaction] = other[v::endaction];
          }
    L(4); self[v::ready] = 0;
    L(5); self.alarm[0] = kRest;
}

TXL_EVENT(obj_signpost, Draw_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() && PlayerInZone(self) != kNoone)
              bi::draw_sprite({kPromptSprite, 0, self.x, self.bbox_top - 16});
    L(2); if (bi::sprite_exists(self.sprite_index).Truthy())  // a sign placed without a sprite shows only its prompt
              bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
