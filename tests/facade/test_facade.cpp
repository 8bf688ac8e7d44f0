#include "CaptureConsole.h"
#include "Comparisons.h"
#include "Code_Error.h"
#include "Code_Object.h"
#include "Code_Operators.h"
#include "Code_String.h"
#include "Function_Math.h"
#include "Facade_Asset.h"
#include "Facade_Registry.h"
#include "WorldGame.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>

namespace {

std::string Text(const Value& v) {
    if (RValue_Kind(v.Raw()) == KIND_STRING) return v.Raw()->str->text;
    return std::to_string(v.Real());
}

}  // namespace

TEST(FacadeValue, OperatorsAreTheRuntimes) {
    Value a = 7, b = 2.5;
    EXPECT_EQ((a + b).Real(), 9.5);
    EXPECT_EQ((a - b).Real(), 4.5);
    EXPECT_EQ((a * b).Real(), 17.5);
    EXPECT_EQ((a / 2).Real(), 3.5);
    EXPECT_EQ((a % 4).Real(), 3);
    EXPECT_EQ((-a).Real(), -7);
    EXPECT_EQ(Text(Value("ab") + "cd"), "abcd");
    EXPECT_TRUE(Value(1) == Value(1.000001));  // within the math epsilon
    EXPECT_TRUE(a > b);
    EXPECT_FALSE(a <= b);
    Value c = a;
    c += 1;
    ++c;
    EXPECT_EQ(c.Real(), 9);
    EXPECT_EQ(a.Real(), 7);
    Value s = "text";
    Value t = s;
    EXPECT_EQ(s.Raw()->str->refCount, 2);
    Value moved = std::move(t);
    EXPECT_EQ(s.Raw()->str->refCount, 2);
    EXPECT_TRUE(t.IsUndefined());
    EXPECT_THROW(Value("a") - Value(1), QBTXLException);
    EXPECT_THROW(Value("a") - 1, QBTXLException);
}

// Adding, subtracting, multiplying and dividing leave what the runtime's operators leave, bit for
// bit (kind, flags and payload), whatever the operands hold: plain numbers of every sort (zeros of
// both signs as divisors), a number with flags, and the other kinds.
TEST(FacadeValue, ArithmeticLeavesWhatTheRuntimesOperatorsLeave) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    Value flagged(2.5);
    flagged.Raw()->flags = MEMBER_ENUMERABLE | MEMBER_WRITABLE;
    const Value operands[] = {Value(7),  Value(-0.0), Value(0.0),  Value(0.1),   Value(inf), Value(-inf),
                              Value(nan), flagged,    Value(true), txl::Int64(5)};
    using RuntimeOperator = RValue* (*)(RValue*, const RValue*, const RValue*);
    const struct {
        const char* name;
        Value (*facade)(const Value&, const Value&);
        RuntimeOperator runtime;
    } operators[] = {
        {"+", [](const Value& a, const Value& b) { return a + b; }, RValue_CopyAdd},
        {"-", [](const Value& a, const Value& b) { return a - b; }, RValue_CopySub},
        {"*", [](const Value& a, const Value& b) { return a * b; }, RValue_CopyMul},
        {"/", [](const Value& a, const Value& b) { return a / b; }, RValue_CopyDiv},
    };
    for (const auto& op : operators)
        for (size_t i = 0; i < std::size(operands); ++i)
            for (size_t j = 0; j < std::size(operands); ++j) {
                const Value& a = operands[i];
                const Value& b = operands[j];
                const Value got = op.facade(a, b);
                Value want;
                RValue_Free(want.Raw());
                op.runtime(want.Raw(), a.Raw(), b.Raw());
                const std::string what = std::to_string(i) + " " + op.name + " " + std::to_string(j);
                EXPECT_EQ(got.Raw()->kind, want.Raw()->kind) << what;
                EXPECT_EQ(got.Raw()->flags, want.Raw()->flags) << what;
                EXPECT_EQ(got.Raw()->i64, want.Raw()->i64) << what;
            }
}

