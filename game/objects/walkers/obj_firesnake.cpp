// The fire snake: sits 90 steps, then hops toward the player, leaving a flame where it took off;
// it cannot be stomped, shots do not harm it, and killed it goes up in smoke.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kSmokeSprite = 9055, kHopSound = 1031;
constexpr int kRestFor = 90;
constexpr double kHop = -3.5, kWaterHop = -1.75, kTrailBelow = 9;
}  // namespace

TXL_EVENT(obj_firesnake, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::jumping] = 0;
    L(3); self.image_speed = 0.3;
          self.alarm[0] = kRestFor;
}

// The next hop waits for the landing, not for this alarm.
TXL_EVENT(obj_firesnake, Alarm_0) {
    L(1); scr::audio_stop_play_sound({kHopSound, 0, false});
    L(2); scr::instance_create({self.x, self.y + kTrailBelow, obj::obj_firesnake_trail});
    L(3); self.y -= 1;
    L(4); self[v::jumping] = 1;
    L(5); self.vspeed = Value(self[v::swimming]).Truthy() ? kWaterHop : kHop;
    L(6); self.hspeed = PlayerRightOf(self) ? 1 : -1;
}

TXL_EVENT(obj_firesnake, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0) {
              self.hspeed = 0;
              if (self[v::jumping] == 1) {
                  self[v::jumping] = 0;
                  self.alarm[0] = kRestFor;
              }
          }
}

TXL_EVENT(obj_firesnake, Other_10) {
    L(1); Value smoke = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
          TXL_WITH(smoke) self.sprite_index = kSmokeSprite;
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_firesnake, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y + 1, self[v::xscale], 1, 0, kWhite, 1});
}
