/*
 * Carries out the operators of compiled code for operand pairs that the inline bodies in the
 * header do not handle. Each arithmetic routine switches on the kind of the left operand, then on
 * that of the right, and either computes a result or reports an error and, if the report returns,
 * hands back a value all the same. The copy-first and construct-first forms fill dst and then run
 * the in-place operator on it, so they follow the same kind rules. Comparisons go through one
 * three-way compare that reads the shared MathEpsilon. Argument arrays must be paired: what
 * ArgArray_Init builds, ArgArray_Free releases.
 */
#include "Code_Operators.h"

#include "Code_Error.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "MemoryManager.h"
#include "Support_Compare.h"
#include "Support_TextBuilder.h"

#include <cmath>
#include <cstring>

// Read afresh at each comparison, so a change applies from the next one on.
double MathEpsilon = 1e-05;

namespace {

// Reads real directly for a number and leaves the conversion of other kinds to RValue_ToReal.
double NumberOf(const RValue* b) { return RValue_Kind(b) == KIND_NUMBER ? b->real : RValue_ToReal(b); }

// Wrapping integer arithmetic in the operand's width.
int32_t Wrap32(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n)); }
// Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic, which wraps
// modulo 2^64, and is then cast back.
int64_t Add64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Sub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t Mul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
// The most negative integer divided by -1 wraps to itself; its remainder is 0.
int64_t Div64(int64_t a, int64_t b) { return b == -1 ? Sub64(0, a) : a / b; }
// Dividing the most negative value by -1 overflows and may trap, so -1 never reaches the %
// operator. A zero divisor must be ruled out by the caller.
int64_t Mod64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

// Releases nothing, so it suits only operands that hold no reference. The argument d is computed
// before the call, while the old integer can still be read.
void SetNumberKeepFlags(RValue* a, double d) {
    a->real = d;
    a->kind = KIND_NUMBER;
}
void SetInt64KeepFlags(RValue* a, int64_t n) {
    a->i64 = n;
    a->kind = KIND_INT64;
}
// A string operand becomes a number: its reference goes first.
void StringBecomesNumber(RValue* a, double d) {
    // The caller has already worked out d from the text, which may be gone after this release.
    RValue_Free(a);
    a->real = d;
    a->kind = KIND_NUMBER;
}

void ReportAddToString() { Error_Report("unable to add a number to string"); }

RValue NumberValue(double d) {
    RValue v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// Wraps the constant operand in a value, because RValue_TypeError prints both sides from an
// RValue. The right side is therefore shown as a number even when the constant was an int32.
void OperatorTypeError(const char* op, const RValue* a, double d) {
    RValue b = NumberValue(d);
    RValue_TypeError(op, a, &b);
}

template <typename Op>
RValue* CopyFirst(RValue* dst, const RValue* a, Op op) {
    // dst is overwritten before op reads the right operand, so dst and that operand must be
    // different values.
    RValue_Copy(dst, a);
    try {
        op(dst);
    } catch (...) {
        // If op throws, the copy is released and dst left undefined, so a caller that later frees
        // dst does not release the same reference twice.
        RValue_Free(dst);
        RValue_InitUndefined(dst);
        throw;
    }
    return dst;
}

template <typename Op>
RValue* ConstructFirst(RValue* dst, double a, Op op) {
    // The left operand starts as a number whatever its C++ type, so 1 plus an int32 value of 2
    // gives the number 3, not an int32. As in CopyFirst, dst must not be the right operand.
    RValue_InitReal(dst, a);
    dst->flags = 0;
    try {
        op(dst);
    } catch (...) {
        RValue_Free(dst);
        RValue_InitUndefined(dst);
        throw;
    }
    return dst;
}

// The operands' kinds are sorted out in RValue_Compare; ordering is true for <, <=, > and >=, and
// false for equality.
int32_t CompareWith(const RValue* a, const RValue* b, bool ordering) {
    return RValue_Compare(a, b, MathEpsilon, ordering);
}

}  // namespace

