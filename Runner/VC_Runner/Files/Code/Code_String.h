// Script strings and the text of values: string records and values, growing text buffers,
// the text form of any value, and the readers that turn text into numbers and booleans.
#pragma once

#include "Code_Main.h"

// A record holding a tracked copy of text (null text: null and length 0), count 1.
RefString* RefString_Create(const char* text);
// Count down under the memory manager's lock; at zero frees the text (unless static) and the record.
void RefString_Release(RefString* record) noexcept;

// Frees the old value and makes it a new string holding a copy of text (flags 0). Returns the record.
RefString* RValue_SetString(RValue* value, const char* text);
// Frees the old value and makes it a new string with the text of record (flags 0): static text is
// shared, other text copied, so the new record owns exactly what it frees.
RefString* RValue_SetStringFromRecord(RValue* value, const RefString* record);
// A string over static text, not copied and never freed; flags are not written.
RefString* RValue_InitConstString(RValue* value, const char* text);

// The shared empty text readers hand out instead of null.
const char* String_Empty();
// The value's text when it is a string with a text, else null.
inline const char* RValue_GetString(const RValue* v) {
    return RValue_Kind(v) == KIND_STRING && v->str ? v->str->text : nullptr;
}

// Growing text of the runtime. A capacity of 0 means no block.
struct TextBuffer {
    char* data;
    int32_t capacity;
    int32_t length;  // bytes used, terminator not counted
};

// Makes room for n more bytes; returns the write position (data + length).
char* TextBuffer_Reserve(TextBuffer* buffer, int32_t n);
void TextBuffer_Free(TextBuffer* buffer);
void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* value);

// Appends the text form of value at *writePos in the tracked block *blockStart of *capacity
// bytes, growing the block; all three are updated.
void RValue_AppendText(char** writePos, char** blockStart, int* capacity, const RValue* value);

// Readers: true when the text could be read. They never report errors.
bool String_ToNumber(const char* text, double* out);
bool String_ToInt32(const char* text, int32_t* out);
bool String_ToInt64(const char* text, int64_t* out);
bool String_ToBool(const char* text, bool* out);
