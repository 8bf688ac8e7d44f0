// The passing footballer: unhurt, it stands facing the player and kicks a football in front of it
// every 120 steps, showing the ball for the 30 steps before; its first stun makes it a charging
// footballer that never kicks again.
#include "Footballers_Shared.h"

using namespace footballers;

namespace {
constexpr int kKickSound = 72, kKickPuffSprite = 1356, kHeldBallSprite = 495;
constexpr int kStandingFrame = 0, kKickingFrame = 1;
constexpr int kFirstWindUp = 60, kPoseFor = 30, kNextWindUp = 90;
constexpr double kPuffBelow = 8;
}  // namespace

TXL_EVENT(obj_passinchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = -1;
          self.alarm[0] = kFirstWindUp;
    L(3); self[v::ready] = 0;
}

TXL_EVENT(obj_passinchuck, Alarm_0) { ThrowerWindUp(self); }

// The kick: the kicking frame held, a puff at its foot, the ball off up and ahead.
TXL_EVENT(obj_passinchuck, Alarm_1) {
    if (!Unhurt(self)) {
        bi::event_inherited();
        return;
    }
    L(1); scr::audio_stop_play_sound({kKickSound, 0, false});
    L(2); self.image_speed = 0;
          self.image_index = kKickingFrame;
          self.alarm[2] = kPoseFor;
          self[v::ready] = 2;
          self.alarm[0] = kNextWindUp;
    L(3); const Value puff = scr::instance_create({Ahead(self, kAhead), self.y + kPuffBelow, obj::obj_smoke});
          txl::Of(puff).sprite_index = kKickPuffSprite;
    L(4); Lob(self, obj::obj_football, 1.5, -2);
}

// The end of the kicking pose.
TXL_EVENT(obj_passinchuck, Alarm_2) {
    L(1); self.image_speed = 0;
          self.image_index = kStandingFrame;
          self[v::ready] = 0;
}

TXL_EVENT(obj_passinchuck, Step_0) { ThrowerStep(self); }

TXL_EVENT(obj_passinchuck, Other_11) { ThrowerStomped(self); }

TXL_EVENT(obj_passinchuck, Draw_0) { ThrowerDraw(self, kHeldBallSprite); }
