// A star that fades in over 16 steps, out over 23, and goes 40 steps after it came.
#include "Effects_Shared.h"

TXL_EVENT(obj_stompstar, Create_0) {
    L(1); scr::TweenEasyFade({0, 1, 0, 16, G[v::EaseOutQuint], Value()});
    L(2); self.alarm[0] = 16;
    L(3); self.image_speed = 0;
}

TXL_EVENT(obj_stompstar, Alarm_0) {
    L(1); scr::TweenEasyFade({1, 0, 0, 23, G[v::EaseInQuint], Value()});
    L(2); self.alarm[1] = 24;
}

TXL_EVENT(obj_stompstar, Alarm_1) { L(1); bi::instance_destroy(); }
