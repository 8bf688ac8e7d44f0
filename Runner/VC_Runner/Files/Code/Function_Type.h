// Kind tests, conversions, method members and weak references of the math family.
#pragma once

#include <cstddef>

void InitTypeFunctions();
// real, bool, int64 and ptr.
void InitConversionFunctions();
void InitWeakRefFunctions();

// The math family's names in registration order.
const char* const* MathFamily_Order(size_t* count);
