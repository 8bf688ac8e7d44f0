// Conversions of values to primitives, numbers, texts, booleans and 32-bit integers, and the
// ==, === and < comparisons of the object model.
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Checks the conversions mostly through tables of inputs and expected results. The JS_ conversions
// write into a caller's value and return a state, so the helpers here expect JS_DONE and hand the
// result back. Object conversions are driven by native functions that tests install as toString or
// valueOf members, one of them counting its calls. P lends the address of a value, often a
// temporary, so its pointer must not be kept beyond the full expression that made it.
const RValue* P(const Val& v) { return &v.v; }
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QBObjectBase* NewObject() {
    Val v;
    JS_NewObject(&v.v);
    return v.v.obj;
}

// The result starts as undefined because JS_ToNumber leaves its output untouched for kinds without
// a number.
Val ToNumber(const Val& v, bool keepInt64 = false) {
    Val out = Undef();
    EXPECT_EQ(JS_ToNumber(&out.v, &v.v, keepInt64), JS_DONE);
    return out;
}
std::string ToText(const Val& v) {
    Val out;
    EXPECT_EQ(JS_ToString(&out.v, &v.v), JS_DONE);
    const char* text = RValue_GetString(&out.v);
    // A null text becomes a visible marker, since a std::string must not be built from a null
    // pointer.
    return text ? text : "<none>";
}

// Shared by the whole program run, so a test must reset it before counting.
int g_toStringCalls = 0;
void CountingToString(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    ++g_toStringCalls;
    RValue_SetString(&result, "counted");
}
void ValueOfSeven(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_SetReal(&result, 7); }

TEST(JSToNumber, ReadsNumericText) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {" 12 ", 12},          {"12px", kNaN},     {"", 0},           {" \t\n", 0},
        {"0x1F", 31},          {"0xg", kNaN},      {"-Infinity", -kInf}, {"+Infinity", kInf},
        {"Infinity", kInf},    {"Infinityx", kNaN}, {"1e3", 1000},    {".5", 0.5},
        {"-2.5", -2.5},        {"abc", kNaN},      {"\u3000" "4\u00a0", 4}, {"0x1Fz", kNaN},
    };
    for (const Case& c : cases) {
        Val n = ToNumber(Str(c.text));
        ASSERT_EQ(RValue_Kind(&n.v), KIND_NUMBER) << c.text;
        // NaN is unequal even to itself, so the expected NaN cases need isnan instead of
        // EXPECT_EQ.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(n.v.real)) << c.text;
        else
            EXPECT_EQ(n.v.real, c.expected) << c.text;
    }
    // 0x100000000 is 2 to the 32nd, one more than 32 bits can hold, and comes back as int64 even
    // without keepInt64.
    Val big = ToNumber(Str("0x100000000"));
    EXPECT_EQ(RValue_Kind(&big.v), KIND_INT64);
    EXPECT_EQ(big.v.i64, 4294967296);
    // With keepInt64 a small hex text stays int64 too; without it, 0x1F in the table above came
    // back as an ordinary number.
    Val kept = ToNumber(Str("0x10"), true);
    EXPECT_EQ(RValue_Kind(&kept.v), KIND_INT64);
    EXPECT_EQ(kept.v.i64, 16);
}

TEST(JSToNumber, OtherKinds) {
    EXPECT_EQ(ToNumber(Undef()).v.real, 0);
    EXPECT_EQ(ToNumber(Bool(true)).v.real, 1);
    EXPECT_EQ(ToNumber(I32(-5)).v.real, -5);
    // A reference converts to the bare 9 it was made with, so its REF_SPRITE type is lost in the
    // number.
    EXPECT_EQ(ToNumber(RefOf(REF_SPRITE, 9)).v.real, 9);
    EXPECT_EQ(ToNumber(Raw(KIND_NULL)).v.real, 0);
    // Kinds without a number leave out as it is.
    Val out = Num(3);
    EXPECT_EQ(JS_ToNumber(&out.v, P(Ptr(nullptr)), false), JS_DONE);
    EXPECT_EQ(out.v.real, 3);
}

