// The six comparisons of a left side with a constant, each against the same comparison of the
// left side's value with the constant's value.
#pragma once

#include "Facade.h"

#include <gtest/gtest.h>

#include <string>

template <class Left, class Constant>
void ExpectComparesAsValues(const Left& a, Constant b, const std::string& what) {
    const Value value(a);
    EXPECT_EQ(a == b, value == Value(b)) << what;
    EXPECT_EQ(a != b, value != Value(b)) << what;
    EXPECT_EQ(a < b, value < Value(b)) << what;
    EXPECT_EQ(a > b, value > Value(b)) << what;
    EXPECT_EQ(a <= b, value <= Value(b)) << what;
    EXPECT_EQ(a >= b, value >= Value(b)) << what;
}
