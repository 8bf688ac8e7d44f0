/*
 * Orders two script values by turning their pair of kinds into a rule and running that rule's
 * branch. RValue_Compare reads both kinds, settles any pair with a kind of 16 or above first, and
 * looks the rest up in a 256-entry table built at compile time. The branches pass numbers to
 * epsilon or integer helpers, and texts to parsers that can report a failure. Some pairs, such as
 * a number and an unparsable text, give 1 whichever side each is on, so swapping the operands does
 * not always flip the sign.
 */
#include "Support_Compare.h"

#include "Code_Error.h"
#include "Code_String.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// RULE_OTHER has to stay first, with value 0: the table starts zero-filled, so a pair that is
// never set reads as RULE_OTHER. The values must also fit the table's uint8_t entries.
enum CompareRule : uint8_t {
    RULE_OTHER,  // never equal: -1 when left is a number, else 1
    RULE_REAL_REAL,
    RULE_REAL_I64,
    RULE_I64_REAL,
    RULE_REAL_I32,
    RULE_I32_REAL,
    RULE_I32_I32,
    RULE_I32_BOOL,
    RULE_BOOL_I32,
    RULE_I32_I64,
    RULE_I64_I32,
    RULE_I64_I64,
    RULE_REF_REF,
    RULE_I64_BOOL,
    RULE_BOOL_I64,
    RULE_REAL_STR,
    RULE_STR_REAL,
    RULE_STR_I32,
    RULE_I32_STR,
    RULE_STR_I64,
    RULE_I64_STR,
    RULE_STR_BOOL,
    RULE_BOOL_STR,
    RULE_STR_STR,
    RULE_IDENTITY,
    RULE_ARR_ARR,
    RULE_ARR_UNDEF,
    RULE_UNDEF_ARR,
    RULE_ARR_ILLEGAL,
    RULE_ILLEGAL_ARR,
    RULE_EQUAL,
    RULE_NOT_COMPARABLE,
};

// Maps an ordered pair of kinds to a rule at index left * 16 + right, so left kind 2 and right
// kind 3 meet at entry 35. Both kinds must be below 16; a larger right kind would land in another
// row.
struct CompareTable {
    uint8_t rule[16 * 16];

