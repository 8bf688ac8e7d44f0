/*
 * Runs the RValue operators on operands built by small factory lambdas and checks the result's
 * kind first, then its payload or text. The compound operators write into their left operand, so
 * each table row builds fresh values and reads the left one afterwards. Error rows run inside
 * ReportOf, which yields the reported message, while one test sets the global error flags itself
 * to see what remains when the report returns. Comparisons depend on the global MathEpsilon, which
 * has to be put back after a test changes it. The later tests cover copy-first forms, argument
 * padding and an operand that is also the target.
 */
#include "Code_Operators.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One row of the table. The result kind decides which expected field is compared; the others in
// the row are filler, such as 0 or nullptr.
struct OperatorCase {
    const char* name;
    // Operands are made on demand, because the operator overwrites its left operand and the const
    // table must not be what it writes to.
    std::function<Val()> left;
    std::function<Val()> right;
    RValue* (*op)(RValue*, const RValue*);
    uint32_t kind;        // of the result
    // A bool keeps its payload in the same double as a number, so a bool result is not limited to
    // 0 and 1: true += 1 is expected to hold 2.
    double number;        // for number and bool results
    int64_t integer;      // for int32 and int64 results
    const char* text;     // for string results
};

// The result is read from the left operand, not from the pointer the operator returns, so the
// table tests the in-place write.
Val Apply(const OperatorCase& c) {
    Val a = c.left();
    Val b = c.right();
    c.op(&a.v, &b.v);
    return a;
}

TEST(Operators, CompoundAssignmentTable) {
    // The rows fix how kinds combine. An int32 with an int64 widens, so -1 + 2^40 is a full int64;
    // two int32 stay int32 and wrap, so 2147483647 + 1 becomes -2147483648. A repeat count is
    // truncated, so 2.9 copies of "ab" give "abab", and -1 copies give empty text. The dirty row
    // puts 0x77777777 above the 5: just the low half belongs to the int32, so the product with 3
    // is 15. Minimum divided by -1 does not fit its type and must wrap rather than trap.
    const OperatorCase cases[] = {
        {"bool += 1 stays bool", [] { return Bool(true); }, [] { return Num(1); }, RValue_AddValue, KIND_BOOL, 2, 0, nullptr},
        {"int32 max += int32 1 wraps", [] { return I32(2147483647); }, [] { return I32(1); }, RValue_AddValue, KIND_INT32, 0, -2147483648ll, nullptr},
        {"int32 += 0.5", [] { return I32(2); }, [] { return Num(0.5); }, RValue_AddValue, KIND_NUMBER, 2.5, 0, nullptr},
        {"int32 += int64", [] { return I32(-1); }, [] { return I64(1ll << 40); }, RValue_AddValue, KIND_INT64, 0, (1ll << 40) - 1, nullptr},
        {"string ab += cd", [] { return Str("ab"); }, [] { return Str("cd"); }, RValue_AddValue, KIND_STRING, 0, 0, "abcd"},
        {"string 10 -= 1", [] { return Str("10"); }, [] { return Num(1); }, RValue_SubValue, KIND_NUMBER, 9, 0, nullptr},
        {"3 * ab", [] { return Num(3); }, [] { return Str("ab"); }, RValue_MulValue, KIND_STRING, 0, 0, "ababab"},
        {"2.9 * ab", [] { return Num(2.9); }, [] { return Str("ab"); }, RValue_MulValue, KIND_STRING, 0, 0, "abab"},
        {"-1 * ab", [] { return Num(-1); }, [] { return Str("ab"); }, RValue_MulValue, KIND_STRING, 0, 0, ""},
        {"int32 5 (dirty upper half) * int64 3", [] { return Raw(KIND_INT32, 0x7777777700000005ll); }, [] { return I64(3); }, RValue_MulValue, KIND_INT64, 0, 15, nullptr},
        {"int32 7 / int32 2", [] { return I32(7); }, [] { return I32(2); }, RValue_DivValue, KIND_INT32, 0, 3, nullptr},
        {"int32 7 / 2.0", [] { return I32(7); }, [] { return Num(2); }, RValue_DivValue, KIND_NUMBER, 3.5, 0, nullptr},
        {"int32 min / -1 wraps", [] { return I32(INT32_MIN); }, [] { return I32(-1); }, RValue_DivValue, KIND_INT32, 0, INT32_MIN, nullptr},
        {"7.5 % 2", [] { return Num(7.5); }, [] { return Num(2); }, RValue_ModValue, KIND_NUMBER, 1.5, 0, nullptr},
        {"int32 -7 % 3", [] { return I32(-7); }, [] { return I32(3); }, RValue_ModValue, KIND_INT32, 0, -1, nullptr},
        {"int64 min % -1", [] { return I64(INT64_MIN); }, [] { return I64(-1); }, RValue_ModValue, KIND_INT64, 0, 0, nullptr},
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Val r = Apply(c);
        // The kind is asserted before the payload is read, since the payload members share storage
        // and the wrong one would give meaningless bits. A mismatch ends the whole test, not just
        // this row.
        ASSERT_EQ(RValue_Kind(&r.v), c.kind);
        if (c.kind == KIND_NUMBER || c.kind == KIND_BOOL) {
            EXPECT_DOUBLE_EQ(r.v.real, c.number);
        } else if (c.kind == KIND_INT32) {
            // The int32 is widened with its sign for this comparison, so a wrapped -2147483648
            // matches the int64 in the table.
            EXPECT_EQ(r.v.i32, c.integer);
        } else if (c.kind == KIND_INT64) {
            EXPECT_EQ(r.v.i64, c.integer);
        } else if (c.text) {
            EXPECT_EQ(TextOf(&r.v), c.text);
        }
    }
}

