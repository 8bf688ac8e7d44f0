/*
 * Checks the two ways a request is served: as a cell out of a chunk shared by its size class, or
 * as a block of its own with a header in front, which is tracked and counted in the bytes in use.
 * Tests under SizeClasses expect cells up to 512 bytes and at exactly 16384, while those under
 * Headered expect a header even on a 100-byte block. The byte count belongs to the whole process,
 * so tests compare it before and after instead of with fixed totals. Later tests cover failure
 * reports, statistics, operator new, threads, the reference-count lock and huge pages.
 */
#include "MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Bucket.h"
#include "CaptureConsole.h"
#include "SizeClassFixture.h"

namespace {

uint32_t WordAt(const void* p, ptrdiff_t offset) {
    uint32_t w;
    // Offsets are mostly negative, reaching the words in front of the block; memcpy reads them
    // without breaking the aliasing rules.
    std::memcpy(&w, static_cast<const uint8_t*>(p) + offset, sizeof(w));
    return w;
}

TEST(MemoryManager, ZeroSizeAndNullAreHarmless) {
    EXPECT_EQ(MemoryManager_Alloc(0, __FILE__, __LINE__, true), nullptr);
    EXPECT_EQ(MemoryManager_AllocAligned(0, 64, __FILE__, __LINE__, true), nullptr);
    MemoryManager_Free(nullptr);
    EXPECT_FALSE(MemoryManager_IsTracked(nullptr));
}

TEST_F(SizeClasses, RoutesSizeClassesAndHeaderedSizes) {
    struct Case {
        size_t size;
        bool cell;
    };
    const Case cases[] = {{1, true},      {8, true},      {9, true},      {16, true},     {100, true},
                          {512, true},    {513, false},   {1024, false},  {1025, false},  {8192, false},
                          {8193, false},  {16383, false}, {16384, true},  {16385, false}, {100000, false}};
    // A first pass serves every size once before anything is measured, so whatever a class sets up
    // for good on its first request falls outside the before and after counts.
    for (const Case& c : cases) MemoryManager_Free(MemoryManager_Alloc(c.size, __FILE__, __LINE__, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        int64_t before = MemoryManager_BytesInUse();
        auto* p = static_cast<uint8_t*>(MemoryManager_Alloc(c.size, __FILE__, __LINE__, true));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(MemoryManager_FindChunk(p) != nullptr, c.cell);
        EXPECT_EQ(MemoryManager_IsTracked(p), !c.cell);
        // A cell leaves the count alone, while a headered block adds exactly the size asked for,
        // without its header.
        EXPECT_EQ(MemoryManager_BytesInUse() - before, c.cell ? 0 : int64_t(c.size));
        for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(p[i], 0) << i;
        // Dirties the block before it is freed. Sizes 1 and 8 share a class, as do 9 and 16, so
        // the next request can get this very cell and must find it cleared.
        std::memset(p, 0xAB, c.size);
        MemoryManager_Free(p);
        EXPECT_EQ(MemoryManager_BytesInUse(), before);
    }
}

// Past 512 bytes (16 KB aside) every block is a headered one from the first request on: tracked,
// its size counted while it lives and nothing more, so that the count is back where it began.
TEST_F(SizeClasses, BlocksPastTheSmallClassesAreTrackedAndCountedOnlyWhileTheyLive) {
    for (size_t size : {513, 700, 1024, 4096, 8192, 16383}) {
        SCOPED_TRACE(size);
        const int64_t before = MemoryManager_BytesInUse();
        void* p = MemoryManager_Alloc(size, __FILE__, __LINE__, false);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(MemoryManager_IsTracked(p));
        EXPECT_EQ(MemoryManager_FindChunk(p), nullptr);
        EXPECT_EQ(MemoryManager_BytesInUse() - before, int64_t(size));
        MemoryManager_Free(p);
        EXPECT_EQ(MemoryManager_BytesInUse(), before);
    }
}

TEST_F(SizeClasses, CellsAreReusedAndClearedOnRequest) {
    auto* a = static_cast<uint8_t*>(MemoryManager_Alloc(48, __FILE__, __LINE__, false));
    std::memset(a, 0xCD, 48);
    MemoryManager_Free(a);
    auto* b = static_cast<uint8_t*>(MemoryManager_Alloc(40, __FILE__, __LINE__, true));
    EXPECT_EQ(a, b) << "the freed cell is on top of its size class's free list";
    // Both 48 and 40 fall in the 64-byte class. The loop runs to 64, not 40, because clearing
    // covers the whole cell and not only the bytes asked for.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;
    MemoryManager_Free(b);
}

TEST_F(Headered, HeaderCarriesSizeAndMarkers) {
    auto* p = static_cast<uint8_t*>(MemoryManager_Alloc(100, __FILE__, __LINE__, false));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(uintptr_t(p) % 16, 0u);
    // The header fills the 32 bytes before the pointer: the size lies 24 bytes back and the two
    // markers 20 and 16 back.
    EXPECT_EQ(WordAt(p, -24), 100u);
    EXPECT_EQ(WordAt(p, -20), 0xDEADC0DEu);
    EXPECT_EQ(WordAt(p, -16), 0xBAADB00Bu);
    EXPECT_EQ(WordAt(p, -32), 0u);
    EXPECT_EQ(WordAt(p, -28), 0u);
    // Where an aligned pointer keeps its marker: never left as the heap had it.
    for (int at : {-12, -8, -4}) EXPECT_EQ(WordAt(p, at), 0u) << at;
    EXPECT_TRUE(MemoryManager_IsTracked(p));
    MemoryManager_Free(p);
}

TEST_F(Headered, PeakFollowsBytesInUse) {
    int64_t base = MemoryManager_BytesInUse();
    void* p = MemoryManager_Alloc(1 << 20, __FILE__, __LINE__, false);
    EXPECT_EQ(MemoryManager_BytesInUse(), base + (1 << 20));
    MemoryManager_Free(p);
    // At least, not exactly: the peak outlasts the free, and an earlier test in the same process
    // may have pushed it higher.
    EXPECT_GE(MemoryManager_GetStats().peakUsage, base + (1 << 20));
}

TEST_F(Headered, ReallocKeepsContentsAndZeroFillsGrowth) {
    int64_t base = MemoryManager_BytesInUse();
    auto* p = static_cast<uint8_t*>(MemoryManager_Alloc(100, __FILE__, __LINE__, false));
    std::memset(p, 0x5A, 100);
    auto* q = static_cast<uint8_t*>(MemoryManager_Realloc(p, 200, __FILE__, __LINE__));
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], 0x5A) << i;
    for (int i = 100; i < 200; ++i) ASSERT_EQ(q[i], 0) << i;
    EXPECT_EQ(MemoryManager_BytesInUse(), base + 200);
    EXPECT_EQ(MemoryManager_Realloc(q, 200, __FILE__, __LINE__), q) << "same size keeps the block";
    void* shrunk = MemoryManager_Realloc(q, 50, __FILE__, __LINE__);
    EXPECT_EQ(static_cast<uint8_t*>(shrunk)[49], 0x5A);
    // Size 0 frees the block and returns null; the count falling back to base shows that the block
    // is really gone.
    EXPECT_EQ(MemoryManager_Realloc(shrunk, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(MemoryManager_BytesInUse(), base);

    void* fresh = nullptr;
    // This form takes the address of the pointer and stores the new block there, so the caller's
    // variable is updated by the call itself.
    ASSERT_NE(MemoryManager_ReallocPtr(&fresh, 24, __FILE__, __LINE__), nullptr);
    EXPECT_NE(fresh, nullptr) << "a null pointer reallocates as a cleared allocation";
    EXPECT_EQ(static_cast<uint8_t*>(fresh)[23], 0);
    MemoryManager_Free(fresh);
}

// Large blocks, as the collector's tables grow and shrink: the contents, a cleared growth, a
// valid header and the bytes in use follow each resize.
TEST_F(Headered, ReallocOfLargeBlocksKeepsContentsAndHeader) {
    const size_t steps[] = {600, size_t(1) << 20, size_t(5) << 20, size_t(3) << 20, 700, size_t(2) << 20};
    uint8_t* p = nullptr;
    size_t held = 0;
    for (size_t size : steps) {
        SCOPED_TRACE(size);
        const int64_t before = MemoryManager_BytesInUse();
        auto* q = static_cast<uint8_t*>(MemoryManager_Realloc(p, size, __FILE__, __LINE__));
        ASSERT_NE(q, nullptr);
        // Both sizes are made signed before subtracting, since a shrink gives a negative change:
        // from 5 MB to 3 MB the count moves by -2 MB, which unsigned arithmetic would wrap.
        EXPECT_EQ(MemoryManager_BytesInUse() - before, int64_t(size) - int64_t(held));
        EXPECT_EQ(uintptr_t(q) % 16, 0u);
        EXPECT_TRUE(MemoryManager_IsTracked(q));
        EXPECT_EQ(MemoryManager_BlockSize(q), size);
        const size_t kept = std::min(held, size);
        // A stride of 4093 is just under a 4096-byte page, so every page is sampled, each time at
        // a slightly different offset, without reading megabytes byte by byte. The last kept byte
        // is checked on its own because the stride may step over it.
        for (size_t i = 0; i < kept; i += 4093) ASSERT_EQ(q[i], uint8_t(i * 7 + 1)) << i;
        if (kept) ASSERT_EQ(q[kept - 1], uint8_t((kept - 1) * 7 + 1));
        for (size_t i = kept; i < size; i += 4093) ASSERT_EQ(q[i], 0) << i;
        if (size > kept) ASSERT_EQ(q[size - 1], 0);
        // The whole block gets the pattern, grown part included, so that the next step can check
        // whatever it keeps.
        for (size_t i = 0; i < size; ++i) q[i] = uint8_t(i * 7 + 1);
        p = q;
        held = size;
    }
    const int64_t before = MemoryManager_BytesInUse();
    MemoryManager_Free(p);
    EXPECT_EQ(before - MemoryManager_BytesInUse(), int64_t(held));
}

TEST_F(SizeClasses, ReallocAcrossSizeClassesAndHeaders) {
    auto* p = static_cast<uint8_t*>(MemoryManager_Alloc(100, __FILE__, __LINE__, true));
    std::memset(p, 0x11, 100);
    auto* q = static_cast<uint8_t*>(MemoryManager_Realloc(p, 9000, __FILE__, __LINE__));
    EXPECT_TRUE(MemoryManager_IsTracked(q));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], 0x11);
    // Starts at 128, not 100: a cell knows only its class's size, so the move to a headered block
    // carries all 128 bytes over as old contents and clears what follows them.
    for (int i = 128; i < 9000; ++i) ASSERT_EQ(q[i], 0);
    auto* r = static_cast<uint8_t*>(MemoryManager_Realloc(q, 20, __FILE__, __LINE__));
    EXPECT_FALSE(MemoryManager_IsTracked(r));
    EXPECT_EQ(r[19], 0x11);
    MemoryManager_Free(r);
}