    constexpr CompareTable() : rule{} {
        auto set = [this](uint32_t l, uint32_t r, CompareRule x) { rule[l * 16 + r] = x; };
        // Kinds that count as an integer of 32 bits: int32 and the low half of a ref.
        const uint32_t i32Like[] = {KIND_INT32, KIND_REF};
        // A bool keeps its value in the real member, as a number does, so the two share one
        // floating-point rule in all four pairings.
        const uint32_t realLike[] = {KIND_NUMBER, KIND_BOOL};
        // The kinds an array, undefined or unset meets as "number-like".
        const uint32_t scalars[] = {KIND_NUMBER, KIND_OBJECT, KIND_INT32, KIND_INT64, KIND_BOOL, KIND_REF};

        for (uint32_t l : realLike)
            for (uint32_t r : realLike) set(l, r, RULE_REAL_REAL);
        set(KIND_NUMBER, KIND_INT64, RULE_REAL_I64);
        set(KIND_INT64, KIND_NUMBER, RULE_I64_REAL);
        // Each pairing is entered in both orders, since the branch for the integer on the left
        // reads different members from the one for the integer on the right.
        for (uint32_t k : i32Like) {
            set(KIND_NUMBER, k, RULE_REAL_I32);
            set(k, KIND_NUMBER, RULE_I32_REAL);
            set(k, KIND_BOOL, RULE_I32_BOOL);
            set(KIND_BOOL, k, RULE_BOOL_I32);
            set(k, KIND_INT64, RULE_I32_I64);
            set(KIND_INT64, k, RULE_I64_I32);
            set(KIND_STRING, k, RULE_STR_I32);
            set(k, KIND_STRING, RULE_I32_STR);
        }
        set(KIND_INT32, KIND_INT32, RULE_I32_I32);
        set(KIND_INT64, KIND_INT64, RULE_I64_I64);
        set(KIND_REF, KIND_REF, RULE_REF_REF);
        set(KIND_INT64, KIND_BOOL, RULE_I64_BOOL);
        set(KIND_BOOL, KIND_INT64, RULE_BOOL_I64);
        set(KIND_NUMBER, KIND_STRING, RULE_REAL_STR);
        set(KIND_STRING, KIND_NUMBER, RULE_STR_REAL);
        set(KIND_STRING, KIND_INT64, RULE_STR_I64);
        set(KIND_INT64, KIND_STRING, RULE_I64_STR);
        set(KIND_STRING, KIND_BOOL, RULE_STR_BOOL);
        set(KIND_BOOL, KIND_STRING, RULE_BOOL_STR);
        set(KIND_STRING, KIND_STRING, RULE_STR_STR);
        set(KIND_PTR, KIND_PTR, RULE_IDENTITY);
        set(KIND_OBJECT, KIND_OBJECT, RULE_IDENTITY);
        set(KIND_ARRAY, KIND_ARRAY, RULE_ARR_ARR);
        set(KIND_ARRAY, KIND_UNDEFINED, RULE_ARR_UNDEF);
        set(KIND_UNDEFINED, KIND_ARRAY, RULE_UNDEF_ARR);
        set(KIND_UNDEFINED, KIND_UNDEFINED, RULE_EQUAL);
        // An array against one of these kinds is an illegal use, while undefined against one gives
        // COMPARE_NOT_COMPARABLE without a report. Strings are not in the list, so they stay at
        // RULE_OTHER against both.
        for (uint32_t k : scalars) {
            set(KIND_ARRAY, k, RULE_ARR_ILLEGAL);
            set(k, KIND_ARRAY, RULE_ILLEGAL_ARR);
            set(KIND_UNDEFINED, k, RULE_NOT_COMPARABLE);
            set(k, KIND_UNDEFINED, RULE_NOT_COMPARABLE);
        }
    }
};
constexpr CompareTable kCompareTable;

// Unset meets these kinds with a report; any other kind falls to RULE_OTHER.
constexpr uint32_t kUnsetReportedKinds = (1u << KIND_NUMBER) | (1u << KIND_ARRAY) | (1u << KIND_OBJECT) |
                                         (1u << KIND_INT32) | (1u << KIND_INT64) | (1u << KIND_BOOL) |
                                         (1u << KIND_REF);

