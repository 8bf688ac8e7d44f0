// The typed operators, conv and set over raw stack items: each case pushes its operands as the
// word's types say, runs the handler and reads the result item by its expected type, or the
// error the handler raised.
#include "VMFixture.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>

namespace vmtest {
namespace {

// A stack item of a test case.
struct Item {
    // The type decides which field counts: d for doubles and floats, l for int32, int64 and bool,
    // s for text. For a variable the choice is made by kind instead.
    uint32_t type = 0;
    double d = 0;
    int64_t l = 0;
    std::string s;
    uint32_t kind = KIND_NUMBER;  // of a variable item
};
// Fills the fields one by one so that the short makers below can name just the ones their type
// uses, leaving the rest at harmless defaults.
Item Make(uint32_t type, double d, int64_t l = 0, const char* s = "", uint32_t kind = KIND_NUMBER) {
    Item item;
    item.type = type;
    item.d = d;
    item.l = l;
    item.s = s;
    item.kind = kind;
    return item;
}
Item Dbl(double d) { return Make(D, d); }
Item Flt(double d) { return Make(F, d); }
Item I32(int32_t n) { return Make(I, 0, n); }
Item I64(int64_t n) { return Make(L, 0, n); }
Item Bool(int32_t n) { return Make(B, 0, n); }
Item Txt(const char* s) { return Make(S, 0, 0, s); }
Item VNum(double d) { return Make(V, d); }
// The payload is stored as a 64-bit integer, for kinds such as references and pointers. For an
// array it is ignored, as Push creates a new empty array.
Item VKind(uint32_t kind, int64_t payload = 0) { return Make(V, 0, payload, "", kind); }
// A bool variable keeps its value as a real, 1.0 or 0.0, unlike the plain bool item, which is an
// int32.
Item VBool(bool b) { return Make(V, b ? 1.0 : 0.0, 0, "", KIND_BOOL); }
Item VStr(const char* s) { return Make(V, 0, 0, s, KIND_STRING); }

class Stack {
public:
    // Lays an item out in the size its type has on the stack and returns the new top, which is
    // what a handler expects as its stack pointer.
    uint8_t* Push(const Item& item) {
        switch (item.type) {
            case D: Put<double>(item.d); break;
            case F: Put<float>(static_cast<float>(item.d)); break;
            case I:
            case B: Put<int32_t>(static_cast<int32_t>(item.l)); break;
            case L: Put<int64_t>(item.l); break;
            case S: Put<RefString*>(RefString_Create(item.s.c_str())); break;
            case V: {
                // Built field by field from the kind, so a case can also push values that no
                // ordinary setter would produce, such as a pointer with a made-up address.
                RValue v{};
                v.flags = 0;
                v.kind = item.kind;
                if (item.kind == KIND_STRING) v.str = RefString_Create(item.s.c_str());
                else if (item.kind == KIND_NUMBER || item.kind == KIND_BOOL) v.real = item.d;
                else if (item.kind == KIND_ARRAY) v.arr = Array_New();
                else v.i64 = item.l;
                Put<RValue>(v);
                break;
            }
        }
        return top_;
    }
    // Starts one past the last byte, which means empty. It points into this object's own buffer,
    // so a Stack is used in place and not copied.
    uint8_t* top_ = bytes_ + sizeof bytes_;

private:
    template <typename T>
    void Put(T value) {
        // The pointer moves first, so it ends up at the lowest byte of the new item. The copy goes
        // through memcpy because a four-byte item can leave the next eight-byte one unaligned.
        top_ -= sizeof(T);
        std::memcpy(top_, &value, sizeof(T));
    }
    alignas(16) uint8_t bytes_[512];
};

// The result item read by type, as text, for one comparison per case.
std::string Describe(uint32_t type, const uint8_t* at) {
    // Longer results are cut to fit by snprintf, so expected texts have to stay below 96
    // characters, prefix included.
    char text[96];
    switch (type) {
        // Seventeen significant digits tell any two doubles apart, and nine do the same for
        // floats, so rounding in the text cannot hide a wrong result.
        case D: std::snprintf(text, sizeof text, "d:%.17g", Stack_Read<double>(at)); break;
        case F: std::snprintf(text, sizeof text, "f:%.9g", Stack_Read<float>(at)); break;
        case I: std::snprintf(text, sizeof text, "i:%d", Stack_Read<int32_t>(at)); break;
        case B: std::snprintf(text, sizeof text, "b:%d", Stack_Read<int32_t>(at)); break;
        case L: std::snprintf(text, sizeof text, "l:%lld", static_cast<long long>(Stack_Read<int64_t>(at))); break;
        case S: {
            RefString* s = Stack_Read<RefString*>(at);
            std::snprintf(text, sizeof text, "s:%s", s && s->text ? s->text : "");
            // Reading a text result also gives up its reference, and the variable branch frees its
            // value likewise. A result may therefore be described just once.
            if (s) RefString_Release(s);
            break;
        }
        case V: {
            RValue v;
            std::memcpy(&v, at, 16);
            switch (RValue_Kind(&v)) {
                case KIND_NUMBER: std::snprintf(text, sizeof text, "vd:%.17g", v.real); break;
                case KIND_BOOL: std::snprintf(text, sizeof text, "vb:%g", v.real); break;
                case KIND_INT32: std::snprintf(text, sizeof text, "vi:%d", v.i32); break;
                case KIND_INT64: std::snprintf(text, sizeof text, "vl:%lld", static_cast<long long>(v.i64)); break;
                case KIND_STRING: std::snprintf(text, sizeof text, "vs:%s", RValue_GetString(&v) ? RValue_GetString(&v) : ""); break;
                // Kinds without a readable form appear as their number, which is enough to make an
                // unexpected kind visible in a failed comparison.
                default: std::snprintf(text, sizeof text, "v?%u", RValue_Kind(&v)); break;
            }
            RValue_Free(&v);
            break;
        }
        default: return "?";
    }
    return text;
}

// One row of a table. The word carries the operand types, and the pushed items have to agree with
// them because the handler reads raw bytes by those types.
struct Case {
    const char* name;
    uint32_t word;
    std::vector<Item> pushed;  // in push order: left first
    uint32_t resultType;
    std::string expected;  // Describe() of the result, or the error text
};

class Operators : public VM {
protected:
    // Runs a handler on the pushed items; the described result or the error's text.
    static std::string Apply(const Case& c) {
        // Every case gets a new stack, so items left behind by an error cannot reach the next one.
        Stack stack;
        uint8_t* top = stack.top_;
        for (const Item& item : c.pushed) top = stack.Push(item);
        uint32_t opcode = VMWord_Opcode(c.word);
        try {
            // The handler is picked by opcode from the same table the interpreter uses and called
            // without a frame. The pointer it returns is the new top, where the result lies.
            uint8_t* result = g_ByteCodeHandlers[opcode](c.word, top, nullptr, nullptr);
            return Describe(c.resultType, result);
        } catch (const QBTXLException& e) {
            // The prefix keeps an error apart from any described result, so a case that should
            // fail but returns a value cannot match.
            return std::string("error:") + e.what();
        }
    }
    static void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::string got = Apply(c);
            // Errors are searched for the text after the six characters of "error:", since the
            // full message may hold more around it. Ordinary results must match exactly.
            if (c.expected.rfind("error:", 0) == 0)
                EXPECT_NE(got.find(c.expected.substr(6)), std::string::npos) << c.name << ": " << got;
            else
                EXPECT_EQ(got, c.expected) << c.name;
        }
    }
};