TEST(MemoryManager, ReallocOfForeignBlockIsRefused) {
    alignas(16) uint8_t buffer[64] = {};
    CaptureConsole capture;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &capture;
    // The pointer is 32 bytes into the buffer so that the place where a header would be still lies
    // inside it. Those bytes are zero and carry no markers, which is how a block from elsewhere
    // looks.
    void* r = MemoryManager_Realloc(buffer + 32, 10, __FILE__, __LINE__);
    g_DebugConsole = saved;
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(capture.text, "Why are we reallocing a block that we didn't alloc?!\n");
}

TEST_F(Headered, AlignedBlocksCarryTheirMarkerOnlyWhenMoved) {
    for (size_t align : {size_t(16), size_t(64), size_t(256), size_t(4096)}) {
        SCOPED_TRACE(align);
        int64_t base = MemoryManager_BytesInUse();
        auto* p = static_cast<uint8_t*>(MemoryManager_AllocAligned(300, align, __FILE__, __LINE__, true));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % align, 0u);
        for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 0) << i;
        EXPECT_TRUE(MemoryManager_IsTracked(p));
        if (WordAt(p, -20) == 0xDEADC0DEu && WordAt(p, -16) == 0xBAADB00Bu) {
            // The request is padded by align - 1 bytes so that an aligned address fits wherever
            // the heap puts the block: 300 bytes at 64 become 363. When the block happens to start
            // aligned, the pointer is the block's own and the header shows that padded size.
            EXPECT_EQ(WordAt(p, -24), 300 + align - 1) << "already aligned: the block's own pointer";
        } else {
            // A moved pointer no longer has the header right in front of it. It carries its own
            // marker 8 bytes back, and a word with the top bit set 4 bytes back, so that realloc
            // and free can tell it from a plain one.
            EXPECT_EQ(WordAt(p, -8), 0x1234ABCDu);
            EXPECT_TRUE(WordAt(p, -4) & 0x80000000u);
        }
        std::memset(p, 0x77, 300);
        auto* q = static_cast<uint8_t*>(MemoryManager_Realloc(p, 600, __FILE__, __LINE__));
        for (int i = 0; i < 300; ++i) ASSERT_EQ(q[i], 0x77) << i;
        MemoryManager_Free(q);
        EXPECT_EQ(MemoryManager_BytesInUse(), base);
    }
    // 16 is the heap's own alignment: never moved.
    auto* p = static_cast<uint8_t*>(MemoryManager_AllocAligned(40, 16, __FILE__, __LINE__, false));
    EXPECT_EQ(WordAt(p, -20), 0xDEADC0DEu);
    MemoryManager_Free(p);
}

