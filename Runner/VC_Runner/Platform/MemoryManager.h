// The engine's one allocator: small size classes from block allocators, everything
// else as heap blocks with a tracked header. Every call carries the caller's file and line.
#pragma once

#include <cstddef>
#include <cstdint>

void MemoryManager_Init();
void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear);
void* MemoryManager_AllocAligned(size_t size, size_t align, const char* file, int line, bool clear);
// The grown part is zero-filled. A block from MemoryManager_AllocAligned keeps its contents,
// not its alignment. Null when size is 0 (the block is freed) or on failure (the block stays).
void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line);
void* MemoryManager_ReallocPtr(void** pp, size_t size, const char* file, int line);
void MemoryManager_Free(void* p);
// The bytes a block of ours holds for its caller (at least the size asked for); 0 for null or a
// block we did not allocate.
size_t MemoryManager_BlockSize(void* p);
bool MemoryManager_IsTracked(const void* p);

using MemoryStatCallback = void (*)(void* user, const char* name, int64_t value);
void MemoryManager_ReportStats(MemoryStatCallback callback, void* user, bool quiet);
// Start-up's step for the statistics: they are measured when reported (quiet false prints the
// three lines, as the game start does), so there is nothing to start.
void MemoryStats_Start();
// Memory tracing is not built into this program: its trace events are dropped.
void MemoryManager_TraceEvent(const char* text);

// The reference-count lock of strings and of the byte-code operators.
void MemoryManager_CreateLock();
void MemoryManager_Lock();
void MemoryManager_Unlock();

inline void MemTag_Begin(const char*) {}
inline void MemTag_End() {}

// Called with the failure text and the flag 1 when an allocation fails; null until installed.
using OutOfMemoryHandler = void (*)(const char* message, int flag);
void MemoryManager_SetOutOfMemoryHandler(OutOfMemoryHandler handler);

// The three memory figures: heap bytes in use less the bytes held free in the size classes and
// the member-cell pool, those free bytes, and the peak of the tracked bytes in use.
struct MemoryStats {
    int64_t totalUsed;
    int64_t free;
    int64_t peakUsage;
};
MemoryStats MemoryManager_GetStats();
// Requested bytes of the live headered blocks.
int64_t MemoryManager_BytesInUse();
// The most bytes in use (as MemoryManager_BytesInUse counts them) since the last call; the next
// stretch starts at what is in use now.
int64_t MemoryManager_TakePeakInUse();

// Size classes are on by default and off in sanitizer builds, so that the sanitizer sees every
// block; tests switch them on to exercise the routing (memory_paths_test keeps the shipped paths).
void MemoryManager_UseSizeClasses(bool on);
bool MemoryManager_SizeClassesOn();

// Chunk map of the size classes: chunks enter with their first and last byte, and their header
// names their owning bucket. A chunk must be over 128 KB; false (and an error line) when a chunk
// cannot be entered, and then none of its cells may be handed out.
bool MemoryManager_RegisterChunk(void* first, void* last);
// The start of the size-class chunk holding p, or null.
void* MemoryManager_FindChunk(const void* p);

// Plain allocation helpers handed to libraries that allocate through the engine.
void* MemoryManager_LibCalloc(size_t count, size_t size);
void* MemoryManager_LibMalloc(size_t size);
void* MemoryManager_LibRealloc(void* p, size_t size);
void MemoryManager_LibFree(void* p);
char* MemoryManager_LibStrdup(const char* text);
