// The homing giant-bullet blaster: it stands and looks like the giant-bullet blaster (its block at
// room start and its drawing are that one's) and fires a homing giant bullet every 300 steps, one
// at a time.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kShotSound = 46, kPuffLeft = 1316, kPuffRight = 1315;
constexpr double kRate = 300, kPuffAside = 32;
}  // namespace

TXL_EVENT(obj_blaster_bullseye, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self[v::mybullet] = enemies::kNoone;
    L(4); self.alarm[0] = 90;
    L(5); self[v::scale] = 1;
    L(6); self[v::ready] = 0;
}

// As the giant-bullet blaster's, but a line for the muzzle and its last bullet for the limit.
TXL_EVENT(obj_blaster_bullseye, Alarm_0) {
    L(1); const Aim aim = ClearShot(self, obj::obj_playerparent, self[v::mybullet] != enemies::kNoone,
                                    [&](const Value& column) {
                                        L(2); return bi::collision_line({column, self.bbox_top + 1, column,
                                                                         self.bbox_bottom - 1, obj::obj_solid, 0, 0})
                                            .Truthy();
                                    });
          if (!Shoots(aim)) return;
    const double way = Way(aim);
    L(3); scr::audio_stop_play_sound({kShotSound, 0, false});
    L(4); scr::init_shake({kShotSound});
    L(5); self[v::mybullet] = scr::instance_create({self.x, self.y - 32, obj::obj_bullseyebanzai});
          TXL_WITH(self[v::mybullet]) {
              self.hspeed = way * 1.5;
              const Value puff = scr::instance_create({self.xstart + way * kPuffAside, self.y, obj::obj_smoke});
              txl::Of(puff).sprite_index = way < 0 ? kPuffLeft : kPuffRight;
          }
    L(6); self[v::ready] = 1;
          self.alarm[0] = kRate;
}

TXL_EVENT(obj_blaster_bullseye, Step_0) {
    L(1); Pulse(self);
    L(2); WatchProjectile(self);
}
