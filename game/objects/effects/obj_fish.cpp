// A band of fish glowing over the background: the image tiled across the view with additive
// blending, drifting left on its own and following the camera at half speed; where the image is
// taller than the view and shorter than the room it slides so its top and bottom meet the room's.
#include "Effects_Shared.h"
#include "Facade_Asset.h"

using namespace effects;

namespace {
constexpr int kFishSprite = 107;
constexpr int kBackgroundHeight = 6, kBackgroundBlend = 13, kBackgroundAlpha = 14;  // background properties
constexpr double kDrift = 0.324;
}  // namespace

TXL_EVENT(obj_fish, Create_0) {
    L(1); self[v::pos] = 0;
    L(2); self[v::alpha] = 1;
}

TXL_EVENT(obj_fish, Step_0) { L(1); self[v::pos] -= kDrift; }

TXL_EVENT(obj_fish, Draw_0) {
    const Value fish = txl::AssetRef(txl::AssetKind::Sprite, kFishSprite);
    L(1); scr::draw_set_blend_mode(kAdditive);
    L(2); const Value xb = bi::round(scr::__view_get({kViewX, 0}) / 2 + self[v::pos]);
    L(3); const Value roomHeight = txl::BuiltinGlobal(v::room_height), viewHeight = scr::__view_get({kViewH, 0});
          const Value imageHeight = scr::background_get_height(fish);
          if (imageHeight < roomHeight && imageHeight > viewHeight) {
              const Value h0 = scr::__background_get({kBackgroundHeight, 0});
              const Value yb = self.y + scr::__view_get({kViewY, 0}) * (roomHeight - h0) / (roomHeight - viewHeight);
              scr::draw_background_tiled_horizontal_ext({fish, xb, yb, 1, 1, 0, kWhite, self[v::alpha]});
          } else {
              // Slot 0 found once for both of its properties.
    L(4);     const Value slot = scr::__background_get_element(0);
              scr::draw_background_tiled_horizontal_ext({fish, xb, self.y, 1, 1, 0,
                                                          scr::__background_get_internal({kBackgroundBlend, 0, slot}),
                                                          scr::__background_get_internal({kBackgroundAlpha, 0, slot})});
          }
    L(5); scr::draw_set_blend_mode(kNormal);
}
