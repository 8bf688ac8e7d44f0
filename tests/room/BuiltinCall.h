// Calls a registered built-in by name with values the test owns.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Code_Function.h"
#include "TestValues.h"

inline Val CallBuiltin(const char* name, std::vector<Val> args = {}) {
    int id;
    // The name is streamed into the failure, so an unregistered built-in is identified.
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue*> pointers;
    // These point into args, which this function owns and does not resize, so they hold through
    // the call.
    for (Val& a : args) pointers.push_back(&a.v);
    Val result;
    Function_CallByIndex(nullptr, nullptr, result.v, int(pointers.size()), id, pointers.data());
    return result;
}
inline double CallNumber(const char* name, std::vector<Val> args = {}) {
    Val result = CallBuiltin(name, std::move(args));
    return RValue_ToReal(&result.v);
}
