// A small assembler for byte-code instruction words: tests and benchmarks write their programs
// with it instead of typing words by hand. Labels are resolved when the code is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bytecode {

// Operand and item types, as the instruction word's type nibbles hold them.
enum Type : uint32_t { D = 0, F = 1, I = 2, L = 3, B = 4, V = 5, S = 6, DS = 7, DEL = 8, U = 9, E = 15 };

// Instance values of variable references.
constexpr int16_t kSelf = -1, kOther = -2, kAll = -3, kNoone = -4, kGlobal = -5, kBuiltin = -6, kLocal = -7,
                  kStack = -9, kStackKey = -10, kArgument = -15, kStatic = -16;

// Comparison kinds of set.
enum Compare : uint32_t { LT = 1, LE = 2, EQ = 3, NE = 4, GE = 5, GT = 6, JS_LT = 7, JS_GT = 8, JS_LE = 9,
                          JS_GE = 10, IN = 11, JS_EQ = 12, JS_NE = 13, STRICT_EQ = 14, STRICT_NE = 15 };

// Opcode bytes (bit 6 set: an operand follows, when the first type has one).
enum Op : uint32_t {
    PUSH = 0xC0, PUSHV = 0x80, PUSH_L = 0xC1, PUSH_G = 0xC2, PUSH_B = 0xC3, PUSH_I = 0x84, POP = 0x45, POPV = 0x05,
    DUP = 0x86, CONV = 0x07, MUL = 0x08, DIV = 0x09, REM = 0x0A, MOD = 0x0B, ADD = 0x0C, SUB = 0x0D, AND = 0x0E,
    OR = 0x0F, XOR = 0x10, NEG = 0x11, NOT = 0x12, SHL = 0x13, SHR = 0x14, SET = 0x15, BR = 0xB6, BT = 0xB7,
    BF = 0xB8, CALL = 0xD9, CALLV = 0x99, PUSHENV = 0xBA, POPENV = 0xBB, RET = 0x9C, EXIT = 0x9D, POPZ = 0x9E,
    BREAK = 0xFF,
};

// One instruction word: opcode byte, first type (top of stack), second type, low 16 bits.
constexpr uint32_t Word(uint32_t opcode, uint32_t first = 0, uint32_t second = 0, uint32_t low = 0) {
    return opcode << 24 | (second & 15) << 20 | (first & 15) << 16 | (low & 0xFFFF);
}

class Assembler {
public:
    using Label = int;

    Label NewLabel();
    Assembler& Bind(Label label);  // the next instruction's position
    int32_t Here() const { return static_cast<int32_t>(words_.size() * 4); }

    Assembler& Raw(uint32_t word);
    Assembler& Instr(uint32_t opcode, uint32_t first = 0, uint32_t second = 0, uint32_t low = 0);

    // Constants.
    Assembler& PushDouble(double value);
    Assembler& PushFloat(float value);
    Assembler& PushInt(int32_t value);  // push.i32 with an operand
    Assembler& PushInt64(int64_t value);
    Assembler& PushBool(bool value);
    Assembler& PushString(int32_t index);       // the game's string table
    Assembler& PushDebugString(int32_t index);  // the watch request's strings
    Assembler& PushShort(int16_t value);        // push.i
    Assembler& PushImmediate(int16_t value);    // push.e
    // The byte offset of a label as an int32 constant (resolved at the end).
    Assembler& PushPosition(Label label);

    // Variables: instance from the immediate, no array index unless indexed.
    Assembler& PushVar(int16_t instance, int32_t id, bool indexed = false);
    Assembler& PopVar(int16_t instance, int32_t id, uint32_t valueType = V, bool indexed = false);
    Assembler& PushLocal(int32_t id) { return Instr(PUSH_L, V).Raw(static_cast<uint32_t>(id)); }
    Assembler& PushGlobal(int32_t id) { return Instr(PUSH_G, V).Raw(static_cast<uint32_t>(id)); }
    Assembler& PushBuiltin(int32_t index) { return Instr(PUSH_B, V).Raw(static_cast<uint32_t>(index)); }
    Assembler& Popz(uint32_t type) { return Instr(POPZ, type); }

    // Operators: left is the second type (pushed first), right the first type (on top).
    Assembler& Binary(uint32_t opcode, uint32_t left, uint32_t right, uint32_t variant = 0);
    Assembler& Unary(uint32_t opcode, uint32_t type, uint32_t variant = 0) { return Instr(opcode, type, 0, variant << 8); }
    Assembler& Conv(uint32_t from, uint32_t to, uint32_t flags = 0) { return Instr(CONV, from, to, flags); }
    Assembler& Set(Compare kind, uint32_t left, uint32_t right) { return Instr(SET, right, left, kind << 8); }
    Assembler& Dup(uint32_t type, uint32_t extra = 0) { return Instr(DUP, type, 0, extra); }
    Assembler& DupSwap(uint32_t type, uint32_t n, uint32_t m) { return Instr(DUP, type, 0, 0x8000 | (m & 15) << 11 | (n & 0x7FF)); }

    // Control flow.
    Assembler& Branch(Label label) { return Jump(BR, label); }
    Assembler& BranchTrue(Label label) { return Jump(BT, label); }
    Assembler& BranchFalse(Label label) { return Jump(BF, label); }
    Assembler& PushEnv(Label end) { return Jump(PUSHENV, end); }
    Assembler& PopEnv(Label start) { return Jump(POPENV, start); }
    Assembler& PopEnvEarly() { return Raw(Word(POPENV, 0, 15) | 0x00F00000u); }
    Assembler& Call(int32_t id, uint16_t argc) { return Instr(CALL, I, 0, argc).Raw(static_cast<uint32_t>(id)); }
    Assembler& CallValue(uint16_t argc) { return Instr(CALLV, V, 0, argc); }
    Assembler& Ret(uint32_t type = V) { return Instr(RET, type); }
    Assembler& Exit() { return Instr(EXIT); }
    // The break sub-operations (chkindex -1, isnullish -10, breakpoint 0, ...).
    Assembler& Break(int16_t sub) { return Raw(Word(BREAK, 15, 0, static_cast<uint16_t>(sub))); }

    // The finished code; false with a message when a label was used but never bound.
    bool Finish(std::vector<uint8_t>* bytes, std::string* error = nullptr) const;
    std::vector<uint8_t> Bytes() const;

private:
    Assembler& Jump(uint32_t opcode, Label label);

    struct Fixup {
        size_t word;
        Label label;
        bool relative;  // a branch offset in words, else a byte position operand
    };
    std::vector<uint32_t> words_;
    std::vector<int32_t> labels_;
    std::vector<Fixup> fixups_;
};

// The loop the interpreter's tests and benchmark share: sum := 0; i := 1; while (i <= n)
// { sum += i; i += 1 }; return sum, over the locals sumId and iId.
Assembler SumLoop(int32_t n, int32_t sumId, int32_t iId);

}  // namespace bytecode
