#include "MemoryManager.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
// Under a sanitizer (ThreadSanitizer too) the heap is the sanitizer's: the C library's heap
// figures read zero, and only the sanitizer knows what is allocated.
#if (defined(TOLVANE_SANITIZE) && TOLVANE_SANITIZE) || defined(__SANITIZE_THREAD__)
#define TOLVANE_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVANE_SANITIZER_HEAP 1
#endif
#endif
#if defined(TOLVANE_SANITIZER_HEAP)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
// A sanitizer build hands every block to the sanitizer's heap: the size classes start off and no
// block becomes pages of its own. The manager's own test program keeps the paths the program
// ships with (TOLVANE_MEMORY_OWN_PATHS), over a heap the program supplies, so that the
// sanitizers watch the cells, headers and aligned blocks as the game uses them.
#if defined(TOLVANE_SANITIZE) && TOLVANE_SANITIZE && !defined(TOLVANE_MEMORY_OWN_PATHS)
#define TOLVANE_SANITIZER_BLOCKS 1
#endif
#if defined(TOLVANE_MEMORY_OWN_PATHS)
void* MemoryOwnPaths_HeapAllocate(size_t bytes, bool clear);
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "Bucket.h"
#include "Console.h"
#include "DebugBreak.h"
#include "Mutex.h"

