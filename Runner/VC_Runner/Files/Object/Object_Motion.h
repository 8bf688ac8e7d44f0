// Motion of instances: the path answers motion needs, and the angle helpers it shares with the
// movement built-ins.
#pragma once

#include <cstdint>

// What path following asks of the path assets; null hooks: no path exists.
struct MotionPathServices {
    bool (*exists)(int32_t path) = nullptr;
    float (*length)(int32_t path) = nullptr;
    // The point at t in [0, 1] and the speed factor there (100: normal speed).
    void (*point)(int32_t path, float t, float* x, float* y, float* speedFactor) = nullptr;
};
MotionPathServices& Motion_PathServices();

constexpr float MOTION_PI = 3.1415927f;

// A value within 0.0001 of the nearest integer (ties to even) becomes that integer.
float Motion_Snap(float v);
