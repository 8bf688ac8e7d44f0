/*
 * Checks the memory allocators, from single fixed-size cells up to the per-frame nursery. The
 * bucket tests follow a cell from the carving of its chunk through allocation, freeing and reuse,
 * and compare the counters along the way. Member cells, size classes and the nursery are state
 * shared by the whole process, so their tests either compare against values read beforehand or
 * empty the nursery first. Nursery frames are played as a run of allocations closed by a reset,
 * which is where the base block changes size.
 */
#include "Bucket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "MemoryManager.h"
#include "Nursery.h"
#include "SizeClassFixture.h"

namespace {

// Standalone buckets live for the whole run: their chunks are never given back.
CBucket<8, 131072, 0> g_testBucket8;
// Each bucket serves one test, since the first test expects exact counts that other allocations
// would upset.
CBucket<64, 4096, 0> g_testBucket64;

TEST(CBucket, ChunkCarvingAndCellOrder) {
    MemoryManager_Init();
    CBucket<8, 131072, 0>& b = g_testBucket8;
    b.Init();
    // 131072 / 8 makes 16384 cells, but the start of each chunk holds the link to the chunk before
    // it, which costs one: 16383.
    EXPECT_EQ(b.kCellsPerChunk, 16383u);
    std::vector<uintptr_t> cells;
    for (int i = 0; i < 16383; ++i) cells.push_back(uintptr_t(b.Alloc(false)));
    void* firstChunk = b.m_pChunks;
    ASSERT_NE(firstChunk, nullptr);
    EXPECT_EQ(b.m_free, 0u);
    EXPECT_EQ(b.m_used, 16383u);
    for (size_t i = 1; i < cells.size(); ++i) ASSERT_EQ(cells[i - 1] - cells[i], 8u) << "highest cell first";
    // Neighbouring cells are exactly 8 bytes apart, so one aligned cell proves the alignment of
    // them all.
    EXPECT_EQ(cells.back() % 8, 0u);
    EXPECT_EQ(b.m_pChunks, firstChunk) << "the 16,383rd cell still comes from the first chunk";
    b.Alloc(false);
    EXPECT_NE(b.m_pChunks, firstChunk) << "the 16,384th request carves a second chunk";
    // The newest chunk becomes the head of the list, and its first word points to the previous
    // head.
    EXPECT_EQ(*static_cast<void**>(b.m_pChunks), firstChunk);
    b.Verify();
}

TEST(CBucket, StandaloneFreeChecksItsChunks) {
    CBucket<64, 4096, 0>& b = g_testBucket64;
    b.Init();
    auto* fresh = static_cast<uint8_t*>(b.Alloc(false));
    // Alloc(false) does not clear the cell, so the chunk's fill still shows.
    for (int i = 8; i < 64; ++i) EXPECT_EQ(fresh[i], 'x') << "new chunks are filled with 'x'";
    EXPECT_TRUE(b.Free(fresh));
    // The cell freed last is handed out first. It still held the fill, so the zeros below can only
    // come from Alloc(true).
    void* cell = b.Alloc(true);
    EXPECT_EQ(cell, fresh);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(static_cast<uint8_t*>(cell)[i], 0);
    uint32_t used = b.m_used, freeCount = b.m_free;
    // The block is aligned like a real cell, so it can be refused only because it lies in none of
    // the bucket's chunks.
    alignas(64) static uint8_t outside[64];
    EXPECT_FALSE(b.Free(outside));
    EXPECT_EQ(b.m_used, used);
    EXPECT_EQ(b.m_free, freeCount);
    EXPECT_TRUE(b.Free(cell));
    EXPECT_EQ(b.m_free, freeCount + 1);
    EXPECT_EQ(b.m_used, used - 1);
    EXPECT_EQ(b.Alloc(false), cell);
    EXPECT_EQ(b.GetBlockSize(), 64u);
    b.Verify();
}

TEST_F(SizeClasses, FreeBytesCountFreeCellsOfTheSizeClasses) {
    void* cell = MemoryManager_Alloc(200, __FILE__, __LINE__, false);
    // Flushing first moves cells cached by earlier frees into the count, so the later difference
    // comes from this one cell. Its 200 bytes occupy a 256-byte cell.
    Bucket_FlushThreadCache();
    int64_t before = Bucket_FreeBytes();
    MemoryManager_Free(cell);
    EXPECT_EQ(Bucket_FreeBytes(), before) << "a freed cell waits in the thread's cache";
    Bucket_FlushThreadCache();
    EXPECT_EQ(Bucket_FreeBytes() - before, 256);
    EXPECT_GE(MemoryManager_GetStats().free, 256);
    Bucket_VerifyAll();
    EXPECT_FALSE(g_BucketCorrupt);
}

TEST(MemberCell, RecycleListComesFirst) {
    void* a = MemberCell_Alloc();
    void* b = MemberCell_Alloc();
    ASSERT_NE(a, b);
    int64_t poolBytes = MemberCell_PoolBytes();
    uint32_t count = g_MemberCellRecycle.count;
    // Without a list to defer to, the cell goes straight onto the shared recycle list, where the
    // next allocation finds it.
    MemberCell_Free(a, nullptr);
    EXPECT_EQ(g_MemberCellRecycle.count, count + 1);
    EXPECT_EQ(MemberCell_PoolBytes(), poolBytes + 16);
    EXPECT_EQ(MemberCell_Alloc(), a);
    EXPECT_EQ(g_MemberCellRecycle.count, count);

    MemberCellList deferred = {nullptr, nullptr};
    MemberCell_Free(a, &deferred);
    MemberCell_Free(b, &deferred);
    // Cells are pushed at the head, so the first one freed stays the tail. Both are counted at
    // once, although they hang on the caller's list.
    EXPECT_EQ(deferred.head, b);
    EXPECT_EQ(deferred.tail, a);
    EXPECT_EQ(g_MemberCellRecycle.count, count + 2);
}

TEST(ExecStack, CellsOf32K) {
    void* s = ExecStack_Alloc(true);
    ASSERT_NE(s, nullptr);
    // Byte 32767 is the last of 32K, so this checks that the clearing reaches the end of the cell.
    EXPECT_EQ(static_cast<uint8_t*>(s)[32767], 0);
    EXPECT_TRUE(ExecStack_Free(s));
    int local;
    EXPECT_FALSE(ExecStack_Free(&local));
}

TEST(Nursery, AlignedBumpAllocationAndLastFree) {
    // From empty: the first block then holds both (an earlier test may have left a base block
    // of 32 bytes).
    Nursery_Release();
    auto* a = static_cast<uint8_t*>(Nursery_Alloc(24));
    auto* b = static_cast<uint8_t*>(Nursery_Alloc(7));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(uintptr_t(a) % 16, 0u);
    EXPECT_EQ(uintptr_t(b) % 16, 0u);
    // Sizes round up to 16: 24 bytes take 32, and the 7 bytes of b take 16, which is what freeing
    // b returns.
    EXPECT_EQ(b, a + 32);
    uint32_t remaining = Nursery_GetState().remaining;
    Nursery_Free(a);
    EXPECT_EQ(Nursery_GetState().remaining, remaining) << "only the last allocation gives bytes back";
    Nursery_Free(b);
    EXPECT_EQ(Nursery_GetState().remaining, remaining + 16);
    EXPECT_EQ(Nursery_Alloc(16), b);
    EXPECT_EQ(Nursery_Alloc(0), nullptr);
}

TEST(Nursery, SettlesAtTheLargestFrame) {
    // From empty: a nursery settled by an earlier run (or repetition) must not raise the need.
    Nursery_Release();
    EXPECT_EQ(Nursery_GetState().baseCapacity, 0u);
    uint32_t base = Nursery_GetState().baseCapacity;
    // A frame needing far more than the base block overflows...
    size_t need = base + 100000;
    // The need is 100000 bytes here, so 25 allocations of 4096 make a frame of 102400.
    for (size_t used = 0; used < need; used += 4096) ASSERT_NE(Nursery_Alloc(4096), nullptr);
    NurseryState s = Nursery_GetState();
    EXPECT_GT(s.overflowBlocks, 0u);
    uint32_t target = s.targetSize;
    // ...the reset resizes the base block to the last overflow block's size...
    Nursery_Reset();
    EXPECT_EQ(Nursery_GetState().baseCapacity, target);
    EXPECT_EQ(Nursery_GetState().overflowBlocks, 0u);
    // ...and frames with the same needs grow it in steps of 3/2 until they overflow no more.
    int frames = 0;
    for (;; ++frames) {
        // The limit turns a nursery that never settles into a failure instead of an endless loop.
        ASSERT_LT(frames, 8);
        for (size_t used = 0; used < need; used += 4096) ASSERT_NE(Nursery_Alloc(4096), nullptr);
        // This has to be read before the reset, which sets the count back to 0.
        bool overflowed = Nursery_GetState().overflowBlocks > 0;
        Nursery_Reset();
        if (!overflowed) break;
    }
    uint32_t settled = Nursery_GetState().baseCapacity;
    EXPECT_GE(settled, need);
    for (size_t used = 0; used < need; used += 4096) Nursery_Alloc(4096);
    EXPECT_EQ(Nursery_GetState().overflowBlocks, 0u);
    Nursery_Reset();
    EXPECT_EQ(Nursery_GetState().baseCapacity, settled);
}

TEST(Nursery, GrowsByHalvesFromTheTarget) {
    Nursery_Reset();
    uint32_t base = Nursery_GetState().baseCapacity;
    Nursery_Alloc(base + 16);  // cannot fit: one overflow block
    NurseryState s = Nursery_GetState();
    EXPECT_EQ(s.overflowBlocks, 1u);
    // The target is 3/2 of the base, or 3/2 of the request if that would still not hold it. A base
    // of 1024 gives 1536; a base of 0 gives 24, which rounds up to 32.
    uint32_t expected = base * 3 / 2 >= base + 16 ? base * 3 / 2 : (base + 16) * 3 / 2;
    EXPECT_EQ(s.targetSize, (expected + 15) & ~15u);
    Nursery_Reset();
}

}  // namespace