// Takes the operands in reading order, left then right, whereas Word wants the right type first.
// The variant goes into the bits from 8 up.
constexpr uint32_t Bin(uint32_t opcode, uint32_t left, uint32_t right, uint32_t variant = 0) {
    return Word(opcode, right, left, variant << 8);
}

// The result type follows from the pair: double with int64 gives double, int64 with int32 gives
// int64, and two variables give a variable. In the error texts, :1: marks a bad right operand and
// :2: a bad left one.
TEST_F(Operators, TypedArithmeticByTypePair) {
    // Some results need working out. The text "1.5" counts as 1, so 1 + "1.5" is 2. A double -8
    // shifted right gives -4, which read as unsigned is 2^64 - 4, about 1.8446744073709552e+19.
    // With bit 0x8000 the int64 shift is unsigned from the start, and (2^64 - 8) / 2 is
    // 9223372036854775804. A shift by 33 acts as a shift by 1. A divisor of 0.5 is cut to 0 for
    // REM and so counts as zero. Bool 1 and 2 give 1, as the test is logical; bitwise they would
    // give 0.
    Check({
        {"int32 sum wraps", Bin(ADD, I, I), {I32(2147483647), I32(1)}, I, "i:-2147483648"},
        {"double + int64", Bin(ADD, D, L), {Dbl(1.5), I64(2)}, D, "d:3.5"},
        {"int64 + int32", Bin(ADD, L, I), {I64(1LL << 40), I32(1)}, L, "l:1099511627777"},
        {"double + number text truncates", Bin(ADD, D, S), {Dbl(1.0), Txt("1.5")}, D, "d:2"},
        {"int32 + binary text", Bin(ADD, I, S), {I32(2), Txt("0b101")}, I, "i:7"},
        {"text + text", Bin(ADD, S, S), {Txt("ab"), Txt("cd")}, S, "s:abcd"},
        {"text + number", Bin(ADD, S, I), {Txt("ab"), I32(1)}, I, "error:DoAdd :: Execution Error"},
        {"variables", Bin(ADD, V, V), {VNum(2), VNum(3)}, V, "vd:5"},
        {"array on the right", Bin(ADD, V, V), {VNum(2), VKind(KIND_ARRAY)}, V, "error:DoAdd :1: illegal array use"},
        {"array on the left", Bin(ADD, V, V), {VKind(KIND_ARRAY), VNum(2)}, V, "error:DoAdd :2: illegal array use"},
        {"undefined", Bin(ADD, V, D), {VKind(KIND_UNDEFINED), Dbl(1)}, V, "error:DoAdd :2: undefined value"},
        {"pointer", Bin(SUB, D, V), {Dbl(1), VKind(KIND_PTR, 8)}, V, "error:DoSub :1: illegal pointer use"},
        {"int32 - double", Bin(SUB, I, D), {I32(5), Dbl(0.5)}, D, "d:4.5"},
        {"sub of unreadable text", Bin(SUB, D, S), {Dbl(1), Txt("x")}, D, "error:unable to convert string \"x\" to float"},
        {"repeat text", Bin(MUL, I, S), {I32(3), Txt("ab")}, S, "s:ababab"},
        {"repeat text no times", Bin(MUL, I, S), {I32(-1), Txt("ab")}, S, "s:"},
        {"int32 product", Bin(MUL, I, I), {I32(-6), I32(7)}, I, "i:-42"},
        {"int32 quotient", Bin(DIV, I, I), {I32(7), I32(2)}, I, "i:3"},
        {"double quotient", Bin(DIV, D, D), {Dbl(7), Dbl(2)}, D, "d:3.5"},
        {"double by zero", Bin(DIV, D, D), {Dbl(7), Dbl(0)}, D, "d:inf"},
        {"int32 by zero", Bin(DIV, I, I), {I32(7), I32(0)}, I, "error:DoDiv :: Divide by zero"},
        {"rem of a divisor below one", Bin(REM, D, D), {Dbl(7), Dbl(0.5)}, D, "error:DoRem :: Divide by zero"},
        {"rem is the integer quotient", Bin(REM, D, D), {Dbl(7.5), Dbl(2)}, D, "d:3"},
        {"mod keeps the left sign", Bin(MOD, I, I), {I32(-7), I32(3)}, I, "i:-1"},
        {"mod of a tiny divisor", Bin(MOD, D, D), {Dbl(7), Dbl(1e-11)}, D, "error:DoMod :: Divide by zero"},
        {"mod by int32 zero", Bin(MOD, I, I), {I32(5), I32(0)}, I, "error:DoMod :: Divide by zero"},
        {"double shr", Bin(SHR, D, I), {Dbl(-8), I32(1)}, D, "d:1.8446744073709552e+19"},
        {"int32 shr", Bin(SHR, I, I), {I32(-8), I32(1)}, I, "i:-4"},
        {"unsigned int64 shr", Bin(SHR, L, L) | 0x8000, {I64(-8), I64(1)}, L, "l:9223372036854775804"},
        {"int32 shl counts modulo 32", Bin(SHL, I, I), {I32(1), I32(33)}, I, "i:2"},
        {"bool and bool", Bin(AND, B, B), {Bool(1), Bool(2)}, B, "b:1"},
        {"double and int32", Bin(AND, D, I), {Dbl(6.9), I32(3)}, D, "d:2"},
        {"bool xor bool", Bin(XOR, B, B), {Bool(1), Bool(1)}, B, "b:0"},
        {"or of int64", Bin(OR, L, I), {I64(4), I32(1)}, L, "l:5"},
        {"float is no operand", Bin(ADD, F, I), {Flt(1), I32(1)}, I, "error:DoAdd :: Execution Error"},
    });
}

