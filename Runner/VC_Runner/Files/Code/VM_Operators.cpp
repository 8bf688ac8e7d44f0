// The byte-code operators: the typed binary and unary operators over raw stack items, their
// script-object-model forms over values, and the conv and set instructions.
#include "Code_Error.h"
#include "Code_JS.h"
#include "Code_Operators.h"
#include "Code_String.h"
#include "VM_Exec.h"
#include "VM_Stack.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The effective type of a typed operand after narrowing.
enum Eff : uint8_t { E_D, E_F, E_I, E_L, E_B, E_S, E_U, E_R, E_A, E_BAD };

// e tells which member is live: d for E_D and E_F, s for E_S, and l for the integer, bool,
// reference and array types. A string operand owns one reference, which Release gives up.
struct Operand {
    Eff e = E_BAD;
    double d = 0;
    int64_t l = 0;  // int32, int64, bool and reference values
    RefString* s = nullptr;
};

// The right operand lies on top of the stack and is read first, which is why its texts carry the
// number 1 and the left operand's the number 2.
struct OpTexts {
    const char* name;       // "DoAdd"
    const char* right;      // prefix of the right operand's narrowing texts
    const char* left;       // prefix of the left operand's
    const char* pairError;  // the unsupported pair
};

// Clearing s makes a second call harmless. That happens in normal use: StringToDouble releases a
// string it has converted, and OperandsRelease runs over the same operand later.
void Release(Operand& o) {
    if (o.e == E_S && o.s) RefString_Release(o.s);
    o.s = nullptr;
}

// Reads the item of a declared type at `at`; a variable is narrowed by its kind. The string of
// a string item or variable is taken over (a variable's gets its own reference).
bool ReadOperand(VMExec* exec, uint32_t type, const uint8_t* at, Operand* o, const char* prefix, bool arrayAllowed) {
    switch (type) {
        case VT_DOUBLE: o->e = E_D; o->d = Stack_Read<double>(at); return true;
        case VT_FLOAT: o->e = E_F; o->d = Stack_Read<float>(at); return true;
        case VT_INT32: o->e = E_I; o->l = Stack_Read<int32_t>(at); return true;
        case VT_INT64: o->e = E_L; o->l = Stack_Read<int64_t>(at); return true;
        case VT_BOOL: o->e = E_B; o->l = Stack_Read<int32_t>(at); return true;
        case VT_STRING: o->e = E_S; o->s = Stack_Read<RefString*>(at); return true;
        case VT_VARIABLE: {
            // The item is copied out before its members are read: 4-byte items on the stack can
            // leave a 16-byte value at an address that is not aligned for its 8-byte members.
            const RValue item = Item_Load(at);
            const RValue* v = &item;
            switch (RValue_Kind(v)) {
                case KIND_NUMBER:
                case KIND_BOOL: o->e = E_D; o->d = v->real; return true;
                case KIND_STRING:
                    o->e = E_S;
                    o->s = v->str;
                    // The variable item on the stack still owns its reference and OperandsRelease
                    // frees that item as well. Without the extra count the string would be given
                    // up twice.
                    if (o->s) ++o->s->refCount;
                    return true;
                case KIND_INT32: o->e = E_I; o->l = v->i32; return true;
                case KIND_INT64: o->e = E_L; o->l = v->i64; return true;
                case KIND_PTR: VMError(exec, "%sillegal pointer use", prefix); return false;
                case KIND_UNDEFINED: VMError(exec, "%sundefined value", prefix); return false;
                // An array is refused either way; arrayAllowed merely changes which text is
                // reported. With it set, the break leads to the "Variable is malformed" report
                // behind the switch.
                case KIND_ARRAY:
                    if (arrayAllowed) break;
                    VMError(exec, "%sillegal array use", prefix);
                    return false;
                default: break;
            }
            VMError(exec, "%s%s", prefix, RValue_Kind(v) == KIND_ARRAY ? "Variable is malformed" : "Malformed variable");
            return false;
        }
        // An unknown declared type is no failure here. It stays E_BAD, which fits no pair in
        // Compute, so the operator's own error text reports it.
        default: o->e = E_BAD; return true;
    }
}

// Gives up what two operands hold, and the variable items they came from, on every way out
// (an error report leaves by an exception).
struct OperandsRelease {
    Operand* a;
    Operand* b;
    uint8_t* rightVariable;  // null when the item is no variable
    uint8_t* leftVariable;
    ~OperandsRelease() {
        if (rightVariable) Item_Free(rightVariable);
        if (leftVariable) Item_Free(leftVariable);
        Release(*a);
        Release(*b);
    }
};

// A null string and a string without text both read as empty, so the callers can hand the answer
// straight to strcmp, strlen or std::string.
const char* TextOf(const RefString* s) { return s && s->text ? s->text : ""; }

// A number as a 16-byte value item ending at end.
uint8_t* ToVariableNumber(uint8_t* end, double d) {
    // The stack grows downwards and end is the address behind the consumed items, so the new top
    // is end - 16. Replacing an 8-byte string at top gives end = top + 8 and a new top of top - 8:
    // the result can need more room than the operand had.
    RValue v{};
    v.flags = 0;
    RValue_InitReal(&v, d);
    Item_Store(end - 16, v);
    return end - 16;
}

// A string operand of a numeric operator becomes a double; false (after the reports) when its
// text holds no number.
bool StringToDouble(VMExec* exec, Operand& o, const char* opName, const char* variableText) {
    if (o.e != E_S) return true;
    double d;
    // The operand is released after the conversion report, because that report prints its text.
    // Afterwards it counts as a double, 0 if the text held no number, so a caller that goes on
    // after a trapped error finds a plain number and no string.
    bool ok = String_ToNumber(TextOf(o.s), &d);
    if (!ok) Error_Report("unable to convert string \"%s\" to float", TextOf(o.s));
    Release(o);
    o.e = E_D;
    o.d = ok ? d : 0;
    if (!ok) {
        if (variableText)
            VMError(exec, "%s", variableText);
        else
            VMError(exec, "%s :: Execution Engine - Cannot operate on string type", opName);
    }
    return ok;
}