namespace {
constexpr size_t kHeaderSize = 32;
constexpr uint32_t kMagicFirst = 0xDEADC0DE;
constexpr uint32_t kMagicSecond = 0xBAADB00B;
constexpr uint32_t kAlignMarker = 0x1234ABCD;
constexpr uint32_t kAlignMovedBit = 0x80000000u;

// "MemoryManagerMutex" and the 32 "MemoryManagerReallocMutex" stripes. Constant-initialised
// so that allocation works from static constructors and from any thread before start-up.
constinit std::mutex s_managerLock;
constinit std::mutex s_stripeLocks[32];

// The headered blocks' counts, kept without the manager lock: every block between the size
// classes and a megabyte is headered, and a lock taken at each one's allocation and free cost
// more than the heap's own call (and more again when threads met on it).
alignas(64) std::atomic<int64_t> s_bytesInUse{0};
std::atomic<int64_t> s_peakUsage{0};
std::atomic<int64_t> s_peakInUse{0};  // of s_bytesInUse since it was last taken
std::atomic<bool> s_initialised{false};
std::atomic<bool> s_sizeClassesReady{false};
#if defined(TOLVANE_SANITIZER_BLOCKS)
std::atomic<bool> s_useSizeClasses{false};
#else
std::atomic<bool> s_useSizeClasses{true};
#endif
// The three above together, read once by every small allocation.
std::atomic<bool> s_sizeClassesServe{false};
std::atomic<OutOfMemoryHandler> s_outOfMemory{nullptr};

inline void RaiseTo(std::atomic<int64_t>& peak, int64_t value) {
    int64_t seen = peak.load(std::memory_order_relaxed);
    while (seen < value && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

// A headered block's bytes come or go; the peaks follow the count up.
inline void CountInUse(int64_t change) {
    const int64_t now = s_bytesInUse.fetch_add(change, std::memory_order_relaxed) + change;
    if (change <= 0) return;
    RaiseTo(s_peakUsage, now);
    RaiseTo(s_peakInUse, now);
}

constinit std::mutex s_serveLock;  // one update at a time, so the last one reads the last flags

void UpdateSizeClassesServe() {
    std::lock_guard lock(s_serveLock);
    s_sizeClassesServe.store(s_initialised.load() && s_sizeClassesReady.load() && s_useSizeClasses.load(),
                             std::memory_order_release);
}

Mutex s_refCountLock{};  // the second "MemoryManagerMutex"

inline std::mutex& StripeOf(const void* p) {
    uint32_t a = uint32_t(uintptr_t(p));
    return s_stripeLocks[(((a >> 8) ^ a) * 7) & 31];
}

inline uint32_t WordBefore(const void* p, size_t bytes) {
    uint32_t w;
    std::memcpy(&w, static_cast<const uint8_t*>(p) - bytes, sizeof(w));
    return w;
}

// A header: {8 bytes: 0 or the mapped mark, size, first marker, second marker, three words of 0}.
// The last two words are where an aligned pointer keeps its marker and distance: written as 0
// here, a headered block's own pointer never reads as an aligned one.
inline bool HasHeader(const void* p) {
    return WordBefore(p, 20) == kMagicFirst && WordBefore(p, 16) == kMagicSecond;
}

inline uint32_t HeaderSize(const void* p) { return WordBefore(p, 24); }

// The headered block an aligned pointer was cut from, or null.
inline uint8_t* AlignedBase(const void* p) {
    uint32_t distance = WordBefore(p, 4);
    if (!(distance & kAlignMovedBit) || WordBefore(p, 8) != kAlignMarker) return nullptr;
    auto* base = static_cast<uint8_t*>(const_cast<void*>(p)) - (distance & ~kAlignMovedBit);
    return HasHeader(base) ? base : nullptr;
}

// The headered block p belongs to: p itself, or the block an aligned p was cut from; null for a
// block that is not ours (cells are told apart before, by the chunk map). Only bytes the manager
// wrote decide: the eight before p are a header's last words or an aligned pointer's marker, and
// the marker is read first, because the padding before an aligned pointer is heap memory the
// manager did not clear, where a header of a block freed or moved earlier may still lie.
inline uint8_t* HeaderedBlockOf(const void* p) {
    if (uint8_t* base = AlignedBase(p)) return base;
    return HasHeader(p) ? static_cast<uint8_t*>(const_cast<void*>(p)) : nullptr;
}

// ---- chunk map ------------------------------------------------------------------------
// Every free asks whether its block is a size-class cell and of which class. The address space
// is cut into windows of 128 KB, mapped through a two-level table; each chunk is larger than a
// window, so at most two chunks meet any window, and a window's entry names both. A lookup is
// two loads and a range test however the chunks lie (a per-thread cache of recent chunks
// missed whenever two classes' chunks shared a slot). Writers hold the manager lock; readers
// go lock-free. Chunks are never given back, so an entry once written stays true.
constexpr unsigned kWindowBits = 17;
constexpr unsigned kLeafBits = 16;
constexpr unsigned kMappedAddressBits = 48;  // user space on the 64-bit targets
constexpr size_t kLeafWindows = size_t(1) << kLeafBits;
constexpr size_t kMapLeaves = size_t(1) << (kMappedAddressBits - kWindowBits - kLeafBits);
constexpr uintptr_t kClassBits = 15;  // a chunk's first byte is 16-aligned: its class rides there

struct WindowChunks {
    // First byte (with the size class in its low bits; 0: none) and last byte of each chunk.
    std::atomic<uintptr_t> first[2];
    std::atomic<uintptr_t> last[2];
};
struct ChunkLeaf {
    WindowChunks windows[kLeafWindows];
};
constinit std::atomic<ChunkLeaf*> s_chunkMap[kMapLeaves] = {};

// The chunk holding p, or null; *sizeClass (when asked for) is the chunk's size class.
inline void* ChunkLookup(const void* p, int* sizeClass = nullptr) {
    const uintptr_t a = uintptr_t(p);
    const uintptr_t window = a >> kWindowBits;
    if (window >= kMapLeaves * kLeafWindows) return nullptr;
    ChunkLeaf* leaf = s_chunkMap[window >> kLeafBits].load(std::memory_order_acquire);
    if (!leaf) return nullptr;
    WindowChunks& chunks = leaf->windows[window & (kLeafWindows - 1)];
    for (int k = 0; k < 2; ++k) {
        const uintptr_t tagged = chunks.first[k].load(std::memory_order_acquire);
        const uintptr_t first = tagged & ~kClassBits;
        // The first byte is the chunk's header, never a cell.
        if (tagged && a > first && a <= chunks.last[k].load(std::memory_order_relaxed)) {
            if (sizeClass) *sizeClass = int(tagged & kClassBits);
            return reinterpret_cast<void*>(first);
        }
    }
    return nullptr;
}

// Enters a chunk in the map; false (nothing entered) when it cannot be. The manager lock is held.
bool ChunkMapEnter(uintptr_t first, uintptr_t last, int sizeClass) {
    if ((first & kClassBits) || sizeClass < 0 || uintptr_t(sizeClass) > kClassBits || last < first ||
        last - first < (uintptr_t(1) << kWindowBits) || (last >> kWindowBits) >= kMapLeaves * kLeafWindows) {
        g_ErrorConsole->Output("Memory manager: a size-class chunk at %p of %zu bytes cannot be mapped\n",
                               reinterpret_cast<void*>(first), size_t(last - first + 1));
        return false;
    }
    const uintptr_t from = first >> kWindowBits, to = last >> kWindowBits;
    for (uintptr_t leaf = from >> kLeafBits; leaf <= to >> kLeafBits; ++leaf) {
        if (s_chunkMap[leaf].load(std::memory_order_relaxed)) continue;
        // Straight from the C heap: the map serves the manager's own frees. Zero pages until used.
        auto* made = static_cast<ChunkLeaf*>(std::calloc(1, sizeof(ChunkLeaf)));
        if (!made) {
            g_ErrorConsole->Output("Memory allocation failed: chunk map of %zu bytes\n", sizeof(ChunkLeaf));
            return false;
        }
        s_chunkMap[leaf].store(made, std::memory_order_release);
    }
    for (uintptr_t window = from; window <= to; ++window) {
        WindowChunks& chunks =
            s_chunkMap[window >> kLeafBits].load(std::memory_order_relaxed)->windows[window & (kLeafWindows - 1)];
        // Chunks are larger than a window, so a window never meets a third.
        const int k = chunks.first[0].load(std::memory_order_relaxed) ? 1 : 0;
        chunks.last[k].store(last, std::memory_order_relaxed);
        chunks.first[k].store(first | uintptr_t(sizeClass), std::memory_order_release);
    }
    return true;
}

// ---- statistics and failure ------------------------------------------------------------
void PrintStatLines(const MemoryStats& s) {
    auto line = [](const char* format, int64_t v) {
        if (v) g_ErrorConsole->Output(format, (long long)v, (unsigned long long)v, double(v) / 1048576.0);
    };
    line("Total memory used = %lld (0x%08llx) bytes %.2fMB\n", s.totalUsed);
    line("Free memory = %lld (0x%08llx) bytes %.2fMB\n", s.free);
    line("Peak memory used = %lld (0x%08llx) bytes %.2fMB\n", s.peakUsage);
}

void ReportAllocationFailure(size_t size) {
    OutOfMemoryHandler handler = s_outOfMemory.load();
    if (!handler) return;
    PrintStatLines(MemoryManager_GetStats());
    char message[1024];
    std::snprintf(message, sizeof(message), "Memory allocation failed: Attempting to allocate %llu bytes\n",
                  (unsigned long long)size);
    handler(message, 1);
}

// ---- the heap's pages ----------------------------------------------------------------------
// The system gives huge pages only to memory that asks for them. A level's instances, variable
// cells and size-class chunks lie over tens of megabytes of the heap, and a step's walks over them
// missed the address translation cache on small pages. So the heap grows in large steps, each
// growth is advised as it is seen (before most of it is touched), and the heap keeps what it grew
// to rather than giving back its top, which would split its huge pages. Setting these fixes the
// mapping threshold too (by the heap's rules): it is fixed where the heap's own rule lets it rise
// to, so that large blocks freed and made again each frame stay in the heap.
#if !defined(TOLVANE_MEMORY_OWN_PATHS) && !defined(TOLVANE_SANITIZER_HEAP)
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
constexpr int kHeapGrowth = 32 << 20;
constexpr int kHeapKept = 256 << 20;
constexpr int kMappedAbove = 32 << 20;
std::atomic<uintptr_t> s_heapAdvisedTo{0};

void AdviseHeapGrowth() {
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t from = s_heapAdvisedTo.load(std::memory_order_relaxed);
    if (end == from) return;
    if (!s_heapAdvisedTo.compare_exchange_strong(from, end, std::memory_order_relaxed)) return;
    if (from == 0) {
        // The first time: what the heap holds already stays as it is.
        mallopt(M_MMAP_THRESHOLD, kMappedAbove);
        mallopt(M_TRIM_THRESHOLD, kHeapKept);
        mallopt(M_TOP_PAD, kHeapGrowth);
        return;
    }
    // A heap given back below what was advised grows again from there.
    const uintptr_t start = (from + kHugePage - 1) & ~(kHugePage - 1);
    if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
#else
[[maybe_unused]] void AdviseHeapGrowth() {}
#endif

void* HeapAllocate(size_t bytes, bool clear) {
#if defined(TOLVANE_MEMORY_OWN_PATHS)
    return MemoryOwnPaths_HeapAllocate(bytes, clear);
#elif defined(TOLVANE_SANITIZE) && TOLVANE_SANITIZE
    // The sanitizer's heap only promises 8-byte alignment; the header keeps the heap's alignment.
    void* block = nullptr;
    if (posix_memalign(&block, 16, bytes) != 0) return nullptr;
    if (clear) std::memset(block, 0, bytes);
    return block;
#else
    void* block = clear ? std::calloc(1, bytes) : std::malloc(bytes);
    AdviseHeapGrowth();
    return block;
#endif
}

// ---- mapped blocks ----------------------------------------------------------------------
// A block that a reallocation grows past a megabyte becomes pages of its own (outside
// sanitizer builds, whose heap must see every block): later growths remap it, and the pages
// they add arrive zeroed and are faulted in when first used, not when the block grows. The
// collector's registry grows by megabytes that way at the cost of a system call. Blocks only
// allocated stay with the heap, which keeps large blocks freed and made again each frame
// without a system call. The header's first word marks mapped blocks.
#if defined(TOLVANE_SANITIZER_BLOCKS)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
constexpr size_t kMappedFrom = size_t(1) << 20;
constexpr uint64_t kMappedMark = 0x4B434F4C4250414Dull;
std::atomic<int64_t> s_mappedBytes{0};

size_t MappedLength(size_t size) {
    const size_t page = 4096;
    return (size + kHeaderSize + page - 1) & ~(page - 1);
}

inline bool IsMapped(const uint8_t* user) {
    uint64_t mark;
    std::memcpy(&mark, user - kHeaderSize, sizeof(mark));
    return mark == kMappedMark;
}

void* MapPages(size_t length) {
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void* AllocHeadered(size_t size, bool clear, bool growing = false) {
    // The header stores the size in 32 bits: larger requests fail instead of being mis-sized.
    if (size > UINT32_MAX) return nullptr;
    const bool mapped = kMapLargeBlocks && growing && size >= kMappedFrom;
    auto* block = static_cast<uint8_t*>(mapped ? MapPages(MappedLength(size)) : HeapAllocate(size + kHeaderSize, clear));
    if (!block) return nullptr;
    uint64_t reserved = mapped ? kMappedMark : 0;
    uint32_t header[6] = {uint32_t(size), kMagicFirst, kMagicSecond, 0, 0, 0};
    std::memcpy(block, &reserved, sizeof(reserved));
    std::memcpy(block + 8, header, sizeof(header));
    CountInUse(int64_t(size));
    if (mapped) s_mappedBytes.fetch_add(int64_t(MappedLength(size)), std::memory_order_relaxed);
    return block + kHeaderSize;
}

void SetupSizeClasses() {
    std::lock_guard lock(s_managerLock);
    if (s_sizeClassesReady.load(std::memory_order_relaxed)) return;
    Bucket_SetupSizeClasses();
    s_sizeClassesReady.store(true, std::memory_order_release);
    UpdateSizeClassesServe();
}

// Frees p with its stripe lock already held.
void FreeHeld(void* p) {
    int sizeClass;
    if (ChunkLookup(p, &sizeClass)) return Bucket_ReleaseCell(sizeClass, p);
    uint8_t* user = HeaderedBlockOf(p);
    if (!user) {
        std::free(p);  // straight from the process heap
        return;
    }
    uint32_t size = HeaderSize(user);
    uint32_t cleared[2] = {0, 0};
    std::memcpy(user - 20, cleared, sizeof(cleared));  // a second free no longer looks tracked
    const bool mapped = IsMapped(user);
    CountInUse(-int64_t(size));
    if (mapped) s_mappedBytes.fetch_sub(int64_t(MappedLength(size)), std::memory_order_relaxed);
    if (mapped)
        munmap(user - kHeaderSize, MappedLength(size));
    else
        std::free(user - kHeaderSize);
}
}  // namespace

void MemoryManager_Init() {
    s_initialised.store(true, std::memory_order_release);
    UpdateSizeClassesServe();
}

namespace {
inline bool SmallSize(size_t size) { return size - 1 < 512 || size == 16384; }  // 0 is not small

// Everything but a cell from a ready size class: kept out of line so that the common path is a
// test and a jump, without a frame.
[[gnu::noinline]] void* AllocUnserved(size_t size, bool clear) {
    if (size == 0) return nullptr;
    if (s_initialised.load(std::memory_order_acquire)) {
        if (!s_sizeClassesReady.load(std::memory_order_acquire)) SetupSizeClasses();
        if (SmallSize(size) && s_useSizeClasses.load(std::memory_order_relaxed)) return Bucket_AllocSized(size, clear);
    }
    void* p = AllocHeadered(size, clear);
    if (!p) ReportAllocationFailure(size);
    return p;
}
}  // namespace

void* MemoryManager_Alloc(size_t size, const char*, int, bool clear) {
    if (SmallSize(size) && s_sizeClassesServe.load(std::memory_order_acquire)) return Bucket_AllocSized(size, clear);
    return AllocUnserved(size, clear);
}

void* MemoryManager_AllocAligned(size_t size, size_t align, const char* file, int line, bool clear) {
    if (size == 0) return nullptr;
    if (align <= 1) return MemoryManager_Alloc(size, file, line, clear);
    if ((align & (align - 1)) != 0 || align > 0x40000000 || size > SIZE_MAX - align) return nullptr;
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(size + align - 1, file, line, false));
    if (!block) return nullptr;
    uintptr_t aligned = (uintptr_t(block) + align - 1) & ~uintptr_t(align - 1);
    uint32_t distance = uint32_t(aligned - uintptr_t(block));
    if (distance) {
        // A moved pointer is at least 8 bytes in (blocks are aligned to 8 or more), room for the
        // marker; a cell is aligned to its size, so only a headered block is ever cut. The heap
        // left the padding as it was: the eight bytes before the marker are cleared too where the
        // padding has them, so that no header can be read at the aligned pointer.
        const uint32_t words[4] = {0, 0, kAlignMarker, distance | kAlignMovedBit};
        const size_t marked = distance >= sizeof(words) ? sizeof(words) : 8;
        std::memcpy(reinterpret_cast<uint8_t*>(aligned) - marked,
                    reinterpret_cast<const uint8_t*>(words) + sizeof(words) - marked, marked);
    }
    // Cleared from the aligned pointer, so every byte the caller owns is zero.
    if (clear) std::memset(reinterpret_cast<void*>(aligned), 0, size);
    return reinterpret_cast<void*>(aligned);
}

namespace {
// The caller's bytes of a block of ours; false for a block we did not allocate. The block's
// stripe is held.
bool BlockBytes(void* p, size_t* size) {
    int sizeClass;
    if (ChunkLookup(p, &sizeClass)) {
        size_t block = Bucket_ClassCellSize(sizeClass);
        uintptr_t cell = uintptr_t(p) & ~uintptr_t(block - 1);
        *size = cell + block - uintptr_t(p);
    } else if (uint8_t* base = HeaderedBlockOf(p)) {
        // An aligned pointer's bytes run from it to the end of its block.
        *size = HeaderSize(base) - size_t(static_cast<uint8_t*>(p) - base);
    } else {
        return false;
    }
    return true;
}
}  // namespace

size_t MemoryManager_BlockSize(void* p) {
    if (!p) return 0;
    std::lock_guard stripe(StripeOf(p));
    size_t size = 0;
    return BlockBytes(p, &size) ? size : 0;
}

namespace {
// Would MemoryManager_Alloc give a block of this size from a size class?
bool ServedByCell(size_t size) {
    return SmallSize(size) && s_initialised.load(std::memory_order_acquire) &&
           s_useSizeClasses.load(std::memory_order_relaxed);
}

// A headered block that stays headered: a block of pages is remapped, a smaller one resized
// by the heap, either without a copy of every byte where it can (the collector's registry is
// tens of megabytes). The grown part is cleared; null, the block as it was, on failure.
void* ReallocHeadered(void* p, size_t oldSize, size_t size) {
    auto* user = static_cast<uint8_t*>(p);
    const bool wasMapped = IsMapped(user);
    uint8_t* block = nullptr;
    if (size > UINT32_MAX) {
        // The header stores the size in 32 bits.
    } else if (wasMapped) {
        void* remapped = mremap(user - kHeaderSize, MappedLength(oldSize), MappedLength(size), MREMAP_MAYMOVE);
        if (remapped != MAP_FAILED) block = static_cast<uint8_t*>(remapped);
    } else if (kMapLargeBlocks && size < kMappedFrom) {
        block = static_cast<uint8_t*>(std::realloc(user - kHeaderSize, size + kHeaderSize));
    } else {
        // Large enough to be pages of its own (or a sanitizer's heap, which resizes to its own
        // 8-byte alignment): a new block and one copy.
        auto* moved = static_cast<uint8_t*>(AllocHeadered(size, false, true));
        if (!moved) {
            ReportAllocationFailure(size);
            return nullptr;
        }
        std::memcpy(moved, p, std::min(oldSize, size));
        FreeHeld(p);
        // Fresh pages past the copy are zero already.
        if (size > oldSize && !IsMapped(moved)) std::memset(moved + oldSize, 0, size - oldSize);
        return moved;
    }
    if (!block) {
        ReportAllocationFailure(size);
        return nullptr;
    }
    const uint32_t stored = uint32_t(size);
    std::memcpy(block + 8, &stored, sizeof(stored));
    CountInUse(int64_t(size) - int64_t(oldSize));
    if (wasMapped)
        s_mappedBytes.fetch_add(int64_t(MappedLength(size)) - int64_t(MappedLength(oldSize)), std::memory_order_relaxed);
    uint8_t* moved = block + kHeaderSize;
    // The pages a remapping adds arrive zeroed; the rest of the last old page may hold what a
    // shrink left there.
    const size_t dirtyEnd = wasMapped ? std::min(size, MappedLength(oldSize) - kHeaderSize) : size;
    if (dirtyEnd > oldSize) std::memset(moved + oldSize, 0, dirtyEnd - oldSize);
    return moved;
}
}  // namespace

void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line) {
    if (!p) return MemoryManager_Alloc(size, file, line, true);
    std::lock_guard stripe(StripeOf(p));
    size_t oldSize;
    if (!BlockBytes(p, &oldSize)) {
        g_DebugConsole->Output("Why are we reallocing a block that we didn't alloc?!\n");
        Debug_BreakIfAttached();
        return nullptr;
    }
    if (size == oldSize) return p;
    if (size == 0) {
        FreeHeld(p);
        return nullptr;
    }
    // A cell's neighbour lies before it, never a header: the chunk map answers first. An aligned
    // block moves to a new one, as do the sizes a cell serves.
    if (!ChunkLookup(p) && HeaderedBlockOf(p) == p && !ServedByCell(size)) return ReallocHeadered(p, oldSize, size);
    void* moved = MemoryManager_Alloc(size, file, line, true);
    if (!moved) return nullptr;
    std::memcpy(moved, p, std::min(oldSize, size));
    FreeHeld(p);
    return moved;
}

void* MemoryManager_ReallocPtr(void** pp, size_t size, const char* file, int line) {
    void* p = MemoryManager_Realloc(*pp, size, file, line);
    *pp = p;
    return p;
}

namespace {
[[gnu::noinline]] void FreeUnserved(void* p) {
    if (!p) return;
    std::lock_guard stripe(StripeOf(p));
    FreeHeld(p);
}
}  // namespace

void MemoryManager_Free(void* p) {
    // A size-class cell needs no stripe: it goes to the thread's cell cache without a lock. Null
    // lies in no chunk.
    int sizeClass;
    if (ChunkLookup(p, &sizeClass)) return Bucket_ReleaseCell(sizeClass, p);
    FreeUnserved(p);
}

bool MemoryManager_IsTracked(const void* p) {
    if (!p || ChunkLookup(p)) return false;
    return HeaderedBlockOf(p) != nullptr;
}

MemoryStats MemoryManager_GetStats() {
    // Bucket counts are read under their own locks first: a bucket holds its lock while it asks
    // the manager for a chunk, so the manager lock must not be held here.
    int64_t held = Bucket_FreeBytes() + MemberCell_PoolBytes();
#if defined(TOLVANE_SANITIZER_HEAP)
    int64_t heapBytes = int64_t(__sanitizer_get_current_allocated_bytes());  // the sanitizer owns the heap
#else
    struct mallinfo2 heap = mallinfo2();
    int64_t heapBytes = int64_t(heap.uordblks + heap.hblkhd);
#endif
    heapBytes += s_mappedBytes.load(std::memory_order_relaxed);
    // The heap also holds what libraries allocate beside the manager (the graphics driver): the
    // peak is never below what is in use now.
    RaiseTo(s_peakUsage, heapBytes - held);
    return {heapBytes - held, held, s_peakUsage.load(std::memory_order_relaxed)};
}

int64_t MemoryManager_BytesInUse() {
    return s_bytesInUse.load(std::memory_order_relaxed);
}

int64_t MemoryManager_TakePeakInUse() {
    // A block counted as this runs raises the stretch it lands in: this one or the next.
    const int64_t now = s_bytesInUse.load(std::memory_order_relaxed);
    return std::max(s_peakInUse.exchange(now, std::memory_order_relaxed), now);
}

void MemoryManager_ReportStats(MemoryStatCallback callback, void* user, bool quiet) {
    MemoryStats s = MemoryManager_GetStats();
    if (callback) {
        if (s.totalUsed) callback(user, "totalUsed", s.totalUsed);
        if (s.free) callback(user, "free", s.free);
        if (s.peakUsage) callback(user, "peakUsage", s.peakUsage);
    }
    if (!quiet) PrintStatLines(s);
}

// The statistics are measured when asked for; there is nothing to start.
void MemoryStats_Start() {}
void MemoryManager_TraceEvent(const char*) {}

void MemoryManager_SetOutOfMemoryHandler(OutOfMemoryHandler handler) { s_outOfMemory.store(handler); }

void MemoryManager_UseSizeClasses(bool on) {
    s_useSizeClasses.store(on);
    UpdateSizeClassesServe();
}
bool MemoryManager_SizeClassesOn() { return s_useSizeClasses.load(); }

bool MemoryManager_RegisterChunk(void* first, void* last) {
    const int sizeClass = Bucket_SizeClassOfChunk(first);
    std::lock_guard lock(s_managerLock);
    return ChunkMapEnter(uintptr_t(first), uintptr_t(last), sizeClass);
}

void* MemoryManager_FindChunk(const void* p) { return ChunkLookup(p); }

void MemoryManager_CreateLock() {
    std::lock_guard lock(s_managerLock);
    if (!s_refCountLock.m_pLock) Mutex_Init(&s_refCountLock, "MemoryManagerMutex");
}

void MemoryManager_Lock() {
    if (!__atomic_load_n(&s_refCountLock.m_pLock, __ATOMIC_ACQUIRE)) MemoryManager_CreateLock();
    Mutex_Lock(&s_refCountLock);
}

void MemoryManager_Unlock() { Mutex_Unlock(&s_refCountLock); }

void* MemoryManager_LibCalloc(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    return MemoryManager_Alloc(count * size, __FILE__, __LINE__, true);
}
void* MemoryManager_LibMalloc(size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, false); }
void* MemoryManager_LibRealloc(void* p, size_t size) { return MemoryManager_Realloc(p, size, __FILE__, __LINE__); }
void MemoryManager_LibFree(void* p) { MemoryManager_Free(p); }
char* MemoryManager_LibStrdup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, true));
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

