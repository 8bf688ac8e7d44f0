// Fixed-size block allocators: large chunks carved into equal cells, free cells on a list.
// Eight registered buckets are the memory manager's size classes; standalone ones serve the
// member-cell pool and the interpreter's execution stacks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Mutex.h"

class CBucketBase {
public:
    virtual void Init() = 0;
    virtual void Verify() = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual bool Free(void* cell) = 0;

    size_t CellSize() const { return m_blockSize; }  // GetBlockSize without the virtual call

    void* m_pChunks = nullptr;  // newest chunk; chunks link through their first word
    void* m_pFree = nullptr;    // first free cell; free cells link through their first word
    uint32_t m_used = 0;
    uint32_t m_free = 0;
    Mutex m_lock{};             // "BucketMutex"

    // Moves n cells between the free list and a caller's array under one lock; AllocCells
    // returns how many it could take (fewer only when no chunk could be had).
    virtual int AllocCells(void** out, int n) = 0;
    void FreeCells(void* const* cells, int n);

protected:
    constexpr explicit CBucketBase(size_t blockSize) : m_blockSize(blockSize) {}
    ~CBucketBase() = default;
    void* AllocCell(size_t blockSize, size_t chunkSize, bool registered, bool clear);
    int TakeCells(size_t blockSize, size_t chunkSize, bool registered, void** out, int n);
    bool CarveChunk(size_t blockSize, size_t chunkSize, bool registered);
    size_t m_blockSize;
    bool ChunkHolds(const void* cell, size_t blockSize, size_t chunkSize) const;
    void VerifyCells(size_t blockSize, size_t chunkSize);
};

// A chunk: {next chunk, owning bucket, cell area of ChunkSize + BlockSize bytes}.
template <size_t BlockSize, size_t ChunkSize, int Registered>
class CBucket final : public CBucketBase {
    static_assert((BlockSize & (BlockSize - 1)) == 0, "cells are found by masking the address");

public:
    constexpr CBucket() : CBucketBase(BlockSize) {}
    static constexpr size_t kBlockSize = BlockSize;
    static constexpr size_t kChunkSize = ChunkSize;
    static constexpr size_t kCellsPerChunk = ChunkSize / BlockSize - 1;

    void Init() override;
    void Verify() override { VerifyCells(BlockSize, ChunkSize); }
    size_t GetBlockSize() const override { return BlockSize; }
    bool Free(void* cell) override;
    void* Alloc(bool clear) { return AllocCell(BlockSize, ChunkSize, Registered != 0, clear); }
    int AllocCells(void** out, int n) override { return TakeCells(BlockSize, ChunkSize, Registered != 0, out, n); }
    uint32_t FreeCount();
};

template <size_t B, size_t C, int R>
void CBucket<B, C, R>::Init() {
    m_pChunks = nullptr;
    m_pFree = nullptr;
    m_used = 0;
    m_free = 0;
    if (!m_lock.m_pLock) Mutex_Init(&m_lock, "BucketMutex");
}

template <size_t B, size_t C, int R>
bool CBucket<B, C, R>::Free(void* cell) {
    MutexScope lock(&m_lock);
    // A registered bucket's cells were found through the chunk table; a standalone one checks.
    if (!R && !ChunkHolds(cell, B, C)) return false;
    *static_cast<void**>(cell) = m_pFree;
    m_pFree = cell;
    ++m_free;
    --m_used;
    return true;
}

template <size_t B, size_t C, int R>
uint32_t CBucket<B, C, R>::FreeCount() {
    MutexScope lock(&m_lock);
    return m_free;
}

// Size-class allocation: a cell for sizes up to 512 and exactly 16,384, else null.
// Each thread keeps a few cells of every size class in a cache of its own, refilled from and
// returned to the bucket in batches, so that most requests take no lock.
void* Bucket_AllocSized(size_t size, bool clear);
// Returns a block of a size class (found through the chunk table) to the thread's cache; p may
// lie inside its cell (an aligned block), which starts at the cell-size boundary.
void Bucket_ReleaseCell(int sizeClass, void* p);
// The size class (0..7) of a registered chunk's owner.
int Bucket_SizeClassOfChunk(const void* chunkStart);
// Cell size of a size class.
size_t Bucket_ClassCellSize(int sizeClass);
// Hands the calling thread's cached cells back to their buckets (also done at thread exit).
// Cached cells count as used in the statistics until then.
void Bucket_FlushThreadCache();
// Block size of the size class that owns a registered chunk (read from the chunk's header).
CBucketBase* Bucket_OwnerOfChunk(const void* chunkStart);
void Bucket_SetupSizeClasses();
// Bytes held free in the size classes and the execution-stack bucket.
int64_t Bucket_FreeBytes();
// Set when Verify finds a free cell outside every chunk.
extern bool g_BucketCorrupt;
extern uint64_t g_BucketVerifiedCells;
void Bucket_VerifyAll();

// Member-cell pool: 16-byte value cells with a main-thread recycle list in front.
struct MemberCellList {
    void* head;
    void* tail;
};
// The recycle list (main thread only): cells link through their first word.
struct MemberCellRecycle {
    void* head;
    uint32_t count;
};
extern MemberCellRecycle g_MemberCellRecycle;
void* MemberCell_Alloc();
void MemberCell_Free(void* cell, MemberCellList* list);
int64_t MemberCell_PoolBytes();

// Execution stacks of the byte-code interpreter: 32,768-byte cells.
void* ExecStack_Alloc(bool clear);
bool ExecStack_Free(void* stack);