// ---- Type error -----------------------------------------------------------------------------------

void RValue_TypeError(const char* op, const RValue* lhs, const RValue* rhs) {
    // The destructor frees both buffers whether Error_Report returns or throws.
    struct Texts {
        TextBuffer left{nullptr, 0, 0};
        TextBuffer right{nullptr, 0, 0};
        ~Texts() {
            TextBuffer_Free(&left);
            TextBuffer_Free(&right);
        }
    } texts;
    TextBuffer_AppendValue(&texts.left, lhs);
    TextBuffer_AppendValue(&texts.right, rhs);
    // The texts are passed with explicit lengths, and a buffer without data is printed as an empty
    // string. Kinds are masked, so flag bits in the kind word do not show up in the message.
    Error_Report("invalid type for %s lhs=%.*s (type=%d), rhs=%.*s (type=%d)", op, texts.left.length,
                 texts.left.data ? texts.left.data : "", static_cast<int>(lhs->kind & KIND_MASK), texts.right.length,
                 texts.right.data ? texts.right.data : "", static_cast<int>(rhs->kind & KIND_MASK));
}

// ---- += ---------------------------------------------------------------------------------------------

RValue RValue_AddValueSlow(RValue value, const RValue* b) {
    // Works on the by-value parameter. The inline caller stores the result back, so if an error is
    // thrown the caller's variable is not assigned.
    RValue* a = &value;
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL: a->real += NumberOf(b); break;
        case KIND_STRING: {
            // Text is only joined to text. Any other right operand is reported, and the left
            // string comes back unchanged if the report returns.
            if (RValue_Kind(b) != KIND_STRING) {
                ReportAddToString();
                break;
            }
            const char* left = RValue_GetString(a);
            const char* right = RValue_GetString(b);
            // The joined text is built before SetString replaces a, because left comes from a's
            // present string. The temporary is owned here and freed once SetString is done.
            char* joined = String_Concat(left ? left : "", right ? right : "");
            RValue_SetString(a, joined);
            MemoryManager_Free(joined);
            break;
        }
        case KIND_INT32:
            // The right operand decides the result kind: a number gives a number, an int64 widens
            // to int64, and other kinds are converted to int32 and wrap. 2147483647 plus int32 1
            // gives -2147483648, but plus int64 1 gives 2147483648.
            if (RValue_Kind(b) == KIND_NUMBER)
                SetNumberKeepFlags(a, static_cast<double>(a->i32) + b->real);
            else if (RValue_Kind(b) == KIND_INT64)
                SetInt64KeepFlags(a, Add64(a->i32, b->i64));
            else
                a->i32 = Wrap32(static_cast<int64_t>(a->i32) + RValue_ToInt32(b));
            break;
        case KIND_INT64:
            if (RValue_Kind(b) == KIND_NUMBER)
                SetNumberKeepFlags(a, static_cast<double>(a->i64) + b->real);
            else
                a->i64 = Add64(a->i64, RValue_ToInt64(b));
            break;
        default: RValue_TypeError("+=", a, b); break;
    }
    return value;
}

RValue RValue_AddIntSlow(RValue value, int32_t i) {
    RValue* a = &value;
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL: a->real += i; break;
        case KIND_STRING: ReportAddToString(); break;
        // The inline RValue_AddInt already handles a kind word of exactly KIND_INT32, so through
        // it this case is reached only when the word has further bits set.
        case KIND_INT32: a->i32 = Wrap32(static_cast<int64_t>(a->i32) + i); break;
        case KIND_INT64: a->i64 = Add64(a->i64, i); break;
        default: OperatorTypeError("+=", a, i); break;
    }
    return value;
}

RValue RValue_AddRealSlow(RValue value, double d) {
    RValue* a = &value;
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL: a->real += d; break;
        case KIND_STRING: ReportAddToString(); break;
        // A real operand turns either integer kind into a number. For an int64 beyond 2^53 the
        // conversion to double may round.
        case KIND_INT32: SetNumberKeepFlags(a, static_cast<double>(a->i32) + d); break;
        case KIND_INT64: SetNumberKeepFlags(a, static_cast<double>(a->i64) + d); break;
        default: OperatorTypeError("+=", a, d); break;
    }
    return value;
}

