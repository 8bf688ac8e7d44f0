// The accordion platform along a row and then a column: its blocks move at constant speeds for 31
// steps (the next alarm, armed for a higher index, is counted once in the arming step) and are
// snapped to the 16-pixel grid at every stop. A whole cycle is 481 steps.
#include "Accordions_Shared.h"

using namespace platforms;

namespace {
constexpr int kMoving = 32, kSettling = 90;
}

TXL_EVENT(obj_platform_accordion_hv, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self.alarm[0] = kSettling;
          MakeAccordionBlocks(self, false);
}

// Out along x.
TXL_EVENT(obj_platform_accordion_hv, Alarm_0) {
    L(1); self.alarm[1] = kMoving;
    L(2); AccordionSetOff(self, AccordionAxis::X, 1);
}

TXL_EVENT(obj_platform_accordion_hv, Alarm_1) {
    L(1); self.alarm[2] = kSettling;
    L(2); AccordionSettle(self, AccordionAxis::X);
}

// In along x.
TXL_EVENT(obj_platform_accordion_hv, Alarm_2) {
    L(1); self.alarm[3] = kMoving;
    L(2); AccordionSetOff(self, AccordionAxis::X, -1);
}

TXL_EVENT(obj_platform_accordion_hv, Alarm_3) {
    L(1); self.alarm[4] = kSettling;
    L(2); AccordionSettle(self, AccordionAxis::X);
}

// Out along y, the first block rising.
TXL_EVENT(obj_platform_accordion_hv, Alarm_4) {
    L(1); self.alarm[5] = kMoving;
    L(2); AccordionSetOff(self, AccordionAxis::Y, 1);
}

TXL_EVENT(obj_platform_accordion_hv, Alarm_5) {
    L(1); self.alarm[6] = kSettling;
    L(2); AccordionSettle(self, AccordionAxis::Y);
}

// In along y.
TXL_EVENT(obj_platform_accordion_hv, Alarm_6) {
    L(1); self.alarm[7] = kMoving;
    L(2); AccordionSetOff(self, AccordionAxis::Y, -1);
}

// The last stop arms a lower index: the full 90 steps.
TXL_EVENT(obj_platform_accordion_hv, Alarm_7) {
    L(1); self.alarm[0] = kSettling;
    L(2); AccordionSettle(self, AccordionAxis::Y);
}