// A constant operand of the four operators leaves, bit for bit, what the value it makes leaves,
// whatever the other operand holds.
TEST(FacadeValue, ArithmeticWithAConstantLeavesWhatItsValueLeaves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Value flagged(2.5);
    flagged.Raw()->flags = MEMBER_ENUMERABLE | MEMBER_WRITABLE;
    const Value operands[] = {Value(7), Value(-0.0), Value(0.1), Value(nan), flagged, Value(true), txl::Int64(5)};
    const struct {
        const char* name;
        Value (*withConstant)(const Value&);
        Value (*withValue)(const Value&);
    } forms[] = {
        {"+ 3", [](const Value& a) { return a + 3; }, [](const Value& a) { return a + Value(3); }},
        {"- 0.5", [](const Value& a) { return a - 0.5; }, [](const Value& a) { return a - Value(0.5); }},
        {"* -0.0", [](const Value& a) { return a * -0.0; }, [](const Value& a) { return a * Value(-0.0); }},
        {"/ 0", [](const Value& a) { return a / 0; }, [](const Value& a) { return a / Value(0); }},
        {"+ true", [](const Value& a) { return a + true; }, [](const Value& a) { return a + Value(true); }},
        {"* false", [](const Value& a) { return a * false; }, [](const Value& a) { return a * Value(false); }},
    };
    for (const auto& form : forms)
        for (size_t i = 0; i < std::size(operands); ++i) {
            const Value got = form.withConstant(operands[i]);
            const Value want = form.withValue(operands[i]);
            const std::string what = std::to_string(i) + " " + form.name;
            EXPECT_EQ(got.Raw()->kind, want.Raw()->kind) << what;
            EXPECT_EQ(got.Raw()->flags, want.Raw()->flags) << what;
            EXPECT_EQ(got.Raw()->i64, want.Raw()->i64) << what;
        }
}

// A constant operand gives what the value it makes gives.
TEST(FacadeValue, ConstantOperandsActAsTheirValues) {
    const Value operands[] = {Value(7), Value(0.5), Value(true), Value(false), Value("7")};
    for (const Value& a : operands) {
        EXPECT_EQ(a == "7", a == Value("7")) << Text(a);
        EXPECT_EQ(a == 7, a == Value(7)) << Text(a);
        EXPECT_EQ(a != 0.5, a != Value(0.5)) << Text(a);
        EXPECT_EQ(a == true, a == Value(true)) << Text(a);
        if (RValue_Kind(a.Raw()) == KIND_STRING) continue;  // strings do not order against numbers
        EXPECT_EQ(a < 1, a < Value(1)) << Text(a);
        EXPECT_EQ(a > 0.25, a > Value(0.25)) << Text(a);
        EXPECT_EQ(a <= false, a <= Value(false)) << Text(a);
        EXPECT_EQ(a >= 7, a >= Value(7)) << Text(a);
        EXPECT_EQ((a + 1).Real(), (a + Value(1)).Real()) << Text(a);
        EXPECT_EQ((a * 0.5).Real(), (a * Value(0.5)).Real()) << Text(a);
    }
}

