/*
 * Implements the numeric built-ins as callbacks that read their arguments through FnArgs, compute,
 * and write a real into result; min and max instead copy the winning argument. InitMathFunctions
 * adds them to the built-in table by name. InitFunctions_Math runs that along with the sibling
 * groups' registrations, then sorts the entries just added into kMathFamilyOrder, because compiled
 * code reaches a built-in by its index. MathEpsilon is shared state: math_set_epsilon changes it
 * and the inverse trigonometry here takes it as its tolerance. Whether a member works in float or
 * double is part of its result, so switching one changes the numbers scripts see.
 */
#include "Function_Math.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Function_Array.h"
#include "Function_Direct.h"
#include "Function_Method.h"
#include "Function_Random.h"
#include "Function_String.h"
#include "Function_Text.h"
#include "Function_Type.h"
#include "MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

// Stays null until something sets it, which is why F_MathSetEpsilon tests it before calling.
RuntimeNotifyFunction Function_RuntimeNotifyHook = nullptr;

namespace {

using MathFn = double (*)(double);

void SetNumber(RValue& result, double d) { RValue_InitReal(&result, d); }

// One-argument members in double precision, one callback each.
template <MathFn F>
void F_Plain(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    SetNumber(result, F(a.Real(0)));
}

double AbsOf(double x) { return std::fabs(x); }
double FloorOf(double x) { return std::floor(x); }
double CeilOf(double x) { return std::ceil(x); }
// modf truncates toward zero, so the fraction keeps the sign of x: -1.25 gives -0.25, where x -
// floor(x) would give 0.75.
double FracOf(double x) {
    double whole;
    return std::modf(x, &whole);
}
double SqrOf(double x) { return x * x; }
double ExpOf(double x) { return std::exp(x); }
double LnOf(double x) { return std::log(x); }
double Log10Of(double x) { return std::log10(x); }
// A quotient of natural logarithms, so the last bits can differ from what std::log2 returns.
double Log2Of(double x) { return std::log(x) / std::log(2.0); }
double SinOf(double x) { return std::sin(x); }
double CosOf(double x) { return std::cos(x); }
double TanOf(double x) { return std::tan(x); }
double ArctanOf(double x) { return std::atan(x); }
double DegToRad(double x) { return TXL_degtorad(x); }
double RadToDeg(double x) { return x * 180.0 / kMathPi; }
// The degree forms convert and then call the radian function, with no snapping of the kind
// lengthdir_x has. No double holds pi/2 exactly, so dcos(90) is a tiny nonzero number and not 0.
double DsinOf(double x) { return std::sin(DegToRad(x)); }
double DcosOf(double x) { return std::cos(DegToRad(x)); }
double DtanOf(double x) { return std::tan(DegToRad(x)); }
double DarctanOf(double x) { return RadToDeg(std::atan(x)); }
// Halves go to the even neighbour (the default rounding mode); values of 2^53 and more are
// integers already and stay as they are.
double RoundOf(double x) { return std::nearbyint(x); }
double SignOf(double x) { return TXL_sign(x); }

void F_Sqrt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double x = a.Real(0);
    // Written before the checks so that both error branches leave the number 0 in result.
    SetNumber(result, 0.0);
    // NaN needs its own test, ahead of the sign test: NaN < 0 is false, so it would otherwise fall
    // through to std::sqrt without a report.
    if (std::isnan(x))
        Error_Report("Cannot apply sqrt to NaN");
    else if (x < 0)
        Error_Report("Cannot apply sqrt to negative number.");
    else
        SetNumber(result, std::sqrt(x));
}

void F_Power(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double x = a.Real(0), n = a.Real(1);
    SetNumber(result, std::pow(x, n));
}

void F_Logn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    // The base comes first: logn(2, 8) divides ln 8 by ln 2 and gives about 3. A base of 1 makes
    // the divisor 0.
    double n = a.Real(0), x = a.Real(1);
    SetNumber(result, std::log(x) / std::log(n));
}

void F_Arctan2(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    // The vertical part is the first argument, as in std::atan2. Both signs count, so the result
    // covers the full circle from -pi to pi, and y = 1, x = 0 gives pi/2.
    double y = a.Real(0), x = a.Real(1);
    SetNumber(result, std::atan2(y, x));
}

void F_Darctan2(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double y = a.Real(0), x = a.Real(1);
    SetNumber(result, RadToDeg(std::atan2(y, x)));
}