// ---- -= ---------------------------------------------------------------------------------------------

RValue RValue_SubValueSlow(RValue value, const RValue* b) {
    RValue* a = &value;
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL: a->real -= NumberOf(b); break;
        case KIND_STRING: {
            // Unlike +=, subtraction converts text: "5" -= 2 gives the number 3. Both operands are
            // read before the string is released, which matters when b refers to the same string.
            double d = RValue_ToReal(a) - NumberOf(b);
            StringBecomesNumber(a, d);
            break;
        }
        case KIND_INT32:
            // Follows the same result kinds as the int32 case of +=.
            if (RValue_Kind(b) == KIND_NUMBER)
                SetNumberKeepFlags(a, static_cast<double>(a->i32) - b->real);
            else if (RValue_Kind(b) == KIND_INT64)
                SetInt64KeepFlags(a, Sub64(a->i32, b->i64));
            else
                a->i32 = Wrap32(static_cast<int64_t>(a->i32) - RValue_ToInt32(b));
            break;
        case KIND_INT64:
            if (RValue_Kind(b) == KIND_NUMBER)
                SetNumberKeepFlags(a, static_cast<double>(a->i64) - b->real);
            else
                a->i64 = Sub64(a->i64, RValue_ToInt64(b));
            break;
        default: RValue_TypeError("-=", a, b); break;
    }
    return value;
}

// ---- *= ---------------------------------------------------------------------------------------------

void String_RepeatInto(RValue* out, const char* text, int64_t count) {
    size_t length = text ? std::strlen(text) : 0;
    TextBuilder repeated;
    if (count > 0 && length > 0) {
        // A product past the limit is reported by Reserve.
        auto n = static_cast<size_t>(count);
        // Dividing the limit by length avoids a product that could wrap and look small. With a
        // limit of 10 and length 3 the quotient is 3, so count 4 asks for 11 and is refused rather
        // than trying 12. The length > 0 test above also keeps this division valid.
        if (repeated.Reserve(n > TextBuilder::kMaxLength / length ? TextBuilder::kMaxLength + 1 : n * length))
            for (int64_t i = 0; i < count; ++i) repeated.Append(text, length);
    }
    // Runs on every path, so a zero or negative count, or an empty text, still gives out a result.
    // The text has been read completely by now.
    repeated.SetResult(out);
}

// Both arguments are evaluated before the call, so the count is taken from a before a is
// overwritten with the string.
void RValue_RepeatString(RValue* a, const RValue* b) { String_RepeatInto(a, RValue_GetString(b), RValue_ToInt32(a)); }

RValue RValue_MulValueSlow(RValue value, const RValue* b) {
    RValue* a = &value;
    // Tests the whole kind word, not the masked kind, so a left operand with extra bits set skips
    // repetition and goes on to the switch.
    uint32_t whole = a->kind;
    if ((whole == KIND_NUMBER || whole == KIND_INT32 || whole == KIND_INT64 || whole == KIND_BOOL) &&
        RValue_Kind(b) == KIND_STRING) {
        // Repetition needs the count on the left: 3 *= "ab" gives "ababab". A string on the left
        // has no case below and ends in the type error.
        RValue_RepeatString(a, b);
        return value;
    }
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL: a->real *= NumberOf(b); break;
        case KIND_INT32:
            // Two int32 operands stay int32 and wrap: 65536 * 65536 gives 0. An int64 on either
            // side with an integer on the other gives int64, and any remaining kind makes the
            // result a number.
            if (RValue_Kind(b) == KIND_INT32)
                a->i32 = Wrap32(static_cast<int64_t>(a->i32) * b->i32);
            else if (RValue_Kind(b) == KIND_INT64)
                SetInt64KeepFlags(a, Mul64(a->i32, b->i64));
            else
                SetNumberKeepFlags(a, static_cast<double>(a->i32) * NumberOf(b));
            break;
        case KIND_INT64:
            if (RValue_Kind(b) == KIND_INT32)
                a->i64 = Mul64(a->i64, b->i32);
            else if (RValue_Kind(b) == KIND_INT64)
                a->i64 = Mul64(a->i64, b->i64);
            else
                SetNumberKeepFlags(a, static_cast<double>(a->i64) * NumberOf(b));
            break;
        default: RValue_TypeError("*=", a, b); break;
    }
    return value;
}