// A number constant compares as the number value it makes, at the math epsilon's edge, for every
// kind the value may hold and at every math epsilon (zero, below zero, NaN and infinite ones too).
TEST(FacadeValue, NumberConstantsCompareAsTheirValues) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const Value values[] = {Value(1.0),  Value(1.000001), Value(0.999), Value(-0.0), Value(inf), Value(-inf),
                            Value(nan),  Value(3.0),      Value(true),  Value(false), Value(),   txl::Int64(3),
                            Value(0.0000001), Value("1"), Value(1.25),  Value(0.75)};
    const double reals[] = {1.0, 1.0000001, 0.0, -3.0, 3.0, inf, nan};
    const int ints[] = {1, 0, 3, -3};
    struct EpsilonRestore {
        double saved = MathEpsilon;
        ~EpsilonRestore() { MathEpsilon = saved; }
    } restore;
    // Each comparison with the constant against the same comparison with the constant's value.
    auto compare = [](const Value& a, auto b, const std::string& what) { ExpectComparesAsValues(a, b, what); };
    for (double epsilon : {restore.saved, 0.0, 0.25, -0.25, nan, inf}) {
        MathEpsilon = epsilon;
        const std::string at = " at epsilon " + std::to_string(epsilon);
        for (size_t i = 0; i < std::size(values); ++i) {
            const std::string what = "value " + std::to_string(i) + " against ";
            for (double b : reals) compare(values[i], b, what + std::to_string(b) + at);
            for (int b : ints) compare(values[i], b, what + "int " + std::to_string(b) + at);
            for (bool b : {true, false}) compare(values[i], b, what + "bool " + std::to_string(b) + at);
        }
    }
    MathEpsilon = restore.saved;
    EXPECT_TRUE(Value(1.0000001) == 1);  // within the math epsilon
    EXPECT_FALSE(Value(1.0000001) > 1);
}

// A value against a constant text, taken without copying the constant, answers as the runtime's
// comparison with the text as a value does: texts byte for byte, other kinds by their rules.
TEST(FacadeValue, ConstantTextsCompareAsTextValues) {
    const struct {
        Value a;
        const char* b;
    } cases[] = {
        {Value("abc"), "abc"}, {Value(""), ""},       {Value("ab"), "abc"},     {Value("abc"), "ab"},
        {Value(""), "a"},      {Value("a"), ""},      {Value("Abc"), "abc"},    {Value("\xC3\xA9"), "\xC3\xA9"},
        {Value("\xC3"), "a"}, {Value(7), "7"},       {Value(7), "8"},          {Value(true), "true"},
        {Value(), ""},         {Value(), "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.a == Value(c.b)) << Text(c.a) << " == " << c.b;
        EXPECT_EQ(c.a != c.b, c.a != Value(c.b)) << Text(c.a) << " != " << c.b;
    }
    EXPECT_TRUE(Value("same") == "same");
    EXPECT_FALSE(Value("same") != "same");
    EXPECT_FALSE(Value("") == "x");
}

TEST(FacadeFrame, EventsOpenAndCloseTheirFrameOnEveryExit) {
    EXPECT_EQ(txl::CodeIndexOf("txl_Script_scr_line"), 5);  // sorted by exported name
    EXPECT_EQ(txl::CodeIndexOf("txl_Object_obj_hero_Create_0"), 0);
    EXPECT_EQ(txl::CodeIndexOf("nothing"), -1);
    InitFunctions_Math();
    int id = -1;
    ASSERT_TRUE(Function_Find("abs", &id));
    bi::abs.id = id;
    Value line = scr::scr_line();
    EXPECT_EQ(line.Real(), 9);
    EXPECT_EQ(g_CallStackTop, nullptr);
    EXPECT_EQ(g_CurrentSelf, nullptr);
    // A script that fails unwinds its frame.
    EXPECT_THROW(bi::abs("not a number"), QBTXLException);
    EXPECT_EQ(g_CallStackTop, nullptr);
    // A built-in never resolved is an error, not a call through index -1.
    bi::abs.id = -1;
    EXPECT_THROW(bi::abs(1), QBTXLException);
    bi::abs.id = id;
    Function_FreeTable();
}

TEST(FacadeNames, CheckNamesListsTheUnresolved) {
    for (VariableNameRecord* r : txl::VariableRecords()) r->id = 100000;
    for (FunctionNameRecord* r : txl::FunctionRecords()) r->id = 1;
    EXPECT_TRUE(txl::CheckNames());
    v::taken.id = -1;
    CaptureConsole log;
    tagIConsole* saved = g_ErrorConsole;
    g_ErrorConsole = &log;
    EXPECT_FALSE(txl::CheckNames());
    g_ErrorConsole = saved;
    EXPECT_EQ(log.text, "Unresolved variable name taken\n");
    EXPECT_EQ(txl::VariableRecords().size(), 8u);
}
