/*
 * Checks how an RValue of each kind converts to a real, an integer, a bool, a pointer or a hash,
 * and which message is reported when it cannot. CheckCases runs tables of successful conversions
 * and also demands that nothing was reported; CheckErrors runs the failing rows and compares the
 * message. Each row builds its value through a lambda, and the converter under test is passed in
 * as a function. The targets do not share one rule for overflow, NaN or truth, so each has its own
 * table.
 */
#include "TestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A successful row. T is the converter's result type and make builds a fresh value when the row
// runs.
template <typename T>
struct Case {
    const char* what;
    std::function<Val()> make;
    T expected;
};

// A failing row: the message is compared in full, so a change of wording or prefix shows up here.
struct ErrorCase {
    const char* what;
    std::function<Val()> make;
    const char* message;
};

// Callers name T explicitly, because it cannot be deduced from a braced list of rows. Results are
// compared exactly, even for doubles, so the expected values must be exact.
template <typename T, typename Convert>
void CheckCases(const std::vector<Case<T>>& cases, Convert convert) {
    for (const auto& c : cases) {
        Val v = c.make();
        std::string report;
        // Declared outside the lambda with a default value, so it can still be compared if the
        // conversion reports an error before assigning a result.
        T got{};
        report = ReportOf([&] { got = convert(&v.v); });
        EXPECT_EQ(report, "") << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The converted value is ignored, since these rows promise only the message.
template <typename Convert>
void CheckErrors(const std::vector<ErrorCase>& cases, Convert convert) {
    for (const auto& c : cases) {
        Val v = c.make();
        EXPECT_EQ(ReportOf([&] { convert(&v.v); }), c.message) << c.what;
    }
}

}  // namespace

// Text is read as far as it forms a number, so "12abc" gives 12, and a 0b prefix selects binary,
// so "0b101" gives 5. A string value with no record converts to 0 without a report, while text
// with no leading number is an error.
TEST(ValueConversion, ToReal) {
    CheckCases<double>({{"number", [] { return Num(2.5); }, 2.5},
                        {"bool", [] { return Bool(true); }, 1.0},
                        {"string with trailing text", [] { return Str("12abc"); }, 12.0},
                        {"binary string", [] { return Str("0b101"); }, 5.0},
                        {"int32", [] { return I32(-7); }, -7.0},
                        {"ref reads its index", [] { return RefOf(REF_SPRITE, -3); }, -3.0},
                        {"int64", [] { return I64(1ll << 40); }, 1099511627776.0},
                        {"null string record", [] { return Raw(KIND_STRING); }, 0.0}},
                       RValue_ToReal);
    CheckErrors({{"text", [] { return Str("abc"); }, "unable to convert string \"abc\" to number"},
                 {"unset", [] { return Unset(); }, "REAL argument is unset"},
                 {"undefined", [] { return Undef(); }, "REAL argument incorrect type undefined"},
                 {"array", [] { return Raw(KIND_ARRAY); }, "REAL argument incorrect type array"},
                 {"ptr", [] { return Raw(KIND_PTR); }, "REAL argument incorrect type ptr"},
                 {"null", [] { return Raw(KIND_NULL); }, "REAL argument incorrect type null"}},
                RValue_ToReal);
}

// Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. A number out of range becomes
// INT32_MIN on either side, so 3e10 does too, while text is clamped to the nearer limit, so
// "99999999999" gives INT32_MAX. Wide integers are not clamped: just the low 32 bits remain, so
// 0x100000005 gives 5.
TEST(ValueConversion, ToInt32) {
    CheckCases<int32_t>({{"3.9", [] { return Num(3.9); }, 3},
                         {"-3.9", [] { return Num(-3.9); }, -3},
                         {"3e10", [] { return Num(3e10); }, INT32_MIN},
                         {"NaN", [] { return Num(kNaN); }, INT32_MIN},
                         {"-2147483648.5", [] { return Num(-2147483648.5); }, INT32_MIN},
                         {"2147483647.9", [] { return Num(2147483647.9); }, INT32_MAX},
                         {"string", [] { return Str("  -42"); }, -42},
                         {"string beyond int32", [] { return Str("99999999999"); }, INT32_MAX},
                         {"int64 low half", [] { return I64(0x100000005ll); }, 5},
                         {"ptr low half", [] { return Raw(KIND_PTR, 0x700000009ll); }, 9}},
                        RValue_ToInt32);
    // Array, undefined and unset are named in the message; the other kinds tried here are reported
    // by their kind number, such as 4 for vec3.
    CheckErrors({{"text", [] { return Str("x1"); }, "unable to convert string \"x1\" to integer"},
                 {"array", [] { return Raw(KIND_ARRAY); }, "I32 argument is array"},
                 {"undefined", [] { return Undef(); }, "I32 argument is undefined"},
                 {"unset", [] { return Unset(); }, "I32 argument is unset"},
                 {"vec3", [] { return Raw(KIND_VEC3); }, "I32 argument incorrect type 4"},
                 {"iterator", [] { return Raw(KIND_ITERATOR); }, "I32 argument incorrect type 14"}},
                RValue_ToInt32);
}

// A number or bool carrying member attributes in its flags, or bits above the kind's own in the
// kind word, converts as the bare value does: the kind is the masked one, whatever path it takes.
TEST(ValueConversion, FlagsAndHighKindBitsLeaveTheIntAndBoolAsTheyAre) {
    // Holds a ready value rather than a factory, because the same row is tried under each
    // combination of flags and high bits.
    struct Flagged {
        const char* what;
        Val value;
        int32_t asInt;
        bool asBool;
    };
    // The two results are independent. 0.5000001 truncates to 0 yet is true, since truth asks for
    // more than one half, and -9 is a valid integer yet false because it is not positive. NaN
    // gives INT32_MIN and false.
    const Flagged cases[] = {{"number", Num(2.75), 2, true},
                             {"negative number", Num(-0.5), 0, false},
                             {"just over one half", Num(0.5000001), 0, true},
                             {"NaN", Num(kNaN), INT32_MIN, false},
                             {"past int32", Num(-3e9), INT32_MIN, false},
                             {"bool", Bool(true), 1, true},
                             {"int32", I32(-9), -9, false},
                             {"int64", I64(7), 7, true}};
    for (const uint32_t flags : {0u, 7u, 0x80000000u})
        for (const uint32_t high : {0u, 0x01000000u, 0xFF000000u})
            for (const Flagged& c : cases) {
                // The marks go onto a copy, so the table's bare values are intact for the next
                // combination.
                Val v = c.value;
                v.v.flags = flags;
                // The bits are added with OR in the top byte, which leaves the kind's own low bits
                // as they were. A converter that compared the whole word would take this for an
                // unknown kind.
                v.v.kind |= high;
                int32_t asInt = 0;
                bool asBool = false;
                EXPECT_EQ(ReportOf([&] { asInt = RValue_ToInt32(&v.v); }), "") << c.what;
                EXPECT_EQ(ReportOf([&] { asBool = RValue_ToBool(&v.v); }), "") << c.what;
                EXPECT_EQ(asInt, c.asInt) << c.what << " flags " << flags << " high " << high;
                EXPECT_EQ(asBool, c.asBool) << c.what << " flags " << flags << " high " << high;
            }
}

// The limits differ from the int32 conversion: NaN gives 0, and 1e300 gives INT64_MIN although
// +inf gives INT64_MAX. Text clamps to the nearer limit. An int32 or a ref index is widened with
// its sign, so -1 stays -1 and does not become 4294967295.
TEST(ValueConversion, ToInt64) {
    CheckCases<int64_t>({{"NaN", [] { return Num(kNaN); }, 0},
                         {"1e300", [] { return Num(1e300); }, INT64_MIN},
                         {"+inf", [] { return Num(kInf); }, INT64_MAX},
                         {"-inf", [] { return Num(-kInf); }, INT64_MIN},
                         {"-2.7", [] { return Num(-2.7); }, -2},
                         {"string", [] { return Str("123456789012"); }, 123456789012ll},
                         {"string beyond int64", [] { return Str("99999999999999999999"); }, INT64_MAX},
                         {"int32 sign-extended", [] { return I32(-1); }, -1},
                         {"ref sign-extended", [] { return RefOf(REF_INSTANCE, -2); }, -2}},
                        RValue_ToInt64);
    // The array message starts with INT64 and the others with I64; the comparison is exact, so the
    // two prefixes must stay distinct.
    CheckErrors({{"text", [] { return Str("z"); }, "unable to convert string \"z\" to int64"},
                 {"array", [] { return Raw(KIND_ARRAY); }, "INT64 argument is array"},
                 {"undefined", [] { return Undef(); }, "I64 argument is undefined"},
                 {"unset", [] { return Unset(); }, "I64 argument is unset"},
                 {"accessor", [] { return Raw(KIND_ACCESSOR); }, "I64 argument incorrect type 11"}},
                RValue_ToInt64);
}

// Numbers are true only above one half, so 0.5 itself is false and negative integers are false.
// The words true and false are accepted in the letter cases shown, and other text must read as a
// number: "0.7" is true, "yes" is an error. Undefined is quietly false, whereas unset is reported.
TEST(ValueConversion, ToBool) {
    // Declared before the table because a row captures it by reference and takes its address.
    QBObjectBase object;
    CheckCases<bool>({{"0.5", [] { return Num(0.5); }, false},
                      {"0.5000001", [] { return Num(0.5000001); }, true},
                      {"TRUE", [] { return Str("TRUE"); }, true},
                      {"False", [] { return Str("False"); }, false},
                      {"0.7 text", [] { return Str("0.7"); }, true},
                      {"object", [&] { return Obj(&object); }, true},
                      {"null ptr", [] { return Ptr(nullptr); }, false},
                      {"int32 -1", [] { return I32(-1); }, false},
                      {"int64 5", [] { return I64(5); }, true},
                      {"undefined", [] { return Undef(); }, false}},
                     RValue_ToBool);
    CheckErrors({{"yes", [] { return Str("yes"); }, "unable to convert string \"yes\" to bool"},
                 {"array", [] { return Raw(KIND_ARRAY); }, "bool argument is array"},
                 {"unset", [] { return Unset(); }, "bool argument is unset"},
                 {"null", [] { return Raw(KIND_NULL); }, "bool argument incorrect type 12"}},
                RValue_ToBool);
}

// Text is read as hexadecimal without needing a prefix, so "ff" gives 255. Numbers are truncated
// toward zero, and a negative int32 is sign-extended to pointer width.
TEST(ValueConversion, ToPtr) {
    QBObjectBase object;
    CheckCases<intptr_t>({{"hex text", [] { return Str("ff"); }, 255},
                          {"number", [] { return Num(-12.9); }, -12},
                          {"object address", [&] { return Obj(&object); }, reinterpret_cast<intptr_t>(&object)},
                          {"int32 sign-extended", [] { return I32(-4); }, -4}},
                         RValue_ToPtr);
    CheckErrors({{"undefined", [] { return Undef(); }, "PTR argument is undefined"},
                 {"unset", [] { return Unset(); }, "PTR argument is unset"},
                 {"vec4", [] { return Raw(KIND_VEC4); }, "PTR argument incorrect type 8"}},
                RValue_ToPtr);
}

// A bool hashes from its stored bits: true is the double 1.0, whose low 32 bits are zero, so the
// result is 0 and not 1. Numbers are truncated first, so -3.5 gives -3 taken as unsigned, and NaN
// gives the bits of INT32_MIN. Undefined hashes to 1.
TEST(ValueConversion, ToHash) {
    TestArray array;
    CheckCases<uint32_t>({{"undefined", [] { return Undef(); }, 1u},
                          {"bool reads the payload", [] { return Bool(true); }, 0u},
                          {"number", [] { return Num(-3.5); }, static_cast<uint32_t>(-3)},
                          {"NaN", [] { return Num(kNaN); }, 0x80000000u},
                          {"string", [] { return Str("abc"); }, 0xCADBBE3Du},
                          {"null string record", [] { return Raw(KIND_STRING); }, 0u},
                          {"int32", [] { return I32(77); }, 77u}},
                         RValue_ToHash);
    Val one = Num(1);
    array.Push(one);
    Val held = array.Value();
    // An array hashes by the low 32 bits of the address of its items, not by their contents. Equal
    // arrays with separate storage can therefore differ, and moving the items changes the hash.
    EXPECT_EQ(RValue_ToHash(&held.v), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array.record.items)));
    CheckErrors({{"unset", [] { return Unset(); }, "HASH argument is unset"}}, RValue_ToHash);
}

// A number comes back as stored, and a string is still converted. Asking for an object from a
// value of another kind gives null here.
TEST(ValueConversion, AsRealReadsNumbersDirectly) {
    Val n = Num(4.25);
    EXPECT_EQ(RValue_AsReal(&n.v), 4.25);
    Val s = Str("8");
    EXPECT_EQ(RValue_AsReal(&s.v), 8.0);
    QBObjectBase object;
    Val o = Obj(&object);
    EXPECT_EQ(RValue_AsObject(&o.v), &object);
    EXPECT_EQ(RValue_AsObject(&n.v), nullptr);
}