// ---- /= and %= ----------------------------------------------------------------------------------------

RValue RValue_DivValueSlow(RValue value, const RValue* b) {
    RValue* a = &value;
    uint32_t bKind = RValue_Kind(b);
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            if (bKind == KIND_PTR)
                RValue_TypeError("/=", a, b);
            else
                a->real /= NumberOf(b);
            break;
        case KIND_STRING: {
            double d = RValue_ToReal(a) / NumberOf(b);
            StringBecomesNumber(a, d);
            break;
        }
        case KIND_INT32:
            if (bKind == KIND_INT32 || bKind == KIND_INT64) {
                int64_t divisor = bKind == KIND_INT32 ? b->i32 : b->i64;
                // Integer division by zero is undefined in C++, so it is caught before Div64. If
                // the report returns, a keeps its old value.
                if (divisor == 0) {
                    Error_Report("divide by zero");
                    break;
                }
                // Integer by integer truncates toward zero: 7 / 2 gives 3 and -7 / 2 gives -3. The
                // most negative int32 divided by -1 is 2147483648 in 64 bits, which Wrap32 brings
                // back to -2147483648.
                if (bKind == KIND_INT32)
                    a->i32 = Wrap32(Div64(a->i32, divisor));
                else
                    SetInt64KeepFlags(a, Div64(a->i32, divisor));
            } else {
                // A right operand that is not an integer gives a fractional result: int32 7
                // divided by the number 2 is 3.5.
                SetNumberKeepFlags(a, static_cast<double>(a->i32) / NumberOf(b));
            }
            break;
        case KIND_INT64:
            if (bKind == KIND_PTR) {
                RValue_TypeError("/=", a, b);
            } else if (bKind == KIND_INT32 || bKind == KIND_INT64) {
                int64_t divisor = bKind == KIND_INT32 ? b->i32 : b->i64;
                if (divisor == 0)
                    Error_Report("divide by zero");
                else
                    a->i64 = Div64(a->i64, divisor);
            } else {
                SetNumberKeepFlags(a, static_cast<double>(a->i64) / NumberOf(b));
            }
            break;
        default: RValue_TypeError("/=", a, b); break;
    }
    return value;
}

namespace {
// The floating divisor of %=, reported when it is zero or NaN; the remainder is still taken
// (fmod's NaN) so the operand does not keep a value that looks computed.
double ModDivisor(const RValue* b) {
    double d = NumberOf(b);
    if (d == 0.0 || std::isnan(d)) Error_Report("unable to mod by 0");
    return d;
}
// False tells the caller to skip the remainder, so a is left unchanged when the report returns.
bool ModIntDivisor(int64_t divisor) {
    if (divisor != 0) return true;
    Error_Report("unable to mod by 0");
    return false;
}
}  // namespace