// Inverse cosine and sine: within epsilon of [-1, 1] is clamped into it, beyond is an error.
void InverseTrig(RValue& result, double x, bool cosine, bool degrees) {
    SetNumber(result, 0.0);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // reported as well. The 0 stored above remains the result.
    if (!(x >= -1.0 - MathEpsilon && x <= 1.0 + MathEpsilon)) {
        Error_Report(cosine ? "Error in function arccos()." : "Error in function arcsin().");
        return;
    }
    // acos and asin return NaN just outside [-1, 1], so a value let through by the tolerance has
    // to be pulled back first. With an epsilon of 0.001, 1.0005 passes the test, becomes 1 and
    // gives an arccos of 0.
    x = std::clamp(x, -1.0, 1.0);
    double r = cosine ? std::acos(x) : std::asin(x);
    SetNumber(result, degrees ? RadToDeg(r) : r);
}

void F_Arccos(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    InverseTrig(result, a.Real(0), true, false);
}
void F_Arcsin(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    // Only this one of the four inverse members narrows its argument to float before the
    // double-precision work, so its result can differ from darcsin's in more than the unit.
    InverseTrig(result, static_cast<double>(a.Float(0)), false, false);
}
void F_Darccos(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    InverseTrig(result, a.Real(0), true, true);
}
void F_Darcsin(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    InverseTrig(result, a.Real(0), false, true);
}

void F_Min(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The selected argument is copied whole, so its own value type survives instead of being
    // turned into a real. The comparison is strict: of equal values the first wins, and a NaN in
    // first place stays, because no later value compares as less or greater than it.
    Math_SelectExtreme(&result, argc, false, [args](int i) { return &args[i]; });
}
void F_Max(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Math_SelectExtreme(&result, argc, true, [args](int i) { return &args[i]; });
}

void F_Mean(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += a.Real(i);
    // The test keeps an empty argument list from dividing 0 by 0; it gives 0 instead.
    SetNumber(result, argc > 0 ? sum / argc : 0.0);
}

void F_Median(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc <= 0) {
        SetNumber(result, 0.0);
        return;
    }
    FnArgs a(argc, args);
    FnScratch<double, 32> values(argc);
    for (int i = 0; i < argc; ++i) values[i] = a.Real(i);
    // Ascending, NaNs last: a total order, so the sort stays well defined with NaNs.
    std::sort(values.Items(), values.Items() + argc, [](double x, double y) {
        if (std::isnan(x)) return false;
        return std::isnan(y) || x < y;
    });
    // The middle element, or the upper of the two middle ones for an even count; they are not
    // averaged. The values 4, 1, 3, 2 sort to 1, 2, 3, 4 and index 4 / 2 = 2 gives 3. NaNs sort
    // last but still count toward argc, so they push the chosen place upward.
    SetNumber(result, values[argc / 2]);
}

void F_Clamp(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double v = a.Real(0), lo = a.Real(1), hi = a.Real(2);
    SetNumber(result, TXL_clamp(v, lo, hi));
}

void F_Lerp(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double from = a.Real(0), to = a.Real(1), t = a.Real(2);
    // t is not limited to [0, 1], so the line extends past both ends: from 10 to 20 with t = 1.5
    // gives 10 * 1.5 + 10 = 25.
    SetNumber(result, (to - from) * t + from);
}

void F_PointDistance(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    // Coordinates are narrowed to float before the subtraction, so whole numbers above 2^24 can
    // lose their last digit: 16777217 is read as 16777216.
    float x1 = a.Float(0), y1 = a.Float(1), x2 = a.Float(2), y2 = a.Float(3);
    float dx = x2 - x1, dy = y2 - y1;
    SetNumber(result, std::sqrt(dy * dy + dx * dx));
}

void F_PointDistance3D(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    float x1 = a.Float(0), y1 = a.Float(1), z1 = a.Float(2), x2 = a.Float(3), y2 = a.Float(4), z2 = a.Float(5);
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    // Float addition is not associative, so the order of the terms, y then x then z, decides the
    // last bits. Reordering them can change results.
    SetNumber(result, std::sqrt(dy * dy + dx * dx + dz * dz));
}

void F_PointDirection(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    float x1 = a.Float(0), y1 = a.Float(1), x2 = a.Float(2), y2 = a.Float(3);
    // Angles run counter-clockwise in degrees with y pointing down: from (0, 0) to (0, -10) is 90.
    // Two equal points give 0.
    SetNumber(result, Math_PointDirectionF(x1, y1, x2, y2));
}

