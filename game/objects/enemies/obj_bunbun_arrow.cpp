// The flyer's arrow: it falls ever faster, hurts a player it strikes from above and sticks in the
// first one-way platform it meets, where two steps later a stuck arrow on the 16-pixel grid takes
// its place.
#include "Enemies_Shared.h"

namespace {
constexpr int kStickSound = 24, kStickShardFrame = 1, kBecomeStuckAfter = 2, kStuck = 2;
constexpr int kPlayerHurt = 0;
constexpr double kGrid = 16;
}  // namespace

TXL_EVENT(obj_bunbun_arrow, Create_0) {
    L(1); self.vspeed = 1;
    L(2); self.gravity = 0.05;
    L(3); self[v::stop] = false;
}

TXL_EVENT(obj_bunbun_arrow, Alarm_0) {
    L(1); scr::instance_create({self.x, self.y - Value(self.y) % kGrid, obj::obj_bunbun_arrow_fixed});
    L(2); bi::instance_destroy();
}

// Whichever player's head it touched, every player is hurt; the arrow falls on.
TXL_COLLISION(obj_bunbun_arrow, obj_boundary_top) {
    L(1); TXL_WITH(Value(obj::obj_playerparent)) bi::event_user(kPlayerHurt);
}

// Any platform ends the speeding up; one that does not let arrows through (`pass`) holds it, once.
TXL_COLLISION(obj_bunbun_arrow, obj_semisolid) {
    L(1); self.gravity = 0;
    L(2); const bool passes = bi::variable_instance_exists({other.id, "pass"}).Truthy() && Value(other[v::pass]).Truthy();
    L(3); if (!passes && self[v::stop] == false) {
              self[v::stop] = true;
              scr::audio_stop_play_sound({kStickSound, 0, false});
              self[v::ready] = kStuck;
              for (const Value& side : {Value(self.bbox_left), Value(self.bbox_right)})
                  txl::Of(scr::instance_create({side, self.bbox_bottom, obj::obj_shard_arrow})).image_index =
                      kStickShardFrame;
              self.alarm[0] = kBecomeStuckAfter;
          }
}
