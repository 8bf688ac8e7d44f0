/*
 * Calls the maths built-ins by name and through their direct TXL_ forms, and compares the results
 * with values written out in tables or computed on the spot. Expected values repeat the precision
 * and order of operations of the built-in, because most comparisons are exact and a different
 * rounding would show. The cases share two pieces of global state: MathEpsilon, which the fixture
 * puts back after each case, and the runtime notify hook, which the epsilon case sets and clears
 * itself.
 */
#include "BuiltinCalls.h"
#include "Function_Direct.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// EpsilonSettings ends with an epsilon of 0.25; without the reset, cases run later in the same
// process would start from that value.
class MathTest : public BuiltinTest {
protected:
    void TearDown() override {
        MathEpsilon = 1e-05;
        BuiltinTest::TearDown();
    }
};

// Same value, with NaN equal to NaN and the sign of zero ignored.
void ExpectSame(double actual, double expected, const std::string& what) {
    // NaN compares unequal to itself, so EXPECT_EQ would reject a correct NaN.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
    else
        EXPECT_EQ(actual, expected) << what;
}

// The arguments are a vector so that one table can hold calls of different lengths, including the
// empty calls of mean and median, which give 0.
struct MathCase {
    const char* name;
    std::vector<double> args;
    double expected;
};

std::vector<Val> Numbers(const std::vector<double>& values) {
    std::vector<Val> args;
    for (double d : values) args.push_back(Num(d));
    return args;
}

}  // namespace

TEST_F(MathTest, Members) {
    // Halves round to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. An even
    // count takes the upper middle as median, 3 out of 1 to 4. clamp with swapped bounds applies
    // the lower one first: 5 rises to 10 and is then cut to 0. arccos accepts 1.000005 because it
    // lies within the default epsilon of 1e-05 and treats it as 1.
    const MathCase cases[] = {
        {"round", {0.5}, 0},       {"round", {1.5}, 2},           {"round", {2.5}, 2},
        {"round", {3.5}, 4},       {"round", {-0.5}, 0},          {"round", {-2.5}, -2},
        {"round", {kInf}, kInf},   {"round", {kNaN}, kNaN},       {"round", {1e20}, 1e20},
        {"sign", {kNaN}, -1},      {"sign", {-0.0}, 0},           {"sign", {3}, 1},
        {"frac", {-2.5}, -0.5},    {"frac", {kInf}, 0},           {"abs", {-0.0}, 0},
        {"floor", {-1.5}, -2},     {"ceil", {-1.5}, -1},          {"sqr", {-3}, 9},
        {"sqrt", {16}, 4},         {"log2", {8}, std::log(8.0) / std::log(2.0)},
        {"logn", {2, 8}, std::log(8.0) / std::log(2.0)},         {"power", {2, 10}, 1024},
        {"ln", {-1}, kNaN},        {"dsin", {90}, 1},             {"dcos", {0}, 1},
        {"darctan", {1}, std::atan(1.0) * 180.0 / 3.141592653589793},
        {"degtorad", {180}, 3.141592653589793},                  {"radtodeg", {3.141592653589793}, 180},
        {"darctan2", {1, 0}, 90},  {"arctan2", {0, -1}, std::atan2(0.0, -1.0)},
        {"arccos", {1.000005}, 0}, {"arccos", {-1}, std::acos(-1.0)}, {"darccos", {0}, 90},
        {"arcsin", {0.1}, std::asin(static_cast<double>(0.1f))},   {"darcsin", {1}, 90},
        {"mean", {1, 2, 6}, 3},    {"mean", {}, 0},
        {"median", {1, 2, 3, 4}, 3}, {"median", {5}, 5},          {"median", {9, 1, 5}, 5},
        {"median", {}, 0},
        {"clamp", {5, 10, 0}, 0},  {"clamp", {5, 0, 10}, 5},      {"clamp", {-1, 0, 10}, 0},
        {"lerp", {10, 20, 1.5}, 25},
        {"dot_product", {1, 2, 3, 4}, 11},                         {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32},
        {"point_direction", {0, 0, 0, 10}, 270},                   {"point_direction", {0, 0, 0, -10}, 90},
        {"point_direction", {0, 0, -1, 0}, 180},                   {"point_direction", {1, 1, 1, 1}, 0},
        {"point_direction", {0, 0, 1, 1}, 315},
        {"lengthdir_x", {10, 90}, 0},                              {"lengthdir_y", {10, 90}, -10},
        {"lengthdir_x", {10, 0}, 10},                              {"lengthdir_y", {10, 270}, 10},
        {"angle_difference", {10, 350}, 20},                       {"angle_difference", {350, 10}, -20},
        {"angle_difference", {180, 0}, -180},
        {"dot_product_normalised", {0, 0, 1, 0}, kNaN},
    };
    // Angles run counterclockwise with y pointing down: from (0,0) to (0,10) is 270, and to (1,1)
    // is 315. angle_difference takes the short way round, 10 - 350 = -340 becoming 20, and gives a
    // half turn as -180. Normalising a vector of length zero divides zero by zero, hence the NaN.
    for (const MathCase& c : cases) ExpectSame(Number(Call(c.name, Numbers(c.args))), c.expected, c.name);
}

