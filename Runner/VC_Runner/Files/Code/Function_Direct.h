// Direct forms of the hottest math built-ins for compiled code: plain numbers in and out, no
// argument records, no allocation, the same results as the registered built-ins. The random
// direct forms are in Function_Random.h.
#pragma once

#include "Code_Main.h"

double TXL_abs(double x);
// Exactly 1.0, 0.0 or -1.0 (NaN gives -1.0).
double TXL_sign(double x);
// min(hi, max(lo, v)): hi whenever lo > hi, NaN for a NaN v.
double TXL_clamp(double v, double lo, double hi);
double TXL_cos(double x);
double TXL_degtorad(double x);
float TXL_lengthdir_x(float length, float direction);
float TXL_lengthdir_y(float length, float direction);
float TXL_point_direction(float x1, float y1, float x2, float y2);
// result is overwritten, not released: a copy of the first of count values with the
// greatest (least) number, or the number 0 for none.
RValue& TXL_max(RValue& result, int count, RValue** args);
RValue& TXL_min(RValue& result, int count, RValue** args);
