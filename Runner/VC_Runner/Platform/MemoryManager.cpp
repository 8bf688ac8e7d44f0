// Provisional body: plain heap blocks behind the interface until the size classes,
// tracked headers and statistics are in place.
#include "MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
std::mutex s_refLock;
}

void MemoryManager_Init() {}

void* MemoryManager_Alloc(size_t size, const char*, int, bool clear) {
    if (size == 0) return nullptr;
    return clear ? std::calloc(1, size) : std::malloc(size);
}

void* MemoryManager_AllocAligned(size_t size, size_t align, const char*, int, bool clear) {
    if (size == 0) return nullptr;
    void* p = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (p && clear) std::memset(p, 0, size);
    return p;
}

void* MemoryManager_Realloc(void* p, size_t size, const char*, int) {
    if (size == 0) {
        std::free(p);
        return nullptr;
    }
    return std::realloc(p, size);
}

void* MemoryManager_ReallocPtr(void** pp, size_t size, const char* file, int line) {
    void* p = MemoryManager_Realloc(*pp, size, file, line);
    *pp = p;
    return p;
}

void MemoryManager_Free(void* p) { std::free(p); }
bool MemoryManager_IsTracked(const void*) { return false; }
void MemoryManager_ReportStats(MemoryStatCallback, void*, bool) {}
void MemoryManager_CreateLock() {}
void MemoryManager_Lock() { s_refLock.lock(); }
void MemoryManager_Unlock() { s_refLock.unlock(); }