// Floats (E_F) and bools (E_B) are left out on purpose of the arithmetic below: a bool passes
// Compute in the bitwise operators alone, and other pairs with either type end in the pair error.
bool IsNum(Eff e) { return e == E_D || e == E_I || e == E_L; }
double AsD(const Operand& o) { return o.e == E_D ? o.d : static_cast<double>(o.l); }
int64_t TruncL(const Operand& o) { return o.e == E_D ? static_cast<int64_t>(o.d) : o.l; }
int64_t TruncD(double d) {
    if (!(d == d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}
int32_t TruncI(double d) { return static_cast<int32_t>(TruncD(d)); }
// The wider type wins: a double on either side makes the result a double, otherwise an int64 on
// either side makes it an int64, and two int32 values stay int32.
Eff NumResult(Eff a, Eff b) { return (a == E_D || b == E_D) ? E_D : (a == E_L || b == E_L) ? E_L : E_I; }

// Where a binary operator's result goes: the place of both items.
struct Result {
    // A string in s is an owned reference; WriteResult moves it into the stack item without
    // counting it again.
    Eff e = E_BAD;
    double d = 0;
    int64_t l = 0;
    RefString* s = nullptr;
};

// Writes the result so that it ends at end and returns the new top. asVariable is set when either
// operand was declared a variable. An int32 and a variable take 20 bytes and the result 16, so the
// top rises by 4; two int32 items leave one of 4 bytes.
uint8_t* WriteResult(uint8_t* end, bool asVariable, const Result& r) {
    if (asVariable) {
        uint8_t* top = end - 16;
        RValue value{};
        RValue* v = &value;
        v->flags = 0;
        switch (r.e) {
            case E_D: v->real = r.d; v->kind = KIND_NUMBER; break;
            // The whole payload is cleared before the int32 goes in, so the upper half holds no
            // leftover bits for code that looks at i64.
            case E_I: v->i64 = 0; v->i32 = static_cast<int32_t>(r.l); v->kind = KIND_INT32; break;
            case E_L: v->i64 = r.l; v->kind = KIND_INT64; break;
            case E_S: v->str = r.s; v->kind = KIND_STRING; break;
            // A bool inside a variable is kept as the double 1.0 or 0.0, which is the form
            // ReadOperand and ReadSetOperand read back; a bare bool item is an int32 instead.
            case E_B: v->real = r.l ? 1.0 : 0.0; v->kind = KIND_BOOL; break;
            default: RValue_InitUndefined(v); break;
        }
        Item_Store(top, value);
        return top;
    }
    switch (r.e) {
        case E_D: Stack_Write<double>(end - 8, r.d); return end - 8;
        case E_L: Stack_Write<int64_t>(end - 8, r.l); return end - 8;
        case E_S: Stack_Write<RefString*>(end - 8, r.s); return end - 8;
        case E_I:
        case E_B: Stack_Write<int32_t>(end - 4, static_cast<int32_t>(r.l)); return end - 4;
        default: return end;
    }
}

// The enumerators index kTexts, so both lists must keep the same order and length. An operator
// added to one alone would report its errors under another's name or read past the table.
enum class BinOp { Add, Sub, Mul, Div, Rem, Mod, And, Or, Xor, Shl, Shr };

const OpTexts kTexts[] = {
    {"DoAdd", "DoAdd :1: ", "DoAdd :2: ", "DoAdd :: Execution Error"},
    {"DoSub", "DoSub :1: ", "DoSub :2: ", "DoSub:: Execution Error"},
    {"DoMul", "", "", "DoMul :: Execution Error"},
    {"DoDiv", "DoDiv :1: ", "DoDiv :2: ", "DoDiv :: Execution Error"},
    {"DoRem", "DoRem :1: ", "DoRem :2: ", "DoRem :: Execution Error"},
    {"DoMod", "DoMod :1: ", "DoMod :2: ", "DoMod :: Execution Error"},
    {"DoAnd", "DoAnd :1: ", "DoAnd :2: ", "DoAnd :: Execution Error"},
    {"DoOr", "DoOr :1: ", "DoOr :2: ", "DoOr :: Execution Error"},
    {"DoXor", "DoXor :1: ", "DoXor :2: ", "DoXor :: Execution Error"},
    {"DoShl", "DoShl :: ", "DoShl :2: ", "DoShl :: Execution Error"},
    {"DoShr", "DoShr :1: ", "DoShr :2: ", "DoShr :: Execution Error"},
};

// Repeats the text n times: "ab" with 3 gives "ababab". A count of 0 or below, or an empty text,
// gives an empty string.
std::string RepeatText(const char* text, int64_t n) {
    std::string out;
    size_t length = std::strlen(text);
    if (n <= 0 || length == 0) return out;
    // Refuse what the memory manager could never hold rather than loop for ever.
    if (static_cast<uint64_t>(n) * length > (1u << 30)) return out;
    out.reserve(static_cast<size_t>(n) * length);
    for (int64_t i = 0; i < n; ++i) out.append(text, length);
    return out;
}

// The typed operation on effective operands; false after a VMError.
bool Compute(VMExec* exec, BinOp op, Operand& a, Operand& b, bool unsignedShift, Result* r) {
    const OpTexts& t = kTexts[static_cast<int>(op)];
    if (op == BinOp::Add) {
        // Integer sums are made in unsigned arithmetic, where overflow wraps instead of being
        // undefined: 2147483647 + 1 as int32 gives -2147483648. An int64 on either side widens the
        // sum.
        if (IsNum(a.e) && IsNum(b.e)) {
            r->e = NumResult(a.e, b.e);
            if (r->e == E_D) r->d = AsD(a) + AsD(b);
            else if (r->e == E_L) r->l = static_cast<int64_t>(static_cast<uint64_t>(a.l) + static_cast<uint64_t>(b.l));
            else r->l = static_cast<int32_t>(static_cast<uint32_t>(a.l) + static_cast<uint32_t>(b.l));
            return true;
        }
        // A number may stand before a string, which is then read as a number. The reverse order,
        // string before number, matches no branch and ends in the pair error.
        if (IsNum(a.e) && b.e == E_S) {
            if (a.e == E_D) {
                double d;
                if (!String_ToNumber(TextOf(b.s), &d)) {
                    Error_Report("unable to convert string \"%s\" to float", TextOf(b.s));
                    d = 0;
                }
                r->e = E_D;
                r->d = a.d + TruncI(d);
            } else {
                bool failed;
                int64_t n = String_ToInt64Checked(TextOf(b.s), true, &failed);
                r->e = a.e;
                r->l = a.e == E_I ? static_cast<int32_t>(static_cast<uint32_t>(a.l) + static_cast<uint32_t>(n))
                                  : static_cast<int64_t>(static_cast<uint64_t>(a.l) + static_cast<uint64_t>(n));
            }
            return true;
        }
        // The joined text becomes a new string. The two operands keep their references until
        // OperandsRelease gives them up in TypedBinary.
        if (a.e == E_S && b.e == E_S) {
            std::string joined = std::string(TextOf(a.s)) + TextOf(b.s);
            r->e = E_S;
            r->s = RefString_Create(joined.c_str());
            return true;
        }
        VMError(exec, "%s", t.pairError);
        return false;
    }
    // A double or int32 on the left of a string repeats the string; 2.9 * "ab" gives "abab", as
    // the count is truncated. An int64 on the left, or a string on the left, falls through to the
    // pair error below.
    if (op == BinOp::Mul && b.e == E_S && (a.e == E_D || a.e == E_I)) {
        int64_t n = a.e == E_D ? TruncD(a.d) : a.l;
        r->e = E_S;
        r->s = RefString_Create(RepeatText(TextOf(b.s), n).c_str());
        return true;
    }
    if (op == BinOp::Mul) {
        if (a.e == E_S || b.e == E_S) {
            VMError(exec, "%s", t.pairError);
            return false;
        }
    } else {
        // The remaining operators read strings as numbers. The right operand is not converted once
        // the left has failed, so one bad expression gives one set of reports.
        if (!StringToDouble(exec, a, t.name, nullptr) || !StringToDouble(exec, b, t.name, nullptr)) return false;
    }
    // Two bools combine logically and stay a bool. A bool with a double works on the bits of the
    // truncated number and gives a double: true & 3.7 is 1 & 3 = 1.0. A bool with an integer
    // matches neither case and ends in the pair error.
    if ((op == BinOp::And || op == BinOp::Or || op == BinOp::Xor) && (a.e == E_B || b.e == E_B)) {
        if (a.e == E_B && b.e == E_B) {
            bool x = a.l != 0, y = b.l != 0;
            r->e = E_B;
            r->l = op == BinOp::And ? (x && y) : op == BinOp::Or ? (x || y) : (x != y);
            return true;
        }
        if ((a.e == E_B && b.e == E_D) || (a.e == E_D && b.e == E_B)) {
            int64_t x = a.e == E_B ? (a.l != 0) : TruncD(a.d), y = b.e == E_B ? (b.l != 0) : TruncD(b.d);
            r->e = E_D;
            r->d = static_cast<double>(op == BinOp::And ? (x & y) : op == BinOp::Or ? (x | y) : (x ^ y));
            return true;
        }
    }
    if (!IsNum(a.e) || !IsNum(b.e)) {
        VMError(exec, "%s", t.pairError);
        return false;
    }
    Eff e = NumResult(a.e, b.e);
    auto wrap = [](uint64_t v) { return static_cast<int64_t>(v); };
    switch (op) {
        case BinOp::Sub:
        case BinOp::Mul:
            r->e = e;
            if (e == E_D) r->d = op == BinOp::Sub ? AsD(a) - AsD(b) : AsD(a) * AsD(b);
            else {
                // One 64-bit calculation serves both widths, because the low 32 bits of a
                // difference or product depend on the low 32 bits of the operands alone. As int32,
                // 65536 * 65536 is 2^32, whose low half is 0.
                uint64_t x = static_cast<uint64_t>(a.l), y = static_cast<uint64_t>(b.l);
                int64_t v = wrap(op == BinOp::Sub ? x - y : x * y);
                r->l = e == E_I ? static_cast<int32_t>(static_cast<uint32_t>(v)) : v;
            }
            return true;
        case BinOp::Div:
            r->e = e;
            // Doubles divide by the floating-point rules, so a zero divisor gives an infinity or
            // NaN and no error. The zero check below is for integers, where the division would
            // fault.
            if (e == E_D) { r->d = AsD(a) / AsD(b); return true; }
            if (b.l == 0) { VMError(exec, "DoDiv :: Divide by zero"); return false; }
            // A divisor of -1 is done as a wrapping negation, since the smallest integer divided
            // by -1 does not fit its type and can stop the process. Here -2147483648 / -1 stays
            // -2147483648.
            if (e == E_I) r->l = (b.l == -1) ? static_cast<int32_t>(0u - static_cast<uint32_t>(a.l)) : static_cast<int32_t>(a.l) / static_cast<int32_t>(b.l);
            else r->l = (b.l == -1) ? wrap(0u - static_cast<uint64_t>(a.l)) : a.l / b.l;
            return true;
        // Despite its name this gives the whole quotient and not the remainder: 7 and 2 give 3.
        // Doubles are truncated before the division, so 7.9 and 2.0 also give 3, written as a
        // double.
        case BinOp::Rem: {
            r->e = e;
            // The division below works on truncated values, so a double divisor has to be tested
            // after truncation: 0.5 counts as zero here, though it would be a valid divisor for
            // Div.
            bool zero = e == E_D ? (b.e == E_D ? TruncI(std::fabs(b.d)) == 0 : b.l == 0) : b.l == 0;
            if (zero) { VMError(exec, "DoRem :: Divide by zero"); return false; }
            int64_t x = TruncL(a), y = TruncL(b);
            int64_t q = y == -1 ? wrap(0u - static_cast<uint64_t>(x)) : x / y;
            if (e == E_D) r->d = static_cast<double>(q);
            else r->l = e == E_I ? static_cast<int32_t>(q) : q;
            return true;
        }
        case BinOp::Mod: {
            r->e = e;
            // Doubles within 1e-10 of zero count as a zero divisor, unlike in Div. The remainder
            // takes the sign of the left operand in both forms, so -7 and 3 give -1.
            bool zero = e == E_D ? std::fabs(AsD(b)) < 1e-10 : b.l == 0;
            if (zero) { VMError(exec, "DoMod :: Divide by zero"); return false; }
            if (e == E_D) r->d = std::fmod(AsD(a), AsD(b));
            else r->l = b.l == -1 ? 0 : (e == E_I ? static_cast<int32_t>(a.l) % static_cast<int32_t>(b.l) : a.l % b.l);
            return true;
        }
        case BinOp::And:
        case BinOp::Or:
        case BinOp::Xor: {
            // Doubles lose their fraction, combine as int64 and go back to a double: 6.9 & 3.0 is
            // 6 & 3 = 2.0.
            int64_t x = TruncL(a), y = TruncL(b);
            int64_t v = op == BinOp::And ? (x & y) : op == BinOp::Or ? (x | y) : (x ^ y);
            r->e = e;
            if (e == E_D) r->d = static_cast<double>(v);
            else r->l = e == E_I ? static_cast<int32_t>(v) : v;
            return true;
        }
        case BinOp::Shl:
        case BinOp::Shr: {
            int64_t x = TruncL(a), y = TruncL(b);
            // The left operand decides the width: an int32 shifted by an int32 or a double stays
            // in 32 bits, the other pairs use 64. The count is masked to the width, so int32 1 <<
            // 33 shifts by 1 and gives 2, while 1.0 << 33 gives 8589934592.0.
            bool narrow = a.e == E_I && (b.e == E_I || b.e == E_D);
            if (narrow) {
                uint32_t count = static_cast<uint32_t>(y) & 31;
                int32_t v32;
                if (op == BinOp::Shl) {
                    v32 = static_cast<int32_t>(static_cast<uint32_t>(x) << count);
                } else {
                    v32 = static_cast<int32_t>(x) >> count;
                    if (unsignedShift) v32 &= 0x7FFFFFFF;
                }
                if (b.e == E_D) {
                    r->e = E_D;
                    r->d = op == BinOp::Shr ? static_cast<double>(static_cast<uint32_t>(v32)) : static_cast<double>(v32);
                } else {
                    r->e = E_I;
                    r->l = v32;
                }
                return true;
            }
            uint32_t count = static_cast<uint32_t>(y) & 63;
            int64_t v;
            if (op == BinOp::Shl) {
                v = wrap(static_cast<uint64_t>(x) << count);
            } else {
                v = x >> count;
                if (unsignedShift) v &= 0x7FFFFFFFFFFFFFFFLL;
            }
            // Two int32 operands do not get here, as narrow takes them, so a result that is no
            // double is an int64.
            if (e == E_D) {
                r->e = E_D;
                r->d = op == BinOp::Shr ? static_cast<double>(static_cast<uint64_t>(v)) : static_cast<double>(v);
            } else {
                r->e = E_L;
                r->l = v;
            }
            return true;
        }
        default: return false;
    }
}

// ---- Script-object-model forms ------------------------------------------------------------------

struct JSTexts {
    const char* unsetLeft;
    const char* unsetRight;
    const char* convertLeft;
    const char* convertRight;
};

// The operator on script values with JavaScript conversions. It pops both items into values,
// rejects unset ones, converts by operator and variant, and pushes a 16-byte variable. The early
// returns hand back end: both items are consumed and no result is pushed.
uint8_t* ModelBinary(BinOp op, uint32_t word, uint8_t* top) {
    const uint32_t first = VMWord_FirstType(word), second = VMWord_SecondType(word);
    const uint32_t variant = (word >> 8) & 0xF;
    JSValue right, left;
    // VM_PopValue leaves its output untouched for a type it does not know. Starting from unset
    // turns such an operand into a reference error instead of a read of undefined content.
    RValue_SetUnset(&right.v);
    RValue_SetUnset(&left.v);
    uint8_t* at = VM_PopValue(&right.v, first, top);
    uint8_t* end = VM_PopValue(&left.v, second, at);
    JSTexts t{};
    switch (op) {
        case BinOp::Add:
            t = variant == 1 ? JSTexts{"could not find variable before '+' operator", "could not find variable after '+' operator",
                                       "Could not convert left-hand-side of add operator to a number",
                                       "Could not convert right-hand-side of add operator to a number"}
                             : JSTexts{"could not find variable before '+'", "could not find variable after '+'",
                                       "Could not convert left-hand-side of add operator to a number # 2",
                                       "Could not convert right-hand-side of add operator to a number # 2"};
            break;
        case BinOp::Sub:
            t = {"could not find variable before '-'", "could not find variable after '-'",
                 "Could not convert left-hand-side of subtraction operator to a number",
                 "Could not convert right-hand-side of subtraction operator to a number"};
            break;
        case BinOp::Mul:
            t = {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
                 "Could not convert left-hand-side of '*' operator to a number",
                 "Could not convert right-hand-side of '*' operator to a number"};
            break;
        case BinOp::Div:
            t = {"could not find lhs variable on div", "could not find lhs variable on div",
                 "Could not convert left-hand-side of '/' operator to a number",
                 "Could not convert right-hand-side of '/' operator to a number"};
            break;
        case BinOp::Mod:
            t = {"could not find lhs variable on mod", "could not find lhs variable on mod",
                 "Could not convert left-hand-side of '%' operator to a number",
                 "Could not convert right-hand-side of '%' operator to a number"};
            break;
        case BinOp::And: t = {"could not find variable before '&'", "could not find variable after '&'", "DoAnd - could not convert lhs expr to a number", "DoAnd - could not convert rhs expr to a number"}; break;
        case BinOp::Or: t = {"could not find variable before '|'", "could not find variable after '|'", "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"}; break;
        case BinOp::Xor: t = {"could not find variable before '^'", "could not find variable after '^'", "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"}; break;
        case BinOp::Shl: t = {"could not find variable before '<<'", "could not find variable after '<<'", "DoShl - could not convert lhs expr to a number", "DoShl - could not convert rhs expr to a number"}; break;
        case BinOp::Shr: t = {"could not find variable before '>>'", "could not find variable after '>>'", "DoShr - could not convert lhs expr to a number", "DoShr - could not convert rhs expr to a number"}; break;
        default: break;
    }
    if (RValue_Kind(&left.v) == KIND_UNSET) {
        JS_ThrowReferenceError(t.unsetLeft);
        return end;
    }
    if (RValue_Kind(&right.v) == KIND_UNSET) {
        JS_ThrowReferenceError(t.unsetRight);
        return end;
    }
    // Two codes stop the operator: JS_FAILED is reported with the given text, and any other code
    // but JS_DONE ends it quietly. The || in the calls below keeps the right operand from being
    // converted after the left has failed.
    auto failed = [](int code, const char* text) {
        if (code == JS_FAILED) Error_ReportText(text);
        return code != JS_DONE;
    };
    JSValue x, y;
    // Variant 1 is the + that may join strings: both sides become primitives first, and one string
    // among them makes the result a string, so "a" and 1 give "a1". Variant 2 goes to the plain
    // number conversion at the end, so "3" and 4 give 7.
    if (op == BinOp::Add && variant == 1) {
        JSValue pl, pr;
        if (failed(F_JS_ToPrimitive(&pl.v, &left.v, 0), "Could not convert left-hand-side of add operator to a primitive")) return end;
        if (failed(F_JS_ToPrimitive(&pr.v, &right.v, 0), "Could not convert right-hand-side of add operator to a primitive")) return end;
        if (RValue_Kind(&pl.v) == KIND_STRING || RValue_Kind(&pr.v) == KIND_STRING) {
            if (JS_ToString(&x.v, &pl.v) != JS_DONE || JS_ToString(&y.v, &pr.v) != JS_DONE) return end;
            std::string joined = std::string(TextOf(x.v.str)) + TextOf(y.v.str);
            RValue out{};
            out.flags = 0;
            out.kind = KIND_STRING;
            out.str = RefString_Create(joined.c_str());
            Item_Store(end - 16, out);
            return end - 16;
        }
        if (failed(JS_ToNumber(&x.v, &pl.v, false), t.convertLeft) || failed(JS_ToNumber(&y.v, &pr.v, false), t.convertRight)) return end;
    } else if (op == BinOp::And || op == BinOp::Or || op == BinOp::Xor || op == BinOp::Shl ||
               (op == BinOp::Shr && !(word & 0x8000))) {
        if (failed(JS_ToInt32(&x.v, &left.v), t.convertLeft)) return end;
        if (failed(op == BinOp::Shr ? JS_ToUint32(&y.v, &right.v) : JS_ToInt32(&y.v, &right.v), t.convertRight)) return end;
    } else if (op == BinOp::Shr) {
        // Bit 0x8000 selects the unsigned right shift, which needs the left side as uint32: -1
        // becomes 4294967295, and shifted by 28 gives 15. Without the bit the left side was read
        // as int32 above and the same shift gives -1.
        if (failed(JS_ToUint32(&x.v, &left.v), t.convertLeft) || failed(JS_ToUint32(&y.v, &right.v), t.convertRight)) return end;
    } else {
        if (failed(JS_ToNumber(&x.v, &left.v, false), t.convertLeft) || failed(JS_ToNumber(&y.v, &right.v, false), t.convertRight)) return end;
    }
    double a = RValue_ToReal(&x.v), b = RValue_ToReal(&y.v), d = 0;
    const double kNaN = std::bit_cast<double>(0x7FFFFFFFFFFFFFFFULL);
    switch (op) {
        case BinOp::Add: d = a + b; break;
        case BinOp::Sub: d = a - b; break;
        case BinOp::Mul: d = a * b; break;
        case BinOp::Div: d = a / b; break;
        case BinOp::Mod:
            // The special cases are settled before fmod: an infinite left side or a zero divisor
            // gives the one fixed NaN pattern, and an infinite divisor returns the left side
            // unchanged. A left side of zero is returned as it is, which keeps a negative zero.
            if (b != b || a != a || std::isinf(a) || b == 0) d = kNaN;
            else if (std::isinf(b) || a == 0) d = a;
            else d = std::fmod(a, b);
            break;
        case BinOp::And: d = static_cast<int32_t>(static_cast<int32_t>(a) & static_cast<int32_t>(b)); break;
        case BinOp::Or: d = static_cast<int32_t>(static_cast<int32_t>(a) | static_cast<int32_t>(b)); break;
        case BinOp::Xor: d = static_cast<int32_t>(static_cast<int32_t>(a) ^ static_cast<int32_t>(b)); break;
        case BinOp::Shl: d = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(a)) << (static_cast<uint32_t>(b) & 31)); break;
        case BinOp::Shr:
            if (word & 0x8000) d = static_cast<uint32_t>(a) >> (static_cast<uint32_t>(b) & 31);
            else d = static_cast<int32_t>(a) >> (static_cast<uint32_t>(b) & 31);
            break;
        default: break;
    }
    return ToVariableNumber(end, d);
}

