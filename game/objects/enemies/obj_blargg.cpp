// The lurker at a surface line: from 16 pixels below its place it rises to it, lingers while its
// slow animation plays, sinks out of sight, waits and launches a leaper with a sound, for good,
// player or not. It has no contact of its own and no draw of its own.
//
// This runner lowers an alarm that an earlier-numbered alarm set in that same step, so each of
// Alarms 0 to 3 hands over one step sooner than the number it stores: 15, 31, 15 and 31 steps,
// and 180 from the launch to the next rise (Alarm 0, set by Alarm 4, counts in full): one cycle is
// 272 steps.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kLaunchSound = 12;
constexpr double kHide = 16;
constexpr int kFirstRise = 60, kRising = 16, kLinger = 32, kSinking = 16, kHidden = 32, kNextRise = 180;
}  // namespace

TXL_EVENT(obj_blargg, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self.y += kHide;
    L(2); self.alarm[0] = kFirstRise;
}

TXL_EVENT(obj_blargg, Alarm_0) {
    L(1); self.vspeed = -1;
    L(2); self.alarm[1] = kRising;
}

// The heights are set outright, so the motion's steps never add up.
TXL_EVENT(obj_blargg, Alarm_1) {
    L(1); self.image_speed = 0.05;
          self.vspeed = 0;
          self.y = self.ystart;
    L(2); self.alarm[2] = kLinger;
}

// The frame it reached stays.
TXL_EVENT(obj_blargg, Alarm_2) {
    L(1); self.image_speed = 0;
          self.vspeed = 1;
    L(2); self.alarm[3] = kSinking;
}

TXL_EVENT(obj_blargg, Alarm_3) {
    L(1); self.vspeed = 0;
          self.y = self.ystart + kHide;
    L(2); self.alarm[4] = kHidden;
}

// From the hidden place, in front of the lurker; no splash.
TXL_EVENT(obj_blargg, Alarm_4) {
    L(1); scr::audio_stop_play_sound({kLaunchSound, 0, false});
    L(2); self.alarm[0] = kNextRise;
    L(3); bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_blargg_jump});
}
