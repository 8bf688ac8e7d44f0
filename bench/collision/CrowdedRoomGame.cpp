// A box falls, moves on by its own speed and is mirrored at the room's edges (place and speed)
// every step, which keeps the crowd's spread from one frame to the next; the overlaps are counted
// into the global touches, once from each side of a pair.
#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "CrowdedRoomGame.h"

using namespace crowd;

TXL_SCRIPT(scr_crowd_random) {
    L(1); G[v::seed] = G[v::seed] * kRandomFactor % kRandomModulus;
    L(2); return G[v::seed] / kRandomModulus;
}

TXL_EVENT(obj_crowd_control, Create_0) {
    L(1); G[v::seed] = kSeed;
    L(2); G[v::touches] = 0;
}

TXL_EVENT(obj_crowd_box, Create_0) {
    L(1); self.x = scr::scr_crowd_random() * (kRoomWidth - kBoxSize);
    L(2); self.y = scr::scr_crowd_random() * (kRoomHeight - kBoxSize);
    L(3); self[v::vx] = scr::scr_crowd_random() * 6 - 3;
    L(4); self[v::vy] = scr::scr_crowd_random() * 6 - 3;
    L(5); self[v::hits] = bi::ds_list_create();
}

TXL_EVENT(obj_crowd_box, Step_0) {
    L(1); self[v::vy] += kGravity;
    L(2); self.x += self[v::vx];
    L(3); self.y += self[v::vy];
    L(4); if (self.x < 0 || self.x > kRoomWidth - kBoxSize) {
              self[v::vx] = -self[v::vx];
              self.x = self.x < 0 ? -self.x : 2 * (kRoomWidth - kBoxSize) - self.x;
          }
    L(5); if (self.y < 0 || self.y > kRoomHeight - kBoxSize) {
              self[v::vy] = -self[v::vy];
              self.y = self.y < 0 ? -self.y : 2 * (kRoomHeight - kBoxSize) - self.y;
          }
}

TXL_EVENT(obj_crowd_list_box, Step_2) {
    L(1); Value n = txl::InstancePlaceList(bi::instance_place_list, self.x, self.y, kObjListBox, self[v::hits], false);
    L(2); G[v::touches] += n;
    L(3); txl::ListClear(bi::ds_list_clear, self[v::hits]);
}

TXL_EVENT(obj_crowd_event_box, Collision_3) {
    L(1); G[v::touches] += 1;
}
