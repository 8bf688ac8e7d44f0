// A seaweed piece: in a column of pieces the top and the bottom one take their own sprites.
#include "Effects_Shared.h"

namespace {
constexpr int kBottom = 1251, kTop = 1252;
}  // namespace

TXL_EVENT(obj_seaweed, Create_0) {
    L(1); self.image_speed = 0.15;
    L(2); if (!bi::position_meeting({self.x, self.y - 1, obj::obj_seaweed}).Truthy()) {
              self.sprite_index = kTop;
    L(3); } else if (!bi::position_meeting({self.x, self.y + 16, obj::obj_seaweed}).Truthy()) {
              self.sprite_index = kBottom;
          }
}