TEST_F(SizeClasses, AlignedRequestsFromSizeClasses) {
    for (size_t align : {size_t(8), size_t(32), size_t(128)}) {
        auto* p = static_cast<uint8_t*>(MemoryManager_AllocAligned(24, align, __FILE__, __LINE__, true));
        EXPECT_EQ(uintptr_t(p) % align, 0u);
        EXPECT_NE(MemoryManager_FindChunk(p), nullptr);
        MemoryManager_Free(p);
    }
}

// No class carves more than a quarter megabyte at a time, nor does the member-cell pool: a chunk
// is kept for good once carved, whether or not its cells are ever used.
TEST_F(SizeClasses, AChunkHoldsAQuarterMegabyteOfCellsAtMost) {
    constexpr size_t kQuarter = 262144;
    for (size_t size : {size_t(64), size_t(128), size_t(256), size_t(512)}) {
        SCOPED_TRACE(size);
        std::vector<void*> cells;
        std::map<void*, size_t> perChunk;
        // Enough cells for more than two chunks of the largest size allowed: at 64 bytes, 8192 +
        // 64 of them. All are held until the end, so none is handed out and counted twice.
        for (size_t i = 0; i < 2 * kQuarter / size + 64; ++i) {
            cells.push_back(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
            ++perChunk[MemoryManager_FindChunk(cells.back())];
        }
        ASSERT_EQ(perChunk.count(nullptr), 0u);
        // At 64 bytes this allows 4095 cells, one fewer than would fill the quarter megabyte by
        // themselves.
        for (const auto& [chunk, count] : perChunk) EXPECT_LE(count, kQuarter / size - 1);
        for (void* cell : cells) MemoryManager_Free(cell);
    }
    // The pool's free bytes jump by the cells of the chunk it carves when its cells run out.
    std::vector<void*> members;
    size_t carved = 0;
    for (size_t i = 0; i < 2 * kQuarter / 16 + 64 && carved == 0; ++i) {
        const int64_t before = MemberCell_PoolBytes();
        members.push_back(MemberCell_Alloc());
        const int64_t after = MemberCell_PoolBytes();
        // Without a carve the pool drops by the 16 bytes of the cell handed out. A carve of n
        // cells adds n * 16 and gives one away at once, so the rise is (n - 1) * 16 and the 16 is
        // added back: a rise of 262112 means 262128 / 16 = 16383 cells.
        if (after > before) carved = size_t(after - before + 16) / 16;
    }
    EXPECT_GT(carved, 0u);
    EXPECT_LE(carved, kQuarter / 16 - 1);
    for (void* cell : members) MemberCell_Free(cell, nullptr);
}

// Cells of every class across many chunks, with headered blocks made between them: each cell
// is found in a chunk that holds the whole cell, with its class's size, and no headered block is.
TEST_F(SizeClasses, EveryCellIsFoundInItsChunkAcrossManyChunks) {
    const size_t sizes[] = {8, 16, 32, 64, 128, 256, 512, 16384};
    // Over two chunks of every class: 5 MB, and 40,000 cells of the smallest.
    constexpr size_t kBytesPerClass = size_t(5) << 20;
    // Caps the smallest class, where 5 MB would be 655,360 cells; 40,000 of 8 bytes make 320,000
    // bytes, still more than one chunk can hold.
    constexpr size_t kMostCells = 40000;
    std::vector<void*> headered;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        std::vector<uint8_t*> cells;
        for (size_t made = 0; made < kBytesPerClass && cells.size() < kMostCells; made += size) {
            cells.push_back(static_cast<uint8_t*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false)));
            ASSERT_NE(cells.back(), nullptr);
            if (cells.size() % 4096 == 0)
                headered.push_back(MemoryManager_Alloc(9000 + cells.size() % 7, __FILE__, __LINE__, false));
        }
        std::vector<void*> chunks;
        for (uint8_t* cell : cells) {
            void* chunk = MemoryManager_FindChunk(cell);
            ASSERT_NE(chunk, nullptr);
            ASSERT_LT(chunk, static_cast<void*>(cell));
            // The cell's last byte must lead to the same chunk as its first, or the cell would
            // reach past the chunk's end.
            ASSERT_EQ(MemoryManager_FindChunk(cell + size - 1), chunk);
            ASSERT_EQ(MemoryManager_BlockSize(cell), size);
            ASSERT_FALSE(MemoryManager_IsTracked(cell));
            // Compares with the previous cell's chunk only, so a chunk may be listed more than
            // once; two entries still prove two different chunks, as neighbours in the list
            // differ.
            if (chunks.empty() || chunks.back() != chunk) chunks.push_back(chunk);
        }
        EXPECT_GE(chunks.size(), 2u);
        for (uint8_t* cell : cells) MemoryManager_Free(cell);
    }
    for (void* block : headered) {
        EXPECT_EQ(MemoryManager_FindChunk(block), nullptr);
        EXPECT_TRUE(MemoryManager_IsTracked(block));
        MemoryManager_Free(block);
    }
}

