// Calls of registered built-ins by name, as compiled code makes them, and readers of results.
#pragma once

#include "Code_Function.h"
#include "Function_Args.h"
#include "Function_Math.h"
#include "Function_Random.h"
#include "Function_String.h"
#include "Function_Text.h"
#include "Function_Type.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// Registers the four families afresh for every test.
class BuiltinTest : public testing::Test {
protected:
    void SetUp() override {
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitMathFunctions();
        InitConversionFunctions();
        InitRandomFunctions();
        InitTextFunctions();
        InitStringFunctions();
    }
    void TearDown() override {
        g_CurrentBuiltin = nullptr;
        Function_FreeTable();
    }
};

inline Val Call(const char* name, std::vector<Val> args = {}) {
    int id;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(&a.v);
    Val result;
    Function_CallByIndex(nullptr, nullptr, result.v, static_cast<int>(args.size()), id, pointers.data());
    return result;
}

// A built-in called with self (and other) set.
inline Val CallAs(QBObjectBase* self, const char* name, std::vector<Val> args) {
    int id;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(&a.v);
    Val result;
    Function_CallByIndex(self, self, result.v, int(args.size()), id, pointers.data());
    return result;
}

// The message a call reports, "" when it reports nothing.
inline std::string ReportOfCall(const char* name, std::vector<Val> args = {}) {
    return ReportOf([&] { Call(name, std::move(args)); });
}

inline std::string Text(const Val& v) {
    const char* text = RValue_GetString(&v.v);
    EXPECT_EQ(RValue_Kind(&v.v), KIND_STRING);
    return text ? text : "";
}
inline double Number(const Val& v) {
    EXPECT_TRUE(RValue_Kind(&v.v) == KIND_NUMBER || RValue_Kind(&v.v) == KIND_BOOL) << RValue_Kind(&v.v);
    return v.v.real;
}

// The numbers of a result array made by the built-ins.
inline std::vector<double> Numbers(const Val& v) {
    std::vector<double> out;
    if (RValue_Kind(&v.v) != KIND_ARRAY || !v.v.arr) {
        ADD_FAILURE() << "not an array";
        return out;
    }
    for (int32_t i = 0; i < v.v.arr->length; ++i) out.push_back(RValue_AsReal(&v.v.arr->items[i]));
    return out;
}

// The texts of a result array made by the built-ins; the array is freed.
inline std::vector<std::string> TakeTexts(Val& v) {
    std::vector<std::string> texts;
    if (RValue_Kind(&v.v) != KIND_ARRAY) {
        ADD_FAILURE() << "not an array";
        return texts;
    }
    RValueArray* array = v.v.arr;
    for (int32_t i = 0; i < array->length; ++i) texts.push_back(TextOf(&array->items[i]));
    RValue_Free(&v.v);
    FunctionArray_Destroy(array);
    RValue_InitUndefined(&v.v);
    return texts;
}