TEST(JSToString, FormatsNumbersAsShortestRoundTripText) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1e21, "1e+21"}, {1.5e21, "1500000000000000000000"}, {-0.0, "0"}, {0.1, "0.1"},
        {0.000001, "0.000001"}, {1e-7, "1e-7"}, {123.5, "123.5"}, {-42, "-42"},
        {kNaN, "NaN"}, {kInf, "Infinity"}, {-kInf, "-Infinity"}, {1.0 / 3, "0.3333333333333333"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"}, {100, "100"},
    };
    // Size alone does not choose the exponent form: 1e21 becomes 1e+21, while the larger 1.5e21 is
    // written out in full. At the small end 0.000001 stays decimal and 1e-7 does not.
    for (const Case& c : cases) EXPECT_EQ(ToText(Num(c.value)), c.text) << c.value;
    EXPECT_EQ(ToText(I32(5)), "5");
    // The magnitude is 2 to the 53rd plus 1, which a double cannot hold. A conversion by way of
    // double would end in 992, so this proves the int64 digits are formatted directly.
    EXPECT_EQ(ToText(I64(-9007199254740993)), "-9007199254740993");
    EXPECT_EQ(ToText(Undef()), "undefined");
    EXPECT_EQ(ToText(Raw(KIND_NULL)), "null");
    EXPECT_EQ(ToText(Bool(false)), "false");
    EXPECT_EQ(ToText(Str("same")), "same");
    EXPECT_EQ(ToText(Ptr(nullptr)), "[[unknown]]");
}

TEST(JSToString, NumberTextWithPrecisionAndSmallBuffers) {
    char buffer[64];
    ASSERT_TRUE(Number_ToText(buffer, 3.14159, 3, sizeof buffer));
    EXPECT_STREQ(buffer, "3.14");
    // Precision counts significant digits, not decimals: 1234567 with 2 keeps the 1 and the 2 and
    // fills the rest with zeros.
    ASSERT_TRUE(Number_ToText(buffer, 1234567, 2, sizeof buffer));
    EXPECT_STREQ(buffer, "1200000");
    // The formatter keeps the sign of a negative zero; JS_ToString gives "0" for the same value.
    ASSERT_TRUE(Number_ToText(buffer, -0.0, 0, sizeof buffer));
    EXPECT_STREQ(buffer, "-0");
    EXPECT_EQ(Number_ToText(buffer, 1.5, 0, 9), nullptr);  // below precision + 10
    EXPECT_EQ(Number_ToText(buffer, 123456789012345670000.0, 0, 21), nullptr);  // no room for the terminator
    // Ten bytes is the smallest size accepted at precision 0. The returned pointer is the end of
    // the text, so "0.25" gives a distance of 4.
    char* end = Number_ToText(buffer, 0.25, 0, 10);
    ASSERT_TRUE(end);
    EXPECT_EQ(end - buffer, 4);
}

TEST(JSIntegers, Int32AndUint32WrapModulo2To32) {
    struct Case {
        double in;
        double int32;
        double uint32;
    } cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0}, {-1, -1, 4294967295.0}, {-1.5, -1, 4294967295.0},
        {4294967296.0 + 3, 3, 3},                    {kNaN, 0, 0},           {kInf, 0, 0},
        {1e300, 0, 0},                               {7.9, 7, 7},
    };
    // The fraction is cut toward zero before wrapping: -1.5 becomes -1, which is 4294967295
    // unsigned. 2147483648 is past the int32 maximum and wraps to -2147483648, and 4294967299
    // leaves 3. NaN and infinity give 0, and so does 1e300, a multiple of 2 to the 32nd. Both
    // results are read as doubles.
    for (const Case& c : cases) {
        Val out;
        EXPECT_EQ(JS_ToInt32(&out.v, P(Num(c.in))), JS_DONE);
        EXPECT_EQ(out.v.real, c.int32) << c.in;
        EXPECT_EQ(JS_ToUint32(&out.v, P(Num(c.in))), JS_DONE);
        EXPECT_EQ(out.v.real, c.uint32) << c.in;
    }
}

