// A springboard that lasts `time` seconds from its first pick-up: it blinks for its last two,
// then goes up in smoke while a fresh one appears where it was placed.
#include "Springboards.h"
#include "Names.h"
#include "Facade.h"

using namespace springboards;

namespace {
constexpr int kVanishSound = 24, kSmokeSprite = 1313;
constexpr int kStepsPerSecond = 60, kBlinkSeconds = 2;
constexpr int kBoardTint = 16777215;
}  // namespace

TXL_EVENT(obj_trampoline_timed, Create_0) {
    L(1); self[v::time] = 8;
    L(2); bi::event_inherited();
    L(3); self[v::carried] = 0;
    L(4); FloorCreate(self, 0);
}

// Alarm 1: shown every other step from here on.
TXL_EVENT(obj_trampoline_timed, Alarm_1) {
    L(1); self.alarm[1] = 1;
    L(2); self.image_alpha = self.image_alpha > 0.5 ? 0 : 1;
}

// Alarm 2: the end of the countdown.
TXL_EVENT(obj_trampoline_timed, Alarm_2) {
    L(1); bi::audio_play_sound({kVanishSound, 0, false});
    L(2); const Value fresh = scr::instance_create({self.xstart, self.ystart, obj::obj_trampoline_timed});
          txl::Of(fresh)[v::time] = self[v::time];
    L(3); const Value smoke = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
          txl::Of(smoke).sprite_index = kSmokeSprite;
    L(4); bi::instance_destroy();
}

// The first pick-up starts the countdown: the blinking for its last two seconds (at once when it
// is shorter), the end after it. Each comes a step later at the soonest, so that a countdown of two
// seconds or less than a step still blinks and ends.
TXL_COLLISION(obj_trampoline_timed, obj_playerparent) {
    L(1); FloorCollision(self, other, TimedCycle(), true, [self] {
              if (self[v::carried] != 0) return;
              self[v::carried] = 1;
              const Value time = self[v::time];
              self.alarm[1] = bi::max({1, (time - kBlinkSeconds) * kStepsPerSecond});
              self.alarm[2] = bi::max({1, time * kStepsPerSecond});
          });
}

TXL_EVENT(obj_trampoline_timed, Other_7) {
    L(1); AnimationEnd(self, TimedCycle(), [self] { LaunchFromFloor(self, Camera::kNone); });
}

TXL_EVENT(obj_trampoline_timed, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kBoardTint, self.image_alpha});
}
