// A moving slope high at its left: it glides down and right along its own surface and back,
// carrying whoever stands on it.
#include "Slopes_Shared.h"

using namespace platforms;

namespace {
constexpr double kOut = 1;
}

TXL_EVENT(obj_platform_slope_l, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[0] = kSlopeRest;
    L(3); self[v::slope_x1] = 0;
          self[v::slope_x2] = 32;
          self[v::slope_y1] = 0;
          self[v::slope_y2] = 32;
}

TXL_EVENT(obj_platform_slope_l, Alarm_0) { L(1); SlopeGlideOut(self, kOut); }

TXL_EVENT(obj_platform_slope_l, Alarm_1) { L(1); SlopeArriveOut(self, kOut); }

TXL_EVENT(obj_platform_slope_l, Alarm_2) { L(1); SlopeGlideBack(self, kOut); }

TXL_EVENT(obj_platform_slope_l, Alarm_3) { L(1); SlopeArriveHome(self); }

TXL_EVENT(obj_platform_slope_l, Draw_0) { L(1); SlopeDraw(self); }