// Threads free cells of their own while others make the classes carve new chunks.
TEST_F(SizeClasses, CellsAreFoundWhileOtherThreadsAddChunks) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            std::vector<void*> held;
            for (int i = 0; i < 30000; ++i) {
                // Runs through the classes from 8 to 512 bytes, each thread starting at a
                // different one. The sizes are exact class sizes, so the block size can be
                // compared directly.
                const size_t size = size_t(8) << ((i + t) % 7);
                void* p = MemoryManager_Alloc(size, __FILE__, __LINE__, false);
                if (MemoryManager_BlockSize(p) != size || !MemoryManager_FindChunk(p)) ++wrong;
                held.push_back(p);
            }
            for (void* p : held) MemoryManager_Free(p);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The handler is a plain function with no user pointer, so what it sees goes into statics. It
// copies the console's text at the moment of the call, which shows what had been printed before it
// ran; console must be set first.
struct HandlerLog {
    static inline std::string message;
    static inline std::string consoleAtCall;
    static inline int flag = 0;
    static inline CaptureConsole* console = nullptr;
    static void Handler(const char* text, int f) {
        message = text;
        flag = f;
        consoleAtCall = console->text;
    }
};

TEST(MemoryManager, FailedAllocationReportsStatisticsThenTheHandler) {
    ConsoleCapture errors(g_ErrorConsole);
    HandlerLog::console = &errors.console;
    // Close enough to the top that adding the 32-byte header would wrap round to 23, so the
    // request must be refused before such a sum is used as a size.
    const size_t huge = SIZE_MAX - 8;

    EXPECT_EQ(MemoryManager_Alloc(huge, __FILE__, __LINE__, false), nullptr);
    EXPECT_EQ(errors.Text(), "") << "nothing is reported before a handler is installed";

    MemoryManager_SetOutOfMemoryHandler(&HandlerLog::Handler);
    EXPECT_EQ(MemoryManager_Alloc(huge, __FILE__, __LINE__, false), nullptr);
    // Taken out before the checks, because the handler reads a console that ends with this test.
    MemoryManager_SetOutOfMemoryHandler(nullptr);

    EXPECT_EQ(HandlerLog::message, "Memory allocation failed: Attempting to allocate " + std::to_string(huge) +
                                       " bytes\n");
    EXPECT_EQ(HandlerLog::flag, 1);
    // The statistics lines were printed before the handler ran, each only when non-zero.
    const std::string& stats = HandlerLog::consoleAtCall;
    EXPECT_NE(stats.find("Total memory used = "), std::string::npos);
    EXPECT_NE(stats.find("Peak memory used = "), std::string::npos);
    EXPECT_EQ(stats.find("Free memory = ") == std::string::npos, MemoryManager_GetStats().free == 0);
    EXPECT_NE(stats.find(" bytes "), std::string::npos);
    EXPECT_EQ(stats.back(), '\n');
}