void F_LengthdirX(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    float length = a.Float(0), direction = a.Float(1);
    // The kernel snaps near-integers, which removes the float error of the cosine: a length of 10
    // at 90 degrees gives 0 and not a value around -4e-7.
    SetNumber(result, Math_LengthdirXF(length, direction));
}

void F_LengthdirY(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    float length = a.Float(0), direction = a.Float(1);
    // The sine is negated to match the downward y axis of point_direction: a length of 10 at 90
    // degrees gives -10.
    SetNumber(result, Math_LengthdirYF(length, direction));
}

void F_AngleDifference(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    float from = a.Float(0), to = a.Float(1);
    // Gives the signed shortest turn in [-180, 180). The inner fmod lies between -360 and 360, so
    // adding 540 (360 + 180) makes the outer fmod's operand positive and its result non-negative.
    // For 10 and 350: -340 + 540 = 200, and 200 - 180 = 20. A difference of exactly 180 comes out
    // as -180.
    SetNumber(result, std::fmod(std::fmod(from - to, 360.0f) + 540.0f, 360.0f) - 180.0f);
}

void F_DotProduct(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double x1 = a.Real(0), y1 = a.Real(1), x2 = a.Real(2), y2 = a.Real(3);
    // Stays in double precision, unlike the normalised form, which reads its arguments as float.
    SetNumber(result, x1 * x2 + y1 * y2);
}

void F_DotProduct3D(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double x1 = a.Real(0), y1 = a.Real(1), z1 = a.Real(2), x2 = a.Real(3), y2 = a.Real(4), z2 = a.Real(5);
    SetNumber(result, (x1 * x2 + y1 * y2) + z1 * z2);
}

void F_DotProductNormalised(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    float x1 = a.Float(0), y1 = a.Float(1), x2 = a.Float(2), y2 = a.Float(3);
    float lengths = std::sqrt(x2 * x2 + y2 * y2) * std::sqrt(x1 * x1 + y1 * y1);
    // Dividing by both lengths leaves the cosine of the angle between the vectors: (3, 4) and (4,
    // 3) give 24 / 25 = 0.96. If either vector has length 0 the quotient is 0 / 0, a NaN.
    SetNumber(result, (x1 * x2 + y1 * y2) / lengths);
}

void F_DotProduct3DNormalised(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    float x1 = a.Float(0), y1 = a.Float(1), z1 = a.Float(2), x2 = a.Float(3), y2 = a.Float(4), z2 = a.Float(5);
    float lengths = std::sqrt(y1 * y1 + x1 * x1 + z1 * z1) * std::sqrt(y2 * y2 + x2 * x2 + z2 * z2);
    // The parentheses fix the order of the float sums, as in the lengths above. A zero-length
    // vector gives NaN here too.
    SetNumber(result, ((x1 * x2 + y1 * y2) + z1 * z2) / lengths);
}

void F_MathGetEpsilon(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetNumber(result, MathEpsilon); }

void F_MathSetEpsilon(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double e = a.Real(0);
    // The negated test turns away NaN together with values below 0 or from 1 up. The old epsilon
    // then stays and the hook is not called.
    if (!(e >= 0.0 && e < 1.0)) return;
    // Zero is accepted but stored as 1e-11, so the tolerance set here is above 0, and
    // math_get_epsilon then returns 1e-11.
    MathEpsilon = e == 0.0 ? 1e-11 : e;
    if (Function_RuntimeNotifyHook) {
        // The hook gets the value actually stored, not the argument. The array is local, so the
        // pointer is valid only during the call.
        double value[1] = {MathEpsilon};
        Function_RuntimeNotifyHook(1, value);
    }
}

}  // namespace