// The two steps treat bools differently: incrementing true gives a number 2, while decrementing
// false stays a bool holding -1. A numeric string becomes a number, so "4" increments to 5.
TEST(Operators, IncrementAndDecrementOfBools) {
    Val t = Bool(true);
    RValue_Increment(&t.v);
    EXPECT_EQ(RValue_Kind(&t.v), KIND_NUMBER);
    EXPECT_EQ(t.v.real, 2);
    Val f = Bool(false);
    RValue_Decrement(&f.v);
    EXPECT_EQ(RValue_Kind(&f.v), KIND_BOOL);
    EXPECT_EQ(f.v.real, -1);
    Val s = Str("4");
    RValue_Increment(&s.v);
    EXPECT_EQ(RValue_Kind(&s.v), KIND_NUMBER);
    EXPECT_EQ(s.v.real, 5);
}

// An operator that reports an error must do so before writing its left operand. Under ReportOf
// even 7 % 0 on numbers leaves the 7 in place; the next test shows the different outcome when
// errors are trapped.
TEST(Operators, ErrorsLeaveTheOperandUnchanged) {
    struct ErrorCase {
        const char* name;
        std::function<Val()> left;
        std::function<Val()> right;
        RValue* (*op)(RValue*, const RValue*);
        // Null means the row checks just the start of the message, not its full text.
        const char* message;
    };
    const ErrorCase cases[] = {
        {"string += number", [] { return Str("ab"); }, [] { return Num(1); }, RValue_AddValue, "unable to add a number to string"},
        {"int32 / int32 0", [] { return I32(7); }, [] { return I32(0); }, RValue_DivValue, "divide by zero"},
        {"int64 / int32 0", [] { return I64(7); }, [] { return I32(0); }, RValue_DivValue, "divide by zero"},
        {"number % 0", [] { return Num(7); }, [] { return Num(0); }, RValue_ModValue, "unable to mod by 0"},
        {"int32 % int32 0", [] { return I32(7); }, [] { return I32(0); }, RValue_ModValue, "unable to mod by 0"},
        {"undefined += 1", [] { return Undef(); }, [] { return Num(1); }, RValue_AddValue,
         "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
        {"string * 3", [] { return Str("ab"); }, [] { return Num(3); }, RValue_MulValue,
         "invalid type for *= lhs=ab (type=1), rhs=3 (type=0)"},
        {"number / ptr", [] { return Num(1); }, [] { return Ptr(nullptr); }, RValue_DivValue, nullptr},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Val a = c.left();
        // The copy is taken before the operator runs and serves as the reference for both the kind
        // and the text afterwards.
        Val before = a;
        Val b = c.right();
        // The operator's own return value is dropped; what matters is the message and the state of
        // the left operand.
        std::string message = ReportOf([&] { c.op(&a.v, &b.v); });
        if (c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_EQ(message.rfind("invalid type for /=", 0), 0u) << message;
        EXPECT_EQ(a.v.kind, before.v.kind);
        // Comparing the printed form covers the payload of every kind in the table, including
        // undefined, without choosing a payload member.
        EXPECT_EQ(TextOf(&a.v), TextOf(&before.v));
    }
}

// A floating remainder by zero is reported and then still taken: where the report returns
// (errors trapped), the operand holds fmod's NaN. An integer remainder by zero is not taken.
TEST(Operators, FloatingRemainderByZeroReportsThenHoldsNaN) {
    struct Case {
        const char* name;
        std::function<Val()> left;
        std::function<Val()> right;
        // The left operand's kind once NaN is stored. A bool remains a bool, while strings and
        // integers have become numbers because the divisor is a double. A NaN divisor is reported
        // in the same way as zero.
        uint32_t kindAfter;
    };
    const Case cases[] = {
        {"number % 0", [] { return Num(7); }, [] { return Num(0); }, KIND_NUMBER},
        {"number % NaN", [] { return Num(7); }, [] { return Num(std::nan("")); }, KIND_NUMBER},
        {"bool % 0", [] { return Bool(true); }, [] { return Num(0); }, KIND_BOOL},
        {"string % 0", [] { return Str("7"); }, [] { return Num(0); }, KIND_NUMBER},
        {"int32 % number 0", [] { return I32(7); }, [] { return Num(0); }, KIND_NUMBER},
        {"int64 % number 0", [] { return I64(7); }, [] { return Num(0); }, KIND_NUMBER},
    };
    // Scoped switch for the trapped mode. Its destructor clears both global flags when the test
    // ends, so later tests do not start with trapping on or an error pending.
    struct Trap {
        Trap() { g_ErrorsTrapped = true; }
        ~Trap() { g_ErrorsTrapped = g_ErrorPending = false; }
    } trap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Val a = c.left();
        Val b = c.right();
        // Cleared for each row, so that the flag checked below can have been set just by this
        // row's call and not by an earlier one.
        g_ErrorPending = false;
        RValue_ModValue(&a.v, &b.v);
        EXPECT_TRUE(g_ErrorPending);
        EXPECT_EQ(RValue_Kind(&a.v), c.kindAfter);
        // The double is read for the bool row too, because a bool stores its payload there.
        EXPECT_TRUE(std::isnan(a.v.real));
    }
    // With both sides int32 there is no NaN to store: the error is still pending afterwards, but
    // the operand keeps its 7.
    Val seven = I32(7), zero = I32(0);
    g_ErrorPending = false;
    RValue_ModValue(&seven.v, &zero.v);
    EXPECT_TRUE(g_ErrorPending);
    EXPECT_EQ(seven.v.i32, 7);
}

// Values closer than the epsilon count as equal, so 1.0 is not less than 1.000001 yet is less than
// or equal to it. This holds while the epsilon in force is larger than 1e-6.
TEST(Operators, ComparisonsWithTheEpsilonAndIncomparables) {
    Val one = Num(1.0), near = Num(1.0 + 1e-6), two = Num(2.0), undef = Undef();
    EXPECT_TRUE(RValue_Equal(&one.v, &near.v));
    EXPECT_FALSE(RValue_Less(&one.v, &near.v));
    EXPECT_TRUE(RValue_LessEqual(&one.v, &near.v));
    EXPECT_TRUE(RValue_Less(&one.v, &two.v));
    EXPECT_TRUE(RValue_GreaterReal(&two.v, 1.5));
    EXPECT_TRUE(RValue_EqualInt(&two.v, 2));
    EXPECT_TRUE(RValue_EqualInt64(&two.v, 2));
    EXPECT_TRUE(RValue_GreaterEqualInt(&two.v, 2));
    // Against undefined each ordering test here is false, and only inequality holds. LessEqual
    // therefore cannot be written as the negation of Greater, which would turn this case true.
    EXPECT_FALSE(RValue_Less(&undef.v, &one.v));
    EXPECT_FALSE(RValue_Greater(&undef.v, &one.v));
    EXPECT_FALSE(RValue_LessEqual(&undef.v, &one.v));
    EXPECT_TRUE(RValue_NotEqual(&undef.v, &one.v));
}

// These forms write to a separate destination and leave the source alone: 5 - 1 puts 4 in out1
// while a stays 5. The forms that take the constant first keep its place on the left.
TEST(Operators, CopyAndConstructFirstForms) {
    Val a = Num(5), b = I32(2), out1, out2, out3;
    RValue_CopySubInt(&out1.v, &a.v, 1);
    EXPECT_EQ(out1.v.real, 4);
    EXPECT_EQ(a.v.real, 5);
    // The real 9 on the left makes this a floating division, so the int32 2 gives 4.5 and not a
    // truncated 4.
    RValue_RealDiv(&out2.v, 9, &b.v);
    EXPECT_EQ(out2.v.real, 4.5);
    Val s = Str("x");
    RValue_IntMul(&out3.v, 2, &s.v);
    EXPECT_EQ(TextOf(&out3.v), "xx");
    // A failing copy-first form leaves dst holding nothing.
    Val text = Str("ab"), dst;
    EXPECT_EQ(ReportOf([&] { RValue_CopyAddInt(&dst.v, &text.v, 1); }), "unable to add a number to string");
    EXPECT_EQ(RValue_Kind(&dst.v), KIND_UNDEFINED);
}

// Two values are given and four slots requested, so the slots after the supplied values are filled
// with undefined.
TEST(Operators, ArgArrayPadsWithUndefined) {
    Val x = Num(1), y = Str("two");
    RValue* values[2] = {&x.v, &y.v};
    ArgArray args;
    ArgArray_Init(&args, 2, 4, values);
    // Asserted, because the checks below index up to slot 3.
    ASSERT_EQ(args.count, 4);
    EXPECT_EQ(args.items[0]->real, 1);
    EXPECT_EQ(TextOf(args.items[1]), "two");
    EXPECT_EQ(args.items[1]->str, y.v.str);  // a counted copy
    EXPECT_EQ(RValue_Kind(args.items[3]), KIND_UNDEFINED);
    ArgArray_Free(&args);
    // Freeing the array gives back the count it took on the string, leaving y as the one holder.
    EXPECT_EQ(y.v.str->refCount, 1);
}

}  // namespace