// The operator on declared types. The right operand b lies at top and the left operand a behind
// it; end is behind both. With an int32 over a variable, leftAt is top + 4, end is top + 20 and
// the 16-byte result starts at top + 4.
uint8_t* TypedBinary(BinOp op, uint32_t word, uint8_t* top, VMExec* exec) {
    const uint32_t first = VMWord_FirstType(word), second = VMWord_SecondType(word);
    const OpTexts& t = kTexts[static_cast<int>(op)];
    Operand b, a;
    uint8_t* leftAt = top + VMType_ItemSize(first);
    uint8_t* end = leftAt + VMType_ItemSize(second);
    Result r;
    // The operands live in a block of their own so that they are released before WriteResult runs.
    // The result overlaps the old items; releasing a variable item after the write would free the
    // result instead.
    bool ok;
    {
        // The items' own strings go with the operands; variables keep theirs until released.
        OperandsRelease release{&a, &b, first == VT_VARIABLE ? top : nullptr, second == VT_VARIABLE ? leftAt : nullptr};
        ok = ReadOperand(exec, first, top, &b, t.right, false) &&
             ReadOperand(exec, second, leftAt, &a, t.left, op == BinOp::Mul);
        // A variable's string inside a div or rem has its own text.
        if (ok && (op == BinOp::Div || op == BinOp::Rem) && first == VT_VARIABLE && b.e == E_S) {
            // This conversion runs ahead of the one in Compute to give its own text. Once it
            // succeeds the operand is a double, and Compute finds no string left to convert.
            std::string text = std::string(t.name) + " :1: Execution Engine - Cannot operate on string type";
            ok = StringToDouble(exec, b, t.name, text.c_str());
        }
        if (ok) ok = Compute(exec, op, a, b, word & 0x8000, &r);
    }
    // VMError returns while errors are trapped, so the function still has to leave a valid stack:
    // undefined if a variable was involved, otherwise the double 0.
    if (!ok) {
        // The slot keeps no meaningful value; make it a harmless one of the declared shape.
        r = Result{};
        r.e = (first == VT_VARIABLE || second == VT_VARIABLE) ? E_U : E_D;
        if (r.e == E_U) return WriteResult(end, true, r);
        return WriteResult(end, false, r);
    }
    return WriteResult(end, first == VT_VARIABLE || second == VT_VARIABLE, r);
}

