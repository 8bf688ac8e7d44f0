// The check of byte code that comes from outside the game data (a debugger's watch request or
// breakpoint condition) before it runs. It follows every path with the types of the stack items,
// so that no instruction can take an item of another size or kind than its word names, read
// below the run's stack, jump into an operand or call what it may not.
#include "Code_Function.h"
#include "VM_Exec.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Step tests this cap after the instruction has been applied, so the type stack can overshoot it
// for a moment. A dup copies at most what is there, so 1024 items can become 2048 before the run
// is refused.
constexpr size_t kMaxItems = 1024;

// One decoded instruction: at is its byte offset in the code. VM_Validate narrows hasOperand to
// instructions that really have operand bytes, and operand stays 0 for the others.
struct Instruction {
    int32_t at;
    uint32_t word;
    uint32_t operand;  // the first operand word, when there is one
    bool hasOperand;
};

using Types = std::vector<uint8_t>;

// Compares the whole top byte, not just the opcode that Step switches on. So 0xD9 and 0x99 both
// pass as calls, while a byte such as 0x19 is refused before its operand is read.
bool KnownOpcode(uint32_t byte) {
    switch (byte) {
        case 0xC0: case 0x80: case 0xC1: case 0xC2: case 0xC3: case 0x84: case 0x45: case 0x05:
        case 0x86: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
        case 0x0E: case 0x0F: case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: case 0x15:
        case 0xB6: case 0xB7: case 0xB8: case 0xD9: case 0x99: case 0x9C: case 0x9D: case 0x9E:
        case 0xFF: return true;
        default: return false;
    }
}

// Holds only what is the same for all paths. The type stack is passed in by the caller, so one
// Checker serves every path and its methods can be const. It keeps a reference to the instruction
// list, which must outlive it.
struct Checker {
    const std::vector<Instruction>& code;
    int32_t size;
    int32_t stringCount;
    std::string* why;

    // Always returns false, so a caller can refuse and give the reason in one return statement. A
    // null why skips the text, and snprintf cuts a long reason to fit the buffer.
    bool Fail(const Instruction& in, const char* reason) const {
        if (why) {
            char text[160];
            std::snprintf(text, sizeof text, "offset %d (word %08x): %s", in.at, in.word, reason);
            *why = text;
        }
        return false;
    }

    // The type must match exactly; nothing is converted here. On a mismatch or an empty stack the
    // stack is left as it was, and the empty test has to come first because back() needs an item.
    static bool Pop(Types& stack, uint8_t type) {
        if (stack.empty() || stack.back() != type) return false;
        stack.pop_back();
        return true;
    }

    // The result type of a typed binary operator, or 0xFF when the pair is refused.
    static uint8_t BinaryResult(uint32_t opcode, uint8_t left, uint8_t right) {
        if (left > VT_STRING || right > VT_STRING) return 0xFF;
        // A variable on either side decides the result before the float test below, so float with
        // variable gives variable, while float with any other type is refused.
        if (left == VT_VARIABLE || right == VT_VARIABLE) return VT_VARIABLE;
        if (left == VT_FLOAT || right == VT_FLOAT) return 0xFF;
        auto numeric = [](uint8_t t) { return t == VT_DOUBLE || t == VT_INT32 || t == VT_INT64; };
        // Double wins over int64 and int64 over int32: int32 with int64 gives int64, and int64
        // with double gives double.
        auto widest = [](uint8_t a, uint8_t b) -> uint8_t {
            if (a == VT_DOUBLE || b == VT_DOUBLE) return VT_DOUBLE;
            if (a == VT_INT64 || b == VT_INT64) return VT_INT64;
            return VT_INT32;
        };
        switch (opcode) {
            case 12:  // add
                if (numeric(left) && numeric(right)) return widest(left, right);
                // The order of the operands matters: a number on the left with a string on the
                // right keeps the number's type, but a string on the left with a number on the
                // right reaches the refusal below.
                if (numeric(left) && right == VT_STRING) return left;
                if (left == VT_STRING && right == VT_STRING) return VT_STRING;
                return 0xFF;
            case 8:  // mul
                // Only a double or an int32 on the left may go with a string on the right. An
                // int64 there fails this test and the numeric one, and is refused.
                if (right == VT_STRING && (left == VT_DOUBLE || left == VT_INT32)) return VT_STRING;
                if (numeric(left) && numeric(right)) return widest(left, right);
                return 0xFF;
            case 14:
            case 15:
            case 16:  // and, or, xor
                // Two bools stay a bool, and a bool with a double gives a double. Other pairs
                // leave the switch for the common rules, where a bool that is left over is refused
                // because it does not count as numeric.
                if (left == VT_BOOL && right == VT_BOOL) return VT_BOOL;
                if ((left == VT_BOOL && right == VT_DOUBLE) || (left == VT_DOUBLE && right == VT_BOOL)) return VT_DOUBLE;
                break;
            default: break;
        }
        // Strings are read as numbers (doubles) by the other operators.
        if (left == VT_STRING) left = VT_DOUBLE;
        if (right == VT_STRING) right = VT_DOUBLE;
        if (!numeric(left) || !numeric(right)) return 0xFF;
        if (opcode == 19 || opcode == 20) {  // shifts
            if (left == VT_DOUBLE || right == VT_DOUBLE) return VT_DOUBLE;
            return left == VT_INT32 && right == VT_INT32 ? VT_INT32 : VT_INT64;
        }
        return widest(left, right);
    }

