// The spike-ball blowing plant in a pipe: the walking one's ball, bubbles and blow cycle, standing
// still, showing frame 1 of its own sprite while it blows and frame 0 at rest.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr int kBubbleEmitter = 1;
constexpr double kRestFrame = 0, kBlowFrame = 1;
}  // namespace

// Its second timer starts the bubbles at once: it never walks.
TXL_EVENT(obj_puffspit_pipe, Create_0) { PuffspitCreate(self, 0, kBubbleEmitter); }

TXL_EVENT(obj_puffspit_pipe, Destroy_0) { PuffspitDropBall(self); }

TXL_EVENT(obj_puffspit_pipe, Alarm_0) { PuffspitReady(self); }

TXL_EVENT(obj_puffspit_pipe, Alarm_1) { PuffspitBubbles(self, self.image_index == kBlowFrame); }

// Its own begin step, which keeps the ball with it; the frame held, blowing while the ball rises.
TXL_EVENT(obj_puffspit_pipe, Step_1) {
    PuffspitKeepBall(self);
    L(4); if (PuffspitHasBall(self)) {
              self.image_speed = 0;
              const Value vspeed = txl::Of(self[v::myball]).vspeed;
              if (vspeed > 0) self.image_index = kRestFrame;
              else if (vspeed < 0) self.image_index = kBlowFrame;
          }
}

TXL_EVENT(obj_puffspit_pipe, Other_10) { PuffspitKilled(self); }

TXL_EVENT(obj_puffspit_pipe, Draw_0) { PuffspitDraw(self); }