TEST(JSToBoolean, TruthOfEachKind) {
    EXPECT_FALSE(JS_ToBoolean(P(Num(kNaN))));
    EXPECT_FALSE(JS_ToBoolean(P(Num(0))));
    EXPECT_TRUE(JS_ToBoolean(P(Num(-2))));
    EXPECT_FALSE(JS_ToBoolean(P(I64(0))));
    // Text is not turned into a number first: "0" is true although the number 0 is false.
    EXPECT_TRUE(JS_ToBoolean(P(Str("0"))));
    EXPECT_FALSE(JS_ToBoolean(P(Str(""))));
    EXPECT_FALSE(JS_ToBoolean(P(Undef())));
    // A kind with no truth value is reported, with the kind's number in the message.
    EXPECT_EQ(ReportOf([] { JS_ToBoolean(P(Ptr(nullptr))); }), "unhandled type (3) for JS_ToBoolean");
}

TEST(JSComparisons, LessThanComparesTextByCodePointAndNumbers) {
    auto less = [](const Val& x, const Val& y) {
        Val out;
        EXPECT_EQ(JS_LessThan(&out.v, &x.v, &y.v, true), JS_DONE);
        return out;
    };
    // When one text is the start of the other, the shorter one is less.
    EXPECT_EQ(less(Str("ab"), Str("abc")).v.real, 1);
    EXPECT_EQ(less(Str("abc"), Str("ab")).v.real, 0);
    EXPECT_EQ(less(Str("\u00e9"), Str("\U0001F600")).v.real, 1);
    EXPECT_EQ(less(Str("b"), Str("a")).v.real, 0);
    // A comparison with NaN has no answer and gives undefined, so callers must check the kind
    // before reading the number.
    EXPECT_EQ(RValue_Kind(P(less(Num(kNaN), Num(1)))), KIND_UNDEFINED);
    EXPECT_EQ(less(Num(-kInf), Num(-1e308)).v.real, 1);
    // One number is enough to make the comparison numeric: 2 is less than 10, whereas as texts "2"
    // would sort after "10".
    EXPECT_EQ(less(Num(2), Str("10")).v.real, 1);
    EXPECT_EQ(less(Num(3), Num(3)).v.real, 0);
    EXPECT_EQ(ReportOf([&] { less(Ptr(nullptr), Num(1)); }), "unhandled type for F_JS_ToPrimitive (3)");
}

TEST(JSComparisons, AbstractAndStrictEquality) {
    auto loose = [](const Val& x, const Val& y) {
        // Starting from -1 makes a call that writes no result count as not equal.
        double out = -1;
        EXPECT_EQ(JS_AbstractEquals(&out, &x.v, &y.v), JS_DONE);
        return out == 1.0;
    };
    EXPECT_TRUE(loose(Undef(), Raw(KIND_NULL)));
    EXPECT_TRUE(loose(Str("1"), Num(1)));
    EXPECT_TRUE(loose(Bool(true), Num(1)));
    EXPECT_TRUE(loose(Num(0), Str("")));
    EXPECT_FALSE(loose(Num(kNaN), Num(kNaN)));
    EXPECT_FALSE(loose(I32(1), I32(1)));  // integer kinds equal nothing
    EXPECT_FALSE(loose(Undef(), Num(0)));

    QBObjectBase* object = NewObject();
    // With valueOf giving 7, the object equals 7 from either side, and the text "7" as well once
    // that is read as a number.
    object->AddObject("valueOf", FunctionObject_Create(ValueOfSeven, 0, false));
    EXPECT_TRUE(loose(Obj(object), Num(7)));
    EXPECT_TRUE(loose(Str("7"), Obj(object)));
    EXPECT_TRUE(loose(Obj(object), Obj(object)));

    // The order of operands matters: a number on the left accepts an int32 of the same value, but
    // an int32 on the left does not accept the number.
    EXPECT_TRUE(JS_StrictEquals(P(Num(1)), P(I32(1))));
    EXPECT_FALSE(JS_StrictEquals(P(I32(1)), P(Num(1))));
    EXPECT_FALSE(JS_StrictEquals(P(Str("1")), P(Num(1))));
    EXPECT_TRUE(JS_StrictEquals(P(Str("a")), P(Str("a"))));
    EXPECT_FALSE(JS_StrictEquals(P(Num(kNaN)), P(Num(kNaN))));

    EXPECT_TRUE(JS_SameValue(P(Num(0.0)), P(Num(-0.0))));
    EXPECT_FALSE(JS_SameValue(P(Num(kNaN)), P(Num(kNaN))));
    // Equal booleans give false, as NaN does against itself, so a false result here does not prove
    // that two values differ.
    EXPECT_FALSE(JS_SameValue(P(Bool(true)), P(Bool(true))));
    EXPECT_FALSE(JS_SameValue(P(Num(1)), P(I32(1))));
}