    // Pops the parts of a variable reference; false when the reference names its instance on
    // the stack, whose value would decide what else is popped.
    bool PopReference(const Instruction& in, Types& stack, bool push) const {
        int32_t instance;
        // The form without an operand has its instance in the word's immediate and pops no index,
        // so only the instance values tested at the end can take items.
        if (!in.hasOperand) {
            instance = VMWord_Immediate(in.word);
        } else {
            uint32_t r = in.operand;
            if (!(r & (1u << 29))) return false;
            // An int32 index is popped when bit 31 is clear, and for a push also when bits 31 and
            // 28 are both set. For example 0x20000000 pops an index either way, 0xB0000000 pops
            // one on a push but not on a pop, and 0xA0000000 pops none.
            bool popIndex = !(r & 0x80000000u) || (push && (r & 0x90000000u) == 0x90000000u);
            if (popIndex && !Pop(stack, VT_INT32)) return false;
            // Bit 30 moves the instance up by 100000, so an immediate of -9 becomes 99991 and no
            // longer matches the special values below.
            instance = VMWord_Immediate(in.word) + ((r & (1u << 30)) ? 100000 : 0);
        }
        // Instance -9 takes one variable item from the stack and -10 takes two, in both cases
        // after the index has been popped.
        if (instance == -9 || instance == -10) {
            if (!Pop(stack, VT_VARIABLE)) return false;
            if (instance == -10 && !Pop(stack, VT_VARIABLE)) return false;
        }
        return true;
    }

    // A run may stop with nothing on its stack or with a variable on top. Only the top item is
    // looked at; what lies under it does not matter.
    static bool Ends(const Types& stack) { return stack.empty() || stack.back() == VT_VARIABLE; }

