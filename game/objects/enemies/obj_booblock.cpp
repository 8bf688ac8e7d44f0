// The ghost block: a ghost that turns into a solid block while the player watches it, fast, frame
// by frame, standing on a hidden moving solid; looked away from, it changes back slowly and chases.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
// The solid sits 8 pixels left of the block's origin, over its block form.
constexpr double kSolidLeft = 8;
constexpr double kHarden = 0.125, kSoften = 0.025;
// Held just short of the sprite's end, so the block form never wraps to the ghost form.
constexpr double kLastFrameHold = 0.01;
constexpr int kHarmless = -1, kStompable = 2;

Value NewSolid(txl::Instance self) {
    return scr::instance_create({self.x - kSolidLeft, self.y, obj::obj_solid_moving});
}
bool HasSolid(txl::Instance self) { return bi::instance_exists(self[v::mysolid]).Truthy(); }
}  // namespace

TXL_EVENT(obj_booblock, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::mysolid] = NewSolid(self);
    L(3); self[v::frame] = 0;
}

// Its solid goes with it, however it goes (killed, or turned into a coin): none is left behind.
TXL_EVENT(obj_booblock, Destroy_0) {
    L(1); TXL_WITH(self[v::mysolid]) bi::instance_destroy();
}

// The ghost block never taunts.
TXL_EVENT(obj_booblock, Alarm_0) { L(1); }

TXL_EVENT(obj_booblock, Step_0) {
    L(1); bi::event_inherited();
    // Before the block's own motion: the solid stands where the block stood at the step's start.
    L(2); if (HasSolid(self)) {
              txl::Instance solid = txl::Of(self[v::mysolid]);
              solid.x = self.x - kSolidLeft;
              solid.y = self.y;
          }
}

TXL_EVENT(obj_booblock, Step_2) {
    L(1); const Value frames = bi::sprite_get_number(self.sprite_index);
          if (self[v::movenow] != 0) {
              self[v::frame] -= kSoften;
              if (self[v::frame] <= 0) self[v::frame] = 0;
          } else {
              if (self[v::frame] == 0) self[v::frame] = 1;
              self[v::frame] += kHarden;
              if (self[v::frame] >= frames) self[v::frame] = frames - kLastFrameHold;
          }
    L(2); if (bi::floor(self[v::frame]) == 0 && HasSolid(self)) {
              TXL_WITH(self[v::mysolid]) bi::instance_destroy();
          }
    L(3); if (bi::floor(self[v::frame]) > 0 && !HasSolid(self)) self[v::mysolid] = NewSolid(self);
    L(4); self[v::stomp] = HasSolid(self) ? kHarmless : kStompable;
    L(5); TXL_WITH(self[v::mysolid]) self.visible = false;
}

TXL_EVENT(obj_booblock, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self[v::frame], bi::round(self.x), self.y, self[v::xscale], 1, 0,
                               kWhite, 1});
}
