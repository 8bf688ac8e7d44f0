// The laser mech: the blaster mech's walk and wind-down with its own pictures, on the wind-up
// walker alone (so it turns back at walls but walks off ledges). Its attack is a 50-step charging
// glow, then a laser that grows to a wall or past the view, stays 60 steps and goes; the mech winds
// down 30 steps after it has noticed the laser gone, however the laser went. Every attack kills it.
#include "Mechs_Shared.h"

using namespace mechs;

namespace {
constexpr Look kLook{.walk = 1570, .attack = 1564, .stunned = 1568, .waking = 1569, .wreck = 1565, .chargeSound = 139};
constexpr int kLaserSound = 138;
constexpr int kPauseBeforeGlow = 2, kCoolDownAfterLaser = 30;
constexpr int kEveryAttackKills = 0, kStompable = 0, kTongueBig = 1;
}  // namespace

TXL_EVENT(obj_zappaturtek, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = kEveryAttackKills;
          self[v::stomp] = kStompable;
          self[v::edible] = kTongueBig;
          self.image_speed = kWalkAnimation;
          self[v::laser_ex] = 0;
          self[v::mylaser] = enemies::kNoone;
    L(3); self.alarm[10] = kStartWalking;
}

TXL_EVENT(obj_zappaturtek, Alarm_1) { Stop(self, kLook); }

TXL_EVENT(obj_zappaturtek, Alarm_2) { Charge(self, kLook); }

// The charging glow at the muzzle; the glow itself calls the shot when its charge ends.
TXL_EVENT(obj_zappaturtek, Alarm_3) {
    L(1); const Value glow = scr::instance_create({MuzzleX(self), MuzzleY(self), obj::obj_zappaturtek_beam});
          txl::Of(glow)[v::parent] = self.id;
}

TXL_EVENT(obj_zappaturtek, Alarm_4) {
    L(1); scr::audio_stop_play_sound({kLaserSound, 0, false});
    L(2); self[v::mylaser] = scr::instance_create({MuzzleX(self), MuzzleY(self), obj::obj_zappaturtek_laser});
          txl::Of(self[v::mylaser])[v::parent] = self.id;
    L(3); self[v::laser_ex] = 1;
}

// The cool-down: the blaster mech's, on alarm 5.
TXL_EVENT(obj_zappaturtek, Alarm_5) { WindDown(self, 5); }

TXL_EVENT(obj_zappaturtek, Alarm_10) { StartWalking(self, kLook); }

// In place of the enemy parent's Begin Step: the laser watch. Gone, by its own end or anything
// else, the laser leaves the cool-down 30 steps on.
TXL_EVENT(obj_zappaturtek, Step_1) {
    L(1); if (!bi::instance_exists(self[v::mylaser]).Truthy() && self[v::laser_ex] == 1) {
              self.alarm[5] = kCoolDownAfterLaser;
              self[v::laser_ex] = 0;
              self[v::mylaser] = enemies::kNoone;
          }
}

// Animation end: charged up, the glow 2 steps on.
TXL_EVENT(obj_zappaturtek, Other_7) { ChargedUp(self, kLook, kPauseBeforeGlow); }

TXL_EVENT(obj_zappaturtek, Other_10) { Killed(self, kLook); }

TXL_EVENT(obj_zappaturtek, Other_11) { Stomped(self, kLook, obj::obj_zappaturtek); }