    // Applies one instruction; next gets the fall-through flag and branch the target (or -1).
    bool Step(const Instruction& in, Types& stack, bool* fallsThrough, int32_t* branch) const {
        // The full byte is kept beside the opcode because opcodes 30 and 31 share a case below,
        // where 0xFF has to be told from popz.
        const uint32_t byte = in.word >> 24, opcode = VMWord_Opcode(in.word);
        const uint8_t first = static_cast<uint8_t>(VMWord_FirstType(in.word));
        const uint8_t second = static_cast<uint8_t>(VMWord_SecondType(in.word));
        const uint32_t variant = (in.word >> 8) & 0xF;
        *fallsThrough = true;
        *branch = -1;
        switch (opcode) {
            case 0:  // push, pushv
                if (first == VT_VARIABLE) {
                    if (!PopReference(in, stack, true)) return Fail(in, "variable reference not checkable");
                    stack.push_back(VT_VARIABLE);
                } else if (first == VT_INT16) {
                    // The 16-bit constant sits in the word itself and becomes an int32 item, so no
                    // operand is asked for and later instructions must name int32.
                    stack.push_back(VT_INT32);
                } else if (first == VT_DEBUG_STRING) {
                    // The index is compared as a signed number, so 0x80000000 and above count as
                    // negative and are refused. With a stringCount of 0 no index passes.
                    if (static_cast<int32_t>(in.operand) < 0 || static_cast<int32_t>(in.operand) >= stringCount)
                        return Fail(in, "string index out of range");
                    stack.push_back(VT_STRING);
                } else if (first <= VT_STRING) {
                    if (!in.hasOperand) return Fail(in, "constant without operand");
                    stack.push_back(first);
                } else {
                    return Fail(in, "push of no item");
                }
                break;
            case 1:
            case 2:
            case 3:
                if (!in.hasOperand || first != VT_VARIABLE) return Fail(in, "variable push without reference");
                stack.push_back(VT_VARIABLE);
                break;
            case 4: stack.push_back(VT_INT32); break;
            case 5:  // pop, popv
                if (first == VT_VARIABLE) {
                    // In this form the parts of the reference lie above the value to be stored, so
                    // they are popped first. The int32 form below has the value on top and pops in
                    // the opposite order.
                    if (!PopReference(in, stack, false)) return Fail(in, "variable reference not checkable");
                    // VT_DELETE takes no stored item and leaves a variable as its result;
                    // VT_UNDEFINED neither takes nor leaves one. Any other second type names the
                    // item to be popped.
                    if (second == VT_DELETE) {
                        stack.push_back(VT_VARIABLE);
                    } else if (second != VT_UNDEFINED) {
                        if (second > VT_STRING || second == VT_FLOAT || !Pop(stack, second)) return Fail(in, "stored item missing");
                    }
                } else if (first == VT_INT32) {
                    if (second > VT_STRING || second == VT_FLOAT || !Pop(stack, second))
                        return Fail(in, "stored item missing");
                    if (!PopReference(in, stack, false)) return Fail(in, "variable reference not checkable");
                } else {
                    return Fail(in, "pop form refused");
                }
                break;
            case 6: {  // dup
                uint32_t type = (in.word >> 16) & 0xFF;
                if (in.word & 0x8000) return Fail(in, "dup swap refused");
                if (type > VT_STRING) return Fail(in, "dup of no item");
                // The low 15 bits hold the number of items less one, so an immediate of 1 copies
                // two items. With variable, int32, int32 on the stack, that leaves five items, the
                // last four being int32.
                size_t n = (in.word & 0x7FFF) + 1;
                if (n > stack.size()) return Fail(in, "dup below the stack");
                for (size_t i = stack.size() - n; i < stack.size(); ++i)
                    if (stack[i] != type) return Fail(in, "dup of another type");
                // All n items were just found to have the same type, so adding n copies of that
                // type gives the right order without copying a range of the vector into itself.
                stack.insert(stack.end(), n, static_cast<uint8_t>(type));
                break;
            }
            case 7: {  // conv
                // Bits 8 to 11 choose the result: 0x100 gives a bool and 0x200 a variable,
                // whatever the second type says. Only when they are 0 does the second type name
                // the result.
                uint32_t flags = in.word & 0xF00;
                if (first > VT_STRING || !Pop(stack, first)) return Fail(in, "conv source missing");
                if (flags == 0x100) stack.push_back(VT_BOOL);
                else if (flags == 0x200) stack.push_back(VT_VARIABLE);
                else if (flags == 0 && second <= VT_STRING) stack.push_back(second);
                else return Fail(in, "conv form refused");
                break;
            }
            case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 19: case 20: {
                // The first type names the top item and the second the one below it. BinaryResult
                // therefore gets them swapped, as left and right: an add with an int32 below a
                // string gives an int32.
                if (!Pop(stack, first) || !Pop(stack, second)) return Fail(in, "operands missing");
                // Tells whether the variant picks a form whose result is a variable whatever the
                // operand types. Add has two such variants, opcode 10 has none, and the logical
                // and shift operators accept any variant but 0. The rest go through BinaryResult.
                bool model = opcode == 12 ? (variant == 1 || variant == 2)
                             : (opcode == 13 || opcode == 8 || opcode == 9 || opcode == 11) ? variant == 1
                             : opcode == 10 ? false : variant != 0;
                uint8_t result = model ? static_cast<uint8_t>(VT_VARIABLE) : BinaryResult(opcode, second, first);
                // BinaryResult is not asked for these forms, so its refusal of types above
                // VT_STRING is repeated here.
                if (model && (first > VT_STRING || second > VT_STRING)) result = 0xFF;
                if (result == 0xFF) return Fail(in, "operand types refused");
                stack.push_back(result);
                break;
            }
            case 17:
            case 18: {  // neg, not
                if (first > VT_STRING || !Pop(stack, first)) return Fail(in, "operand missing");
                // Variants 1 and 2 give a variable, except that not with variant 1 gives a bool.
                // In the other variants the operand keeps its type, but a string turns into a
                // variable.
                if (variant == 1 || variant == 2) stack.push_back(static_cast<uint8_t>(opcode == 18 && variant == 1 ? VT_BOOL : VT_VARIABLE));
                else stack.push_back(first == VT_STRING ? static_cast<uint8_t>(VT_VARIABLE) : first);
                break;
            }
            case 21:  // set
                if (variant == 0 || first > VT_STRING || second > VT_STRING) return Fail(in, "set form refused");
                if (!Pop(stack, first) || !Pop(stack, second)) return Fail(in, "operands missing");
                stack.push_back(VT_BOOL);
                break;
            case 22:
            case 23:
            case 24: {  // b, bt, bf
                // Opcode 22 always jumps and takes no item. The two conditional branches pop their
                // bool here, so both ways out of them start with the same stack.
                if (opcode != 22 && !Pop(stack, VT_BOOL)) return Fail(in, "branch without a bool");
                // The low 23 bits are a signed count of 4-byte words from the branch itself.
                // Shifting up by 9 and back down spreads the sign: 0x7FFFFF becomes -1, which is
                // the word just before the branch.
                int32_t offset = static_cast<int32_t>(in.word << 9) >> 9;
                int64_t target = static_cast<int64_t>(in.at) + 4 * static_cast<int64_t>(offset);
                // A target equal to size is accepted, as it means the end of the code. The sum was
                // made in 64 bits, so a far offset cannot wrap round into the valid range.
                if (target < 0 || target > size) return Fail(in, "branch target out of range");
                *branch = static_cast<int32_t>(target);
                *fallsThrough = opcode != 22;
                break;
            }
            case 25: {  // call
                int argc = static_cast<int>(in.word & 0xFFFF);
                if (first == VT_INT32) {
                    if (!in.hasOperand) return Fail(in, "call without id");
                    int32_t id = static_cast<int32_t>(in.operand);
                    if (id < 0) return Fail(in, "function id out of range");
                    // Ids below SCRIPT_ID_BASE index the built-in table, so the bound must hold
                    // before items[id] is read for the name test.
                    if (id < SCRIPT_ID_BASE) {
                        if (id >= g_BuiltinFunctions.count) return Fail(in, "function id out of range");
                        // The try machinery moves the run to positions of its own choosing.
                        const char* name = g_BuiltinFunctions.items[id].name;
                        if (name && (std::strncmp(name, "@@try_", 6) == 0 || std::strncmp(name, "@@finish_", 9) == 0))
                            return Fail(in, "exception built-in refused");
                    } else if (id == SCRIPT_ID_BASE + 399999) {
                        return Fail(in, "call through a function id refused");
                    }
                } else if (first == VT_VARIABLE) {
                    // The callee form takes two variable items from above the arguments, so they
                    // go before the argc arguments do.
                    if (!Pop(stack, VT_VARIABLE) || !Pop(stack, VT_VARIABLE)) return Fail(in, "callee missing");
                } else {
                    return Fail(in, "call form refused");
                }
                for (int i = 0; i < argc; ++i)
                    if (!Pop(stack, VT_VARIABLE)) return Fail(in, "arguments missing");
                stack.push_back(VT_VARIABLE);
                break;
            }
            case 28:  // ret
                // With VT_INT16 as its type the instruction returns without taking an item from
                // the stack.
                if (first != VT_INT16) {
                    if (first > VT_STRING || !Pop(stack, first)) return Fail(in, "returned item missing");
                }
                stack.push_back(VT_VARIABLE);
                *fallsThrough = false;
                break;
            case 29:  // exit
                if (!Ends(stack)) return Fail(in, "run ends on an item that is no value");
                *fallsThrough = false;
                break;
            case 30:
            case 31:
                if (byte == 0xFF) {
                    int16_t sub = VMWord_Immediate(in.word);
                    if (sub == -1) {
                        // This sub-operation only looks at the index and leaves it on the stack
                        // for the instruction after it. The other accepted one also keeps its
                        // value and adds a bool above it.
                        if (stack.empty() || stack.back() != VT_INT32) return Fail(in, "chkindex without index");
                    } else if (sub == -10) {
                        if (stack.empty() || stack.back() != VT_VARIABLE) return Fail(in, "isnullish without value");
                        stack.push_back(VT_BOOL);
                    } else {
                        return Fail(in, "break sub-operation refused");
                    }
                    break;
                }
                if (first <= VT_STRING && !Pop(stack, first)) return Fail(in, "popz of a missing item");
                break;
            default: return Fail(in, "instruction refused");
        }
        if (stack.size() > kMaxItems) return Fail(in, "stack too deep");
        return true;
    }
};

}  // namespace

