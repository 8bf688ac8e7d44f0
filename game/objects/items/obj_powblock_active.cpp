// The POW flash: it starts the controller's shockwave where it is on the screen, swells to twice
// its size in 7 steps and shrinks back in 7, then goes.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kViewX = 0, kViewY = 1;
constexpr int kShockwave = 2;
constexpr double kSwell = 0.15, kLargest = 2;
constexpr int kWhite = 16777215;
}  // namespace

TXL_EVENT(obj_powblock_active, Create_0) {
    L(1); TXL_WITH(Value(obj::obj_controller)) {
              self[v::var_mouse_pos_x] = other.x - scr::__view_get({kViewX, 0});
              self[v::var_mouse_pos_y] = other.y - scr::__view_get({kViewY, 0});
              bi::event_user(kShockwave);
          }
    L(2); self.image_speed = 0;
          self.image_index = 0;
          self[v::hitcombo] = 0;
          self[v::scale] = 1;
          self[v::ready] = 0;
}

TXL_EVENT(obj_powblock_active, Step_0) {
    L(1); if (self[v::ready] == 0) {
              self[v::scale] += kSwell;
              if (self[v::scale] > kLargest) {
                  self[v::scale] = kLargest;
                  self[v::ready] = 1;
              }
          } else if (self[v::ready] == true) {
              self[v::scale] -= kSwell;
              if (self[v::scale] < 1) bi::instance_destroy();
          }
}

// A pixel low, onto the ground.
TXL_EVENT(obj_powblock_active, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y) + 1,
                               self[v::scale], self[v::scale], 0, kWhite, 1});
}
