// The accordion platform along a column: the row one's cycle with a fixed period of 60 steps, the
// top blocks carrying a rider up as they rise.
#include "Accordions_Shared.h"

using namespace platforms;

namespace {
constexpr int kPeriod = 60;
}

TXL_EVENT(obj_platform_accordion_v, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self.alarm[0] = 90;
          MakeAccordionBlocks(self, true);
          self.image_xscale = 1.5;
          self.image_yscale = 1.5;
}

// Push out.
TXL_EVENT(obj_platform_accordion_v, Alarm_0) {
    L(1); self.alarm[1] = kPeriod + 2;
    L(2); AccordionMove(self, AccordionAxis::Y, 1, kPeriod);
    L(3); scr::TweenEasyScale({self.image_xscale, self.image_yscale, 1, 1, 0, kPeriod, G[v::EaseOutCirc]});
}

// Hold out.
TXL_EVENT(obj_platform_accordion_v, Alarm_1) {
    L(1); self.alarm[2] = kPeriod + 30;
    L(2); AccordionHold(self, AccordionAxis::Y);
}

// Pull in, twice as fast; the centre swells once the blocks are back.
TXL_EVENT(obj_platform_accordion_v, Alarm_2) {
    L(1); self.alarm[3] = kPeriod + 2;
    L(2); AccordionMove(self, AccordionAxis::Y, -1, kPeriod / 2);
    L(3); scr::TweenEasyScale({self.image_xscale, self.image_yscale, 1.5, 1.5, kPeriod / 2, kPeriod, G[v::EaseOutCirc]});
}

// Hold in.
TXL_EVENT(obj_platform_accordion_v, Alarm_3) {
    L(1); self.alarm[0] = kPeriod + 30;
    L(2); AccordionHold(self, AccordionAxis::Y);
}