TEST_F(MathTest, GeometryIsSinglePrecision) {
    // Values whose double computation differs from the single-precision one.
    float dx = 0.1f - 0.0f, dy = 0.7f - 0.3f;
    EXPECT_EQ(Number(Call("point_distance", Numbers({0, 0.3, 0.1, 0.7}))), static_cast<double>(std::sqrt(dy * dy + dx * dx)));
    // Makes sure the chosen numbers tell the two precisions apart; otherwise the check above would
    // pass for a double computation too.
    EXPECT_NE(Number(Call("point_distance", Numbers({0, 0.3, 0.1, 0.7}))), std::sqrt(0.4 * 0.4 + 0.1 * 0.1));
    // Multiplying by 180 before dividing by pi is part of the expected result, as another order
    // can round differently in single precision. The angle is about 71.57, so the direction is
    // about 288.43.
    float a = std::atan2(3.3f, 1.1f) * 180.0f / 3.1415927f;
    EXPECT_EQ(Number(Call("point_direction", Numbers({0, 0, 1.1, 3.3}))), static_cast<double>(360.0f - a));
    float length = 2.3f, direction = 33.3f;
    EXPECT_EQ(Number(Call("lengthdir_x", Numbers({2.3, 33.3}))),
              static_cast<double>(length * std::cos(direction * 3.1415927f / 180.0f)));
    EXPECT_EQ(TXL_lengthdir_x(2.3f, 33.3f), length * std::cos(direction * 3.1415927f / 180.0f));
    float x = 1.7f, y = 2.9f;
    // Both vectors are the same, so the ideal result is 1. The root of about 11.55 is rounded
    // before it is squared again, so the quotient is spelled out instead of assumed to be exactly
    // 1.
    float len = std::sqrt(y * y + x * x + 0.5f * 0.5f);
    EXPECT_EQ(Number(Call("dot_product_3d_normalised", Numbers({1.7, 2.9, 0.5, 1.7, 2.9, 0.5}))),
              static_cast<double>(((x * x + y * y) + 0.5f * 0.5f) / (len * len)));
}

TEST_F(MathTest, LengthdirSnapsNearIntegers) {
    // A value just past an integer, counted away from zero, loses its tiny fraction. 2.99998 is
    // even closer to 3 than 2.00003 is to 2, yet stays, because it lies on the near side.
    EXPECT_EQ(Math_SnapF(2.00003f), 2.0f);
    EXPECT_EQ(Math_SnapF(-3.00002f), -3.0f);
    EXPECT_EQ(Math_SnapF(2.99998f), 2.99998f);
    EXPECT_EQ(Math_SnapF(0.5f), 0.5f);
}

TEST_F(MathTest, MinAndMaxKeepTheChosenArgument) {
    Val result = Call("max", {Num(1), Str("3"), Num(2)});
    EXPECT_EQ(Text(result), "3");
    Val two = Num(2), otherTwo = I32(2);
    result = Call("max", {two, otherTwo});
    EXPECT_EQ(result.v.kind, KIND_NUMBER);  // ties keep the earlier argument
    // Comparisons with NaN are false, so a NaN that comes later does not displace -1, while a NaN
    // in first place, as in the next call, is not displaced by 5.
    result = Call("min", {Num(4), I64(-1), Num(kNaN)});
    EXPECT_EQ(result.v.kind, KIND_INT64);
    result = Call("max", {Num(kNaN), Num(5)});
    EXPECT_TRUE(std::isnan(Number(result)));
    EXPECT_EQ(Number(Call("min")), 0);
}