// The order of these calls does not set the final table index, since InitFunctions_Math sorts the
// entries afterwards. A new member also needs its name in kMathFamilyOrder, or it lands behind all
// the listed ones. The number is the argument count, with -1 for the members that work over
// however many arguments argc reports.
void InitMathFunctions() {
    Function_Add("abs", F_Plain<AbsOf>, 1, true);
    Function_Add("round", F_Plain<RoundOf>, 1, true);
    Function_Add("floor", F_Plain<FloorOf>, 1, true);
    Function_Add("ceil", F_Plain<CeilOf>, 1, true);
    Function_Add("sign", F_Plain<SignOf>, 1, true);
    Function_Add("frac", F_Plain<FracOf>, 1, true);
    Function_Add("sqrt", F_Sqrt, 1, true);
    Function_Add("sqr", F_Plain<SqrOf>, 1, true);
    Function_Add("exp", F_Plain<ExpOf>, 1, true);
    Function_Add("ln", F_Plain<LnOf>, 1, true);
    Function_Add("log2", F_Plain<Log2Of>, 1, true);
    Function_Add("log10", F_Plain<Log10Of>, 1, true);
    Function_Add("sin", F_Plain<SinOf>, 1, true);
    Function_Add("cos", F_Plain<CosOf>, 1, true);
    Function_Add("tan", F_Plain<TanOf>, 1, true);
    Function_Add("arcsin", F_Arcsin, 1, true);
    Function_Add("arccos", F_Arccos, 1, true);
    Function_Add("arctan", F_Plain<ArctanOf>, 1, true);
    Function_Add("arctan2", F_Arctan2, 2, true);
    Function_Add("dsin", F_Plain<DsinOf>, 1, true);
    Function_Add("dcos", F_Plain<DcosOf>, 1, true);
    Function_Add("dtan", F_Plain<DtanOf>, 1, true);
    Function_Add("darcsin", F_Darcsin, 1, true);
    Function_Add("darccos", F_Darccos, 1, true);
    Function_Add("darctan", F_Plain<DarctanOf>, 1, true);
    Function_Add("darctan2", F_Darctan2, 2, true);
    Function_Add("degtorad", F_Plain<DegToRad>, 1, true);
    Function_Add("radtodeg", F_Plain<RadToDeg>, 1, true);
    Function_Add("power", F_Power, 2, true);
    Function_Add("logn", F_Logn, 2, true);
    Function_Add("min", F_Min, -1, true);
    Function_Add("max", F_Max, -1, true);
    Function_Add("mean", F_Mean, -1, true);
    Function_Add("median", F_Median, -1, true);
    Function_Add("clamp", F_Clamp, 3, true);
    Function_Add("lerp", F_Lerp, 3, true);
    Function_Add("point_distance", F_PointDistance, 4, true);
    Function_Add("point_direction", F_PointDirection, 4, true);
    Function_Add("lengthdir_x", F_LengthdirX, 2, true);
    Function_Add("lengthdir_y", F_LengthdirY, 2, true);
    Function_Add("point_distance_3d", F_PointDistance3D, 6, true);
    Function_Add("dot_product", F_DotProduct, 4, true);
    // Both spellings share one callback but are separate entries, each with its own place in the
    // order. A lookup by callback cannot tell them apart.
    Function_Add("dot_product_normalised", F_DotProductNormalised, 4, true);
    Function_Add("dot_product_normalized", F_DotProductNormalised, 4, true);
    Function_Add("dot_product_3d", F_DotProduct3D, 6, true);
    Function_Add("dot_product_3d_normalised", F_DotProduct3DNormalised, 6, true);
    Function_Add("dot_product_3d_normalized", F_DotProduct3DNormalised, 6, true);
    Function_Add("math_set_epsilon", F_MathSetEpsilon, 1, true);
    Function_Add("math_get_epsilon", F_MathGetEpsilon, 0, true);
    Function_Add("angle_difference", F_AngleDifference, 1, true);
}

