// Calls a registered built-in by name the way compiled code does.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Code_Function.h"
#include "Code_Main.h"

// Finds a built-in by name and runs its callback on a list of arguments, which RealArgs can build
// from plain numbers. An unknown name fails the test without ending it.
inline RValue CallBuiltin(const char* name, std::vector<RValue> args) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    const char* found = nullptr;
    BuiltinCallback callback = nullptr;
    int argc = 0;
    Function_GetInfo(index, &found, &callback, &argc);
    // Undefined from the start, so that is the answer when no callback runs.
    RValue result;
    RValue_InitUndefined(&result);
    if (callback) callback(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
}

inline std::vector<RValue> RealArgs(std::initializer_list<double> values) {
    std::vector<RValue> args;
    for (double v : values) {
        RValue a;
        RValue_InitReal(&a, v);
        args.push_back(a);
    }
    return args;
}
