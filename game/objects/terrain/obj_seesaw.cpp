// A seesaw drawn in three layers: the base, the plank as the instance is turned, scaled and faded,
// and the cap over the pivot. Only the plank takes the instance's angle, scale and alpha.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kSeesawPlank = 0, kSeesawCap = 1, kSeesawBase = 2, kSeesawWhite = 0xFFFFFF;
}  // namespace

TXL_EVENT(obj_seesaw, Create_0) { L(1); }

TXL_EVENT(obj_seesaw, Draw_0) {
    L(1); bi::draw_sprite({self.sprite_index, kSeesawBase, self.x, self.y});
    L(2); bi::draw_sprite_ext(
              {self.sprite_index, kSeesawPlank, self.x, self.y, self.image_xscale, 1, self.image_angle, kSeesawWhite, self.image_alpha});
    L(3); bi::draw_sprite({self.sprite_index, kSeesawCap, self.x, self.y});
}