TEST(MemoryManager, StatisticsLineFormat) {
    ConsoleCapture errors(g_ErrorConsole);
    MemoryManager_Init();
    void* p = MemoryManager_Alloc(3 << 20, __FILE__, __LINE__, false);  // a non-zero peak
    MemoryManager_ReportStats(nullptr, nullptr, false);
    MemoryManager_Free(p);
    size_t at = errors.Text().find("Peak memory used = ");
    ASSERT_NE(at, std::string::npos) << errors.Text();
    long long bytes = 0;
    unsigned long long hex = 0;
    double mb = 0;
    char tail[8] = {};
    // Four conversions mean the whole line matched: the same number in decimal and hex, the
    // megabytes, and a newline straight after "MB", which %1[ reads into tail.
    ASSERT_EQ(std::sscanf(errors.Text().c_str() + at, "Peak memory used = %lld (0x%llx) bytes %lfMB%1[\n]", &bytes, &hex,
                          &mb, tail),
              4);
    EXPECT_GE(bytes, 3 << 20);
    EXPECT_EQ((unsigned long long)bytes, hex);
    char rounded[32];
    std::snprintf(rounded, sizeof(rounded), "%.2f", bytes / 1048576.0);
    // The expected figure is rounded to two decimals and parsed back from text, as the printed one
    // was, so the two doubles can be compared exactly: 3145728 bytes give 3.00.
    EXPECT_EQ(std::stod(rounded), mb);
}

