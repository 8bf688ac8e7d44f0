// The memory manager on the paths the program ships with (size classes on, large blocks grown as
// pages of their own), in a sanitizer build too, over a heap whose fresh blocks hold what a
// reused block may hold at worst: blocks of every kind and size, freed and reallocated in every
// order, keep their bytes and are given back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Bucket.h"
#include "MemoryManager.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMORY_PATHS_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define MEMORY_PATHS_ASAN 1
#endif
#if defined(MEMORY_PATHS_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// In every 16 bytes, the words that make a 16-aligned pointer after them read as a header's own
// (its two markers, a size) and as an aligned block's (the alignment marker, a moved distance).
constexpr uint32_t kStaleWords[4] = {0xBAADB00Bu, 0u, 0x1234ABCDu, 0xDEADC0DEu};

void FillStale(void* p, size_t bytes) {
    auto* b = static_cast<uint8_t*>(p);
    const size_t skew = uintptr_t(p) & 15;  // the words keep their place in the 16 bytes
    for (size_t i = 0; i < bytes; ++i) {
        const size_t at = (skew + i) & 15;
        b[i] = uint8_t(kStaleWords[at / 4] >> (8 * (at % 4)));
    }
}

}  // namespace

// The manager's heap in this program: a block not asked clear arrives stale throughout.
void* MemoryOwnPaths_HeapAllocate(size_t bytes, bool clear) {
    void* block = nullptr;
    if (posix_memalign(&block, 16, bytes) != 0) return nullptr;
    if (clear)
        std::memset(block, 0, bytes);
    else
        FillStale(block, bytes);
    return block;
}

