// The four-way rotating cannon: a volley of four balls, one from each barrel, then after 60 steps
// a 45-degree turn at 1.5 degrees a step, and 90 steps later the next volley, straight and
// diagonal in turn. No block and no base.
#include "Cannons_Shared.h"

#include <span>

using namespace cannons;

namespace {
constexpr double kBallSpeed = 1.5, kMuzzle = 16, kTurn = 45, kTurnRate = 1.5;
constexpr int kUntilTurn = 60, kUntilVolley = 90;

struct Barrel {
    double dx, dy, way;
};
constexpr Barrel kStraight[] = {{kMuzzle, 0, 0}, {0, -kMuzzle, 90}, {-kMuzzle, 0, 180}, {0, kMuzzle, 270}};
constexpr Barrel kDiagonal[] = {{kMuzzle, -kMuzzle, 45}, {-kMuzzle, -kMuzzle, 135}, {-kMuzzle, kMuzzle, 225},
                                {kMuzzle, kMuzzle, 315}};
}  // namespace

TXL_EVENT(obj_cannon_quad, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.alarm[0] = kFirstShot;
    L(3); self[v::angle] = 0;
          self[v::angle_tgt] = 0;
          self[v::ready] = 0;
}

// The volley of the angle it points at, one sound for the four; not re-armed here: the end of
// the turn that follows arms the next.
TXL_EVENT(obj_cannon_quad, Alarm_0) {
    Shot(
        self,
        [&] {
            const Value a = self[v::angle];
            const bool diagonal = a == 45 || a == 135 || a == 225 || a == 315;
            for (const Barrel& b : diagonal ? std::span<const Barrel>(kDiagonal) : std::span<const Barrel>(kStraight))
                Ball(self, self.x + b.dx, self.y + b.dy, b.way, kBallSpeed);
            L(4); self.alarm[1] = kUntilTurn;
        },
        false);
}

TXL_EVENT(obj_cannon_quad, Alarm_1) {
    L(1); self[v::ready] = 1;
          self[v::angle_tgt] += kTurn;
}

// Turning: past the target it settles on it, and a turn ending at a full circle starts again at 0.
TXL_EVENT(obj_cannon_quad, Step_0) {
    L(1); if (self[v::ready] != 1) return;
    L(2); self[v::angle] += kTurnRate;
    L(3); if (self[v::angle] > self[v::angle_tgt]) {
              self[v::angle] = self[v::angle_tgt];
              self[v::ready] = 0;
              self.alarm[0] = kUntilVolley;
              if (self[v::angle] > 359) {
                  self[v::angle_tgt] -= 360;
                  self[v::angle] -= 360;
              }
          }
}

// The barrels turned, the body over them upright.
TXL_EVENT(obj_cannon_quad, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, 0, bi::round(self.x), bi::round(self.y), 1, 1, self[v::angle], kWhite, 1});
    L(2); bi::draw_sprite_ext({self.sprite_index, 1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