TEST_F(Operators, ScriptObjectModelFormsAndUnaryOperators) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The variant changes the rules, not just the types: variant 1 of ADD joins "a" and 1 to "a1",
    // while variant 2 turns "2" into a number and gives 3. Modulo by zero is NaN here instead of
    // an error, and -0 keeps its sign. NOT depends on the type: a bool 0 becomes 1, but an int32 0
    // has all its bits flipped and becomes -1.
    Check({
        {"model add joins text", Bin(ADD, V, V, 1), {VStr("a"), VNum(1)}, V, "vs:a1"},
        {"model add # 2 adds numbers", Bin(ADD, V, V, 2), {VStr("2"), VNum(1)}, V, "vd:3"},
        {"model mod by zero", Bin(MOD, V, V, 1), {VNum(5), VNum(0)}, V, "vd:nan"},
        {"model mod of -0", Bin(MOD, V, V, 1), {VNum(-0.0), VNum(3)}, V, "vd:-0"},
        {"model unset left", Bin(SUB, V, V, 1), {VKind(KIND_UNSET), VNum(3)}, V,
         "error:Unable to find a handler for exception ReferenceError: could not find variable before '-'"},
        {"neg of a bool variable", Word(NEG, V), {VBool(true)}, V, "vb:-1"},
        {"unary plus of text", Word(NEG, V, 0, 2 << 8), {VStr("5")}, V, "vd:5"},
        {"neg int32", Word(NEG, I), {I32(7)}, I, "i:-7"},
        {"neg array", Word(NEG, V), {VKind(KIND_ARRAY)}, V, "error:DoNeg :1: illegal array use"},
        {"not bool", Word(NOT, B), {Bool(0)}, B, "b:1"},
        {"not int32", Word(NOT, I), {I32(0)}, I, "i:-1"},
        {"logical not", Word(NOT, V, 0, 1 << 8), {VNum(nan)}, B, "b:1"},
    });
}

