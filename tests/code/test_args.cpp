/*
 * Checks how a builtin's arguments are read from a row of RValues, and which error text a misfit
 * gives. The readers take the function name for their messages from g_CurrentBuiltin, so the
 * fixture points it at an entry called fn during each of its tests; the last test runs without the
 * fixture to get the fallback name. Each reader takes the first RValue and a zero-based index, and
 * ReportOf captures the message of a call that reports.
 */
#include "Code_Args.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ArgReaders : public testing::Test {
protected:
    BuiltinFunctionEntry entry{"fn", nullptr, -1};
    // The global holds only the address of a fixture member, so TearDown has to clear it before
    // the entry is destroyed.
    void SetUp() override { g_CurrentBuiltin = &entry; }
    void TearDown() override { g_CurrentBuiltin = nullptr; }
};

TEST_F(ArgReaders, NumbersAndStrings) {
    Val args[] = {Num(3000000000.0), Str("42"), Str("-42"), Num(2.5), Undef()};
    RValue* a = &args[0].v;
    // The readers step through a as RValues while the storage is Vals; a[1] lands on args[1].v
    // only because the sizes are equal.
    static_assert(sizeof(Val) == sizeof(RValue));
    // Too large for an int32, so it wraps: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(Arg_GetInt32(a, 0), -1294967296);
    EXPECT_EQ(Arg_GetInt32(a, 1), 42);
    EXPECT_EQ(ReportOf([&] { Arg_GetInt32(a, 2); }), "fn argument 3 incorrect type (string) expecting a Number (QBGI32)");
    EXPECT_EQ(Arg_GetFloat(a, 2), -42.0f);
    EXPECT_EQ(std::string(Arg_GetString(a, 3)), "2.50");
    EXPECT_EQ(std::string(Arg_GetString(a, 4)), "undefined");
}

// Numeric strings go through the object model's number conversion: text after the number
// makes it NaN (not the leading number), and a large hexadecimal text stays an exact int64.
TEST_F(ArgReaders, NumericStringsConvertWholeTexts) {
    Val args[] = {Str("12abc"), Str("12.5 "), Str("0x10"), Str("0xFFFFFFFFFF"), Str("3e2")};
    RValue* a = &args[0].v;
    EXPECT_TRUE(std::isnan(Arg_GetReal(a, 0)));
    EXPECT_TRUE(std::isnan(Arg_GetFloat(a, 0)));
    EXPECT_EQ(Arg_GetInt32(a, 0), 0);
    EXPECT_EQ(Arg_GetReal(a, 1), 12.5);
    EXPECT_EQ(Arg_GetReal(a, 2), 16.0);
    EXPECT_EQ(Arg_GetInt64(a, 3), 0xFFFFFFFFFFLL);
    EXPECT_EQ(Arg_GetInt32(a, 4), 300);
    EXPECT_EQ(ReportOf([&] { Arg_GetReal(a, 0); }), "");
}

TEST_F(ArgReaders, ReferencesArraysAndStructs) {
    Val args[] = {RefOf(REF_SPRITE, 4), RefOf(REF_ROOM, 4), Num(4), Num(1)};
    RValue* a = &args[0].v;
    EXPECT_EQ(Ref_Index(Arg_GetRef(a, 0, REF_SPRITE, false)), 4);
    EXPECT_EQ(ReportOf([&] { Arg_GetRef(a, 1, REF_SPRITE, false); }),
              "fn argument 2 incorrect type (room) expecting a sprite");
    // With the last argument true, a reference of the wrong type gives -1; with false, above, it
    // is reported.
    EXPECT_EQ(Arg_GetRef(a, 1, REF_SPRITE, true), -1);
    EXPECT_EQ(Arg_GetRef(a, 2, REF_SPRITE, false), 4);
    EXPECT_EQ(ReportOf([&] { Arg_GetRefIndex(a, 2, REF_SPRITE, 3, nullptr, false, false); }),
              "fn argument 3 invalid reference to (sprite) - requested 4 max is 3");
    // This text and the one of Arg_GetMethod print the zero-based index; the others here print
    // index + 1.
    EXPECT_EQ(ReportOf([&] { Arg_GetArray(a, 0, false); }), "fn :: argument 0 is not an array");
    EXPECT_EQ(ReportOf([&] { Arg_GetStruct(a, 3); }), "fn argument 4 incorrect type (number) needs to be a struct");
    EXPECT_EQ(ReportOf([&] { Arg_GetMethod(a, 3, nullptr, nullptr); }),
              "fn :: argument 3 is neither a method or a function");
    EXPECT_EQ(ReportOf([&] { Arg_GetPtrOrNumber(a, 0); }), "");
    EXPECT_EQ(ReportOf([&] { Instance_RequireContext(nullptr); }), "fn() must be called in an instance context");
}

// Numbers at the edges of the integer ranges: the conversion wraps as a 64-bit truncation
// would, and NaN and the infinities read 0.
TEST_F(ArgReaders, NumbersAtTheIntegerEdges) {
    struct Case {
        double d;
        int32_t i32;
        uint32_t u32;
    };
    const double nan = std::nan(""), inf = HUGE_VAL;
    // 4294967301 is 2^32 + 5, so both readers give 5. Below INT32_MIN they part: -2147483649 wraps
    // to INT32_MAX as signed, but reads 2147483648 as unsigned, as minus infinity does.
    const Case cases[] = {{2147483647.9, 2147483647, 2147483647u},  {2147483648.0, INT32_MIN, 2147483648u},
                          {-2147483648.5, INT32_MIN, 2147483648u},  {-2147483649.0, INT32_MAX, 2147483648u},
                          {4294967295.5, -1, 4294967295u},          {4294967301.0, 5, 5u},
                          {-1.0, -1, 4294967295u},                  {-0.7, 0, 0u},
                          {3.9, 3, 3u},                             {nan, 0, 0u},
                          {inf, 0, 0u},                             {-inf, 0, 2147483648u}};
    for (const Case& c : cases) {
        Val v = Num(c.d);
        EXPECT_EQ(Arg_GetInt32(&v.v, 0), c.i32) << c.d;
        EXPECT_EQ(Arg_GetUInt32(&v.v, 0), c.u32) << c.d;
        EXPECT_EQ(Arg_GetInt32(&v.v, 0), Arg_ReadInt32(&v.v, 0)) << c.d;
        EXPECT_EQ(Arg_GetUInt32(&v.v, 0), Arg_ReadUInt32(&v.v, 0)) << c.d;
    }
    Val tenth = Num(0.1);
    EXPECT_EQ(Arg_GetFloat(&tenth.v, 0), 0.1f);
    Val truth = Bool(true);
    EXPECT_EQ(Arg_GetInt32(&truth.v, 0), 1);
    EXPECT_EQ(Arg_GetReal(&truth.v, 0), 1.0);
}

TEST(ArgReaderNames, UnknownFunctionOutsideABuiltin) {
    g_CurrentBuiltin = nullptr;
    Val v = Str("x");
    EXPECT_EQ(ReportOf([&] { Arg_GetBool(&v.v, 0); }),
              "Unknown Function argument 1 incorrect type (string) expecting a Boolean (QBGB)");
}

}  // namespace
