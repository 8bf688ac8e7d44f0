/*
 * Checks how the Arg_Read functions convert single values, what they report for a value of the
 * wrong kind, and which indices an ArrayRange walks. The tests use no fixture and call the readers
 * directly, so no built-in is registered for them. FnArgs wraps a count and an argument array, and
 * its readers report in the same way.
 */
#include "BuiltinCalls.h"

TEST(BuiltinArgs, Conversions) {
    Val big = Num(3000000000.0), minusOne = Num(-1), fourBillion = Num(4000000000.0), text42 = Str("42"),
        minus42 = Str("-42"), boolPoint3 = Raw(KIND_BOOL), numberPoint3 = Num(0.3), ref = RefOf(REF_SPRITE, 4),
        nan = Num(std::numeric_limits<double>::quiet_NaN());
    boolPoint3.v.real = 0.3;
    // The low 32 bits are kept instead of clamping: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(Arg_ReadInt32(&big.v, 0), -1294967296);
    EXPECT_EQ(Arg_ReadInt32(&text42.v, 0), 42);
    EXPECT_EQ(Arg_ReadInt32(&ref.v, 0), 4);
    EXPECT_EQ(Arg_ReadInt32(&nan.v, 0), 0);
    EXPECT_EQ(Arg_ReadUInt32(&minusOne.v, 0), 4294967295u);
    EXPECT_EQ(Arg_ReadUInt32(&fourBillion.v, 0), 4000000000u);
    EXPECT_EQ(Arg_ReadFloat(&minus42.v, 0), -42.0f);
    EXPECT_EQ(Arg_ReadInt64(&big.v, 0), 3000000000ll);
    // The kind decides, not only the number: 0.3 stored as a bool is true, while 0.3 stored as a
    // number is false.
    EXPECT_TRUE(Arg_ReadBool(&boolPoint3.v, 0));
    EXPECT_FALSE(Arg_ReadBool(&numberPoint3.v, 0));
    EXPECT_EQ(Arg_ReadReal(&ref.v, 0), 4.0);
}

TEST(BuiltinArgs, MisuseIsReportedWithThePosition) {
    g_CurrentBuiltin = nullptr;
    Val minus42 = Str("-42"), text = Str("x");
    // Positions count from zero but this message counts from one, so 2 is reported as argument 3.
    // With no current built-in the name falls back to "Unknown Function".
    EXPECT_EQ(ReportOf([&] { Arg_ReadInt32(&minus42.v, 2); }),
              "Unknown Function argument 3 incorrect type (string) expecting a Number (QBGI32)");
    EXPECT_EQ(ReportOf([&] { Arg_ReadBool(&text.v, 0); }),
              "Unknown Function argument 1 incorrect type (string) expecting a Boolean (QBGB)");
    EXPECT_EQ(ReportOf([&] { Arg_ReadInt64(&text.v, 1); }),
              "Unknown Function argument 2 incorrect type (string) expecting a Number");
    Val vec = Raw(KIND_VEC3);
    RValue args[1] = {vec.v};
    FnArgs a(1, args);
    EXPECT_EQ(ReportOf([&] { a.String(0); }).find("expecting a String (QBGS)") != std::string::npos, true);
    EXPECT_EQ(ReportOf([&] { a.Array(0); }), "Unknown Function :: argument 0 is not an array");
    // A position past the count reads as undefined: a type error, never a read past the array.
    EXPECT_NE(ReportOf([&] { a.Real(3); }), "");
}

TEST(BuiltinArgs, RangeWalks) {
    const struct {
        int32_t length;
        double offset, count;
        std::vector<int32_t> indices;
    } cases[] = {
        {5, -2, 5, {3, 4}},   {5, 1, -5, {1, 0}}, {5, 10, -2, {4, 3}}, {5, 10, 5, {}},
        {0, 0, -3, {}},       {5, 0, 2, {0, 1}},  {5, -9, 1, {0}},     {3, 1, 0, {}},
    };
    for (const auto& c : cases) {
        // An offset of -2 in length 5 starts at 5 - 2 = 3, and the count 5 is cut to the two
        // elements left. A backward walk from offset 10 starts at the last index, 4, but a forward
        // one from there is empty.
        ArrayRange range = ArrayRange_Resolve(c.length, c.offset, c.count);
        std::vector<int32_t> walked;
        for (int32_t i = 0; i < range.count; ++i) walked.push_back(range.At(i));
        EXPECT_EQ(walked, c.indices) << c.length << " " << c.offset << " " << c.count;
    }
}