// Changes a directly, unlike the slow forms that work on a by-value copy.
RValue* RValue_ModValue(RValue* a, const RValue* b) {
    uint32_t bKind = RValue_Kind(b);
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL:
            if (bKind == KIND_PTR)
                RValue_TypeError("%=", a, b);
            else
                a->real = std::fmod(a->real, ModDivisor(b));
            break;
        case KIND_STRING: {
            double value = RValue_ToReal(a);
            // ModDivisor is evaluated before StringBecomesNumber frees a, so b may be the same
            // string.
            StringBecomesNumber(a, std::fmod(value, ModDivisor(b)));
            break;
        }
        case KIND_INT32:
            if (bKind == KIND_PTR) {
                RValue_TypeError("%=", a, b);
            } else if (bKind == KIND_INT32) {
                if (ModIntDivisor(b->i32)) a->i32 = Wrap32(Mod64(a->i32, b->i32));
            } else if (bKind == KIND_INT64) {
                // An int64 divisor widens the result to int64 even where the remainder would fit
                // in 32 bits.
                if (ModIntDivisor(b->i64)) SetInt64KeepFlags(a, Mod64(a->i32, b->i64));
            } else {
                SetNumberKeepFlags(a, std::fmod(static_cast<double>(a->i32), ModDivisor(b)));
            }
            break;
        case KIND_INT64:
            if (bKind == KIND_PTR) {
                RValue_TypeError("%=", a, b);
            } else if (bKind == KIND_INT32 || bKind == KIND_INT64) {
                int64_t divisor = bKind == KIND_INT32 ? b->i32 : b->i64;
                if (ModIntDivisor(divisor)) a->i64 = Mod64(a->i64, divisor);
            } else {
                SetNumberKeepFlags(a, std::fmod(static_cast<double>(a->i64), ModDivisor(b)));
            }
            break;
        default: RValue_TypeError("%=", a, b); break;
    }
    return a;
}

// ---- ++ and -- -------------------------------------------------------------------------------------------

RValue RValue_IncrementSlow(RValue value) {
    RValue* a = &value;
    switch (RValue_Kind(a)) {
        case KIND_NUMBER: a->real += 1.0; break;
        // Adding one turns a bool into a number.
        case KIND_BOOL: SetNumberKeepFlags(a, a->real + 1.0); break;
        case KIND_STRING: StringBecomesNumber(a, RValue_ToReal(a) + 1.0); break;
        case KIND_INT32: a->i32 = Wrap32(static_cast<int64_t>(a->i32) + 1); break;
        case KIND_INT64: a->i64 = Add64(a->i64, 1); break;
        // There is no second operand, so the message shows the same value on both sides.
        default: RValue_TypeError("++", a, a); break;
    }
    return value;
}

RValue RValue_DecrementSlow(RValue value) {
    RValue* a = &value;
    switch (RValue_Kind(a)) {
        case KIND_NUMBER:
        case KIND_BOOL: a->real -= 1.0; break;
        // The text is converted and reduced by one before its reference is dropped: "4" becomes
        // the number 3.
        case KIND_STRING: StringBecomesNumber(a, RValue_ToReal(a) - 1.0); break;
        case KIND_INT32: a->i32 = Wrap32(static_cast<int64_t>(a->i32) - 1); break;
        case KIND_INT64: a->i64 = Sub64(a->i64, 1); break;
        default: RValue_TypeError("--", a, a); break;
    }
    return value;
}

// ---- Copy-first and construct-first forms ---------------------------------------------------------------