// One handler per operator, made from one template. Bits 8 to 11 of the instruction choose the
// form: Add uses the script-value form for 1 and 2, Sub, Mul, Div and Mod for 1, Rem for none, and
// the bitwise operators and shifts for any value but 0.
template <BinOp Op>
uint8_t* DoBinary(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    const uint32_t variant = (word >> 8) & 0xF;
    bool model;
    switch (Op) {
        case BinOp::Add: model = variant == 1 || variant == 2; break;
        case BinOp::Sub:
        case BinOp::Mul:
        case BinOp::Div:
        case BinOp::Mod: model = variant == 1; break;
        case BinOp::Rem: model = false; break;
        default: model = variant != 0; break;
    }
    return model ? ModelBinary(Op, word, top) : TypedBinary(Op, word, top, exec);
}

// ---- Unary operators -------------------------------------------------------------------------------


// Reads the single operand of a script-object-model form into v; false (after throwing the
// reference error) when it is unset. end gets the address behind the item.
bool ReadModelOperand(uint32_t type, uint8_t* top, RValue* v, uint8_t** end, const char* unsetText) {
    RValue_SetUnset(v);
    *end = VM_PopValue(v, type, top);
    if (RValue_Kind(v) != KIND_UNSET) return true;
    JS_ThrowReferenceError(unsetText);
    return false;
}

