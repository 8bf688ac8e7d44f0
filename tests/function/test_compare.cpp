/*
 * Runs RValue_Compare over pairs of kinds and checks its result and its reports. Zero means equal,
 * a negative or positive result gives the order, and -2 comes back for undefined against a number.
 * The last argument decides whether misuse such as comparing an array or unreadable text is
 * reported, while unset operands are reported in either case.
 */
#include "Support_Compare.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The fields are filled by position, so their order must match the rows of the table.
struct CompareCase {
    Val left, right;
    double epsilon;
    int32_t expected;
    const char* what;
};

}  // namespace

TEST(ValueCompare, KindPairsAndTolerances) {
    // These objects are declared before the table because its rows hold their addresses and must
    // not outlive them.
    QBObjectBase a, b;
    TestArray array;
    Val arrayValue = array.Value();
    // A value of array kind with no array behind it; against undefined it compares equal, while a
    // real array does not.
    Val emptyArray = Raw(KIND_ARRAY, 0);
    // Some rows depend on number limits. 16777217 is 2^24 + 1, which single precision rounds to
    // 16777216, so it equals that int32 even with no tolerance. INT32_MIN - 1 would wrap to a
    // positive number if the order came from a plain subtraction. The byte 0xC3 is 195 and sorts
    // after 'z', 122, but would be negative as a signed char.
    const CompareCase cases[] = {
        {Num(1), Num(1.000000001), 1e-08, 0, "difference within epsilon"},
        {Num(1), Num(1.000000001), 0, -1, "no tolerance"},
        {Num(2), Num(1), 0, 1, "greater"},
        {Bool(true), Num(1), 0, 0, "bool against number"},
        {I32(1), I64(1), 0, 0, "int32 against int64"},
        {I32(1), RefOf(REF_SPRITE, 1), 0, 1, "int32 against ref: never equal"},
        {RefOf(REF_SPRITE, 1), RefOf(REF_SOUND, 1), 0, -1, "refs compare all 64 bits"},
        {RefOf(REF_SPRITE, 7), Num(7), 0, 0, "ref low half against number"},
        {Num(16777217), I32(16777216), 0, 0, "single precision against int32"},
        {I32(16777216), Num(16777217), 0, 0, "single precision, int32 on the left"},
        {I32(INT32_MIN), I32(1), 0, -1, "no overflow in int32 differences"},
        {I64(INT64_MIN), I64(1), 0, -1, "no overflow in int64 differences"},
        {I64(3), Num(2.5), 0, 1, "int64 against number"},
        {Num(2.5), I64(3), 0, -1, "number against int64"},
        {I32(2), Bool(true), 0, 1, "int32 against bool"},
        {Bool(true), I64(1), 0, 0, "bool against int64"},
        {Str("10"), Num(10), 1e-05, 0, "numeric text against number"},
        {Num(10), Str("10.5"), 1e-05, -1, "number against numeric text"},
        {Str("abc"), Num(10), 1e-05, 1, "text that is no number, left"},
        {Num(10), Str("abc"), 1e-05, 1, "text that is no number, right"},
        {Str("12"), I32(12), 0, 0, "text as int64 against int32"},
        {I64(5), Str("7"), 0, -1, "int64 against text"},
        {Str("TRUE"), Bool(true), 0, 0, "text as bool"},
        {Bool(false), Str("0.6"), 0, -1, "bool against text number"},
        {Str("abc"), Str("abd"), 0, -1, "byte order"},
        {Str("B"), Str("a"), 0, -1, "upper case sorts before lower case"},
        {Str(""), Str(""), 0, 0, "two empty texts"},
        {Str("\xC3\xA9"), Str("z"), 0, 1, "bytes compare unsigned"},
        {Undef(), Undef(), 0, 0, "undefined pair"},
        {Undef(), Num(0), 0, -2, "undefined against a number"},
        {I64(0), Undef(), 0, -2, "int64 against undefined"},
        {Num(0), arrayValue, 0, 1, "number against array"},
        {arrayValue, arrayValue, 0, 0, "same array"},
        {arrayValue, emptyArray, 0, 1, "different arrays"},
        {arrayValue, Undef(), 0, 1, "array against undefined"},
        {Undef(), emptyArray, 0, 0, "undefined against no array"},
        {Num(kNaN), Num(5), 1e-08, 1, "NaN is greater with a tolerance"},
        {Num(kNaN), Num(5), 0, 0, "NaN is equal without one"},
        {Num(kInf), Num(kInf), 1e-08, 0, "equal infinities"},
        {Num(kInf), Num(-kInf), 1e-08, 1, "opposite infinities"},
        {Obj(&a), Obj(&a), 0, 0, "same struct"},
        {Num(1), Obj(&a), 0, -1, "number against struct"},
        {Obj(&a), Num(1), 0, 1, "struct against number"},
        {Str("1"), Undef(), 0, 1, "text against undefined"},
        {Ptr(&a), Num(1), 0, 1, "pointer against number"},
        {Num(1), Ptr(&a), 0, -1, "number against pointer"},
        {Raw(KIND_VEC3), Raw(KIND_VEC3), 0, 1, "vectors are never equal"},
        {Unset(), Str("x"), 0, 1, "unset against text is no report"},
    };
    // The flag is false, so rows with arrays or unreadable text test the returned value alone.
    for (const CompareCase& c : cases)
        EXPECT_EQ(RValue_Compare(&c.left.v, &c.right.v, c.epsilon, false), c.expected) << c.what;

    // Distinct structs order one way and the other way round.
    Val sa = Obj(&a), sb = Obj(&b);
    // Which struct sorts first is not fixed, so the test asks only for a nonzero result that
    // changes sign when the operands are swapped.
    int32_t ab = RValue_Compare(&sa.v, &sb.v, 0, false);
    EXPECT_NE(ab, 0);
    EXPECT_EQ(RValue_Compare(&sb.v, &sa.v, 0, false), -ab);
}

TEST(ValueCompare, ReportsWhatTheRulesReport) {
    TestArray array;
    Val arrayValue = array.Value();
    Val zero = Num(0), abc = Str("abc"), unset = Unset(), yes = Str("yes"), one = I32(1);
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&zero.v, &arrayValue.v, 0, true); }), "Illegal array use");
    // Turning the flag off silences the report, and the comparison still returns 1.
    EXPECT_EQ(RValue_Compare(&zero.v, &arrayValue.v, 0, false), 1);
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&zero.v, &abc.v, 0, true); }), "unable to convert string \"abc\" to float");
    // The other operand's kind picks the conversion named in the message: a number asks for float,
    // an int32 for int64 and a bool for bool.
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&one.v, &abc.v, 0, true); }), "unable to convert string \"abc\" to int64");
    Val flag = Bool(true);
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&yes.v, &flag.v, 0, true); }), "unable to convert string \"yes\" to bool");
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&zero.v, &abc.v, 0, false); }), "");
    // Unset operands are reported whatever the flag says.
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&unset.v, &zero.v, 0, false); }), "Cannot compare unset variables");
    // The unset check must come before the array rule, since an array on the left does not hide
    // the unset value on the right.
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&arrayValue.v, &unset.v, 0, false); }), "Cannot compare unset variables");
    EXPECT_EQ(ReportOf([&] { RValue_Compare(&unset.v, &unset.v, 0, false); }), "Cannot compare unset variables");
}
