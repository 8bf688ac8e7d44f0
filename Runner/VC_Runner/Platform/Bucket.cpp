#include "Bucket.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Console.h"
#include "MemoryManager.h"

// Under AddressSanitizer a free size-class cell is poisoned but for the word that links it, so
// that a use after free is reported where it happens; elsewhere the marks cost nothing.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#elif defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#if !defined(ASAN_POISON_MEMORY_REGION)
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

bool g_BucketCorrupt = false;
uint64_t g_BucketVerifiedCells = 0;

namespace {
constexpr size_t kChunkHeader = 16;

inline void PoisonFreeCell(void* cell, size_t blockSize) {
    ASAN_POISON_MEMORY_REGION(static_cast<uint8_t*>(cell) + sizeof(void*), blockSize - sizeof(void*));
}

inline uintptr_t BucketFirstCell(const void* chunk, size_t blockSize) {
    return (uintptr_t(chunk) + kChunkHeader + blockSize) & ~uintptr_t(blockSize - 1);
}
}  // namespace

bool CBucketBase::CarveChunk(size_t blockSize, size_t chunkSize, bool registered) {
    size_t bytes = kChunkHeader + chunkSize + blockSize;
    auto* chunk = static_cast<uint8_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, false));
    if (!chunk) return false;
    std::memset(chunk + kChunkHeader, 'x', chunkSize + blockSize);
    reinterpret_cast<void**>(chunk)[0] = m_pChunks;
    reinterpret_cast<void**>(chunk)[1] = registered ? this : nullptr;
    if (registered && !MemoryManager_RegisterChunk(chunk, chunk + bytes - 1)) {
        MemoryManager_Free(chunk);
        return false;
    }
    m_pChunks = chunk;
    // Pushed in ascending order, so the highest cell is handed out first.
    uintptr_t cell = BucketFirstCell(chunk, blockSize);
    size_t cells = chunkSize / blockSize - 1;
    for (size_t i = 0; i < cells; ++i, cell += blockSize) {
        *reinterpret_cast<void**>(cell) = m_pFree;
        m_pFree = reinterpret_cast<void*>(cell);
        if (registered) PoisonFreeCell(m_pFree, blockSize);  // the size classes' cells unpoison when handed out
    }
    m_free += uint32_t(cells);
    return true;
}

int CBucketBase::TakeCells(size_t blockSize, size_t chunkSize, bool registered, void** out, int n) {
    MutexScope lock(&m_lock);
    int taken = 0;
    for (; taken < n; ++taken) {
        if (!m_pFree && !CarveChunk(blockSize, chunkSize, registered)) break;
        out[taken] = m_pFree;
        m_pFree = *static_cast<void**>(m_pFree);
    }
    m_free -= uint32_t(taken);
    m_used += uint32_t(taken);
    return taken;
}

void* CBucketBase::AllocCell(size_t blockSize, size_t chunkSize, bool registered, bool clear) {
    void* cell = nullptr;
    if (!TakeCells(blockSize, chunkSize, registered, &cell, 1)) return nullptr;
    if (clear) std::memset(cell, 0, blockSize);
    return cell;
}

void CBucketBase::FreeCells(void* const* cells, int n) {
    MutexScope lock(&m_lock);
    for (int i = 0; i < n; ++i) {
        *static_cast<void**>(cells[i]) = m_pFree;
        m_pFree = cells[i];
    }
    m_free += uint32_t(n);
    m_used -= uint32_t(n);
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
// No class carves more than a quarter megabyte at a time: a chunk is kept for good from its first
// cell on, and the first world kept about half of the 2 MB chunk of 512-byte cells and of the
// three of 256 in use, and a twentieth of the member-cell pool's megabyte.
constinit CBucket<64, 262144, 1> s_bucket64;
constinit CBucket<128, 262144, 1> s_bucket128;
constinit CBucket<256, 262144, 1> s_bucket256;
constinit CBucket<512, 262144, 1> s_bucket512;
constinit CBucket<16384, 262144, 1> s_bucket16k;
constinit CBucket<16, 262144, 0> s_memberCells;
constinit CBucket<32768, 1048576, 0> s_execStacks;
bool s_memberCellsReady = false;
std::once_flag s_execStacksOnce;

CBucketBase* const s_sizeClasses[] = {&s_bucket8,   &s_bucket16,  &s_bucket32,  &s_bucket64,
                                      &s_bucket128, &s_bucket256, &s_bucket512, &s_bucket16k};
// The classes' cell sizes, so that the fast paths read no bucket: the buckets are shared by every
// thread, the table only read. Each up to 512 is twice the one before, its class the log of its
// size less 3; past them only blocks of exactly 16 KB have a class. A block between the two is a
// headered one, tracked and counted as such: its callers may ask.
constexpr size_t kClassCellSizes[] = {8, 16, 32, 64, 128, 256, 512, 16384};
constexpr int kClassCount = int(std::size(kClassCellSizes));
}  // namespace

MemberCellRecycle g_MemberCellRecycle = {nullptr, 0};

void Bucket_SetupSizeClasses() {
    for (CBucketBase* b : s_sizeClasses) b->Init();
}

