// What both track platforms share: the direction the marker under the platform's origin cell
// gives, the switch holding and releasing the run, and the stop at an end marker.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace platforms {
constexpr int kTrackGrid = 16;
constexpr int kEndMarkerWait = 60;

// The first marker meeting the 16 x 16 cell at the origin, up before down, left and right; -1
// without one.
inline double TrackMarkerDirection(txl::Instance self) {
    struct Marker {
        int object;
        double direction;
    } const markers[] = {{obj::obj_up, 90}, {obj::obj_down, 270}, {obj::obj_left, 180}, {obj::obj_right, 0}};
    for (const Marker& m : markers)
        if (bi::collision_rectangle({self.x, self.y, self.x + 15, self.y + 15, m.object, false, false}).Truthy())
            return m.direction;
    return -1;
}

// While the switch is 0 the platform runs (a held speed given back) and animates while it moves;
// otherwise its speed is held once, kept in `prevspd`, and its animation stops on frame 0.
inline void TrackSwitch(txl::Instance self) {
    if (G[v::onoff_block] == 0) {
        if (self[v::prevspd] != 0) {
            self.speed = self[v::prevspd];
            self[v::prevspd] = 0;
        }
        if (self.speed != 0) {
            self.image_speed = 0.2;
        } else {
            self.image_speed = 0;
            self.image_index = 0;
        }
    } else {
        if (self[v::prevspd] == 0) {
            self[v::prevspd] = self.speed;
            self.speed = 0;
        }
        self.image_speed = 0;
        self.image_index = 0;
    }
}

// Met while moving: onto the grid, stopped, and a fresh choice of direction after the wait.
inline void TrackEndMarker(txl::Instance self) {
    if (!(self.speed > 0)) return;
    bi::move_snap({kTrackGrid, kTrackGrid});
    self.speed = 0;
    self.alarm[10] = kEndMarkerWait;
}
}  // namespace platforms