TEST_F(Operators, ConvTable) {
    // In these words the source type comes first and the target second. The target matters: 2.75
    // as a float becomes 2 as a double but stays 2.75 as a variable. An int32 put into a variable
    // turns into a number, while an int64 keeps its own kind. Undefined converts to bool as 0 but
    // raises an error as a double. The border for bool lies at one half, with 0.5 false and 0.51
    // true.
    Check({
        {"float to double loses the fraction", Word(CONV, F, D), {Flt(2.75)}, D, "d:2"},
        {"float to variable keeps it", Word(CONV, F, V), {Flt(2.75)}, V, "vd:2.75"},
        {"undefined to bool", Word(CONV, V, B), {VKind(KIND_UNDEFINED)}, B, "b:0"},
        {"undefined to double", Word(CONV, V, D), {VKind(KIND_UNDEFINED)}, D, "error:DoConv :1: illegal undefined/null use"},
        {"reference to int32", Word(CONV, V, I), {VKind(KIND_REF, Ref_Make(REF_SPRITE, 12))}, I, "i:12"},
        {"int32 to variable is a number", Word(CONV, I, V), {I32(5)}, V, "vd:5"},
        {"int64 to variable", Word(CONV, L, V), {I64(5)}, V, "vl:5"},
        {"half is false", Word(CONV, D, B), {Dbl(0.5)}, B, "b:0"},
        {"above half is true", Word(CONV, D, B), {Dbl(0.51)}, B, "b:1"},
        {"int32 to text", Word(CONV, I, S), {I32(42)}, S, "s:42"},
        {"bool to text", Word(CONV, B, S), {Bool(1)}, S, "s:true"},
        {"double to text", Word(CONV, D, S), {Dbl(0.25)}, S, "s:0.25"},
        {"text to int32", Word(CONV, S, I), {Txt("12")}, I, "i:12"},
        {"text to bool", Word(CONV, S, B), {Txt("TRUE")}, B, "b:1"},
        {"unreadable text to double", Word(CONV, S, D), {Txt("abc")}, D, "error:unable to convert string \"abc\" to float"},
        {"array", Word(CONV, V, D), {VKind(KIND_ARRAY)}, D, "error:DoConv :1: illegal array use"},
        {"unset variable", Word(CONV, V, D), {VKind(KIND_UNSET)}, D, "error:DoConv :1: Could not find variable"},
        {"type without item", Word(CONV, U, D), {}, D, "error:DoConv :: Execution Error"},
        {"to bool by the model", Word(CONV, V, B, 0x100), {VStr("")}, B, "b:0"},
        {"to number by the model", Word(CONV, V, V, 0x200), {VStr("4")}, V, "vd:4"},
    });
}

