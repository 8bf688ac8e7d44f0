// What the entrance rooms and the credits share: the walk through each entrance door leads to
// the same level room, and two of them cycle one background through the same four pictures.
#pragma once

#include "Names.h"
#include "Room_Code.h"

namespace rooms {

constexpr int kBehindEveryDoor = 40;

// The entrance scene's door and the room behind it.
inline void EntranceDoor(txl::Instance self, int doortype) {
    L(1); self[v::destination] = Room(kBehindEveryDoor);
    L(2); self[v::doortype] = doortype;
}

// The level controller's music section; the level keeps no time of its own.
inline void EntranceLevel(txl::Instance self, const char* section) {
    L(1); self[v::inisection] = section;
    L(2); self[v::leveltime] = 0;
}

// The background animator's pictures, written into the list its Create began.
inline void CycledBackground(txl::Instance self) {
    L(1); self[v::bg_frame][0] = Sprite(76);
          self[v::bg_frame][1] = Sprite(77);
          self[v::bg_frame][2] = Sprite(76);
          self[v::bg_frame][3] = Sprite(79);
}

}  // namespace rooms