// ---- global allocation operators: every object created with new starts zero-filled ----------
namespace {
void* OperatorNew(size_t size) {
    void* p = MemoryManager_Alloc(size ? size : 1, __FILE__, __LINE__, true);
    if (!p) throw std::bad_alloc();
    return p;
}
void* OperatorNewAligned(size_t size, std::align_val_t align) {
    void* p = MemoryManager_AllocAligned(size ? size : 1, size_t(align), __FILE__, __LINE__, true);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(size_t size) { return OperatorNew(size); }
void* operator new[](size_t size) { return OperatorNew(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return MemoryManager_Alloc(size ? size : 1, __FILE__, __LINE__, true);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return MemoryManager_Alloc(size ? size : 1, __FILE__, __LINE__, true);
}
void* operator new(size_t size, std::align_val_t align) { return OperatorNewAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return OperatorNewAligned(size, align); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return MemoryManager_AllocAligned(size ? size : 1, size_t(align), __FILE__, __LINE__, true);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return MemoryManager_AllocAligned(size ? size : 1, size_t(align), __FILE__, __LINE__, true);
}
void operator delete(void* p) noexcept { MemoryManager_Free(p); }
void operator delete[](void* p) noexcept { MemoryManager_Free(p); }
void operator delete(void* p, size_t) noexcept { MemoryManager_Free(p); }
void operator delete[](void* p, size_t) noexcept { MemoryManager_Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { MemoryManager_Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { MemoryManager_Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { MemoryManager_Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { MemoryManager_Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { MemoryManager_Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { MemoryManager_Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { MemoryManager_Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { MemoryManager_Free(p); }