// A string that a typed unary operator reads as a number; the reference is given up.
double StringAsNumber(VMExec* exec, RefString* text, const char* opName) {
    // The operand takes over the caller's reference and StringToDouble releases it, so text must
    // not be used afterwards. If the text holds no number and the error is trapped, the answer is
    // 0.
    Operand o;
    o.e = E_S;
    o.s = text;
    StringToDouble(exec, o, opName, nullptr);
    return o.d;
}

// Variants 1 and 2 work on a script value and push a variable; the typed form negates the item
// where it lies. Variant 2 is the unary plus: it makes the same number conversion but keeps the
// sign.
uint8_t* DoNeg(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    const uint32_t first = VMWord_FirstType(word), variant = (word >> 8) & 0xF;
    if (variant == 1 || variant == 2) {
        JSValue v, n;
        uint8_t* end;
        if (!ReadModelOperand(first, top, &v.v, &end,
                              variant == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2"))
            return end;
        int code = JS_ToNumber(&n.v, &v.v, false);
        if (code != JS_DONE) {
            if (code == JS_FAILED) Error_Report("Unary - could not convert expr to a number");
            return end;
        }
        double d = RValue_ToReal(&n.v);
        // NaN is replaced by one fixed bit pattern instead of being negated, because the minus
        // would flip its sign bit and leave a different pattern.
        if (variant == 1) d = d != d ? std::bit_cast<double>(0x7FFFFFFFFFFFFFFFULL) : -d;
        return ToVariableNumber(end, d);
    }
    switch (first) {
        // Numeric items keep their size, so the new value goes over the old one and top does not
        // move. Integers are negated through unsigned arithmetic, which lets the smallest value
        // wrap to itself instead of overflowing.
        case VT_DOUBLE: Stack_Write<double>(top, -Stack_Read<double>(top)); return top;
        case VT_FLOAT: Stack_Write<float>(top, -Stack_Read<float>(top)); return top;
        case VT_INT32:
        case VT_BOOL: Stack_Write<int32_t>(top, static_cast<int32_t>(0u - Stack_Read<uint32_t>(top))); return top;
        case VT_INT64: Stack_Write<int64_t>(top, static_cast<int64_t>(0u - Stack_Read<uint64_t>(top))); return top;
        // The 8-byte string item becomes a 16-byte variable, so the top moves down by 8.
        case VT_STRING: return ToVariableNumber(top + 8, -StringAsNumber(exec, Stack_Read<RefString*>(top), "DoNeg"));
        case VT_VARIABLE: {
            RValue item = Item_Load(top);
            RValue* v = &item;
            // The cases change the local copy; writeBack stores it at top when the scope is left,
            // which is why no case writes to the stack itself.
            ItemWriteBack writeBack{top, v};
            switch (RValue_Kind(v)) {
                case KIND_NUMBER:
                case KIND_BOOL: v->real = -v->real; return top;
                case KIND_INT32: v->i32 = static_cast<int32_t>(0u - static_cast<uint32_t>(v->i32)); return top;
                case KIND_INT64: v->i64 = static_cast<int64_t>(0u - static_cast<uint64_t>(v->i64)); return top;
                // StringAsNumber gives up the string's reference, so the copy must become a number
                // before it is written back; otherwise the variable would point at a released
                // string.
                case KIND_STRING: RValue_InitReal(v, -StringAsNumber(exec, v->str, "DoNeg")); return top;
                case KIND_ARRAY: VMError(exec, "DoNeg :1: illegal array use"); return top;
                case KIND_PTR: VMError(exec, "DoNeg :1: illegal pointer use"); return top;
                case KIND_UNDEFINED: VMError(exec, "DoNeg :1: undefined value"); return top;
                case KIND_REF: VMError(exec, "DoNeg :1: illegal reference use"); return top;
                default: VMError(exec, "DoNeg :1: Malformed variable"); return top;
            }
        }
        default: return top;
    }
}

// Variant 1 is the logical not and leaves a 4-byte bool; variant 2 is the bitwise not of the value
// as int32 and leaves a variable, so 5 gives -6. The typed form picks by type: a declared bool is
// inverted logically, integers and doubles by bits.
uint8_t* DoNot(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    const uint32_t first = VMWord_FirstType(word), variant = (word >> 8) & 0xF;
    if (variant == 1 || variant == 2) {
        JSValue v, n;
        uint8_t* end;
        if (!ReadModelOperand(first, top, &v.v, &end,
                              variant == 1 ? "could not find lhs variable in logical not" : "could not find lhs variable in binary not"))
            return end;
        if (variant == 1) {
            Stack_Write<int32_t>(end - 4, JS_ToBoolean(&v.v) ? 0 : 1);
            return end - 4;
        }
        int code = JS_ToInt32(&n.v, &v.v);
        if (code != JS_DONE) {
            if (code == JS_FAILED) Error_Report("Unary ~ could not convert expr to a number");
            return end;
        }
        return ToVariableNumber(end, static_cast<double>(~static_cast<int32_t>(RValue_ToReal(&n.v))));
    }
    switch (first) {
        // The fraction goes before the bits are inverted: 5.7 becomes 5 and the result is -6.0. A
        // double passes through int64, so whole numbers beyond the int32 range keep their value on
        // the way.
        case VT_DOUBLE: Stack_Write<double>(top, static_cast<double>(~TruncD(Stack_Read<double>(top)))); return top;
        case VT_FLOAT: Stack_Write<float>(top, static_cast<float>(~TruncI(Stack_Read<float>(top)))); return top;
        case VT_INT32: Stack_Write<int32_t>(top, ~Stack_Read<int32_t>(top)); return top;
        case VT_INT64: Stack_Write<int64_t>(top, ~Stack_Read<int64_t>(top)); return top;
        case VT_BOOL: Stack_Write<int32_t>(top, Stack_Read<int32_t>(top) == 0 ? 1 : 0); return top;
        case VT_STRING: return ToVariableNumber(top + 8, static_cast<double>(~TruncD(StringAsNumber(exec, Stack_Read<RefString*>(top), "DoNot"))));
        case VT_VARIABLE: {
            RValue item = Item_Load(top);
            RValue* v = &item;
            ItemWriteBack writeBack{top, v};
            switch (RValue_Kind(v)) {
                case KIND_NUMBER:
                case KIND_BOOL: v->real = static_cast<double>(~TruncD(v->real)); return top;
                case KIND_INT32: v->i32 = ~v->i32; return top;
                case KIND_INT64: v->i64 = ~v->i64; return top;
                case KIND_STRING: RValue_InitReal(v, static_cast<double>(~TruncD(StringAsNumber(exec, v->str, "DoNot")))); return top;
                case KIND_ARRAY: VMError(exec, "DoNot :: illegal array use"); return top;
                default: VMError(exec, "DoNot :: Malformed variable"); return top;
            }
        }
        default: return top;
    }
}

// ---- conv --------------------------------------------------------------------------------------------

uint8_t* DoConv(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    const uint32_t source = VMWord_FirstType(word), target = VMWord_SecondType(word);
    const uint32_t flags = word & 0xF00;
    // The two script-value forms do not look at the target type: 0x100 leaves a 4-byte bool, 0x200
    // a number in a variable.
    if (flags == 0x100 || flags == 0x200) {
        JSValue v, n;
        uint8_t* end;
        if (!ReadModelOperand(source, top, &v.v, &end, "could not find lhs variable on conv")) return end;
        if (flags == 0x100) {
            Stack_Write<int32_t>(end - 4, JS_ToBoolean(&v.v) ? 1 : 0);
            return end - 4;
        }
        int code = JS_ToNumber(&n.v, &v.v, false);
        if (code != JS_DONE) {
            if (code == JS_FAILED) Error_Report("DoConv - could not convert expr to a number");
            return end;
        }
        return ToVariableNumber(end, RValue_ToReal(&n.v));
    }
    if (source > VT_STRING || target > VT_STRING) {
        VMError(exec, "DoConv :: Execution Error");
        return top;
    }
    // The converted item is written to end at end, whatever its size. An int32 turned into a
    // variable moves the top down by 12, a variable turned into an int32 moves it up by 12.
    uint8_t* end = top + VMType_ItemSize(source);
    Operand o;
    if (source == VT_VARIABLE) {
        const RValue item = Item_Load(top);
        const RValue* v = &item;
        switch (RValue_Kind(v)) {
            case KIND_NUMBER:
            case KIND_BOOL: o.e = E_D; o.d = v->real; break;
            case KIND_STRING: o.e = E_S; o.s = v->str; break;  // the reference moves with the conversion
            case KIND_PTR:
            case KIND_OBJECT:
            case KIND_INT64: o.e = E_L; o.l = v->i64; break;
            case KIND_INT32:
            case KIND_REF: o.e = E_I; o.l = v->i32; break;
            // Undefined and null convert to a bool and to nothing else; another target, a variable
            // included, is an error. Undefined gives false.
            case KIND_UNDEFINED:
            case KIND_NULL:
                if (target != VT_BOOL) {
                    VMError(exec, "DoConv :1: illegal undefined/null use");
                    return top;
                }
                o.e = E_B;
                o.l = RValue_Kind(v) == KIND_UNDEFINED ? 0 : v->i32;
                break;
            case KIND_ARRAY: VMError(exec, "DoConv :1: illegal array use"); return top;
            case KIND_UNSET: VMError(exec, "DoConv :1: Could not find variable"); return top;
            default: VMError(exec, "DoConv :1: Malformed variable"); return top;
        }
    } else {
        ReadOperand(exec, source, top, &o, "", false);
    }
    // Reads the string operand as a number or bool and gives up its reference. The text is copied
    // first, because a report may print it after the string is gone. The operand's type changes
    // along with the value, so it no longer counts as a string afterwards.
    auto fromString = [&](uint32_t to) {
        // The string is consumed by a conversion to a number or a bool, before any report.
        const std::string copy = TextOf(o.s);
        if (o.s) RefString_Release(o.s);
        o.s = nullptr;
        const char* text = copy.c_str();
        bool failed = false;
        if (to == VT_DOUBLE || to == VT_FLOAT) {
            double d;
            if (!String_ToNumber(text, &d)) {
                Error_Report("unable to convert string \"%s\" to float", text);
                d = 0;
            }
            o.d = d;
            o.e = E_D;
        } else if (to == VT_BOOL) {
            o.l = String_ToBoolChecked(text, true, &failed);
            o.e = E_B;
        } else {
            o.l = String_ToInt64Checked(text, true, &failed);
            o.e = E_L;
        }
    };
    char text[64];
    switch (target) {
        case VT_DOUBLE:
        case VT_FLOAT: {
            double d;
            if (o.e == E_S) {
                fromString(target);
                d = o.d;
            } else if (o.e == E_F && target == VT_DOUBLE) {
                d = static_cast<double>(TruncI(o.d));
            } else if (o.e == E_B) {
                d = o.l ? 1.0 : 0.0;
            } else {
                d = AsD(o);
            }
            if (target == VT_DOUBLE) {
                Stack_Write<double>(end - 8, d);
                return end - 8;
            }
            Stack_Write<float>(end - 4, static_cast<float>(d));
            return end - 4;
        }
        case VT_INT32:
        case VT_INT64: {
            int64_t n;
            if (o.e == E_S) {
                fromString(target);
                n = o.l;
            } else if (o.e == E_D || o.e == E_F) {
                // TruncD clamps to the int64 range, and the int32 target then keeps the low half:
                // 4294967298.0 becomes 2 as int32 but stays 4294967298 as int64.
                n = TruncD(o.d);
            } else if (o.e == E_B) {
                n = o.l != 0;
            } else {
                n = o.l;
            }
            if (target == VT_INT64) {
                Stack_Write<int64_t>(end - 8, n);
                return end - 8;
            }
            Stack_Write<int32_t>(end - 4, static_cast<int32_t>(n));
            return end - 4;
        }
        case VT_BOOL: {
            int32_t b;
            if (o.e == E_S) {
                fromString(VT_BOOL);
                b = o.l != 0;
            } else if (o.e == E_D || o.e == E_F) {
                // A double has to be above 0.5 to be true, so 0.5 and -1.0 are false. Integers
                // have to be above 0, so -1 is false as well, while a bool is true for any value
                // but 0.
                b = o.d > 0.5;
            } else if (o.e == E_B) {
                b = o.l != 0;
            } else {
                b = o.l > 0;
            }
            Stack_Write<int32_t>(end - 4, b);
            return end - 4;
        }
        case VT_VARIABLE: {
            RValue v{};
            switch (o.e) {
                case E_D:
                case E_F: RValue_InitReal(&v, o.d); break;
                // An int32 becomes a double inside a variable, while an int64 keeps its type,
                // since a double cannot hold every int64 exactly.
                case E_I: RValue_InitReal(&v, static_cast<double>(o.l)); break;
                case E_L: RValue_InitInt64(&v, o.l); break;
                case E_B: RValue_InitBool(&v, o.l != 0); break;
                case E_S: v.str = o.s; v.kind = KIND_STRING; break;
                default: RValue_InitUndefined(&v); break;
            }
            v.flags = 0;
            // The bytes are copied because end - 16 need not be aligned for an RValue. A string's
            // reference moves with them, so v is not released here.
            std::memcpy(end - 16, &v, 16);
            return end - 16;
        }
        case VT_STRING: {
            RefString* s;
            if (o.e == E_S) {
                // String to string moves the same reference back into the same place and makes no
                // new string.
                s = o.s;
            } else {
                switch (o.e) {
                    case E_D:
                    // %g keeps six significant digits: 0.5 gives "0.5", and 1234567.0 gives
                    // "1.23457e+06".
                    case E_F: std::snprintf(text, sizeof text, "%g", o.d); break;
                    case E_I: std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(o.l)); break;
                    case E_L: std::snprintf(text, sizeof text, "%lld", static_cast<long long>(o.l)); break;
                    default: std::snprintf(text, sizeof text, "%s", o.l ? "true" : "false"); break;
                }
                s = RefString_Create(text);
            }
            Stack_Write<RefString*>(end - 8, s);
            return end - 8;
        }
        default: VMError(exec, "DoConv :: Execution Error"); return top;
    }
}

// ---- set -------------------------------------------------------------------------------------------------

bool TestKind(uint32_t kind, double d, double e) {
    switch (kind) {
        case 1: return d < -e;
        case 2: return d <= e;
        case 3: return -e <= d && d <= e;
        case 4: return d < -e || d > e;
        case 5: return d >= -e;
        case 6: return d > e;
        default: return false;
    }
}

// Comparisons accept more than arithmetic does: object, pointer and array variables are kept as
// their raw 64-bit payload, and undefined is a valid operand instead of an error. A string
// variable gets its own reference, as in ReadOperand.
bool ReadSetOperand(VMExec* exec, uint32_t type, const uint8_t* at, Operand* o, const char* malformed) {
    if (type != VT_VARIABLE) return ReadOperand(exec, type, at, o, "", false);
    const RValue item = Item_Load(at);
    const RValue* v = &item;
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: o->e = E_D; o->d = v->real; return true;
        case KIND_STRING: o->e = E_S; o->s = v->str; if (o->s) ++o->s->refCount; return true;
        case KIND_INT32:
        case KIND_REF: o->e = E_I; o->l = v->i32; return true;
        case KIND_INT64: o->e = E_L; o->l = v->i64; return true;
        case KIND_PTR:
        case KIND_OBJECT: o->e = E_R; o->l = v->i64; return true;
        case KIND_ARRAY: o->e = E_A; o->l = v->i64; return true;
        case KIND_UNDEFINED: o->e = E_U; return true;
        default: VMError(exec, "%s", malformed); return false;
    }
}