namespace {

struct Request {
    size_t size;
    size_t align;  // 0: a plain allocation
};

// Every size class at both of its ends, the sizes past them, a block of a megabyte, and aligned
// requests that land in a cell, just past one, at an instance's size and past 64 KB.
std::vector<Request> AllRequests() {
    std::vector<Request> requests;
    for (size_t size : {1, 8, 9, 16, 17, 32, 33, 64, 65, 128, 129, 256, 257, 512, 513, 1024, 1025, 8192, 8193, 16383,
                        16384, 16385, 100000, 1 << 20})
        requests.push_back({size, 0});
    for (size_t align : {16, 32, 64, 256, 4096})
        for (size_t size : {1, 24, 449, 450, 1200, 16321, 70000}) requests.push_back({size, align});
    return requests;
}

struct Block {
    uint8_t* p;
    Request request;
    uint8_t fill;
};

Block Make(const Request& r, uint8_t fill) {
    const bool clear = fill % 2 == 0;
    void* p = r.align ? MemoryManager_AllocAligned(r.size, r.align, __FILE__, __LINE__, clear)
                      : MemoryManager_Alloc(r.size, __FILE__, __LINE__, clear);
    Block b{static_cast<uint8_t*>(p), r, fill};
    EXPECT_NE(b.p, nullptr);
    if (!b.p) return b;
    if (r.align) EXPECT_EQ(uintptr_t(b.p) % r.align, 0u) << r.size << " aligned to " << r.align;
    if (clear)
        for (size_t i = 0; i < r.size; ++i)
            if (b.p[i]) {
                ADD_FAILURE() << "byte " << i << " of a cleared block of " << r.size;
                break;
            }
    EXPECT_GE(MemoryManager_BlockSize(b.p), r.size);
    EXPECT_NE(MemoryManager_IsTracked(b.p), MemoryManager_FindChunk(b.p) != nullptr) << "a block is one kind";
    std::memset(b.p, fill, r.size);
    return b;
}

void CheckAndFree(const Block& b) {
    if (!b.p) return;
    for (size_t i = 0; i < b.request.size; ++i)
        if (b.p[i] != b.fill) {
            ADD_FAILURE() << "byte " << i << " of a block of " << b.request.size << " aligned to " << b.request.align
                          << " changed";
            break;
        }
    MemoryManager_Free(b.p);
}

// A block the heap may hand out again at once, left holding stale headers: the next blocks
// reuse its bytes as their padding.
void LeaveStaleBytes(size_t size) {
    void* p = MemoryManager_Alloc(size, __FILE__, __LINE__, false);
    ASSERT_NE(p, nullptr);
    FillStale(p, size);
    MemoryManager_Free(p);
}

enum class Order { Forward, Reverse, Shuffled, Interleaved };

struct StressCase {
    Order order;
    bool sizeClasses;
};

std::string CaseName(const testing::TestParamInfo<StressCase>& info) {
    const char* orders[] = {"Forward", "Reverse", "Shuffled", "Interleaved"};
    return std::string(orders[int(info.param.order)]) + (info.param.sizeClasses ? "Cells" : "Headered");
}

// Sets the size classes as a case asks; at its end the cell lists are sound and, without size
// classes (whose new chunks are headered blocks kept for good), every headered block made was
// given back once. The cases keep no trace scopes: the test framework's own allocations would
// count.
class ManagerChecked {
protected:
    void Begin(bool sizeClasses) {
        MemoryManager_Init();
        m_was = MemoryManager_SizeClassesOn();
        m_sizeClasses = sizeClasses;
        MemoryManager_UseSizeClasses(sizeClasses);
        m_before = MemoryManager_BytesInUse();
    }
    void End() {
        Bucket_FlushThreadCache();
        Bucket_VerifyAll();
        if (!m_sizeClasses) EXPECT_EQ(MemoryManager_BytesInUse(), m_before);
        MemoryManager_UseSizeClasses(m_was);
    }
    bool m_was = true;
    bool m_sizeClasses = true;
    int64_t m_before = 0;
};

class MemoryPathsStress : public testing::TestWithParam<StressCase>, protected ManagerChecked {
protected:
    void SetUp() override { Begin(GetParam().sizeClasses); }
    void TearDown() override { End(); }
};

// The parameter: size classes on.
class MemoryPaths : public testing::TestWithParam<bool>, protected ManagerChecked {
protected:
    void SetUp() override { Begin(GetParam()); }
    void TearDown() override { End(); }
};

TEST_P(MemoryPathsStress, EveryBlockKeepsItsBytesAndIsGivenBackWhole) {
    const std::vector<Request> requests = AllRequests();
    std::vector<Block> blocks;
    uint8_t fill = 1;
    // Each request three times over, with stale bytes left where the next blocks are cut.
    for (int round = 0; round < 3; ++round)
        for (const Request& r : requests) {
            LeaveStaleBytes(r.size + r.align + 32);
            blocks.push_back(Make(r, fill++));
        }
    std::mt19937 random(173);
    switch (GetParam().order) {
        case Order::Forward:
            break;
        case Order::Reverse:
            std::reverse(blocks.begin(), blocks.end());
            break;
        case Order::Shuffled:
            std::shuffle(blocks.begin(), blocks.end(), random);
            break;
        case Order::Interleaved: {
            // Every freed block makes way for a new one of another request, cut where stale
            // bytes were just left, until the new ones are freed in their turn.
            std::shuffle(blocks.begin(), blocks.end(), random);
            std::vector<Block> made;
            for (size_t i = 0; i < blocks.size(); ++i) {
                CheckAndFree(blocks[i]);
                const Request& next = requests[(i * 7 + 3) % requests.size()];
                LeaveStaleBytes(next.size + next.align + 32);
                made.push_back(Make(next, fill++));
                if (i % 3 == 2) {
                    CheckAndFree(made.front());
                    made.erase(made.begin());
                }
            }
            blocks = made;
            break;
        }
    }
    for (const Block& b : blocks) CheckAndFree(b);
}

INSTANTIATE_TEST_SUITE_P(AllOrders, MemoryPathsStress,
                         testing::Values(StressCase{Order::Forward, true}, StressCase{Order::Reverse, true},
                                         StressCase{Order::Shuffled, true}, StressCase{Order::Interleaved, true},
                                         StressCase{Order::Forward, false}, StressCase{Order::Reverse, false},
                                         StressCase{Order::Shuffled, false}, StressCase{Order::Interleaved, false}),
                         CaseName);

// Each block, plain or aligned, is resized through every kind: cells, headered blocks, pages of
// its own (a growth past a megabyte) and back. The bytes it held stay, what it grows by reads
// zero, and each step's block is found as what it is.
TEST_P(MemoryPaths, ReallocsAcrossEveryKindKeepTheBytes) {
    const size_t steps[] = {24, 100, 512, 513, 4000, 16384, 20000, (size_t(1) << 20) + 5, size_t(3) << 20, 700, 300,
                            8, 16384, 0};
    for (const Request& start : AllRequests()) {
        LeaveStaleBytes(start.size + start.align + 32);
        Block b = Make(start, 0x5A);
        ASSERT_NE(b.p, nullptr);
        size_t held = start.size;
        for (size_t size : steps) {
            const auto where = [&] { return testing::Message() << start.size << " aligned to " << start.align << " to " << size; };
            const size_t before = MemoryManager_BlockSize(b.p);
            auto* q = static_cast<uint8_t*>(MemoryManager_Realloc(b.p, size, __FILE__, __LINE__));
            if (size == 0) {
                EXPECT_EQ(q, nullptr) << where();
                break;
            }
            ASSERT_NE(q, nullptr) << where();
            EXPECT_GE(MemoryManager_BlockSize(q), size) << where();
            EXPECT_NE(MemoryManager_IsTracked(q), MemoryManager_FindChunk(q) != nullptr) << where();
            const size_t kept = std::min(held, size);
            for (size_t i = 0; i < kept; i += 1 + i / 64) ASSERT_EQ(q[i], 0x5A) << where() << ": byte " << i;
            if (kept) ASSERT_EQ(q[kept - 1], 0x5A) << where();
            for (size_t i = before; i < size; i += 1 + (i - before) / 64) ASSERT_EQ(q[i], 0) << where() << ": byte " << i;
            if (size > before) ASSERT_EQ(q[size - 1], 0) << where();
            std::memset(q, 0x5A, size);
            b.p = q;
            held = size;
        }
    }
}

// Blocks made on some threads and freed on others, as jobs hand their results back.
TEST_P(MemoryPaths, BlocksFreedOnOtherThreads) {
    const std::vector<Request> requests = AllRequests();
    constexpr int kThreads = 4;
    std::vector<std::vector<Block>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < requests.size() * 4; ++i)
                made[t].push_back(Make(requests[(i + size_t(t)) % requests.size()], uint8_t(t * 50 + i)));
        });
    for (auto& th : threads) th.join();
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (const Block& b : made[(t + 1) % kThreads]) CheckAndFree(b);
        });
    for (auto& th : threads) th.join();
}