// Works in two passes: the first cuts the bytes into instructions, the second follows the paths
// from offset 0 and applies Step to the types. Instructions that no path reaches get only the
// checks of the first pass. On refusal why, when given, holds the first reason found.
bool VM_Validate(const uint8_t* bytes, int32_t size, int32_t stringCount, std::string* why) {
    if (why) why->clear();
    if (!bytes || size <= 0 || (size & 3)) {
        if (why) *why = "code size is no positive multiple of 4";
        return false;
    }
    std::vector<Instruction> code;
    // Maps each 4-byte word to the instruction that starts there, with one more slot for the end.
    // Words inside an operand keep -1: a push with a 4-byte operand followed by a plain word gives
    // 0, -1, 1, and 2 for the end.
    std::vector<int32_t> indexAt(static_cast<size_t>(size / 4 + 1), -1);
    for (int32_t at = 0; at < size;) {
        Instruction in{};
        in.at = at;
        std::memcpy(&in.word, bytes + at, 4);
        in.hasOperand = VMWord_HasOperand(in.word);
        if (!KnownOpcode(in.word >> 24)) {
            if (why) *why = "offset " + std::to_string(at) + ": unknown opcode";
            return false;
        }
        uint32_t operandSize = in.hasOperand ? VMType_OperandSize(VMWord_FirstType(in.word)) : 0;
        // Bit 30 on a type without operand bytes (break words, pushes of the immediate) adds none.
        in.hasOperand = in.hasOperand && operandSize > 0;
        // Added up in 64 bits so that it cannot overflow near the largest size. This test must
        // come before the copy below, which would otherwise read past the buffer.
        if (static_cast<int64_t>(at) + 4 + operandSize > size) {
            if (why) *why = "offset " + std::to_string(at) + ": operand runs past the end";
            return false;
        }
        // Only the first word of a longer operand is kept; Step needs no more than an index, an id
        // or a reference.
        if (in.hasOperand) std::memcpy(&in.operand, bytes + at + 4, 4);
        indexAt[static_cast<size_t>(at / 4)] = static_cast<int32_t>(code.size());
        code.push_back(in);
        at += 4 + static_cast<int32_t>(operandSize);
    }
    indexAt[static_cast<size_t>(size / 4)] = static_cast<int32_t>(code.size());  // the end
    Checker checker{code, size, stringCount, why};
    // The types on the stack on arrival at each instruction, with an extra entry for the end of
    // the code. The first entry stays empty because a run starts with nothing on its stack.
    std::vector<Types> entry(code.size() + 1);
    // Kept apart from entry because an empty stack is a valid arrival state and cannot stand for
    // "not reached yet".
    std::vector<bool> seen(code.size() + 1, false);
    std::vector<size_t> work{0};
    seen[0] = true;
    // The first arrival at an instruction records the stack and queues it; later arrivals must
    // bring exactly the same types. Each instruction is thus queued at most once, so loops end the
    // walk too. A loop body that leaves one extra item comes back to its head with a different
    // stack and is refused.
    auto flowTo = [&](size_t index, const Types& stack, const Instruction& from) {
        if (seen[index]) {
            if (entry[index] != stack) return checker.Fail(from, "paths meet with different stacks");
            return true;
        }
        seen[index] = true;
        entry[index] = stack;
        work.push_back(index);
        return true;
    };
    while (!work.empty()) {
        size_t index = work.back();
        work.pop_back();
        // The slot after the last instruction has nothing to apply, so only the rule for ending a
        // run is tested.
        if (index == code.size()) {
            if (!Checker::Ends(entry[index])) {
                if (why) *why = "the code ends on an item that is no value";
                return false;
            }
            continue;
        }
        // Step changes the stack it is given, so it works on a copy. The recorded entry must stay
        // intact for comparison with paths that arrive later.
        Types stack = entry[index];
        bool fallsThrough;
        int32_t branch;
        const Instruction& in = code[index];
        if (!checker.Step(in, stack, &fallsThrough, &branch)) return false;
        if (branch >= 0) {
            // Turns the byte offset into an instruction index; the -1 of an operand word shows a
            // jump into the middle of an instruction.
            int32_t target = (branch & 3) ? -1 : indexAt[static_cast<size_t>(branch / 4)];
            if (target < 0) return checker.Fail(in, "branch into an operand");
            if (!flowTo(static_cast<size_t>(target), stack, in)) return false;
        }
        // The last instruction may fall through to the end slot, so index + 1 is valid even there.
        if (fallsThrough && !flowTo(index + 1, stack, in)) return false;
    }
    return true;
}