bool TypedCompare(uint32_t kind, Operand& a, Operand& b) {
    const double e = MathEpsilon;
    auto isNumber = [](Eff x) { return x == E_D || x == E_I || x == E_L || x == E_B; };
    if (isNumber(a.e) && isNumber(b.e)) {
        if (a.e != E_D && b.e != E_D) return TestKind(kind, static_cast<double>(a.l - b.l), e);
        double d;
        // With a bool against a double, the difference is cut to a whole number: true and 1.5
        // differ by -0.5, which becomes 0 and counts as equal.
        if (a.e == E_B || b.e == E_B) {
            d = static_cast<double>(TruncI(AsD(a) - AsD(b)));
        } else {
            double x = AsD(a), y = AsD(b);
            d = x - y;
            if (d != d) {
                bool xn = x != x, yn = y != y;
                if (xn && yn) d = 2 * e;
                else if (!xn && !yn) d = 0;  // both infinite
                else return false;
            }
        }
        return TestKind(kind, d, e);
    }
    if ((isNumber(a.e) && b.e == E_S) || (a.e == E_S && isNumber(b.e))) {
        Operand& s = a.e == E_S ? a : b;
        Operand& n = a.e == E_S ? b : a;
        // The ordering kinds report a string that holds no number. Equality stays silent, because
        // it has an answer without a number: == is false and != is true.
        bool report = kind == 1 || kind == 2 || kind == 5 || kind == 6;
        bool failed = false;
        if (n.e == E_F) n.e = E_D;
        Operand read;
        read.e = n.e;
        if (n.e == E_D) {
            double d;
            failed = !String_ToNumber(TextOf(s.s), &d);
            if (failed && report) Error_Report("unable to convert string \"%s\" to float", TextOf(s.s));
            read.d = failed ? 0 : d;
        } else if (n.e == E_B) {
            read.l = String_ToBoolChecked(TextOf(s.s), report, &failed);
        } else {
            read.l = String_ToInt64Checked(TextOf(s.s), report, &failed);
        }
        if (failed && kind == 3) return false;
        if (failed && kind == 4) return true;
        // The converted string takes the string's side again, because TestKind reads the
        // difference as left minus right. "10" > 9 becomes 10 - 9 = 1, which is true. Both sides
        // are numbers now, so the recursion goes one level deep.
        return a.e == E_S ? TypedCompare(kind, read, n) : TypedCompare(kind, n, read);
    }
    if (a.e == E_S && b.e == E_S) {
        // strcmp promises no more than a sign, so it is brought to -1, 0 or 1. With a tolerance of
        // 0.5 these three values are told apart exactly, and the text order is by bytes.
        int c = std::strcmp(TextOf(a.s), TextOf(b.s));
        return TestKind(kind, c < 0 ? -1.0 : c > 0 ? 1.0 : 0.0, 0.5);
    }
    // Objects, pointers and arrays compare by their stored 64-bit value, so two of them are equal
    // when they are the same one, not when their contents match.
    if ((a.e == E_R || a.e == E_A) && (b.e == E_R || b.e == E_A))
        return TestKind(kind, a.l < b.l ? -1.0 : a.l > b.l ? 1.0 : 0.0, 0.5);
    // Two undefined values are equal, so <=, == and >= are true for them. Pairs that no rule above
    // covers, such as undefined and a number, are simply unequal: != is true and the rest false.
    if (a.e == E_U && b.e == E_U) return TestKind(kind, 0, 0.5);
    return kind == 4;
}

