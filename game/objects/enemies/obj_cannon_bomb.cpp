// The bomb cannon: a block that lobs a walking bomb up and to its right (or, with `direct` -1, its
// left) with a puff, every 180 steps while a player exists.
#include "Cannons_Shared.h"

using namespace cannons;

namespace {
constexpr double kLeft = -1, kRight = 1;
constexpr double kMouth = 16, kLobLift = 8, kLobRise = -3.5, kLobSide = 1;
// In the plain cannon's numbering: the barrels up-left and up-right.
constexpr int kUpLeftBarrel = 3, kUpRightBarrel = 1;
}  // namespace

TXL_EVENT(obj_cannon_bomb, Create_0) {
    L(1); self[v::direct] = kRight;
    L(2); self.alarm[0] = kFirstShot;
    L(3); scr::instance_create({self.x, self.y, obj::obj_solid});
}

// A puff at the mouth, then the bomb 8 above it: up at 3.5, sideways at 1.
TXL_EVENT(obj_cannon_bomb, Alarm_0) {
    Shot(self, [&] {
        const bool left = self[v::direct] == kLeft;
        const Value mouth = left ? Value(self.x) : self.x + kMouth;
        const Value puff = scr::instance_create({mouth, self.y, obj::obj_smoke});
        txl::Of(puff).sprite_index = kPuffSprite;
        const Value bomb = scr::instance_create({mouth, self.y - kLobLift, obj::obj_fusebo_cannon});
        TXL_WITH(bomb) {
            self.vspeed = kLobRise;
            self.hspeed = left ? -kLobSide : kLobSide;
        }
    });
}

TXL_EVENT(obj_cannon_bomb, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self[v::direct] == kLeft ? kUpLeftBarrel : kUpRightBarrel, self.x,
                               self.y, 1, 1, 0, kWhite, 1});
    L(2); bi::draw_sprite({self.sprite_index, kFloorBase, self.x, self.y});
}
