// Motion of instances: the path answers motion needs, and the angle helpers it shares with the
// movement built-ins.
#pragma once

#include "Needs.h"

#include <cstdint>

// What path following asks of the path assets; null hooks: no path exists.
#define MOTION_PATH_SERVICES(NEED, OBSERVER)                                       \
    NEED(bool, exists, (int32_t path))                                             \
    NEED(float, length, (int32_t path))                                            \
    /* The point at t in [0, 1] and the speed factor there (100: normal speed). */ \
    NEED(void, point, (int32_t path, float t, float* x, float* y, float* speedFactor))
struct MotionPathServices {
    MOTION_PATH_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
MotionPathServices& Motion_PathServices();

constexpr float MOTION_PI = 3.1415927f;

// A value within 0.0001 of the nearest integer (ties to even) becomes that integer.
float Motion_Snap(float v);
