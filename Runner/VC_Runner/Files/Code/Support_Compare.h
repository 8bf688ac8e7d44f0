// The one three-way comparison of two script values.
#pragma once

#include "Code_Main.h"

#include <cmath>

constexpr int32_t COMPARE_NOT_COMPARABLE = -2;

// -1 left below right, 0 equal (numbers within epsilon), 1 above, -2 not comparable
// (undefined against a number-like value). With report set, text conversion errors and
// "Illegal array use" are reported; unset operands are always reported.
int32_t RValue_Compare(const RValue* left, const RValue* right, double epsilon, bool report);

// -1, 0 or 1 for a difference d of two numbers, 0 within epsilon.
inline int32_t Compare_WithinEpsilon(double d, double epsilon) {
    if (std::fabs(d) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
}

// Two numbers: equal within epsilon; a NaN difference is equal only for two infinities.
inline int32_t Compare_Reals(double a, double b, double epsilon) {
    double d = a - b;
    if (std::isnan(d)) d = (std::isinf(a) && std::isinf(b)) ? 0.0 : 2.0 * epsilon;
    return Compare_WithinEpsilon(d, epsilon);
}
