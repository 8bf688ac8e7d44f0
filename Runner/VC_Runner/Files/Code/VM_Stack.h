// Reading and writing the items of the byte-code value stack, which sit at any 4-byte boundary.
#pragma once

#include "Code_Main.h"
#include "VMBuffer.h"

#include <cstring>
#include <string>
#include <vector>

template <typename T>
inline T Stack_Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
template <typename T>
inline void Stack_Write(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// A 16-byte value item may sit at any 4-byte boundary (4-byte items share the stack): it is
// read and written through aligned copies, never through a pointer of its own.
inline RValue Item_Load(const uint8_t* at) {
    RValue value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
inline void Item_Store(uint8_t* at, const RValue& value) { std::memcpy(at, &value, sizeof value); }
inline void Item_Free(uint8_t* at) {
    RValue value = Item_Load(at);
    RValue_Free(&value);
}

// Writes an aligned copy back to its item when the scope ends, also when an error leaves it.
struct ItemWriteBack {
    uint8_t* at;
    RValue* value;
    ~ItemWriteBack() { Item_Store(at, *value); }
};

// Reads one item of a type as a value for the script-object-model forms; the address behind it.
// Only kind and payload are written; a string item's reference moves into out.
uint8_t* VM_PopValue(RValue* out, uint32_t type, uint8_t* item);
// The operator, conv and set entries of the general handler table.
void VM_InitOperatorHandlers(ByteCodeHandler* table);
// The push and pop entries (0 to 5 and 30).
void VM_InitPushPopHandlers(ByteCodeHandler* table);

// The strings that VT_DEBUG_STRING pushes index while a watch expression runs (null otherwise).
const std::vector<std::string>* VM_DebugStrings();
// The built-in variable table as push.b reads it: its count and a reader of one entry.
int32_t VM_BuiltinVariableCount();
void VM_ReadBuiltinVariable(int32_t index, RValue* out);
// The table grows while the runner starts, so its count is asked each time.
void VM_SetBuiltinVariableReader(int32_t (*count)(), void (*read)(int32_t index, RValue* out));

uint8_t* DoPopNull(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec);
// The sub-operations of opcode 0xFF, by the word's immediate.
uint8_t* VM_Break(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec);
