// The accordion platform along a row: its four blocks eased out of its cell over `waittime`
// steps, held, pulled back in over half that and held again, while the centre piece shrinks with
// the line out and swells once it is in. Placed code may set `waittime` after Create; each alarm
// reads it when it fires.
#include "Accordions_Shared.h"

using namespace platforms;

// Alarms armed for a higher index are counted once in the step that arms them, so Alarms 1 and 3
// come a step before the value armed: a cycle is 4 W + 61 steps.
TXL_EVENT(obj_platform_accordion_h, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::waittime] = 60;
          self.alarm[0] = self[v::waittime];
          MakeAccordionBlocks(self, true);
          self.image_xscale = 1.5;
          self.image_yscale = 1.5;
}

// Push out.
TXL_EVENT(obj_platform_accordion_h, Alarm_0) {
    L(1); self.alarm[1] = self[v::waittime] + 2;
    L(2); AccordionMove(self, AccordionAxis::X, 1, self[v::waittime]);
    L(3); scr::TweenEasyScale({self.image_xscale, self.image_yscale, 1, 1, 0, self[v::waittime], G[v::EaseOutCirc]});
}

// Hold out.
TXL_EVENT(obj_platform_accordion_h, Alarm_1) {
    L(1); self.alarm[2] = self[v::waittime] + 30;
    L(2); AccordionHold(self, AccordionAxis::X);
}

// Pull in, twice as fast; the centre swells once the blocks are back.
TXL_EVENT(obj_platform_accordion_h, Alarm_2) {
    L(1); self.alarm[3] = self[v::waittime] + 2;
    L(2); AccordionMove(self, AccordionAxis::X, -1, self[v::waittime] / 2);
    L(3); scr::TweenEasyScale({self.image_xscale, self.image_yscale, 1.5, 1.5, self[v::waittime] / 2,
                               self[v::waittime], G[v::EaseOutCirc]});
}

// Hold in.
TXL_EVENT(obj_platform_accordion_h, Alarm_3) {
    L(1); self.alarm[0] = self[v::waittime] + 30;
    L(2); AccordionHold(self, AccordionAxis::X);
}