TEST_F(MathTest, ErrorsLeaveZero) {
    // 1.0001 is 1e-4 past the end of the range, beyond the epsilon of 1e-05. The degree forms
    // report under the names of the radian ones.
    const struct {
        const char* name;
        double arg;
        const char* message;
    } cases[] = {
        {"sqrt", kNaN, "Cannot apply sqrt to NaN"},
        {"sqrt", -1, "Cannot apply sqrt to negative number."},
        {"arccos", 1.0001, "Error in function arccos()."},
        {"darccos", kNaN, "Error in function arccos()."},
        {"arcsin", -1.1, "Error in function arcsin()."},
        {"darcsin", 2, "Error in function arcsin()."},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportOfCall(c.name, {Num(c.arg)}), c.message) << c.name;
    EXPECT_EQ(ReportOfCall("sin", {Str("abc")}), "sin argument 1 incorrect type (string) expecting a Number (QBGR)");
    EXPECT_EQ(Number(Call("sin", {Str("0")})), 0);  // a text starting with a digit is a number
}

TEST_F(MathTest, EpsilonSettings) {
    // Static, because the hook is a lambda without captures and can reach just such a variable. -1
    // is not among the values set below.
    static double s_notified = -1;
    Function_RuntimeNotifyHook = [](int code, void* data) {
        if (code == 1) s_notified = static_cast<double*>(data)[0];
    };
    const struct {
        double set;
        double expected;
    } cases[] = {{0.001, 0.001}, {0, 1e-11}, {1, 1e-11}, {-0.5, 1e-11}, {kNaN, 1e-11}, {0.25, 0.25}};
    // 0, 1, -0.5 and NaN are replaced by 1e-11, whereas the values between 0 and 1 are kept as
    // given.
    for (const auto& c : cases) {
        EXPECT_EQ(Call("math_set_epsilon", {Num(c.set)}).v.kind, KIND_UNDEFINED);
        EXPECT_EQ(Number(Call("math_get_epsilon")), c.expected) << c.set;
    }
    EXPECT_EQ(s_notified, 0.25);
    // The hook is global and would stay installed for later cases.
    Function_RuntimeNotifyHook = nullptr;
}

TEST_F(MathTest, DirectForms) {
    EXPECT_EQ(TXL_abs(-2.5), 2.5);
    EXPECT_EQ(TXL_sign(-0.0), 0.0);
    // -0.0 equals 0.0 for EXPECT_EQ, so the sign bit needs a check of its own.
    EXPECT_FALSE(std::signbit(TXL_sign(-0.0)));
    EXPECT_EQ(TXL_sign(kNaN), -1.0);
    EXPECT_EQ(TXL_sign(1e-300), 1.0);
    EXPECT_EQ(TXL_clamp(5, 10, 0), 0);
    EXPECT_EQ(TXL_clamp(5, 0, 10), 5);
    EXPECT_TRUE(std::isnan(TXL_clamp(kNaN, 0, 10)));
    EXPECT_EQ(TXL_cos(0), 1.0);
    EXPECT_EQ(TXL_degtorad(90), 90 * 3.141592653589793 / 180);
    EXPECT_EQ(TXL_lengthdir_x(10, 0), 10.0f);
    EXPECT_EQ(TXL_lengthdir_y(10, 270), 10.0f);
    EXPECT_EQ(TXL_point_direction(0, 0, 1, 1), 315.0f);
    EXPECT_EQ(TXL_point_direction(0, 0, 0, 0), 0.0f);

    // The direct forms take pointers to the values, so both must outlive the calls. The text "7"
    // is compared by its number and wins over 3, yet comes back as text.
    Val seven = Str("7"), three = Num(3);
    RValue* values[] = {&seven.v, &three.v};
    Val result;
    TXL_max(result.v, 2, values);
    EXPECT_EQ(Text(result), "7");
    // Released before the result is passed in again, since the chosen value was a string.
    RValue_Free(&result.v);
    TXL_min(result.v, 2, values);
    EXPECT_EQ(Number(result), 3);
    RValue_Free(&result.v);
    TXL_max(result.v, 0, values);
    EXPECT_EQ(Number(result), 0);
}