// Kinds 1 to 6 compare by declared type with a tolerance, the higher ones by script rules: 7 to 10
// order, 11 is in, 12 and 13 loose and 14 and 15 strict equality. A finished comparison leaves a
// 4-byte bool in place of both items.
uint8_t* DoSet(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    const uint32_t first = VMWord_FirstType(word), second = VMWord_SecondType(word);
    const uint32_t kind = (word >> 8) & 0xF;
    if (kind >= 1 && kind <= 6) {
        uint8_t* leftAt = top + VMType_ItemSize(first);
        uint8_t* end = leftAt + VMType_ItemSize(second);
        Operand b, a;
        // As in TypedBinary, the inner block releases the operands before the bool is written over
        // their bytes. result stays false if an operand could not be read, so a trapped error
        // still leaves a bool.
        bool result = false;
        {
            // Declared string items go with the operands; variables release their own.
            OperandsRelease release{&a, &b, first == VT_VARIABLE ? top : nullptr, second == VT_VARIABLE ? leftAt : nullptr};
            bool ok = ReadSetOperand(exec, first, top, &b, "DoSet :1: Malformed variable") &&
                      ReadSetOperand(exec, second, leftAt, &a, "DoSet :2: Malformed variable");
            // An array may always be tested for == and !=. For the ordering kinds the other side
            // must be an array or undefined too; an array against a number, for instance, is an
            // error.
            if (ok && (a.e == E_A || b.e == E_A) && !(kind == 3 || kind == 4) &&
                !((a.e == E_A || a.e == E_U) && (b.e == E_A || b.e == E_U))) {
                VMError(exec, "illegal array use");
                ok = false;
            }
            if (ok) result = TypedCompare(kind, a, b);
        }
        Stack_Write<int32_t>(end - 4, result ? 1 : 0);
        return end - 4;
    }
    JSValue right, left;
    RValue_SetUnset(&right.v);
    RValue_SetUnset(&left.v);
    uint8_t* at = VM_PopValue(&right.v, first, top);
    uint8_t* end = VM_PopValue(&left.v, second, at);
    bool leftUnset = RValue_Kind(&left.v) == KIND_UNSET, rightUnset = RValue_Kind(&right.v) == KIND_UNSET;
    bool result = false;
    if (kind >= 7 && kind <= 10) {
        if (leftUnset || rightUnset) {
            JS_ThrowReferenceError("could not find lhs variable on assignment");
            return end;
        }
        JSValue r;
        // One less-than serves four operators: 7 is left < right, 10 its negation (>=), 8 is right
        // < left (>), and 9 its negation (<=). The last argument is true where the left operand is
        // passed first.
        int code = (kind == 7 || kind == 10) ? JS_LessThan(&r.v, &left.v, &right.v, true)
                                             : JS_LessThan(&r.v, &right.v, &left.v, false);
        if (code != JS_DONE) return end;
        // JavaScript's less-than answers undefined when a side is NaN. result then stays false for
        // the four kinds; without this check, >= and <= would negate it and call NaN >= 1 true.
        if (RValue_Kind(&r.v) != KIND_UNDEFINED) {
            bool less = RValue_ToReal(&r.v) != 0;
            result = (kind == 7 || kind == 8) ? less : !less;
        }
    } else if (kind == 11) {
        if (leftUnset) { JS_ThrowReferenceError("could not find variable before 'in'"); return end; }
        if (rightUnset) { JS_ThrowReferenceError("could not find variable after 'in'"); return end; }
        if (RValue_Kind(&right.v) != KIND_OBJECT || !right.v.obj) {
            Error_Report("right-hand side of in operator must be an object");
            return end;
        }
        JSValue name, found;
        if (JS_ToString(&name.v, &left.v) != JS_DONE) {
            Error_Report("could not convert left-hand side of in operator to a string");
            return end;
        }
        // found starts as unset, so a property that exists with the value undefined still counts
        // as present and a missing one does not.
        RValue_SetUnset(&found.v);
        JS_GetProperty(right.v.obj, &found.v, TextOf(name.v.str));
        result = RValue_Kind(&found.v) != KIND_UNSET;
        found.v.kind = KIND_UNDEFINED;  // a plain copy of the cell: not ours to release
    } else if (kind == 12 || kind == 13) {
        if (leftUnset) { JS_ThrowReferenceError("could not find variable before comparison"); return end; }
        if (rightUnset) { JS_ThrowReferenceError("could not find variable after comparison"); return end; }
        double eq = 0;
        if (JS_AbstractEquals(&eq, &left.v, &right.v) != JS_DONE) return end;
        // Comparing with the kind negates the answer for 13 (!=) and keeps it for 12. The strict
        // pair below does the same with 14 and 15.
        result = (eq != 0) == (kind == 12);
    } else if (kind == 14 || kind == 15) {
        if (leftUnset) { JS_ThrowReferenceError("could not find variable before '==='/'!=='"); return end; }
        if (rightUnset) { JS_ThrowReferenceError("could not find variable after '==='/'!=='"); return end; }
        result = JS_StrictEquals(&left.v, &right.v) == (kind == 14);
    } else {
        return end;
    }
    Stack_Write<int32_t>(end - 4, result ? 1 : 0);
    return end - 4;
}

}  // namespace

