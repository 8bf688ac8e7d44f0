#include "Bucket.h"

#include <cstdlib>
#include <cstring>

#include "Console.h"
#include "MemoryManager.h"

bool g_BucketCorrupt = false;
uint64_t g_BucketVerifiedCells = 0;

namespace {
constexpr size_t kChunkHeader = 16;

inline uintptr_t BucketFirstCell(const void* chunk, size_t blockSize) {
    return (uintptr_t(chunk) + kChunkHeader + blockSize) & ~uintptr_t(blockSize - 1);
}
}  // namespace

void* CBucketBase::AllocCell(size_t blockSize, size_t chunkSize, bool registered, bool clear) {
    Mutex_Lock(&m_lock);
    if (!m_pFree) {
        size_t bytes = kChunkHeader + chunkSize + blockSize;
        auto* chunk = static_cast<uint8_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, false));
        if (!chunk) {
            Mutex_Unlock(&m_lock);
            return nullptr;
        }
        std::memset(chunk + kChunkHeader, 'x', chunkSize + blockSize);
        reinterpret_cast<void**>(chunk)[0] = m_pChunks;
        reinterpret_cast<void**>(chunk)[1] = registered ? this : nullptr;
        m_pChunks = chunk;
        if (registered) MemoryManager_RegisterChunk(chunk, chunk + bytes - 1);
        // Pushed in ascending order, so the highest cell is handed out first.
        uintptr_t cell = BucketFirstCell(chunk, blockSize);
        size_t cells = chunkSize / blockSize - 1;
        for (size_t i = 0; i < cells; ++i, cell += blockSize) {
            *reinterpret_cast<void**>(cell) = m_pFree;
            m_pFree = reinterpret_cast<void*>(cell);
        }
        m_free += uint32_t(cells);
    }
    void* cell = m_pFree;
    m_pFree = *static_cast<void**>(cell);
    --m_free;
    ++m_used;
    Mutex_Unlock(&m_lock);
    if (clear) std::memset(cell, 0, blockSize);
    return cell;
}

bool CBucketBase::ChunkHolds(const void* cell, size_t blockSize, size_t chunkSize) const {
    uintptr_t a = uintptr_t(cell);
    for (void* chunk = m_pChunks; chunk; chunk = *static_cast<void**>(chunk)) {
        uintptr_t first = BucketFirstCell(chunk, blockSize);
        if (a >= first && a < first + (chunkSize / blockSize - 1) * blockSize) return true;
    }
    return false;
}

void CBucketBase::VerifyCells(size_t blockSize, size_t chunkSize) {
    MutexScope lock(&m_lock);
    for (void* cell = m_pFree; cell; cell = *static_cast<void**>(cell)) {
        if (!ChunkHolds(cell, blockSize, chunkSize)) {
            g_BucketCorrupt = true;
            g_ErrorConsole->Output("Bucket allocator corrupt: free cell %p of block size %zu lies in no chunk\n", cell,
                                   blockSize);
            std::abort();
        }
        ++g_BucketVerifiedCells;
    }
}

namespace {
// The size classes; constant-initialised so they exist before any static constructor runs.
constinit CBucket<8, 131072, 1> s_bucket8;
constinit CBucket<16, 262144, 1> s_bucket16;
constinit CBucket<32, 262144, 1> s_bucket32;
constinit CBucket<64, 524288, 1> s_bucket64;
constinit CBucket<128, 524288, 1> s_bucket128;
constinit CBucket<256, 1048576, 1> s_bucket256;
constinit CBucket<512, 2097152, 1> s_bucket512;
constinit CBucket<16384, 262144, 1> s_bucket16k;
constinit CBucket<16, 1048576, 0> s_memberCells;
constinit CBucket<32768, 1048576, 0> s_execStacks;
bool s_memberCellsReady = false;
std::once_flag s_execStacksOnce;

CBucketBase* const s_sizeClasses[] = {&s_bucket8,   &s_bucket16,  &s_bucket32,  &s_bucket64,
                                      &s_bucket128, &s_bucket256, &s_bucket512, &s_bucket16k};
}  // namespace

MemberCellRecycle g_MemberCellRecycle = {nullptr, 0};

void Bucket_SetupSizeClasses() {
    for (CBucketBase* b : s_sizeClasses) b->Init();
}

void* Bucket_AllocSized(size_t size, bool clear) {
    if (size <= 8) return s_bucket8.Alloc(clear);
    if (size <= 16) return s_bucket16.Alloc(clear);
    if (size <= 32) return s_bucket32.Alloc(clear);
    if (size <= 64) return s_bucket64.Alloc(clear);
    if (size <= 128) return s_bucket128.Alloc(clear);
    if (size <= 256) return s_bucket256.Alloc(clear);
    if (size <= 512) return s_bucket512.Alloc(clear);
    if (size == 16384) return s_bucket16k.Alloc(clear);
    return nullptr;
}

CBucketBase* Bucket_OwnerOfChunk(const void* chunkStart) {
    return static_cast<CBucketBase* const*>(chunkStart)[1];
}

namespace {
int64_t BucketFreeBytesOf(CBucketBase* b) {
    if (!b->m_lock.m_pLock) return 0;  // never set up
    MutexScope lock(&b->m_lock);
    return int64_t(b->m_free) * int64_t(b->GetBlockSize());
}
}  // namespace

int64_t Bucket_FreeBytes() {
    int64_t bytes = 0;
    for (CBucketBase* b : s_sizeClasses) bytes += BucketFreeBytesOf(b);
    return bytes + BucketFreeBytesOf(&s_execStacks);
}

void Bucket_VerifyAll() {
    for (CBucketBase* b : s_sizeClasses)
        if (b->m_lock.m_pLock) b->Verify();
}

void* MemberCell_Alloc() {
    if (void* cell = g_MemberCellRecycle.head) {
        g_MemberCellRecycle.head = *static_cast<void**>(cell);
        --g_MemberCellRecycle.count;
        return cell;
    }
    if (!s_memberCellsReady) {
        s_memberCells.Init();
        s_memberCellsReady = true;
    }
    return s_memberCells.Alloc(false);
}

void MemberCell_Free(void* cell, MemberCellList* list) {
    if (list) {
        *static_cast<void**>(cell) = list->head;
        if (!list->head) list->tail = cell;
        list->head = cell;
    } else {
        *static_cast<void**>(cell) = g_MemberCellRecycle.head;
        g_MemberCellRecycle.head = cell;
    }
    ++g_MemberCellRecycle.count;
}

int64_t MemberCell_PoolBytes() {
    int64_t freeCells = s_memberCellsReady ? s_memberCells.FreeCount() : 0;
    return 16 * (freeCells + g_MemberCellRecycle.count);
}

void* ExecStack_Alloc(bool clear) {
    std::call_once(s_execStacksOnce, [] { s_execStacks.Init(); });
    return s_execStacks.Alloc(clear);
}

bool ExecStack_Free(void* stack) {
    std::call_once(s_execStacksOnce, [] { s_execStacks.Init(); });
    return s_execStacks.Free(stack);
}