namespace {

// Compiled code calls built-ins by table index, so the family's order is fixed.
constexpr const char* kMathFamilyOrder[] = {
    "is_bool", "is_real", "is_numeric", "is_string", "is_array", "is_undefined", "is_int32", "is_int64", "is_ptr",
    "is_struct", "is_callable", "is_handle", "qbAsm", "method", "method_get_index", "method_get_self",
    "method_call", "is_method", "is_nan", "is_infinity", "typeof", "instanceof", "is_instanceof", "array_length",
    "array_length_1d", "array_length_2d", "array_height_2d", "array_get", "array_set", "array_set_pre",
    "array_set_post", "array_get_2D", "array_set_2D", "array_set_2D_pre", "array_set_2D_post", "array_equals",
    "array_create", "array_copy", "array_resize", "array_push", "array_pop", "array_shift", "array_insert",
    "array_delete", "array_sort", "array_shuffle", "array_shuffle_ext", "array_first", "array_last",
    "array_create_ext", "array_find_index", "array_get_index", "array_contains", "array_contains_ext", "array_any",
    "array_all", "array_foreach", "array_reduce", "array_filter", "array_filter_ext", "array_map", "array_map_ext",
    "array_copy_while", "array_unique", "array_unique_ext", "array_reverse", "array_reverse_ext", "array_concat",
    "array_union", "array_intersection", "@@array_set_owner@@", "random", "random_range", "irandom",
    "irandom_range", "random_set_seed", "random_get_seed", "randomize", "randomise", "abs", "round", "floor",
    "ceil", "sign", "frac", "sqrt", "sqr", "exp", "ln", "log2", "log10", "sin", "cos", "tan", "arcsin", "arccos",
    "arctan", "arctan2", "dsin", "dcos", "dtan", "darcsin", "darccos", "darctan", "darctan2", "degtorad",
    "radtodeg", "power", "logn", "min", "max", "mean", "median", "choose", "clamp", "lerp", "real", "bool",
    "string", "int64", "ptr", "string_format", "chr", "ansi_char", "ord", "string_length", "string_pos",
    "string_pos_ext", "string_last_pos", "string_last_pos_ext", "string_copy", "string_char_at", "string_ord_at",
    "string_byte_length", "string_byte_at", "string_set_byte_at", "string_delete", "string_insert", "string_lower",
    "string_upper", "string_repeat", "string_letters", "string_digits", "string_lettersdigits", "string_replace",
    "string_replace_all", "string_count", "string_hash_to_newline", "string_ext", "string_trim_start",
    "string_trim_end", "string_trim", "string_starts_with", "string_ends_with", "string_split", "string_split_ext",
    "string_join", "string_join_ext", "string_concat", "string_concat_ext", "string_foreach", "point_distance",
    "point_direction", "lengthdir_x", "lengthdir_y", "point_distance_3d", "dot_product", "dot_product_normalised",
    "dot_product_normalized", "dot_product_3d", "dot_product_3d_normalised", "dot_product_3d_normalized",
    "math_set_epsilon", "math_get_epsilon", "angle_difference", "weak_ref_create", "weak_ref_alive",
    "weak_ref_any_alive",
};

}  // namespace

// Hands out the static table itself, so the caller must not free it. count is written without a
// test and must not be null.
const char* const* MathFamily_Order(size_t* count) {
    *count = sizeof kMathFamilyOrder / sizeof kMathFamilyOrder[0];
    return kMathFamilyOrder;
}

// The groups register where their code lives; the family's entries are then put in its order.
void InitFunctions_Math() {
    // Remembers where the family starts. Entries registered earlier lie below this index and are
    // not moved by the sort.
    int first = g_BuiltinFunctions.count;
    InitTypeFunctions();
    InitMethodFunctions();
    InitArrayFunctions();
    InitRandomFunctions();
    InitMathFunctions();
    InitConversionFunctions();
    InitTextFunctions();
    InitStringFunctions();
    InitWeakRefFunctions();
    // The bounds are taken only after the last group has registered, because the count grows with
    // each one.
    BuiltinFunctionEntry* begin = g_BuiltinFunctions.items + first;
    BuiltinFunctionEntry* end = g_BuiltinFunctions.items + g_BuiltinFunctions.count;
    // A name's place is its first in the order; one map for the family, where a scan of the order
    // per entry made the registration quadratic. A name not in the order goes after all of it.
    const int unordered = static_cast<int>(sizeof kMathFamilyOrder / sizeof kMathFamilyOrder[0]);
    // string_view keys hash and compare the text, so a registered name matches even when its
    // pointer differs from the literal in the order. The views stay valid because the literals are
    // static.
    std::unordered_map<std::string_view, int> places;
    places.reserve(size_t(unordered));
    // emplace leaves an existing key alone, which is what makes the first position of a repeated
    // name count.
    for (int i = 0; i < unordered; ++i) places.emplace(kMathFamilyOrder[i], i);
    std::vector<std::pair<int, BuiltinFunctionEntry>> placed;
    placed.reserve(size_t(end - begin));
    for (BuiltinFunctionEntry* e = begin; e != end; ++e) {
        const auto found = places.find(e->name);
        // Entries are copied out by value, since the write-back below overwrites the same table
        // slots they came from.
        placed.emplace_back(found != places.end() ? found->second : unordered, *e);
    }
    // Stability matters for entries of equal rank: names missing from the order all share the last
    // rank and must keep the sequence in which they were registered.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Entries are packed without gaps, so a name's index is first plus its place only if every
    // name before it in the order was registered exactly once. One that was not moves all later
    // entries down by one.
    for (size_t i = 0; i < placed.size(); ++i) begin[i] = placed[i].second;
}
