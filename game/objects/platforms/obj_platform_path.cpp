// A platform that rides a line guide: it rests until a player lands on it (or sets off at once on
// a direction marker), follows the line at `spd` pixels a step and comes back to its start once
// both it and its start are out of view.
#include "Platforms_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform_path, Create_0) {
    L(1); self.image_speed = 0.15;
          self[v::state] = "IDLE";
          self[v::spd] = 1;
    L(2); ProbeOffsets(self);
    L(3); self[v::step] = 0;
          self[v::ready] = 0;
          self[v::direct] = 270;
    L(4); ReadSigns(self);
}

// The follower arms it 8 steps after each pixel: then a fall may catch a line again.
TXL_EVENT(obj_platform_path, Alarm_0) { L(1); self[v::ready] = 1; }

// The line first; then, with it and its start both out of view, a fresh platform at the start
// that keeps this one's speed.
TXL_EVENT(obj_platform_path, Step_0) {
    L(1); LineGuideFollower(self);
    L(2); if (!scr::outside_view({terrain::SpriteWidth(self)}).Truthy() || !StartOutOfView(self)) return;
          TXL_WITH(scr::instance_create({self.xstart, self.ystart, self.object_index})) self[v::spd] = other[v::spd];
          bi::instance_destroy();
}

// Its own carrying, none inherited and no markers: the platform moves by writing its position.
TXL_EVENT(obj_platform_path, Step_2) { L(1); RiderCarry(self, kPathPlatform); }

// At its exact position: a falling platform is between pixels.
TXL_EVENT(obj_platform_path, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, self.x, self.y, 1, 1, 0, self.image_blend, 1});
}
