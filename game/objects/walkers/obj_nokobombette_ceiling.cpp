// The bomb walker upside down on a ceiling: it hangs without gravity until the player passes close
// below, then lights, stops, drops and blows up where it lands. It turns back at the ceiling's end.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kLitSprite = 983;
constexpr double kLitSpeed = 0.5, kNear = 32, kCeilingProbe = 4;
constexpr int kTurnAtEnemies = 2, kWalls = 3, kVertical = 4;
constexpr int kFlipped = 16;

// The player under it, within 31 pixels to either side.
bool PlayerBelow(txl::Instance self) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return false;
    txl::Instance player = txl::Of(obj::obj_playerparent);
    return player.x > self.x - kNear && player.x < self.x + kNear && player.y > self.y;
}
bool CeilingAt(const Value& column, txl::Instance self) {
    return bi::position_meeting({column, self.y - kCeilingProbe, obj::obj_solid}).Truthy();
}
}  // namespace

TXL_EVENT(obj_nokobombette_ceiling, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
}

TXL_EVENT(obj_nokobombette_ceiling, Step_0) {
    L(1); if (self[v::ready] == 0) {
              L(2); if (PlayerBelow(self)) {
                        self.sprite_index = kLitSprite;
                        self.image_speed = kLitSpeed;
                        self.hspeed = 0;
                        self[v::ready] = 1;
                    }
              L(3); if ((self.hspeed < 0 && !CeilingAt(self.bbox_left, self)) ||
                        (self.hspeed > 0 && !CeilingAt(self.bbox_right, self)))
                        self.hspeed = -Value(self.hspeed);
    L(4); } else {
              bi::event_user(kVertical);
              if (self.gravity == 0) {
                  scr::instance_create({self.x, self.y, obj::obj_explosion});
                  bi::instance_destroy();
                  return;
              }
          }
    L(5); bi::event_user(kTurnAtEnemies);
          bi::event_user(kWalls);
    L(6); FaceBySpeed(self);
}

// Upside down: flipped about a line 8 pixels under its origin, mirrored by its facing.
TXL_EVENT(obj_nokobombette_ceiling, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + kFlipped,
                               self[v::xscale], -1, 0, kWhite, 1});
}