TEST(MemoryManager, StatisticsCallbackGetsNonZeroFiguresInOrder) {
    MemoryManager_Init();
    void* p = MemoryManager_Alloc(1 << 16, __FILE__, __LINE__, false);
    std::vector<std::string> names;
    ConsoleCapture errors(g_ErrorConsole);
    MemoryManager_ReportStats(
        [](void* user, const char* name, int64_t value) {
            EXPECT_NE(value, 0);
            static_cast<std::vector<std::string>*>(user)->push_back(name);
        },
        &names, true);
    MemoryManager_Free(p);
    EXPECT_EQ(errors.Text(), "") << "quiet prints nothing";
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "totalUsed");
    EXPECT_EQ(names.back(), "peakUsage");
}

// Without a constructor or initialisers, new Dirty writes nothing to the 320 bytes, so the zeros
// the test finds can only come from operator new.
struct Dirty {
    uint64_t words[40];
};

TEST(MemoryManager, OperatorNewReturnsZeroFilledMemory) {
    for (int round = 0; round < 2; ++round) {
        if (round == 1) MemoryManager_Init();
        for (int i = 0; i < 8; ++i) {
            Dirty* d = new Dirty;  // default-initialised: no value is written by the language
            for (uint64_t w : d->words) ASSERT_EQ(w, 0u);
            std::memset(d, 0xFF, sizeof(*d));
            delete d;
        }
        auto* bytes = new uint8_t[5000];
        for (int i = 0; i < 5000; ++i) ASSERT_EQ(bytes[i], 0);
        delete[] bytes;
        struct alignas(64) Wide {
            uint8_t b[64];
        };
        // Alignment beyond the default sends this through the aligned forms of operator new and
        // delete.
        Wide* w = new Wide;
        EXPECT_EQ(uintptr_t(w) % 64, 0u);
        delete w;
        // The language requires a non-null pointer even for no elements, although
        // MemoryManager_Alloc returns null for size 0, so operator new cannot simply pass the zero
        // on.
        char* empty = new char[0];
        EXPECT_NE(empty, nullptr);
        delete[] empty;
    }
}

