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

// Each alarm arms the next, then moves or stops the blocks, then scales the centre piece.
TXL_EVENT(obj_platform_accordion_v, Alarm_0) { L(1); AccordionPushOut(self, AccordionAxis::Y, kPeriod); }

TXL_EVENT(obj_platform_accordion_v, Alarm_1) { L(1); AccordionHoldOut(self, AccordionAxis::Y, kPeriod); }

TXL_EVENT(obj_platform_accordion_v, Alarm_2) { L(1); AccordionPullIn(self, AccordionAxis::Y, kPeriod); }

TXL_EVENT(obj_platform_accordion_v, Alarm_3) { L(1); AccordionHoldIn(self, AccordionAxis::Y, kPeriod); }