namespace {
// 1-8 → 0, 9-16 → 1, ... 257-512 → 6, 16,384 → 7, else -1; without branching on the size.
inline int SizeClassOf(size_t size) {
    if (size > 512) return size == 16384 ? kClassCount - 1 : -1;
    int width = std::bit_width(size - 1);
    return (width < 3 ? 3 : width) - 3;
}

constexpr int kCacheSlots = 64;
// The largest class parks only a few of its 16 KB cells per thread.
constexpr int CacheCapacity(int sizeClass) { return kClassCellSizes[sizeClass] == 16384 ? 4 : kCacheSlots; }

struct CellCache {
    void* cells[kCacheSlots];
    int count;
};
struct ThreadCellCaches {
    CellCache classes[kClassCount];
    bool registered;  // the exit flush is armed
    bool closed;      // the thread is exiting: cells go straight to their buckets
};
constinit thread_local ThreadCellCaches t_cellCaches{};

struct ThreadCacheFlusher {
    ~ThreadCacheFlusher() {
        Bucket_FlushThreadCache();
        t_cellCaches.closed = true;
    }
};
thread_local ThreadCacheFlusher t_cacheFlusher;

inline ThreadCellCaches* ThreadCaches() {
    ThreadCellCaches* caches = &t_cellCaches;
    if (caches->closed) return nullptr;
    if (!caches->registered) {
        caches->registered = true;
        (void)&t_cacheFlusher;  // constructs it, so its destructor runs at thread exit
    }
    return caches;
}
}  // namespace

namespace {
// The paths that take or give cells in bulk, apart from the fast paths, which then need no frame.
__attribute__((noinline)) void* AllocSizedSlow(int sizeClass, bool clear) {
    CBucketBase* bucket = s_sizeClasses[sizeClass];
    ThreadCellCaches* caches = ThreadCaches();
    void* cell = nullptr;
    if (!caches) {
        if (!bucket->AllocCells(&cell, 1)) return nullptr;
    } else {
        CellCache& cache = caches->classes[sizeClass];
        if (cache.count == 0) {
            cache.count = bucket->AllocCells(cache.cells, CacheCapacity(sizeClass) / 2);
            if (cache.count == 0) return nullptr;
        }
        cell = cache.cells[--cache.count];
    }
    ASAN_UNPOISON_MEMORY_REGION(cell, kClassCellSizes[sizeClass]);
    if (clear) std::memset(cell, 0, kClassCellSizes[sizeClass]);
    return cell;
}

__attribute__((noinline)) void ReleaseCellSlow(int sizeClass, void* cell) {
    CBucketBase* owner = s_sizeClasses[sizeClass];
    ThreadCellCaches* caches = ThreadCaches();
    if (!caches) {
        owner->FreeCells(&cell, 1);
        return;
    }
    CellCache& cache = caches->classes[sizeClass];
    int capacity = CacheCapacity(sizeClass);
    if (cache.count == capacity) {
        int half = capacity / 2;
        owner->FreeCells(cache.cells + half, capacity - half);
        cache.count = half;
    }
    cache.cells[cache.count++] = cell;
}
}  // namespace

void* Bucket_AllocSized(size_t size, bool clear) {
    int sizeClass = SizeClassOf(size);
    if (sizeClass < 0) return nullptr;
    // A cached cell means the cache is registered and open: only the slow path fills it, and
    // closing empties it for good.
    CellCache& cache = t_cellCaches.classes[sizeClass];
    if (cache.count == 0) return AllocSizedSlow(sizeClass, clear);
    void* cell = cache.cells[--cache.count];
    ASAN_UNPOISON_MEMORY_REGION(cell, kClassCellSizes[sizeClass]);
    if (clear) std::memset(cell, 0, kClassCellSizes[sizeClass]);
    return cell;
}

void Bucket_ReleaseCell(int sizeClass, void* p) {
    void* cell = reinterpret_cast<void*>(uintptr_t(p) & ~uintptr_t(kClassCellSizes[sizeClass] - 1));
    PoisonFreeCell(cell, kClassCellSizes[sizeClass]);
    ThreadCellCaches& caches = t_cellCaches;
    CellCache& cache = caches.classes[sizeClass];
    if (!caches.registered || caches.closed || cache.count == CacheCapacity(sizeClass))
        return ReleaseCellSlow(sizeClass, cell);
    cache.cells[cache.count++] = cell;
}

int Bucket_SizeClassOfChunk(const void* chunkStart) {
    const size_t blockSize = Bucket_OwnerOfChunk(chunkStart)->CellSize();
    return blockSize == 16384 ? kClassCount - 1 : __builtin_ctzll(blockSize) - 3;
}

size_t Bucket_ClassCellSize(int sizeClass) { return kClassCellSizes[sizeClass]; }

void Bucket_FlushThreadCache() {
    for (int i = 0; i < kClassCount; ++i) {
        CellCache& cache = t_cellCaches.classes[i];
        if (cache.count) s_sizeClasses[i]->FreeCells(cache.cells, cache.count);
        cache.count = 0;
    }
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
