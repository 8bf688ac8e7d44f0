// A moving slope high at its right: it glides down and left along its own surface and back,
// carrying whoever stands on it.
#include "Slopes_Shared.h"

using namespace platforms;

namespace {
constexpr double kOut = -1;
}

TXL_EVENT(obj_platform_slope_r, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[0] = kSlopeRest;
    L(3); self[v::slope_x1] = 0;
          self[v::slope_x2] = 32;
          self[v::slope_y1] = 32;
          self[v::slope_y2] = 0;
}

TXL_EVENT(obj_platform_slope_r, Alarm_0) { L(1); SlopeGlideOut(self, kOut); }

TXL_EVENT(obj_platform_slope_r, Alarm_1) { L(1); SlopeArriveOut(self, kOut); }

TXL_EVENT(obj_platform_slope_r, Alarm_2) { L(1); SlopeGlideBack(self, kOut); }

TXL_EVENT(obj_platform_slope_r, Alarm_3) { L(1); SlopeArriveHome(self); }

TXL_EVENT(obj_platform_slope_r, Draw_0) { L(1); SlopeDraw(self); }
