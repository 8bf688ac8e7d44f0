// The buffer table: script buffer numbers to buffers, their creation and deletion, the
// asynchronous buffer groups and the frame lock the buffer family makes.
#pragma once

#include "Code_Main.h"

#include <cstdint>

struct Mutex;
class IBuffer;

// The buffer of a number, or null for a number outside the table or a slot holding none.
IBuffer* Buffer_Get(int32_t index);
// Reserves the lowest empty slot (growing the table: 32, then doubling) and returns it.
int32_t Buffer_AllocSlot();
// A new buffer of that type in a new slot; -1 after "Unknown buffer type, ..." for a type
// outside 0 to 4.
int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment);
// buffer_fast: a copy of the bytes (position at the end); other types adopt the block (freed
// with the buffer when owns is set). The used size is size.
int32_t Buffer_CreateFromData(uint8_t* bytes, int32_t size, bool owns, int32_t type, int32_t alignment);
// Puts a made buffer in a new slot; the table owns it from then on.
int32_t Buffer_Adopt(IBuffer* buffer);
void Buffer_Free(int32_t index);
// Destroys every buffer, pending asynchronous loads or not (shutdown, game change).
void Buffer_FreeAll();
int32_t Buffer_WriteRawByIndex(int32_t index, const uint8_t* bytes, int32_t count);
int32_t TXL_buffer_write(int32_t index, int32_t type, const RValue* value);
// Live buffers; the highest live number (-1 for none) and the table's capacity.
int32_t Buffer_CountLive(int32_t* highest, int32_t* capacity);
// The table as the reference readers check it.
int32_t Buffer_TableCapacity();
void* const* Buffer_TableSlots();
// "Buffer_Alloc": held while a slot is reserved and while a buffer is deleted.
Mutex* Buffer_AllocLock();
// Makes the two locks (once).
void Buffer_CreateLocks();

bool BufferAsync_InGroup();  // between buffer_async_group_begin and buffer_async_group_end
extern Mutex* g_pBufferMutex;  // the frame lock, made by the buffer family's registration