TEST_F(SizeClasses, ManyThreadsAllocateAndFree) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            std::vector<std::pair<uint8_t*, size_t>> held;
            for (int i = 0; i < 20000; ++i) {
                // Sizes from 1 to 700 fall on both sides of the 512-byte limit, so cells and
                // headered blocks are mixed.
                size_t size = 1 + size_t((i * 37 + t * 11) % 700);
                auto* p = static_cast<uint8_t*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
                // Each thread fills its blocks with its own number; a block handed to two threads
                // at once would show the wrong one.
                std::memset(p, uint8_t(t + 1), size);
                held.push_back({p, size});
                if (held.size() > 64) {
                    auto [q, n] = held[size_t(i) % held.size()];
                    for (size_t k = 0; k < n; ++k) ASSERT_EQ(q[k], uint8_t(t + 1));
                    q = static_cast<uint8_t*>(MemoryManager_Realloc(q, n + 8, __FILE__, __LINE__));
                    MemoryManager_Free(q);
                    // q is a copy, so the list still holds the old pointer after the realloc and
                    // free. The last entry overwrites it and the list is shortened, so that the
                    // stale pointer is never freed again.
                    held[size_t(i) % held.size()] = held.back();
                    held.pop_back();
                }
            }
            for (auto& h : held) MemoryManager_Free(h.first);
        });
    for (auto& th : threads) th.join();
}

// Headered blocks made, grown and freed by several threads at once are counted as one thread
// would count them: the count comes back to where it started, and the stretch's peak is at least
// what the threads held together at the point they all waited for each other.
TEST_F(SizeClasses, HeaderedBlocksOfManyThreadsAreCountedExactly) {
    constexpr int kThreads = 4;
    constexpr size_t kHeld = 16, kSize = 600;  // past the size classes
    std::atomic<int> holding{0};
    const auto run = [&holding] {
        holding = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&holding, t] {
                std::vector<void*> held;
                for (size_t i = 0; i < kHeld; ++i) held.push_back(MemoryManager_Alloc(kSize, __FILE__, __LINE__, false));
                // No thread goes on until all four hold their 16 blocks, so at one moment 4 x 16 x
                // 600 = 38,400 bytes are in use together, and the peak must show them.
                ++holding;
                while (holding.load() < kThreads) std::this_thread::yield();
                for (int round = 0; round < 2000; ++round) {
                    const size_t k = size_t(round * 7 + t) % kHeld;
                    const size_t size = 513 + size_t(round * 977 + t * 131) % 7680;
                    MemoryManager_Free(held[k]);
                    held[k] = MemoryManager_Alloc(size, __FILE__, __LINE__, false);
                    held[k] = MemoryManager_Realloc(held[k], size + 64, __FILE__, __LINE__);
                    MemoryManager_Free(held[k]);
                    held[k] = MemoryManager_Alloc(kSize, __FILE__, __LINE__, false);
                }
                for (void* p : held) MemoryManager_Free(p);
            });
        for (auto& th : threads) th.join();
    };
    // The first run in a fresh process also makes what the manager keeps for good once threads
    // have used it, which the count rightly holds after it: the second is the one measured.
    run();
    const int64_t base = MemoryManager_BytesInUse();
    // Taking the peak also starts a new stretch from the present count, which drops the peak of
    // the first run.
    MemoryManager_TakePeakInUse();
    run();
    EXPECT_EQ(MemoryManager_BytesInUse(), base);
    EXPECT_GE(MemoryManager_TakePeakInUse(), base + int64_t(kThreads * kHeld * kSize));
    EXPECT_EQ(MemoryManager_TakePeakInUse(), base);
}