namespace {

// The inline number path must give what the general three-way comparison gives, at the
// epsilon's edges, for infinities and NaN, and after math_set_epsilon changes it.
TEST(Operators, NumberComparisonsAgreeWithTheGeneralComparison) {
    const double inf = INFINITY, nan = std::nan("");
    // Chosen around the tolerances: 1 and 1 + 1e-6 are equal at 1e-05, 1 and 1 + 1e-4 are not, and
    // at 0.5 both pairs are. At zero only exact equality counts, which still makes 0.0 and -0.0
    // equal.
    const double values[] = {0.0, 1.0, 1.0 + 1e-6, 1.0 + 1e-4, -1.0, inf, -inf, nan, 1e300, -0.0};
    const double saved = MathEpsilon;
    for (double epsilon : {1e-05, 0.0, 0.5}) {
        // The operators take the tolerance from this global while RValue_Compare gets it as an
        // argument, so both must be given the same value for the results to be comparable.
        MathEpsilon = epsilon;
        for (double x : values) {
            for (double y : values) {
                Val a = Num(x), b = Num(y);
                // The sign of c is the reference: each operator below must equal the matching test
                // of c against zero, for NaN pairs as well.
                const int32_t c = RValue_Compare(&a.v, &b.v, epsilon, true);
                SCOPED_TRACE(testing::Message() << x << " vs " << y << " epsilon " << epsilon);
                EXPECT_EQ(RValue_Equal(&a.v, &b.v), c == 0);
                EXPECT_EQ(RValue_NotEqual(&a.v, &b.v), c != 0);
                EXPECT_EQ(RValue_Less(&a.v, &b.v), c < 0);
                // The Real forms take a bare double on the right and must agree with the forms
                // that take a wrapped number.
                EXPECT_EQ(RValue_LessReal(&a.v, y), c < 0);
                EXPECT_EQ(RValue_Greater(&a.v, &b.v), c > 0);
                EXPECT_EQ(RValue_GreaterReal(&a.v, y), c > 0);
                EXPECT_EQ(RValue_GreaterEqual(&a.v, &b.v), c >= 0);
                EXPECT_EQ(RValue_LessEqual(&a.v, &b.v), c <= 0);
            }
        }
    }
    // Restored because the tolerance is global and other tests compare values with it.
    MathEpsilon = saved;
}

// Kinds beside plain numbers take the general path: a bool, an int32 and a string operand.
TEST(Operators, OtherKindsLeaveTheNumberPath) {
    Val flag = Bool(true);
    RValue_AddInt(&flag.v, 2);
    EXPECT_EQ(RValue_Kind(&flag.v), KIND_BOOL);
    EXPECT_EQ(flag.v.real, 3.0);

    Val wraps = I32(INT32_MAX);
    RValue_AddInt(&wraps.v, 1);
    EXPECT_EQ(RValue_Kind(&wraps.v), KIND_INT32);
    EXPECT_EQ(wraps.v.i32, INT32_MIN);

    // 2^40 plus 0.5 is exactly representable as a double, so the change from int64 to number loses
    // nothing and the exact comparison is valid.
    Val big = I64(int64_t(1) << 40), half = Num(0.5);
    RValue_AddValue(&big.v, &half.v);
    EXPECT_EQ(RValue_Kind(&big.v), KIND_NUMBER);
    EXPECT_EQ(big.v.real, 1099511627776.5);

    Val text = Str("2"), number = Num(2.0);
    // This asks for agreement between the two paths and does not itself state whether "2" equals
    // 2.
    EXPECT_TRUE(RValue_Equal(&text.v, &number.v) == (RValue_Compare(&text.v, &number.v, MathEpsilon, false) == 0));
    EXPECT_TRUE(RValue_LessInt(&text.v, 3));
}

// An operand that is also the target: the string joins itself and keeps one live record.
TEST(Operators, AStringAddedToItself) {
    // Both arguments are one value, so the old text has to be read in full before its record is
    // given up. Releasing first would leave the join reading freed text.
    Val s = Str("ab");
    RValue_AddValue(&s.v, &s.v);
    EXPECT_EQ(TextOf(&s.v), "abab");
    ASSERT_NE(s.v.str, nullptr);
    EXPECT_EQ(s.v.str->refCount, 1);
    Val n = Num(3);
    RValue_MulValue(&n.v, &s.v);  // a number times a string repeats the text
    EXPECT_EQ(TextOf(&n.v), "abababababab");
}

}  // namespace
