/*
 * Hands out scratch memory by moving a pointer through the current block, under one lock. When the
 * block is too short, a larger overflow block takes over and the tail of the old one stays unused
 * until the reset. Nursery_Reset frees the overflow chain and resizes the base block to the last
 * target, so a repeat of the same load needs fewer overflow blocks or none.
 */
#include "Nursery.h"

#include <cstdint>
#include <mutex>

#include "MemoryManager.h"

namespace {
// Overflow blocks carry a 16-byte link header so that what follows keeps 16-byte alignment.
constexpr size_t kOverflowHeader = 16;

constinit std::mutex s_nurseryLock;  // "NurseryMutex"
uint8_t* s_base = nullptr;
uint32_t s_baseCapacity = 0;
uint8_t* s_next = nullptr;
uint32_t s_remaining = 0;
void* s_last = nullptr;
uint32_t s_lastSize = 0;
uint32_t s_target = 0;
void* s_overflow = nullptr;
uint32_t s_overflowCount = 0;
}  // namespace

void* Nursery_Alloc(size_t request) {
    if (request == 0 || request > UINT32_MAX / 2) return nullptr;
    uint32_t size = uint32_t((request + 15) & ~size_t(15));
    std::lock_guard lock(s_nurseryLock);
    if (s_remaining < size) {
        // Grows by half of the last target, or of the request when that is larger. From an empty
        // nursery, 100 bytes round to 112, grow to 168 and round to 176; the next overflow gives
        // 264, rounded to 272.
        uint64_t grown = uint64_t(s_target) * 3 / 2;
        if (grown < size) grown = uint64_t(size) * 3 / 2;
        grown = (grown + 15) & ~uint64_t(15);
        if (grown > UINT32_MAX - kOverflowHeader) return nullptr;
        auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(grown + kOverflowHeader, __FILE__, __LINE__, true));
        if (!block) return nullptr;
        s_target = uint32_t(grown);
        *reinterpret_cast<void**>(block) = s_overflow;
        s_overflow = block;
        ++s_overflowCount;
        s_next = block + kOverflowHeader;
        s_remaining = uint32_t(grown);
    }
    void* result = s_next;
    s_last = result;
    s_lastSize = size;
    s_next += size;
    s_remaining -= size;
    return result;
}

void Nursery_Free(void* p) {
    std::lock_guard lock(s_nurseryLock);
    // Only one step can be undone: s_last is cleared below, so freeing the allocation before it
    // does nothing.
    if (!p || p != s_last) return;
    s_next = static_cast<uint8_t*>(p);
    s_remaining += s_lastSize;
    s_last = nullptr;
}

void Nursery_Reset() {
    std::lock_guard lock(s_nurseryLock);
    while (s_overflow) {
        void* next = *static_cast<void**>(s_overflow);
        MemoryManager_Free(s_overflow);
        s_overflow = next;
    }
    s_overflowCount = 0;
    if (s_target != s_baseCapacity) {
        void* base = MemoryManager_Realloc(s_base, s_target, __FILE__, __LINE__);
        // A null result for a non-zero target means the old base block still stands, so its
        // pointer and capacity are kept.
        if (base || s_target == 0) {
            s_base = static_cast<uint8_t*>(base);
            s_baseCapacity = s_target;
        }
    }
    s_next = s_base;
    s_remaining = s_baseCapacity;
    s_last = nullptr;
}

void Nursery_Release() {
    // Runs before the lock is taken, because Nursery_Reset takes the same non-recursive mutex.
    Nursery_Reset();
    std::lock_guard lock(s_nurseryLock);
    MemoryManager_Free(s_base);
    s_base = s_next = nullptr;
    s_baseCapacity = s_remaining = s_target = 0;
}

NurseryState Nursery_GetState() {
    std::lock_guard lock(s_nurseryLock);
    return {s_baseCapacity, s_remaining, s_target, s_overflowCount};
}