// Moves one stack item into a value and returns the address of the next. Strings and variables
// take their reference along without counting it again, so the old item must not be freed
// afterwards.
uint8_t* VM_PopValue(RValue* out, uint32_t type, uint8_t* item) {
    switch (type) {
        case VT_DOUBLE: out->real = Stack_Read<double>(item); out->kind = KIND_NUMBER; return item + 8;
        case VT_FLOAT: out->real = Stack_Read<float>(item); out->kind = KIND_NUMBER; return item + 4;
        case VT_INT32: out->real = Stack_Read<int32_t>(item); out->kind = KIND_NUMBER; return item + 4;
        // Numbers of the declared types become doubles here, so an int64 beyond 2^53 is rounded:
        // 9007199254740993 arrives as 9007199254740992.
        case VT_INT64: out->real = static_cast<double>(Stack_Read<int64_t>(item)); out->kind = KIND_NUMBER; return item + 8;
        case VT_BOOL: out->real = Stack_Read<int32_t>(item); out->kind = KIND_BOOL; return item + 4;
        case VT_VARIABLE: std::memcpy(out, item, 16); return item + 16;
        case VT_STRING: out->str = Stack_Read<RefString*>(item); out->kind = KIND_STRING; return item + 8;
        // Undefined takes no bytes on the stack, so the address does not move.
        case VT_UNDEFINED: out->i64 = 0; out->kind = KIND_UNDEFINED; return item;
        default: return item;
    }
}

// The index is the opcode, so table must have at least 22 entries. The order here is not that of
// BinOp: Mul is opcode 8 while its enumerator is 2.
void VM_InitOperatorHandlers(ByteCodeHandler* table) {
    table[7] = DoConv;
    table[8] = DoBinary<BinOp::Mul>;
    table[9] = DoBinary<BinOp::Div>;
    table[10] = DoBinary<BinOp::Rem>;
    table[11] = DoBinary<BinOp::Mod>;
    table[12] = DoBinary<BinOp::Add>;
    table[13] = DoBinary<BinOp::Sub>;
    table[14] = DoBinary<BinOp::And>;
    table[15] = DoBinary<BinOp::Or>;
    table[16] = DoBinary<BinOp::Xor>;
    table[17] = DoNeg;
    table[18] = DoNot;
    table[19] = DoBinary<BinOp::Shl>;
    table[20] = DoBinary<BinOp::Shr>;
    table[21] = DoSet;
}
