// The serialised form of one script value in a buffer, used by saved games: a u32 kind word,
// then a payload that depends on the kind; arrays nest in place.
#pragma once

#include "Code_Main.h"

class IBuffer;

// Appends the value at the buffer's position; false when the buffer had no room.
bool RValue_WriteToBuffer(const RValue* value, IBuffer* buffer);
// Reads one value at the buffer's position into value, which must hold no reference. Kinds
// without a payload read as undefined. Data that runs past the end, an element count larger
// than the bytes left could hold, or arrays nested deeper than the cap report
// "RValue_ReadFromBuffer : corrupt value data at offset %d" and leave the value and the
// buffer's position as they were; false then.
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer);
// An s32 read into the buffer's scratch value and read back as an int32 argument.
int32_t IBuffer_ReadInt32Value(IBuffer* buffer);

constexpr int32_t BUFFER_VALUE_MAX_DEPTH = 64;