RValue* RValue_CopyAdd(RValue* dst, const RValue* a, const RValue* b) {
    return CopyFirst(dst, a, [b](RValue* v) { RValue_AddValue(v, b); });
}
// Goes through RValue_AddInt, so an int32 plus a constant stays int32 and wraps.
RValue* RValue_CopyAddInt(RValue* dst, const RValue* a, int32_t b) {
    return CopyFirst(dst, a, [b](RValue* v) { RValue_AddInt(v, b); });
}
RValue* RValue_CopyAddReal(RValue* dst, const RValue* a, double b) {
    return CopyFirst(dst, a, [b](RValue* v) { RValue_AddReal(v, b); });
}
RValue* RValue_CopySub(RValue* dst, const RValue* a, const RValue* b) {
    return CopyFirst(dst, a, [b](RValue* v) { RValue_SubValue(v, b); });
}
RValue* RValue_CopySubInt(RValue* dst, const RValue* a, int32_t b) {
    // The constant becomes a number value, so int32 5 minus 2 gives the number 3, whereas
    // RValue_CopyAddInt would keep an int32. n may live on the stack because the operation
    // finishes before this returns.
    RValue n = NumberValue(b);
    return RValue_CopySub(dst, a, &n);
}
RValue* RValue_CopySubReal(RValue* dst, const RValue* a, double b) {
    RValue n = NumberValue(b);
    return RValue_CopySub(dst, a, &n);
}
RValue* RValue_CopyMul(RValue* dst, const RValue* a, const RValue* b) {
    return CopyFirst(dst, a, [b](RValue* v) { RValue_MulValue(v, b); });
}
RValue* RValue_CopyMulInt(RValue* dst, const RValue* a, int32_t b) {
    // As a number, the constant makes an integer a give a number result, and a string a gives the
    // type error.
    RValue n = NumberValue(b);
    return RValue_CopyMul(dst, a, &n);
}
RValue* RValue_CopyMulReal(RValue* dst, const RValue* a, double b) {
    RValue n = NumberValue(b);
    return RValue_CopyMul(dst, a, &n);
}
RValue* RValue_CopyDiv(RValue* dst, const RValue* a, const RValue* b) {
    return CopyFirst(dst, a, [b](RValue* v) { RValue_DivValue(v, b); });
}
RValue* RValue_CopyDivReal(RValue* dst, const RValue* a, double b) {
    // With a number divisor, an integer a takes the floating path: 7 / 2 is 3.5, and a zero
    // divisor is not reported.
    RValue n = NumberValue(b);
    return RValue_CopyDiv(dst, a, &n);
}
RValue* RValue_CopyMod(RValue* dst, const RValue* a, const RValue* b) {
    return CopyFirst(dst, a, [b](RValue* v) { RValue_ModValue(v, b); });
}

RValue* RValue_IntAdd(RValue* dst, int32_t a, const RValue* b) {
    return ConstructFirst(dst, a, [b](RValue* v) { RValue_AddValue(v, b); });
}
// Every int32 converts to double exactly, so sharing the real form loses nothing.
RValue* RValue_IntSub(RValue* dst, int32_t a, const RValue* b) { return RValue_RealSub(dst, a, b); }
RValue* RValue_RealSub(RValue* dst, double a, const RValue* b) {
    return ConstructFirst(dst, a, [b](RValue* v) { RValue_SubValue(v, b); });
}
RValue* RValue_IntMul(RValue* dst, int32_t a, const RValue* b) { return RValue_RealMul(dst, a, b); }
RValue* RValue_RealMul(RValue* dst, double a, const RValue* b) {
    // A string b is repeated here, since the constructed left operand has the plain number kind
    // that RValue_MulValueSlow asks for.
    return ConstructFirst(dst, a, [b](RValue* v) { RValue_MulValue(v, b); });
}
RValue* RValue_RealDiv(RValue* dst, double a, const RValue* b) {
    // The left side is a number, so an int32 or int64 zero in b follows floating division rather
    // than the "divide by zero" report.
    return ConstructFirst(dst, a, [b](RValue* v) { RValue_DivValue(v, b); });
}

// ---- Comparisons ---------------------------------------------------------------------------------------
// Equality does not report text conversions (a string that is no number is simply different);
// ordering does.

// Taken by value, so that the caller's operands stay where they are (a register for a number).
bool RValue_EqualSlow(RValue a, RValue b) { return CompareWith(&a, &b, false) == 0; }
// Any nonzero result counts as different, not only less or greater.
bool RValue_NotEqualSlow(RValue a, RValue b) { return CompareWith(&a, &b, false) != 0; }
bool RValue_LessSlow(RValue a, RValue b) {
    int32_t c = CompareWith(&a, &b, true);
    // The not-comparable code must be excluded by name here, or a negative code would read as
    // "less".
    return c < 0 && c != COMPARE_NOT_COMPARABLE;
}
bool RValue_GreaterSlow(RValue a, RValue b) { return CompareWith(&a, &b, true) > 0; }
// Makes no test for the not-comparable code, so it relies on that code being negative; a new value
// for it must keep this.
bool RValue_GreaterEqualSlow(RValue a, RValue b) { return CompareWith(&a, &b, true) >= 0; }
bool RValue_LessEqualSlow(RValue a, RValue b) {
    int32_t c = CompareWith(&a, &b, true);
    return c <= 0 && c != COMPARE_NOT_COMPARABLE;
}

