// The hatching: the mount's sound and a short animation in the egg's colour, then the mount itself
// with that colour, starting upwards.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kMountSound = 137;
inline constexpr const char* kMountPalette = "spr_fendro_palette";
constexpr double kStartUp = -1.5;
}  // namespace

TXL_EVENT(obj_egg_hatch, Create_0) {
    L(1); self[v::colour] = 0;
    L(2); Play(kMountSound);
    L(3); self.image_speed = 0.15;
}

// Animation end.
TXL_EVENT(obj_egg_hatch, Other_7) {
    L(1); const Value mount = scr::instance_create({self.x, self.y, obj::obj_fendro});
    L(2); txl::Of(mount)[v::colour] = self[v::colour];
          txl::Of(mount).vspeed = kStartUp;
    L(3); bi::instance_destroy();
}

TXL_EVENT(obj_egg_hatch, Draw_0) {
    L(1); scr::pal_swap_set({AssetNamed(kMountPalette), self[v::colour]});
    L(2); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), self.y + 1, 1, 1, 0, 0xFFFFFF, 1});
    L(3); scr::pal_swap_reset();
}