INSTANTIATE_TEST_SUITE_P(CellsAndHeadered, MemoryPaths, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Cells" : "Headered"; });

#if defined(MEMORY_PATHS_ASAN)
// Under AddressSanitizer a freed cell is poisoned past the word that links it, so that a use
// after free is reported where it happens; a cell handed out again is whole.
TEST(MemoryPathsCells, FreedCellsArePoisoned) {
    MemoryManager_Init();
    const bool was = MemoryManager_SizeClassesOn();
    MemoryManager_UseSizeClasses(true);
    for (size_t size : {16, 32, 64, 128, 256, 512, 16384}) {
        auto* p = static_cast<uint8_t*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
        ASSERT_NE(p, nullptr);
        MemoryManager_Free(p);
        EXPECT_NE(__asan_region_is_poisoned(p + 8, size - 8), nullptr) << size;
        EXPECT_EQ(__asan_region_is_poisoned(p, 8), nullptr) << size << ": the link word stays the manager's";
        auto* again = static_cast<uint8_t*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
        EXPECT_EQ(again, p) << size << ": the freed cell is handed out next";
        EXPECT_EQ(__asan_region_is_poisoned(again, size), nullptr) << size;
        MemoryManager_Free(again);
    }
    MemoryManager_UseSizeClasses(was);
}
#endif

}  // namespace
