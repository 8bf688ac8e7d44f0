// The blast of every bomb: it sounds, shakes the camera, rumbles the gamepads, hurts a player for
// its first four steps, breaks the blocks it overlaps while it is shown and ends with its
// animation. Alarms 1 and 2, which only something else starts, throw bursts of stars inward.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kBlastSound = 46, kBreak = 15, kShake = 1;
constexpr int kHurtSteps = 4, kBurstGap = 8, kStars = 5;

// Five stars around (x, y + 8), 72 degrees apart from `first`; the next burst turned half round.
void Burst(txl::Instance self, double first, int next) {
    double d = first;
    for (int i = 0; i < kStars; ++i) {
        self[v::eff] = scr::instance_create({self.x, self.y + 8, obj::obj_explosion_stars});
        txl::Of(self[v::eff])[v::dir] = d;
        d += 72;
    }
    self.alarm[next] = kBurstGap;
}
}  // namespace

TXL_EVENT(obj_explosion, Create_0) {
    L(1); Sound(kBlastSound);
    L(2); self[v::hitcombo] = 0;
          self[v::hurtplayer] = 1;
          self.image_speed = 0.3;
    L(3); self.alarm[3] = kHurtSteps;
    L(4); TXL_WITH(Value(obj::obj_camera)) bi::event_user(kShake);
    // The rumble fades from full over ten steps per second of the sound (none for a sound the
    // engine cannot measure, -1 as with audio off).
    L(5); const Value length = bi::max({0, bi::audio_sound_length(kBlastSound)});
          if (length != 0) {
              G[v::vib_val] = 1;
              G[v::vib_dur] = 1 / (length * 10);
          }
}

TXL_EVENT(obj_explosion, Alarm_0) { L(1); bi::instance_destroy(); }

TXL_EVENT(obj_explosion, Alarm_1) { L(1); Burst(self, 90, 2); }

TXL_EVENT(obj_explosion, Alarm_2) { L(1); Burst(self, 270, 1); }

TXL_EVENT(obj_explosion, Alarm_3) { L(1); self[v::hurtplayer] = 0; }

TXL_COLLISION(obj_explosion, obj_blockparent) {
    L(1); if (self.visible == true) TXL_WITH(other) bi::event_user(kBreak);
}

TXL_COLLISION(obj_explosion, obj_playerparent) {
    L(1); if (self[v::hurtplayer] == 1) TXL_WITH(other) bi::event_user(kHurt);
}

TXL_EVENT(obj_explosion, Other_7) { L(1); bi::instance_destroy(); }