// Compares instead of subtracting, so INT64_MIN against 1 gives -1 where a subtraction would
// overflow.
template <typename T>
int32_t SignOfDifference(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t WithinEpsilon(double d, double epsilon) { return Compare_WithinEpsilon(d, epsilon); }

// Truncation toward zero; NaN and values out of range give the most negative integer.
int32_t Trunc32(double d) { return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int32_t>(d) : INT32_MIN; }
// The lower bound is inclusive because -2^63 is exactly a double and fits. The upper bound is
// exclusive because 2^63 is one past the largest int64_t. NaN fails both tests and takes the
// INT64_MIN path.
int64_t Trunc64(double d) {
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? static_cast<int64_t>(d) : INT64_MIN;
}

// A missing string object or missing text reads as the empty text, so callers can use the result
// without a null check.
const char* TextOf(const RValue* v) { return v->str && v->str->text ? v->str->text : ""; }

// The caller may use *out only after a true return. With report unset, a failed conversion is
// silent and shows only in the return value.
bool TextToReal(const RValue* v, bool report, double* out) {
    if (String_ToNumber(TextOf(v), out)) return true;
    if (report) Error_Report("unable to convert string \"%s\" to float", TextOf(v));
    return false;
}
bool TextToInt64(const RValue* v, bool report, int64_t* out) {
    if (String_ToInt64(TextOf(v), out)) return true;
    if (report) Error_Report("unable to convert string \"%s\" to int64", TextOf(v));
    return false;
}
// Widens the parsed bool to 0 or 1 so that it can go through the integer comparison.
bool TextToBool(const RValue* v, bool report, int64_t* out) {
    bool b;
    if (String_ToBool(TextOf(v), &b)) {
        *out = b ? 1 : 0;
        return true;
    }
    if (report) Error_Report("unable to convert string \"%s\" to bool", TextOf(v));
    return false;
}

// A number against a 32-bit integer, in single precision.
int32_t CompareSingles(double a, int32_t i, double epsilon, bool intOnLeft) {
    // Both sides are rounded to float first, so integers above 2^24 lose their low bits: 16777217
    // becomes 16777216 and compares equal to the number 16777216. A NaN fails both tests below and
    // gives 1.
    float fa = static_cast<float>(a), fi = static_cast<float>(i);
    float d = intOnLeft ? fi - fa : fa - fi;
    if (static_cast<double>(std::fabs(d)) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
}

// A number against a parsed text; parse failures and NaN differences are greater.
int32_t CompareRealText(double number, const RValue* text, double epsilon, bool report, bool textOnLeft) {
    double parsed;
    // A failed parse gives 1 no matter which side the text is on.
    if (!TextToReal(text, report, &parsed)) return 1;
    double d = textOnLeft ? parsed - number : number - parsed;
    // The difference is NaN when an operand is NaN, or for two infinities of the same sign. The
    // latter count as equal; infinities of opposite sign give an infinite difference and are
    // ordered normally.
    if (std::isnan(d)) {
        if (!(std::isinf(number) && std::isinf(parsed))) return 1;
        d = 0.0;
    }
    return WithinEpsilon(d, epsilon);
}

int32_t CompareBytes(const RValue* a, const RValue* b) {
    int c = std::strcmp(TextOf(a), TextOf(b));  // strcmp orders unsigned bytes
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Distinct objects order by address, the lower address compared greater.
int32_t CompareIdentity(const void* a, const void* b) {
    if (a == b) return 0;
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b) ? 1 : -1;
}

// The result is 1 with or without the report, so an array never equals a number-like value.
int32_t IllegalArrayUse(bool report) {
    if (report) Error_Report("Illegal array use");
    return 1;
}

}  // namespace

int32_t RValue_Compare(const RValue* left, const RValue* right, double epsilon, bool report) {
    const uint32_t lk = RValue_Kind(left), rk = RValue_Kind(right);
    // Kinds of 16 and above have no row or column in the table, so they must be settled before the
    // lookup.
    if (lk >= 16 || rk >= 16) {
        // The rk < 16 and lk < 16 tests also protect the shifts, which would be undefined for a
        // count of 32 or more. The report here ignores the report flag, and the pair then counts
        // as equal.
        if ((lk == KIND_UNSET && (rk == KIND_UNSET || (rk < 16 && ((kUnsetReportedKinds >> rk) & 1)))) ||
            (rk == KIND_UNSET && lk < 16 && ((kUnsetReportedKinds >> lk) & 1))) {
            Error_Report("Cannot compare unset variables");
            return 0;
        }
        return lk == KIND_NUMBER ? -1 : 1;
    }
    // Integers of 32 bits are the low half of a ref; arithmetic is widened so no difference overflows.
    const int64_t li32 = left->i32, ri32 = right->i32;
    // From here both kinds are below 16, so the index is at most 255.
    switch (kCompareTable.rule[lk * 16 + rk]) {
        case RULE_REAL_REAL: return Compare_Reals(left->real, right->real, epsilon);
        // The integer is converted to double, which is exact up to 2^53; 9007199254740993 becomes
        // 9007199254740992 and equals that number. An integer is never infinite, so a NaN
        // difference means the number itself is NaN, which gives 1.
        case RULE_REAL_I64: {
            double d = left->real - static_cast<double>(right->i64);
            return std::isnan(d) ? 1 : WithinEpsilon(d, epsilon);
        }
        case RULE_I64_REAL: {
            double d = static_cast<double>(left->i64) - right->real;
            return std::isnan(d) ? 1 : WithinEpsilon(d, epsilon);
        }
        case RULE_REAL_I32: return CompareSingles(left->real, right->i32, epsilon, false);
        case RULE_I32_REAL: return CompareSingles(right->real, left->i32, epsilon, true);
        case RULE_I32_I32: return SignOfDifference(li32, ri32);
        // The bool's real is truncated first, so a stored 1.9 counts as 1. The template argument
        // is spelled out because the two operands have different types and deduction would fail.
        case RULE_I32_BOOL: return SignOfDifference<int64_t>(li32, Trunc32(right->real));
        case RULE_BOOL_I32: return SignOfDifference<int64_t>(Trunc32(left->real), ri32);
        case RULE_I32_I64: return SignOfDifference(li32, right->i64);
        case RULE_I64_I32: return SignOfDifference(left->i64, ri32);
        // Two refs are compared over all 64 bits, unlike a ref against another kind of number,
        // where just the low half counts.
        case RULE_I64_I64:
        case RULE_REF_REF: return SignOfDifference(left->i64, right->i64);
        case RULE_I64_BOOL: return SignOfDifference(left->i64, Trunc64(right->real));
        case RULE_BOOL_I64: return SignOfDifference(Trunc64(left->real), right->i64);
        case RULE_REAL_STR: return CompareRealText(left->real, right, epsilon, report, false);
        case RULE_STR_REAL: return CompareRealText(right->real, left, epsilon, report, true);
        // The text is parsed as 64 bits and then cut to its low 32: "4294967297" turns into 1 and
        // equals the integer 1.
        case RULE_STR_I32: {
            int64_t n;
            return TextToInt64(left, report, &n) ? SignOfDifference<int64_t>(static_cast<int32_t>(n), ri32) : 1;
        }
        case RULE_I32_STR: {
            int64_t n;
            return TextToInt64(right, report, &n) ? SignOfDifference<int64_t>(li32, static_cast<int32_t>(n)) : 1;
        }
        case RULE_STR_I64: {
            int64_t n;
            return TextToInt64(left, report, &n) ? SignOfDifference(n, right->i64) : 1;
        }
        case RULE_I64_STR: {
            int64_t n;
            return TextToInt64(right, report, &n) ? SignOfDifference(left->i64, n) : 1;
        }
        // The text becomes 0 or 1 while the bool side keeps its truncated value, so "true" against
        // a stored 2.0 gives -1.
        case RULE_STR_BOOL: {
            int64_t b;
            return TextToBool(left, report, &b) ? SignOfDifference<int64_t>(b, Trunc32(right->real)) : 1;
        }
        case RULE_BOOL_STR: {
            int64_t b;
            return TextToBool(right, report, &b) ? SignOfDifference<int64_t>(Trunc32(left->real), b) : 1;
        }
        case RULE_STR_STR: return CompareBytes(left, right);
        case RULE_IDENTITY: return CompareIdentity(left->ptr, right->ptr);
        // Arrays are equal only when both point to the same non-null array; contents are not
        // looked at, and different arrays have no order, giving 1 either way round.
        case RULE_ARR_ARR: return left->arr && left->arr == right->arr ? 0 : 1;
        // An array value with a null pointer counts as equal to undefined.
        case RULE_ARR_UNDEF: return left->arr ? 1 : 0;
        case RULE_UNDEF_ARR: return right->arr ? 1 : 0;
        case RULE_ARR_ILLEGAL:
        case RULE_ILLEGAL_ARR: return IllegalArrayUse(report);
        case RULE_EQUAL: return 0;
        case RULE_NOT_COMPARABLE: return COMPARE_NOT_COMPARABLE;
        case RULE_OTHER:
        default: return lk == KIND_NUMBER ? -1 : 1;
    }
}