// A constant right operand is a number value.
bool RValue_EqualIntSlow(RValue a, int32_t b) { return RValue_EqualSlow(a, NumberValue(b)); }
// The constant forms reuse the general ones, so both apply the same conversions and tolerance.
bool RValue_NotEqualIntSlow(RValue a, int32_t b) { return RValue_NotEqualSlow(a, NumberValue(b)); }
bool RValue_LessIntSlow(RValue a, int32_t b) { return RValue_LessSlow(a, NumberValue(b)); }
bool RValue_LessRealSlow(RValue a, double b) { return RValue_LessSlow(a, NumberValue(b)); }
bool RValue_GreaterIntSlow(RValue a, int32_t b) { return RValue_GreaterSlow(a, NumberValue(b)); }
bool RValue_GreaterRealSlow(RValue a, double b) { return RValue_GreaterSlow(a, NumberValue(b)); }
bool RValue_GreaterEqualIntSlow(RValue a, int32_t b) { return RValue_GreaterEqualSlow(a, NumberValue(b)); }
bool RValue_LessEqualIntSlow(RValue a, int32_t b) { return RValue_LessEqualSlow(a, NumberValue(b)); }

bool RValue_EqualInt64(const RValue* a, int64_t b) {
    RValue n;
    // Keeps the constant as an int64, since a double cannot hold each one: 9007199254740993 would
    // round to 9007199254740992.
    RValue_InitInt64(&n, b);
    n.flags = 0;
    return RValue_Equal(a, &n);
}

// ---- Argument arrays ----------------------------------------------------------------------------------

void ArgArray_Init(ArgArray* args, int32_t count, int32_t minimum, RValue** values) {
    if (count < 0) count = 0;
    // With count 2 and minimum 4 there are four slots, the last two undefined, so a callee can
    // read up to its minimum without checking. args->count holds 4, not the 2 that were passed.
    int32_t slots = count > minimum ? count : minimum;
    args->count = slots;
    args->items = nullptr;
    // With no slots there is no block; the null items makes ArgArray_Free return at once.
    if (slots <= 0) return;
    size_t bytes = (sizeof(RValue*) + sizeof(RValue)) * static_cast<size_t>(slots);
    auto* block = static_cast<RValue**>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, false));
    // The values start right after the pointers: with 8-byte pointers and three slots, 24 bytes
    // into the block.
    auto* cells = reinterpret_cast<RValue*>(block + slots);
    for (int32_t i = 0; i < slots; ++i) {
        block[i] = &cells[i];
        if (i < count) {
            // The cell is raw memory at this point, so RValue_Copy must not treat it as holding an
            // old value to release.
            RValue_Copy(&cells[i], values[i]);
        } else {
            cells[i].i64 = 0;
            cells[i].flags = 0;
            cells[i].kind = KIND_UNDEFINED;
        }
    }
    args->items = block;
}

void ArgArray_Free(ArgArray* args) {
    if (!args->items) return;
    for (int32_t i = 0; i < args->count; ++i) {
        RValue* cell = args->items[i];
        // References are dropped cell by cell first, because the cells lie in the block that is
        // freed below.
        RValue_Free(cell);
        cell->i64 = 0;
        cell->flags = 0;
        cell->kind = KIND_UNDEFINED;
    }
    MemoryManager_Free(args->items);
    // Makes a second call do nothing; count keeps its old value.
    args->items = nullptr;
}

// The lookup itself is left to the object's own methods; these two only give compiled code a plain
// function to call.
RValue* Object_GetMember(QBObjectBase* object, int32_t id) { return object->GetMemberSlot(id); }
RValue* Object_GetOwnMember(QBObjectBase* object, int32_t id) { return object->GetOwnMemberSlot(id); }
