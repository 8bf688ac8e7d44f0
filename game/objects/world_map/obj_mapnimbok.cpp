// A cloud rider chasing the map player axis by axis, swinging round it without settling, drawn
// 80 pixels above its shadow. With no map player in the room it keeps still.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kPull = 0.0324, kTopSpeed = 1.5;
constexpr int kCellMiddle = 8, kFlyHeight = 80, kShadow = 9824;

// One axis: towards the player's cell middle, within the top speed.
Value Chase(const Value& player, const Value& at, Value speed) {
    const Value p = player + kCellMiddle, q = at + kCellMiddle;
    if (p < q) {
        speed -= kPull;
        if (speed < -kTopSpeed) speed = -kTopSpeed;
    } else if (p > q) {
        speed += kPull;
        if (speed > kTopSpeed) speed = kTopSpeed;
    }
    return speed;
}
}  // namespace

TXL_EVENT(obj_mapnimbok, Create_0) {
    L(1); self.image_speed = 0.125;
          self.hspeed = kTopSpeed;
          self.vspeed = kTopSpeed;
}

TXL_EVENT(obj_mapnimbok, Step_0) {
    if (!bi::instance_exists(obj::obj_mapplayer).Truthy()) {
        self.hspeed = 0;
        self.vspeed = 0;
        return;
    }
    const txl::Instance player = txl::Of(obj::obj_mapplayer);
    L(1); self.hspeed = Chase(player.x, self.x, self.hspeed);
    L(2); self.vspeed = Chase(player.y, self.y, self.vspeed);
}

TXL_EVENT(obj_mapnimbok, Draw_0) {
    const Value x = bi::round(self.x), y = bi::round(self.y);
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, x, y - kFlyHeight, 1, 1, 0, 0xFFFFFF, 1});
    L(2); bi::draw_sprite_ext({kShadow, -1, x, y, 1, 1, 0, 0xFFFFFF, 1});
}
