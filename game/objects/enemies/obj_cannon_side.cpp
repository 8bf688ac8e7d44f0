// The diagonal cannon: no base and no block of its own; its balls start 12 pixels out along the
// barrel from its origin.
#include "Cannons_Shared.h"

using namespace cannons;

namespace {
constexpr double kBallSpeed = 1.5, kMuzzle = 12;
constexpr int kRisingDiagonal = 0, kFallingDiagonal = 1;
}  // namespace

TXL_EVENT(obj_cannon_side, Create_0) {
    L(1); self[v::direct] = 45;
    L(2); self.image_speed = 0;
    L(3); self.alarm[0] = kFirstShot;
}

TXL_EVENT(obj_cannon_side, Alarm_0) {
    Shot(self, [&] {
        Ball(self, self.x + bi::lengthdir_x({kMuzzle, self[v::direct]}), self.y + bi::lengthdir_y({kMuzzle, self[v::direct]}),
             self[v::direct], kBallSpeed);
    });
}

// One picture for the 45/225 diagonal, the other for every other direction.
TXL_EVENT(obj_cannon_side, Draw_0) {
    L(1); const int frame = self[v::direct] == 45 || self[v::direct] == 225 ? kRisingDiagonal : kFallingDiagonal;
          bi::draw_sprite_ext({self.sprite_index, frame, self.x, self.y, 1, 1, 0, kWhite, 1});
}
