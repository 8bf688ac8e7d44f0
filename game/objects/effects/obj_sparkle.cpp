// A sparkle: plays once and goes; thrown with a speed, friction brings it to rest.
#include "Effects_Shared.h"

TXL_EVENT(obj_sparkle, Create_0) { L(1); self.image_speed = 0.15; }

TXL_EVENT(obj_sparkle, Step_0) { L(1); self.friction = 0.05; }

TXL_EVENT(obj_sparkle, Other_7) { L(1); bi::instance_destroy(); }
