/*
 * Keeps the table that maps script buffer numbers to buffer objects, which it owns and deletes. A
 * slot is null when empty, holds a marker while reserved, and otherwise points to a buffer.
 * Creation first reserves a slot under the allocation lock and then stores the buffer in it;
 * lookups go through Live, which hides the first two states as null. Freed numbers are handed out
 * again, so a number kept after Buffer_Free may later name another buffer.
 */
#include "Buffer_Main.h"

#include "Code_Error.h"
#include "IBuffer.h"
#include "MemoryManager.h"
#include "Mutex.h"

#include <cstring>

Mutex* g_pBufferMutex = nullptr;

namespace {

void** s_slots = nullptr;
int32_t s_capacity = 0;
Mutex* s_allocLock = nullptr;

// What a reserved slot holds between reservation and the storing of its buffer.
char s_reservedMark;
// The address of a private variable cannot equal that of a buffer, so the marker is never mistaken
// for one. It must not be dereferenced or deleted.
void* Reserved() { return &s_reservedMark; }

IBuffer* Live(int32_t index) {
    if (index < 0 || index >= s_capacity || s_slots[index] == Reserved()) return nullptr;
    return static_cast<IBuffer*>(s_slots[index]);
}

}  // namespace

void Buffer_CreateLocks() {
    static Mutex s_frameLock;
    static Mutex s_alloc;
    if (!g_pBufferMutex) g_pBufferMutex = Mutex_Create(&s_frameLock, "g_pBufferMutex");
    if (!s_allocLock) s_allocLock = Mutex_Create(&s_alloc, "Buffer_Alloc");
}

Mutex* Buffer_AllocLock() {
    // Makes the locks on first use, so slots can be reserved before the registration has run.
    Buffer_CreateLocks();
    return s_allocLock;
}

IBuffer* Buffer_Get(int32_t index) { return Live(index); }

int32_t Buffer_AllocSlot() {
    MutexScope lock(Buffer_AllocLock());
    for (int32_t i = 0; i < s_capacity; ++i) {
        if (!s_slots[i]) {
            // Marked before the lock is released; left null, the slot could be given to a second
            // caller.
            s_slots[i] = Reserved();
            return i;
        }
    }
    const int32_t first = s_capacity;
    const int32_t grown = s_capacity == 0 ? 32 : s_capacity * 2;
    s_slots = static_cast<void**>(
        MemoryManager_Realloc(s_slots, sizeof(void*) * static_cast<size_t>(grown), __FILE__, __LINE__));
    // The new part must be zeroed, since null is what marks a slot as empty. Growing from 32 to 64
    // clears slots 32 to 63 and returns 32.
    std::memset(s_slots + first, 0, sizeof(void*) * static_cast<size_t>(grown - first));
    s_capacity = grown;
    s_slots[first] = Reserved();
    return first;
}

int32_t Buffer_Adopt(IBuffer* buffer) {
    const int32_t index = Buffer_AllocSlot();
    s_slots[index] = buffer;
    return index;
}

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
    if (type < 0 || type > static_cast<int32_t>(BUFFER_VBUFFER)) {
        Error_Report("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                     "buffer_vbuffer");
        return -1;
    }
    const int32_t index = Buffer_AllocSlot();
    IBuffer* buffer = type == BUFFER_FAST ? static_cast<IBuffer*>(new Buffer_Fast(size, BUFFER_FAST, alignment))
                                          : new Buffer_Standard(size, static_cast<uint32_t>(type), alignment);
    s_slots[index] = buffer;
    return index;
}

int32_t Buffer_CreateFromData(uint8_t* bytes, int32_t size, bool owns, int32_t type, int32_t alignment) {
    IBuffer* buffer;
    if (type == BUFFER_FAST) {
        buffer = new Buffer_Fast(size, BUFFER_FAST, alignment);
        buffer->WriteArray(BUFFER_U8, bytes, size);
        // The bytes have been copied by now, so an owned block is released at once. The caller
        // must not use it after this call, and it must come from the memory manager.
        if (owns) MemoryManager_Free(bytes);
    } else {
        buffer = new Buffer_Standard(bytes, size, static_cast<uint32_t>(type), alignment, owns);
    }
    // The block arrives already filled, so all of it counts as used.
    buffer->m_usedSize = buffer->m_size;
    return Buffer_Adopt(buffer);
}

void Buffer_Free(int32_t index) {
    MutexScope lock(Buffer_AllocLock());
    // An unknown, empty or reserved number does nothing, so freeing twice in a row is harmless.
    // The slot opens for reuse only after the destructor has finished.
    if (IBuffer* buffer = Live(index)) {
        delete buffer;
        s_slots[index] = nullptr;
    }
}

void Buffer_FreeAll() {
    for (int32_t i = 0; i < s_capacity; ++i) {
        // Deleting null does nothing, so empty and reserved slots pass through. The table keeps
        // its capacity.
        delete Live(i);
        s_slots[i] = nullptr;
    }
}

int32_t Buffer_WriteRawByIndex(int32_t index, const uint8_t* bytes, int32_t count) {
    IBuffer* buffer = Live(index);
    if (!buffer) {
        Error_Report("Illegal Buffer Index %d", index);
        return -1;
    }
    return buffer->WriteArray(BUFFER_U8, bytes, count);
}

int32_t TXL_buffer_write(int32_t index, int32_t type, const RValue* value) {
    IBuffer* buffer = Live(index);
    if (!buffer) {
        Error_Report("Illegal Buffer Index %d", index);
        return -1;
    }
    return buffer->Write(type, value);
}

int32_t Buffer_CountLive(int32_t* highest, int32_t* capacity) {
    int32_t live = 0;
    int32_t top = -1;
    for (int32_t i = 0; i < s_capacity; ++i) {
        if (Live(i)) {
            ++live;
            // The scan rises, so the last hit is the highest: buffers in slots 0 and 5 give a
            // count of 2 and a highest of 5.
            top = i;
        }
    }
    if (highest) *highest = top;
    if (capacity) *capacity = s_capacity;
    return live;
}

int32_t Buffer_TableCapacity() { return s_capacity; }
// These are the raw slots: an entry may be the reserved marker, and growing the table can move the
// array, so the pointer should not be kept across a creation.
void* const* Buffer_TableSlots() { return s_slots; }
