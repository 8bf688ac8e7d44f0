// A block of byte code prepared for the interpreter: one handler per instruction, looked up
// once, and a table from code words to instruction numbers. Buffers over the same byte code
// share these lists.
#pragma once

#include <cstdint>

enum VMType : uint32_t {
    VT_DOUBLE = 0,
    VT_FLOAT = 1,
    VT_INT32 = 2,
    VT_INT64 = 3,
    VT_BOOL = 4,
    VT_VARIABLE = 5,
    VT_STRING = 6,
    VT_DEBUG_STRING = 7,
    VT_DELETE = 8,
    VT_UNDEFINED = 9,
    VT_INT16 = 15,
};

// The fields of an instruction word.
inline uint32_t VMWord_Opcode(uint32_t word) { return (word >> 24) & 0x1F; }
inline uint32_t VMWord_FirstType(uint32_t word) { return (word >> 16) & 0xF; }
inline uint32_t VMWord_SecondType(uint32_t word) { return (word >> 20) & 0xF; }
inline int16_t VMWord_Immediate(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
inline bool VMWord_HasOperand(uint32_t word) { return (word >> 30) & 1; }
// Bytes of the operand that follows a word with bit 30 set, by its first type.
uint32_t VMType_OperandSize(uint32_t type);

struct VMExec;
// (instruction word, stack top, operand, interpreter) -> new stack top.
using ByteCodeHandler = uint8_t* (*)(uint32_t word, uint8_t* stackTop, const uint32_t* operand, VMExec* exec);

// The general handlers in opcode order, and the interpreter's pre-decoded forms.
extern ByteCodeHandler g_ByteCodeHandlers[32];
uint8_t* VM_PopLocal(uint32_t word, uint8_t* stackTop, const uint32_t* operand, VMExec* exec);
uint8_t* VM_ConvInt32ToVariable(uint32_t word, uint8_t* stackTop, const uint32_t* operand, VMExec* exec);
uint8_t* VM_CallBuiltinById(uint32_t word, uint8_t* stackTop, const uint32_t* operand, VMExec* exec);
uint8_t* VM_CallScriptById(uint32_t word, uint8_t* stackTop, const uint32_t* operand, VMExec* exec);

class VMBuffer {
public:
    // data stays the caller's (inside the loaded game data) unless ownsData is set.
    VMBuffer(const uint8_t* data, int32_t size, int32_t locals, int32_t arguments, bool ownsData);
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    // Builds (or takes over from another buffer over the same code) the handler list and the
    // word table. An operand that would run past the end ends the walk.
    void Prepare();
    // Gives up this buffer's use of the shared lists; the last user frees them.
    void ReleaseBuffers();

    int32_t m_size;
    int32_t m_locals;
    int32_t m_arguments;
    const uint8_t* m_data;
    ByteCodeHandler* m_handlers = nullptr;  // one per instruction, plus one
    int32_t* m_wordTable = nullptr;         // per 4-byte word: its instruction, or -1
    int32_t m_instructionCount = 0;

private:
    bool m_ownsData;
};