TEST_F(Operators, SetTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Takes the operands in reading order like Bin, and puts the kind of comparison into the bits
    // from 8 up.
    auto set = [](Compare kind, uint32_t left, uint32_t right) { return Word(SET, right, left, kind << 8); };
    // Equality of doubles has a tolerance: a gap of 0.000005 passes and 0.00002 does not. NaN
    // follows rules of its own: against 1 both EQ and NE are false, while two NaNs are unequal and
    // also satisfy GT. The model comparisons answer false for NaN instead. Unreadable text simply
    // counts as unequal for NE but raises an error for an ordering. Loose equality converts "1" to
    // match 1, and the strict form refuses because the kinds differ.
    Check({
        {"within epsilon", set(EQ, D, D), {Dbl(0.1 + 0.2), Dbl(0.3)}, B, "b:1"},
        {"beyond epsilon", set(EQ, D, D), {Dbl(1.0), Dbl(1.00002)}, B, "b:0"},
        {"inside epsilon", set(EQ, D, D), {Dbl(1.0), Dbl(1.000005)}, B, "b:1"},
        {"bool against double truncates", set(EQ, D, B), {Dbl(0.5), Bool(1)}, B, "b:1"},
        {"NaN is not equal", set(EQ, D, D), {Dbl(nan), Dbl(1)}, B, "b:0"},
        {"NaN is not unequal either", set(NE, D, D), {Dbl(nan), Dbl(1)}, B, "b:0"},
        {"two NaNs differ", set(NE, D, D), {Dbl(nan), Dbl(nan)}, B, "b:1"},
        {"two NaNs are greater", set(GT, D, D), {Dbl(nan), Dbl(nan)}, B, "b:1"},
        {"infinities are equal", set(EQ, D, D), {Dbl(INFINITY), Dbl(INFINITY)}, B, "b:1"},
        {"unreadable text is unequal quietly", set(NE, S, D), {Txt("abc"), Dbl(0)}, B, "b:1"},
        {"unreadable text is reported by <", set(LT, S, D), {Txt("abc"), Dbl(0)}, B,
         "error:unable to convert string \"abc\" to float"},
        {"number text", set(EQ, I, S), {I32(12), Txt("12")}, B, "b:1"},
        {"texts in byte order", set(LT, S, S), {Txt("abc"), Txt("abd")}, B, "b:1"},
        {"a prefix is smaller", set(GT, S, S), {Txt("ab"), Txt("abc")}, B, "b:0"},
        {"undefined equals undefined", set(EQ, V, V), {VKind(KIND_UNDEFINED), VKind(KIND_UNDEFINED)}, B, "b:1"},
        {"undefined against zero", set(EQ, V, D), {VKind(KIND_UNDEFINED), Dbl(0)}, B, "b:0"},
        {"undefined differs from zero", set(NE, V, D), {VKind(KIND_UNDEFINED), Dbl(0)}, B, "b:1"},
        {"int64 ordering", set(LT, L, I), {I64(-5), I32(3)}, B, "b:1"},
        {"array order refused", set(LT, V, D), {VKind(KIND_ARRAY), Dbl(1)}, B, "error:illegal array use"},
        {"model < of NaN", set(JS_LT, V, V), {VNum(nan), VNum(1)}, B, "b:0"},
        {"model >= of NaN", set(JS_GE, V, V), {VNum(nan), VNum(1)}, B, "b:0"},
        {"model >", set(JS_GT, V, V), {VNum(2), VNum(1)}, B, "b:1"},
        {"model <=", set(JS_LE, V, V), {VNum(1), VNum(1)}, B, "b:1"},
        {"loose equality", set(JS_EQ, V, V), {VStr("1"), VNum(1)}, B, "b:1"},
        {"strict equality", set(STRICT_EQ, V, V), {VStr("1"), VNum(1)}, B, "b:0"},
    });
}

}  // namespace
}  // namespace vmtest
