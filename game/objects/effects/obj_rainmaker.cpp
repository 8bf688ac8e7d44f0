// The rain placed in a room: drops above the view every step, the lightning timer and one of three
// smog layers. How much of it there is follows the graphics level; the room's code may change any
// of it after Create.
#include "Weather_Shared.h"
#include "Facade_Asset.h"

using namespace effects;

namespace {
constexpr int kThinSmog = 1, kAdditiveSmog = 2, kCameraSmog = 3;
constexpr int kThinSmogSprite = 105, kAdditiveSmogBackground = 108, kCameraSmogSprite = 106;
constexpr int kBackgroundHeight = 6;  // a property of a compatibility background slot
constexpr int kFirstCheck = 100, kNextCheckFrom = 100, kNextCheckSpread = 200;
constexpr int kNearestDrop = -25, kFarthestDrop = 25;
constexpr double kDrift = 0.25;

Value Sprite(int index) { return txl::AssetRef(txl::AssetKind::Sprite, index); }
}  // namespace

TXL_EVENT(obj_rainmaker, Create_0) {
    L(1); self[v::lightning] = G[v::graphiclevel] > 1 ? 1 : 0;
    L(2); self[v::smog] = 0;
    L(3); self[v::force] = bi::round(G[v::graphiclevel] / 3 * 5);
    L(4); self[v::raining] = true;
    L(5); self[v::pos] = 0;
    L(6); self[v::alpha] = 1;
    L(7); self.alarm[0] = kFirstCheck;
    L(8); self.visible = 1;
}

// The lightning timer re-arms itself whether or not a flash comes.
TXL_EVENT(obj_rainmaker, Alarm_0) {
    L(1); self.alarm[0] = bi::random(bi::round(kNextCheckSpread)) + kNextCheckFrom;
    L(2); if (self[v::lightning] == 1 && !bi::instance_exists(obj::obj_player_dead).Truthy())
              scr::instance_create({0, 0, obj::obj_lightningsheet});
}

TXL_EVENT(obj_rainmaker, Step_0) {
    L(1); if (self[v::raining] == true && !bi::instance_exists(obj::obj_player_dead).Truthy()) {
              // The count is taken once, as a whole number.
              const double count = bi::floor(self[v::force]).Real();
              for (double i = 0; i < count; ++i) SpawnAboveView(self, obj::obj_rain, kNearestDrop, kFarthestDrop);
          }
    L(2); self[v::pos] -= kDrift;
}

// The smog layer; the maker's own sprite is never drawn.
TXL_EVENT(obj_rainmaker, Draw_0) {
    const Value x0 = scr::__view_get({kViewX, 0}), y0 = scr::__view_get({kViewY, 0});
    L(1); if (self[v::smog] == kThinSmog) {
              bi::draw_sprite_tiled_ext({Sprite(kThinSmogSprite), 0, bi::round(x0 / 2 + self[v::pos] * 2), y0, 1, 1,
                                         kWhite, self[v::alpha] / 4});
          } else if (self[v::smog] == kAdditiveSmog) {
              const Value smog = Sprite(kAdditiveSmogBackground);
              scr::draw_set_blend_mode(kAdditive);
              // Scrolled in step with background 0 where the layer is taller than the view and
              // shorter than the room; else it stays at the maker's own y.
              const Value roomHeight = txl::BuiltinGlobal(v::room_height), viewHeight = scr::__view_get({kViewH, 0});
              const Value h = scr::background_get_height(smog);
              Value top = self.y;
              if (h < roomHeight && h > viewHeight)
                  top = self.y + y0 * (roomHeight - scr::__background_get({kBackgroundHeight, 0})) /
                                     (roomHeight - viewHeight);
              scr::draw_background_tiled_horizontal_ext({smog, bi::round(x0 / 2 + self[v::pos]), top, 1, 1, 0, kWhite,
                                                         self[v::alpha]});
              scr::draw_set_blend_mode(kNormal);
          } else if (self[v::smog] == kCameraSmog) {
              bi::draw_sprite_tiled_ext({Sprite(kCameraSmogSprite), 0, bi::round(G[v::gx] / 2 + self[v::pos] * 2),
                                         G[v::gy], 1, 1, kWhite, self[v::alpha] / 4});
          }
}
