// The accordion platform along a row: its four blocks eased out of its cell over `waittime`
// steps, held, pulled back in over half that and held again, while the centre piece shrinks with
// the line out and swells once it is in. Placed code may set `waittime` after Create; each alarm
// reads it when it fires.
#include "Accordions_Shared.h"

using namespace platforms;

TXL_EVENT(obj_platform_accordion_h, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::waittime] = 60;
          self.alarm[0] = self[v::waittime];
          MakeAccordionBlocks(self, true);
          self.image_xscale = 1.5;
          self.image_yscale = 1.5;
}

// Each alarm arms the next, then moves or stops the blocks, then scales the centre piece.
TXL_EVENT(obj_platform_accordion_h, Alarm_0) { L(1); AccordionPushOut(self, AccordionAxis::X, self[v::waittime]); }

TXL_EVENT(obj_platform_accordion_h, Alarm_1) { L(1); AccordionHoldOut(self, AccordionAxis::X, self[v::waittime]); }

TXL_EVENT(obj_platform_accordion_h, Alarm_2) { L(1); AccordionPullIn(self, AccordionAxis::X, self[v::waittime]); }

TXL_EVENT(obj_platform_accordion_h, Alarm_3) { L(1); AccordionHoldIn(self, AccordionAxis::X, self[v::waittime]); }