// Unlocks the reference-count lock the caller holds; true when another thread's lock waited
// for that.
bool AnotherThreadWaitsForTheUnlock() {
    std::atomic<bool> taken{false};
    std::thread other([&] {
        MemoryManager_Lock();
        taken = true;
        MemoryManager_Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Read before the unlock: if the lock did not keep the other thread out, taken would be set by
    // now. After the join it must be set, which shows the waiting thread got the lock once it was
    // free. The caller no longer holds the lock on return.
    const bool waited = !taken;
    MemoryManager_Unlock();
    other.join();
    return waited && taken;
}

TEST(MemoryManager, ReferenceCountLockWorksBeforeItIsCreated) {
    MemoryManager_Lock();  // the first lock makes it
    EXPECT_TRUE(AnotherThreadWaitsForTheUnlock());
    MemoryManager_CreateLock();
    MemoryManager_Lock();
    MemoryManager_CreateLock();  // one that exists is kept, held as it is
    EXPECT_TRUE(AnotherThreadWaitsForTheUnlock());
}

TEST(MemoryManager, LibraryHelpers) {
    char* copy = MemoryManager_LibStrdup("tolvane");
    EXPECT_STREQ(copy, "tolvane");
    MemoryManager_LibFree(copy);
    // The product is past SIZE_MAX, so the request must fail instead of returning a block of the
    // wrapped size.
    EXPECT_EQ(MemoryManager_LibCalloc(SIZE_MAX / 2, 4), nullptr);
    auto* z = static_cast<uint32_t*>(MemoryManager_LibCalloc(10, 4));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(z[i], 0u);
    z = static_cast<uint32_t*>(MemoryManager_LibRealloc(z, 80));
    // Growth from 40 to 80 bytes makes room for 20 words; this is the last one, in the part that
    // must be cleared.
    EXPECT_EQ(z[19], 0u);
    MemoryManager_LibFree(z);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOLVANE_TEST_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// GCC announces a sanitizer by a macro and Clang through __has_feature. The second test is nested
// because a compiler without __has_feature could not parse it on the same line.
#define TOLVANE_TEST_SANITIZER_HEAP 1
#endif
#endif

// Whether any part of the process heap is marked for huge pages ("hg" in its flags).
[[maybe_unused]] bool HeapAdvisedForHugePages() {
    std::ifstream maps("/proc/self/smaps");
    bool inHeap = false;
    for (std::string line; std::getline(maps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
            line.find(':') == std::string::npos)
            inHeap = false;
        if (line.size() > 6 && line.compare(line.size() - 6, 6, "[heap]") == 0) inHeap = true;
        if (inHeap && line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos) return true;
    }
    return false;
}

// The heap asks for huge pages as it grows (the system hands them out only where asked).
TEST(MemoryManager, AGrowingHeapIsAdvisedForHugePages) {
#if defined(TOLVANE_TEST_SANITIZER_HEAP)
    GTEST_SKIP() << "the sanitizer's heap is its own";
#else
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    // The brackets mark the mode in force. If it is "never", or the file cannot be read, there is
    // no advice to look for.
    if (!std::getline(thp, modes) || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "no huge pages on this system";
    std::vector<void*> blocks;
    for (int i = 0; i < 80; ++i) blocks.push_back(MemoryManager_Alloc(1 << 20, __FILE__, __LINE__, false));
    // Looked up while all 80 MB are still held, since freeing them could let the heap shrink
    // again.
    const bool advised = HeapAdvisedForHugePages();
    for (void* b : blocks) MemoryManager_Free(b);
    EXPECT_TRUE(advised);
#endif
}

}  // namespace
