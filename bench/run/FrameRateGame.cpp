// A ball falls, moves on by its own speed, bounces off the room's edges and counts the other
// balls its box overlaps, every step.
#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "FrameRateGame.h"

using namespace framerate;

int64_t& framerate::OverlapsCounted() {
    static int64_t count = 0;
    return count;
}

TXL_EVENT(obj_ball, Create_0) {
    L(1); self[v::vx] = (self.x * 7) % 9 - 4;
    L(2); self[v::vy] = (self.y * 3) % 5 - 2;
    L(3); self[v::overlaps] = 0;
}

TXL_EVENT(obj_ball, Step_0) {
    L(1); self[v::vy] += 0.25;
    L(2); self.x += self[v::vx];
    L(3); self.y += self[v::vy];
    L(4); if (self.x < 0 || self.x > kRoomWidth - kBallSize) {
              self[v::vx] = -self[v::vx];
              self.x = self.x < 0 ? Value(0) : Value(kRoomWidth - kBallSize);
          }
    L(5); if (self.y < 0 || self.y > kRoomHeight - kBallSize) {
              self[v::vy] = -self[v::vy];
              self.y = self.y < 0 ? Value(0) : Value(kRoomHeight - kBallSize);
          }
    L(6); Value n = bi::instance_place_list({self.x, self.y, kObjBall, kHitList, false});
    L(7); self[v::overlaps] = n;
    OverlapsCounted() += n.Int64();
}
