// The one three-way comparison of two script values.
#pragma once

#include "Code_Main.h"

constexpr int32_t COMPARE_NOT_COMPARABLE = -2;

// -1 left below right, 0 equal (numbers within epsilon), 1 above, -2 not comparable
// (undefined against a number-like value). With report set, text conversion errors and
// "Illegal array use" are reported; unset operands are always reported.
int32_t RValue_Compare(const RValue* left, const RValue* right, double epsilon, bool report);
