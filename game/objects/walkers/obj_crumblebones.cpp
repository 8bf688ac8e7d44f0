// The bone pile a stomped skeleton leaves: harmless and not stompable, it lies still, shakes from
// step 300, runs its collapse backward from step 360 and then raises the skeleton of its kind,
// walking the way the pile faces.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kShakeFrom = 300, kReformFrom = 360, kRestFrame = 2;
// A skeleton pile placed with no kind cannot be matched against one: the runtime's error, as a
// match on a variable never set reports it.
void RequireKind(txl::Instance self) {
    if (!bi::variable_instance_exists({self.id, "type"}).Truthy())
        bi::show_error({"Cannot compare unset variables", true});
}
}  // namespace

TXL_EVENT(obj_crumblebones, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = -1;
          self[v::edible] = 2;
    L(3); self[v::xscale] = 1;
          self[v::ready] = 0;
    L(4); self.image_speed = 0.125;
    L(5); self[v::offset] = 0;
    L(6); self[v::deathsprite] = kSkeletonWalk;
    L(7); self[v::enemyturn] = false;
    L(8); self.alarm[0] = kShakeFrom;
          self.alarm[1] = kReformFrom;
}

// A pixel right, then left, every step until it goes.
TXL_EVENT(obj_crumblebones, Alarm_0) {
    L(1); self.alarm[0] = 1;
    L(2); self[v::offset] = self[v::offset] != 1 ? 1 : -1;
}

TXL_EVENT(obj_crumblebones, Alarm_1) { L(1); self.image_speed = -0.125; }

// Collapsed: rest on frame 2. Run back: the walker rises. A skeleton pile of an unknown
// kind stays as it is.
TXL_EVENT(obj_crumblebones, Other_7) {
    L(1); if (self.image_speed > 0) {
              self.image_speed = 0;
              self.image_index = kRestFrame;
              return;
          }
    L(2); if (!(self.image_speed < 0)) return;
          int32_t rises = obj::obj_bonybeetle;
          if (self.sprite_index == kSkeletonPile) {
              RequireKind(self);
              if (self[v::type] == 0) rises = obj::obj_drybones;
              else if (self[v::type] == 1) rises = obj::obj_drybones_throw;
              else return;
          }
          Value walker = scr::instance_create({self.x, self.y, rises});
          TXL_WITH(walker) self.hspeed = bi::sign(other[v::xscale]) * 0.5;
          bi::instance_destroy();
}

TXL_EVENT(obj_crumblebones, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x) + self[v::offset], self.y + 1, self[v::xscale], 1,
                               0, kWhite, 1});
}
