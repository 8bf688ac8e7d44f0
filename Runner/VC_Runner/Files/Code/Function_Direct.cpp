/*
 * Computes the scalar forms straight from the C math library or the float helpers of
 * Function_Math, while TXL_max and TXL_min prepare their result and leave the search to
 * Math_SelectExtreme.
 */
#include "Function_Direct.h"

#include "Function_Math.h"

double TXL_abs(double x) { return std::fabs(x); }
double TXL_sign(double x) { return x > 0 ? 1.0 : (x == 0 ? 0.0 : -1.0); }
double TXL_clamp(double v, double lo, double hi) {
    // The lower bound goes first, so hi has the last word: clamping 5 to 10..3 gives 10, then 3.
    double m = v < lo ? lo : v;
    return m > hi ? hi : m;
}
double TXL_cos(double x) { return std::cos(x); }
double TXL_degtorad(double x) { return x * kMathPi / 180.0; }
float TXL_lengthdir_x(float length, float direction) { return Math_LengthdirXF(length, direction); }
float TXL_lengthdir_y(float length, float direction) { return Math_LengthdirYF(length, direction); }
float TXL_point_direction(float x1, float y1, float x2, float y2) { return Math_PointDirectionF(x1, y1, x2, y2); }

RValue& TXL_max(RValue& result, int count, RValue** args) {
    RValue_InitUndefined(&result);  // overwritten: whatever it held is not ours to release
    result.flags = 0;
    // The lambda is needed because the arguments arrive as separate pointers, not as one row of
    // values.
    Math_SelectExtreme(&result, count, true, [args](int i) { return args[i]; });
    return result;
}

RValue& TXL_min(RValue& result, int count, RValue** args) {
    RValue_InitUndefined(&result);
    result.flags = 0;
    Math_SelectExtreme(&result, count, false, [args](int i) { return args[i]; });
    return result;
}
