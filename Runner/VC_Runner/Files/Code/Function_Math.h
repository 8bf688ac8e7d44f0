// The numeric built-ins, the program-wide comparison epsilon, and the single-precision
// kernels the built-ins share with their direct forms.
#pragma once

#include "Code_Main.h"
#include "Code_Operators.h"
#include "Function_Args.h"

#include <cmath>

// Called with code 1 and a one-element array holding the new epsilon when math_set_epsilon
// changes it; null by default.
using RuntimeNotifyFunction = void (*)(int code, void* data);
extern RuntimeNotifyFunction Function_RuntimeNotifyHook;

constexpr float kMathPiF = 3.1415927f;
constexpr double kMathPi = 3.141592653589793;

// Angles and lengths in single precision, every step in the stated order.
inline float Math_PointDirectionF(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0.0f) return dy > 0.0f ? 270.0f : (dy < 0.0f ? 90.0f : 0.0f);
    float a = std::atan2(dy, dx) * 180.0f / kMathPiF;
    return a <= 0.0f ? -a : 360.0f - a;
}
// Values within 0.0001 of an integer become that integer.
inline float Math_SnapF(float v) {
    float whole;
    float fraction = std::modf(v, &whole);
    return std::fabs(fraction) < 0.0001f ? whole : v;
}
inline float Math_LengthdirXF(float length, float direction) {
    return Math_SnapF(length * std::cos(direction * kMathPiF / 180.0f));
}
inline float Math_LengthdirYF(float length, float direction) {
    return Math_SnapF(-(length * std::sin(direction * kMathPiF / 180.0f)));
}

// The first value holding the greatest (wantMax) or least number, copied into result, which is
// freed first; the number 0 for none. value(i) gives the i-th value.
template <typename ValueAt>
void Math_SelectExtreme(RValue* result, int count, bool wantMax, ValueAt value) {
    RValue_Free(result);
    result->flags = 0;
    RValue_InitReal(result, 0.0);
    if (count <= 0) return;
    RValue_Copy(result, value(0));
    double best = Arg_ReadReal(value(0), 0);
    for (int i = 1; i < count; ++i) {
        double v = Arg_ReadReal(value(i), i);
        if (wantMax ? v > best : v < best) {
            RValue_Free(result);
            RValue_Copy(result, value(i));
            best = v;
        }
    }
}

// The math family: rounding, powers, trigonometry, min/max/mean/median, clamp and lerp, the 2D
// and 3D geometry members and the epsilon.
void InitMathFunctions();
// The whole "Math.." family: type tests and methods, random numbers, math, text and strings.
void InitFunctions_Math();
