// The engine's one allocator: small size classes from block allocators, everything
// else as heap blocks with a tracked header. Every call carries the caller's file and line.
#pragma once

#include <cstddef>
#include <cstdint>

void MemoryManager_Init();
void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear);
void* MemoryManager_AllocAligned(size_t size, size_t align, const char* file, int line, bool clear);
void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line);
void* MemoryManager_ReallocPtr(void** pp, size_t size, const char* file, int line);
void MemoryManager_Free(void* p);
bool MemoryManager_IsTracked(const void* p);

using MemoryStatCallback = void (*)(void* user, const char* name, int64_t value);
void MemoryManager_ReportStats(MemoryStatCallback callback, void* user, bool quiet);

// The reference-count lock of strings and of the byte-code operators.
void MemoryManager_CreateLock();
void MemoryManager_Lock();
void MemoryManager_Unlock();

inline void MemTag_Begin(const char*) {}
inline void MemTag_End() {}