TEST(JSToPrimitive, PlainStructsGiveNaNForNumbersAndTheirTextForStrings) {
    QBObjectBase* object = NewObject();
    object->AddObject("toString", FunctionObject_Create(CountingToString, 0, false));
    g_toStringCalls = 0;
    Val out;
    // Asking for a number gives NaN without trying toString, which the count of 0 confirms. Only
    // the text conversion below calls it, and just once.
    EXPECT_EQ(JS_OrdinaryToPrimitive(object, &out.v, KIND_NUMBER), JS_DONE);
    EXPECT_TRUE(std::isnan(out.v.real));
    EXPECT_EQ(g_toStringCalls, 0);
    EXPECT_EQ(ToText(Obj(object)), "counted");
    EXPECT_EQ(g_toStringCalls, 1);

    QBObjectBase* plain = NewObject();
    plain->AddReal("x", 1);
    EXPECT_EQ(ToText(Obj(plain)), "{ x : 1 }");
    EXPECT_TRUE(std::isnan(ToNumber(Obj(plain)).v.real));

    QBObjectBase* sevens = NewObject();
    sevens->AddObject("valueOf", FunctionObject_Create(ValueOfSeven, 0, false));
    EXPECT_EQ(ToNumber(Obj(sevens)).v.real, 7);
    // The member is looked up by the slot of its name and wrapped again as a value; the function
    // object is callable, the plain struct is not.
    EXPECT_TRUE(JS_IsCallable(P(Obj(object->FindMember(Code_Variable_Lookup("toString"))->obj))));
    EXPECT_FALSE(JS_IsCallable(P(Obj(plain))));
}

TEST(JSCharacters, WhiteSpaceAndDigits) {
    // The set is wider than blanks and line ends: the soft hyphen U+00AD, zero width space U+200B,
    // private use U+E000 and combining sign U+0903 count as well.
    for (uint32_t c : {0x09u, 0x0Du, 0x20u, 0xA0u, 0x2028u, 0x3000u, 0xADu, 0x200Bu, 0xFEFFu, 0xE000u, 0x0903u})
        EXPECT_TRUE(JS_IsWhiteSpace(c)) << std::hex << c;
    // 0x110000 is one past the last Unicode code point, so values out of range must give false
    // too.
    for (uint32_t c : {0x41u, 0x85u, 0x08u, 0x0300u, 0x4E00u, 0x110000u, 0x10FFFEu})
        EXPECT_FALSE(JS_IsWhiteSpace(c)) << std::hex << c;
    EXPECT_TRUE(IsDigitInBase('f', 16));
    EXPECT_TRUE(IsDigitInBase('F', 16));
    EXPECT_FALSE(IsDigitInBase('g', 16));
    // Letters continue the digits in either case, so Z is worth 35, the highest digit of base 36.
    // The digit 8 fails in base 8 because a digit must be below its base.
    EXPECT_TRUE(IsDigitInBase('Z', 36));
    EXPECT_FALSE(IsDigitInBase('8', 8));
    EXPECT_TRUE(Double_IsNonFinite(kNaN));
    EXPECT_TRUE(Double_IsNonFinite(-kInf));
    EXPECT_FALSE(Double_IsNonFinite(1e308));
}

}  // namespace
