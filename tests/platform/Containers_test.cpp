#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Hash.h"
#include "List.h"
#include "SLinkedList.h"
#include "cArray.h"

namespace {

// Keys whose hash is chosen by the test: key / 100 is the hash, so keys of one hundred collide.
struct ChosenHash {
    static uint32_t Hash(int32_t k) { return uint32_t(k / 100); }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};
using ChosenMap = CHashMap<int32_t, int32_t, ChosenHash>;

TEST(CHashMap, InsertReplacesAnExistingKey) {
    CHashMap<int32_t, int32_t> map(8);
    map.Insert(5, 50);
    map.Insert(5, 51);
    EXPECT_EQ(map.Count(), 1u);
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_EQ(*map.Find(5), 51);
    EXPECT_EQ(map.Find(6), nullptr);
    EXPECT_EQ(map.FindIndex(6), -1);
}

TEST(CHashMap, DoublesOnTheInsertMadeWhileCountExceedsTheLimit) {
    CHashMap<int32_t, int32_t> map(8);
    EXPECT_EQ(map.GrowThreshold(), 4u);
    for (int i = 0; i < 5; ++i) map.Insert(i, i);
    EXPECT_EQ(map.Capacity(), 8u);
    map.Insert(5, 5);
    EXPECT_EQ(map.Capacity(), 16u);
    EXPECT_EQ(map.GrowThreshold(), 9u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(*map.Find(i), i);
}

// Reserving for a count takes the capacity the inserts alone would reach, on a map not yet
// allocated and on one holding entries, and those inserts then grow nothing.
TEST(CHashMap, ReserveTakesTheCapacityTheInsertsWouldReach) {
    for (int held : {0, 3, 6}) {
        for (int count : {0, 1, 5, 6, 10, 11, 100, 1000}) {
            if (count < held) continue;
            CHashMap<int32_t, int32_t> reserved(8), grown(8);
            for (int i = 0; i < held; ++i) reserved.Insert(i, i), grown.Insert(i, i);
            for (int i = held; i < count; ++i) grown.Insert(i, i);
            reserved.Reserve(uint32_t(count));
            const uint32_t capacity = reserved.Capacity();
            EXPECT_EQ(capacity, grown.Capacity()) << held << " held, " << count;
            for (int i = 0; i < held; ++i) EXPECT_EQ(*reserved.Find(i), i) << held << " held, " << count;
            for (int i = held; i < count; ++i) reserved.Insert(i, i);
            EXPECT_EQ(reserved.Capacity(), capacity) << held << " held, " << count;
            EXPECT_EQ(reserved.Count(), uint32_t(count));
            for (int i = 0; i < count; ++i) EXPECT_EQ(*reserved.Find(i), i) << held << " held, " << count;
        }
    }
}

// Inserting if absent lays a map out as a find then an insert would, entry for entry, through
// chains of equal homes, robbed places, the wrap and growth; a held key keeps its value.
TEST(CHashMap, InsertIfAbsentLaysOutAsAFindThenAnInsert) {
    std::mt19937 rng(77);
    for (int round = 0; round < 40; ++round) {
        ChosenMap fused(8), probed(8);
        for (int step = 0; step < 60; ++step) {
            const int32_t key = int32_t(rng() % 12) * 100 + int32_t(rng() % 4);
            const bool absent = probed.Find(key) == nullptr;
            if (absent) probed.Insert(key, step);
            ASSERT_EQ(fused.InsertIfAbsent(key, step), absent) << round << ", " << key;
            ASSERT_EQ(fused.Capacity(), probed.Capacity()) << round << ", " << key;
            ASSERT_EQ(fused.Count(), probed.Count());
            for (uint32_t i = 0; i < probed.Capacity(); ++i) {
                ASSERT_EQ(fused.ElementAt(i).hash, probed.ElementAt(i).hash) << round << ", slot " << i;
                if (probed.ElementAt(i).hash) {
                    ASSERT_EQ(fused.ElementAt(i).k, probed.ElementAt(i).k) << round << ", slot " << i;
                    ASSERT_EQ(fused.ElementAt(i).v, probed.ElementAt(i).v) << round << ", slot " << i;
                }
            }
        }
    }
}

// The same chosen hashes, for a map whose key policy names its empty key and keeps no hash.
struct ChosenHashEmptyKey : ChosenHash {
    static constexpr int32_t kEmpty = -1;
};
using ChosenKeyedMap = CHashMap<int32_t, int32_t, ChosenHashEmptyKey>;
static_assert(sizeof(ChosenKeyedMap::Element) == 8, "a map with an empty key keeps no hash");

// A map whose empty entries hold a key places, finds, removes, grows, shrinks and walks entry for
// entry as one that keeps the hash: the event maps' walk is read by the passes after the load.
TEST(CHashMap, AnEmptyKeyLaysOutAsAStoredHash) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 30; ++round) {
        ChosenMap stored(8);
        ChosenKeyedMap keyed(8);
        stored.Insert(0, -1), keyed.Insert(0, -1);  // the entries are there to compare from the start
        for (int step = 0; step < 300; ++step) {
            // Homes 0 to 15 in a map of 8 to 64 entries: chains, robbed places and the wrap.
            const int32_t key = int32_t(rng() % 16) * 100 + int32_t(rng() % 6);
            switch (rng() % 8) {
                case 0:
                case 1:
                    stored.Insert(key, step), keyed.Insert(key, step);
                    break;
                case 2:
                case 3:
                    ASSERT_EQ(keyed.InsertIfAbsent(key, step), stored.InsertIfAbsent(key, step)) << round << ", " << key;
                    break;
                case 4:
                    ASSERT_EQ(keyed.Delete(key), stored.Delete(key)) << round << ", " << key;
                    break;
                case 5:
                    stored.Shrink(8), keyed.Shrink(8);
                    break;
                case 6:
                    stored.Reserve(stored.Count() + 9), keyed.Reserve(keyed.Count() + 9);
                    break;
                default:
                    if (rng() % 20 == 0) stored.Clear(), keyed.Clear();
            }
            ASSERT_EQ(keyed.Capacity(), stored.Capacity()) << round << ", step " << step;
            ASSERT_EQ(keyed.Count(), stored.Count());
            ASSERT_EQ(keyed.FindIndex(key), stored.FindIndex(key)) << round << ", " << key;
            for (uint32_t i = 0; i < stored.Capacity(); ++i) {
                const bool held = stored.ElementAt(i).hash != 0;
                ASSERT_EQ(keyed.ElementAt(i).k, held ? stored.ElementAt(i).k : -1) << round << ", slot " << i;
                if (held) ASSERT_EQ(keyed.ElementAt(i).v, stored.ElementAt(i).v) << round << ", slot " << i;
            }
        }
        std::vector<std::pair<int32_t, int32_t>> walk, keyedWalk;
        for (const auto& e : stored) walk.emplace_back(e.k, e.v);
        for (const auto& e : keyed) keyedWalk.emplace_back(e.k, e.v);
        EXPECT_EQ(keyedWalk, walk) << round;
        EXPECT_EQ(keyed.Find(-1), nullptr);
    }
}

// The table as growth by reinserting the old entries in index order lays it out, entry by entry:
// Robin Hood placement, the richer entry robbed only by a strictly poorer one, removal by
// backward shift. A robbed entry moves on past the later entries of its own home, so the layout
// hangs on the whole order of inserts and doublings, not only on the keys and the final size:
// the event maps' walk order is their layout, and a growth that takes another path changes it.
class ReinsertingTable {
public:
    struct Slot {
        bool held = false;
        int32_t k = 0, v = 0;
    };
    std::vector<Slot> slots = std::vector<Slot>(8);
    uint32_t count = 0;

    void Insert(int32_t k, int32_t v) {
        if (count > uint32_t(float(slots.size()) * 0.6f)) {
            std::vector<Slot> old = std::move(slots);
            slots.assign(old.size() * 2, Slot{});
            for (const Slot& s : old)
                if (s.held) Place(s);
        }
        ++count;
        Place({true, k, v});
    }
    bool Delete(int32_t k) {
        uint32_t i = 0;
        while (i < slots.size() && !(slots[i].held && slots[i].k == k)) ++i;
        if (i == slots.size()) return false;
        for (;;) {
            const uint32_t next = (i + 1) & Mask();
            if (!slots[next].held || Distance(slots[next], next) == 0) break;
            slots[i] = slots[next];
            i = next;
        }
        slots[i] = Slot{};
        --count;
        return true;
    }

private:
    uint32_t Mask() const { return uint32_t(slots.size()) - 1; }
    static uint32_t Home(int32_t k) {
        const uint32_t h = ChosenHash::Hash(k) & 0x7FFFFFFFu;
        return h ? h : 0x80000000u;
    }
    uint32_t Distance(const Slot& s, uint32_t i) const { return (i - Home(s.k)) & Mask(); }
    void Place(Slot carry) {
        for (uint32_t i = Home(carry.k) & Mask(), d = 0;; i = (i + 1) & Mask(), ++d) {
            if (!slots[i].held) {
                slots[i] = carry;
                return;
            }
            if (const uint32_t held = Distance(slots[i], i); held < d) std::swap(slots[i], carry), d = held;
        }
    }
};

// Growth lays a map out as reinserting its entries in index order would: through runs of one
// home, runs that wrap past the end before or after the doubling, and removals in between.
TEST(CHashMap, GrowthLaysOutAsReinsertingInIndexOrder) {
    std::mt19937 rng(4242);
    for (const uint32_t homes : {3u, 16u, 64u, 1000u}) {
        for (int round = 0; round < 12; ++round) {
            ChosenMap map(8);
            ChosenKeyedMap keyed(8);
            ReinsertingTable reference;
            map.Insert(0, -1), keyed.Insert(0, -1), reference.Insert(0, -1);  // entries to compare from the start
            for (int step = 0; step < 250; ++step) {
                // Homes from the top of the range more often: their runs wrap.
                const uint32_t home = rng() % 2 ? homes - 1 - rng() % (homes < 4 ? homes : 4) : rng() % homes;
                const int32_t key = int32_t(home) * 100 + int32_t(rng() % 100);
                if (rng() % 6 == 0) {
                    const bool held = reference.Delete(key);
                    ASSERT_EQ(map.Delete(key), held);
                    ASSERT_EQ(keyed.Delete(key), held);
                } else if (map.Find(key) == nullptr) {
                    map.Insert(key, step), keyed.Insert(key, step), reference.Insert(key, step);
                }
                ASSERT_EQ(map.Capacity(), reference.slots.size()) << homes << ", " << round << ", step " << step;
                ASSERT_EQ(keyed.Capacity(), reference.slots.size());
                if (step % 8 != 7 && step != 249) continue;  // every few steps: a wrong layout stays wrong
                for (uint32_t i = 0; i < map.Capacity(); ++i) {
                    const ReinsertingTable::Slot& want = reference.slots[i];
                    ASSERT_EQ(map.ElementAt(i).hash != 0, want.held) << homes << ", " << round << ", slot " << i;
                    ASSERT_EQ(keyed.ElementAt(i).k, want.held ? want.k : -1) << homes << ", " << round << ", slot " << i;
                    if (!want.held) continue;
                    ASSERT_EQ(map.ElementAt(i).k, want.k) << homes << ", " << round << ", slot " << i;
                    ASSERT_EQ(map.ElementAt(i).v, want.v);
                    ASSERT_EQ(keyed.ElementAt(i).v, want.v);
                }
            }
        }
    }
}

TEST(CHashMap, RemovalShiftsTheCollisionChainBack) {
    ChosenMap map(16);
    // Three keys at home 1, then one at home 2 that is displaced behind them.
    for (int k : {100, 101, 102, 200}) map.Insert(k, k * 2);
    EXPECT_EQ(map.FindIndex(100), 1);
    EXPECT_EQ(map.FindIndex(200), 4);
    EXPECT_TRUE(map.Delete(101));
    EXPECT_FALSE(map.Delete(101));
    EXPECT_EQ(map.Count(), 3u);
    EXPECT_EQ(map.FindIndex(102), 2);
    EXPECT_EQ(map.FindIndex(200), 3);
    EXPECT_EQ(map.ElementAt(4).hash, 0u);
    for (int k : {100, 102, 200}) EXPECT_EQ(*map.Find(k), k * 2);
}

// Cleared where it is, a map answers as a new one of its size: no old key is found, not even one
// displaced behind a chain, and the inserts after it place and grow as in a new map.
TEST(CHashMap, AClearedMapAnswersAsANewOneOfItsSize) {
    ChosenMap cleared(8), fresh(8);
    for (int k : {100, 101, 102, 200, 700}) cleared.Insert(k, k);
    cleared.Clear();
    EXPECT_EQ(cleared.Count(), 0u);
    EXPECT_EQ(cleared.Capacity(), 8u);
    EXPECT_EQ(cleared.begin() != cleared.end(), false);
    for (int k : {100, 101, 102, 200, 700}) EXPECT_EQ(cleared.Find(k), nullptr) << k;
    for (int k : {201, 300, 301, 302, 500, 501}) {
        cleared.Insert(k, k);
        fresh.Insert(k, k);
        EXPECT_EQ(cleared.Capacity(), fresh.Capacity()) << k;
        EXPECT_EQ(cleared.FindIndex(k), fresh.FindIndex(k)) << k;
    }
    EXPECT_EQ(cleared.Count(), fresh.Count());
    std::vector<int> visited, visitedFresh;
    for (const auto& e : cleared) visited.push_back(e.k);
    for (const auto& e : fresh) visitedFresh.push_back(e.k);
    EXPECT_EQ(visited, visitedFresh);
    EXPECT_EQ(visited.size(), 6u);
}

TEST(CHashMap, RobinHoodRobsTheRicherEntry) {
    ChosenMap map(16);
    map.Insert(300, 1);  // home 3
    map.Insert(200, 2);  // home 2
    map.Insert(201, 3);  // home 2, probes to 3 (distance 1) and robs 300 (distance 0) there
    EXPECT_EQ(map.FindIndex(201), 3);
    EXPECT_EQ(map.FindIndex(300), 4);
}

TEST(CHashMap, IterationVisitsCountEntriesAcrossTheWrap) {
    ChosenMap map(8);
    for (int k : {700, 701, 702, 703}) map.Insert(k, 1);  // home 7: wraps to 0, 1, 2
    std::vector<int32_t> seen;
    for (auto& e : map) seen.push_back(e.k);
    EXPECT_EQ(seen, (std::vector<int32_t>{701, 702, 703, 700}));
}

TEST(CHashMap, ZeroHashKeysAreNotLostAsEmpty) {
    CHashMap<int32_t, int32_t, CHashIdKey> members(8);
    members.Insert(-1, 7);  // id + 1 == 0
    members.Insert(0, 8);
    EXPECT_EQ(members.Count(), 2u);
    EXPECT_EQ(*members.Find(-1), 7);
    EXPECT_EQ(*members.Find(0), 8);
}

TEST(CHashMap, AgreesWithAStandardMapUnderRandomOperations) {
    CHashMap<int32_t, int32_t> map(8);
    std::unordered_map<int32_t, int32_t> reference;
    std::mt19937 rng(1234);
    for (int step = 0; step < 50000; ++step) {
        int32_t key = int32_t(rng() % 2000) - 1000;
        switch (rng() % 3) {
            case 0:
                map.Insert(key, step);
                reference[key] = step;
                break;
            case 1:
                EXPECT_EQ(map.Delete(key), reference.erase(key) == 1);
                break;
            default: {
                int32_t* v = map.Find(key);
                auto it = reference.find(key);
                ASSERT_EQ(v != nullptr, it != reference.end()) << key;
                if (v) {
                    ASSERT_EQ(*v, it->second);
                }
            }
        }
        ASSERT_EQ(map.Count(), reference.size());
        if (step % 5000 == 0 && map.Count() * 4 < map.Capacity()) map.Shrink(8);
    }
    uint32_t visited = 0;
    for (auto& e : map) {
        ++visited;
        EXPECT_EQ(reference.at(e.k), e.v);
    }
    EXPECT_EQ(visited, map.Count());
}

TEST(CHashMap, ShrinkToTheFloorOrFiveThirdsOfTheCount) {
    CHashMap<void*, int32_t> map(8);
    std::vector<int> objects(100);
    for (int& o : objects) map.Insert(&o, 1);
    EXPECT_EQ(map.Capacity(), 256u);
    for (int i = 5; i < 100; ++i) map.Delete(&objects[size_t(i)]);
    map.Shrink(16);
    EXPECT_EQ(map.Capacity(), 16u);
    for (int i = 0; i < 5; ++i) EXPECT_NE(map.Find(&objects[size_t(i)]), nullptr);
    map.Shrink(64);
    EXPECT_EQ(map.Capacity(), 16u) << "never grows through a shrink";
}

TEST(CHashMap, TextKeysCompareByCharacters) {
    CHashMap<const char*, int32_t, CHashTextKey> names(8);
    names.Insert("image_index", 1);
    std::string probe = "image_index";
    ASSERT_NE(names.Find(probe.c_str()), nullptr);
    EXPECT_EQ(*names.Find(probe.c_str()), 1);
    EXPECT_EQ(names.Find("image_speed"), nullptr);
}

TEST(CHashMap, DeleterRunsOnRemoveAndReplace) {
    static int calls;
    calls = 0;
    CHashMap<int32_t, int32_t> map(8);
    map.SetDeleter([](int32_t*, CHashMap<int32_t, int32_t>::Element*) { ++calls; });
    map.Insert(1, 1);
    map.Insert(1, 2);
    map.Delete(1);
    EXPECT_EQ(calls, 2);
}

TEST(MurmurHash3, KnownValues) {
    EXPECT_EQ(MurmurHash3_32("", 0, 0), 0u);
    EXPECT_EQ(MurmurHash3_32("hello", 5, 0), 0x248BFA47u);
    const char* fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(MurmurHash3_32(fox, 43, 0), 0x2E4FF723u);
}

TEST(List, GrowsByDoublingAndKeepsOrder) {
    List<int32_t> list;
    EXPECT_EQ(list.Capacity(), 32u);
    for (int i = 0; i < 32; ++i) list.Add(i);
    EXPECT_EQ(list.Capacity(), 32u);
    list.Add(32);
    EXPECT_EQ(list.Capacity(), 64u);
    EXPECT_EQ(list.Count(), 33u);
    for (uint32_t i = 0; i < 33; ++i) EXPECT_EQ(list[i], int32_t(i));
    EXPECT_TRUE(list.Remove(10));
    EXPECT_FALSE(list.Contains(10));
    EXPECT_EQ(list[10], 11);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

TEST(PtrArray, AddUniqueReturnsTheExistingIndex) {
    PtrArray a = {0, 0, nullptr};
    int x, y, z;
    EXPECT_EQ(PtrArray_AddUnique(&a, &x), 0);
    EXPECT_EQ(PtrArray_AddUnique(&a, &y), 1);
    EXPECT_EQ(PtrArray_AddUnique(&a, &x), 0);
    EXPECT_EQ(PtrArray_AddUnique(&a, &z), 2);
    EXPECT_EQ(a.count, 3);
    PtrArray_Free(&a);
}

TEST(RawBuffer, ReservesInStepsOfThreeHalves) {
    RawBuffer b = {nullptr, 0, 0};
    ASSERT_TRUE(RawBuffer_Reserve(&b, 10));
    EXPECT_EQ(b.capacity, 15u);
    std::memset(b.data, 'a', 15);
    b.used = 15;
    ASSERT_TRUE(RawBuffer_Reserve(&b, 10));
    EXPECT_EQ(b.capacity, 37u) << "3/2 of 15 is too small: 3/2 of (15 + 10)";
    EXPECT_EQ(b.data[14], 'a');
    ASSERT_TRUE(RawBuffer_Reserve(&b, 1));
    EXPECT_EQ(b.capacity, 37u);
    std::free(b.data);
}

TEST(IndexRange, WidensFromEmpty) {
    IndexRange r;
    EXPECT_EQ(r.min, INT_MAX);
    EXPECT_EQ(r.max, -1);
    IndexRange_Include(&r, 5);
    IndexRange_Include(&r, 2);
    EXPECT_EQ(r.min, 2);
    EXPECT_EQ(r.max, 5);
}

struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

TEST(cArray, OwningVariantsDisposeOfTheirElements) {
    {
        cOwningArrayDelete<Counted> objects;
        objects.SetLength(3);
        for (int i = 0; i < 3; ++i) objects[i] = new Counted;
        EXPECT_EQ(Counted::alive, 3);
        objects.SetLength(1);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
    cOwningArrayFree texts;
    texts.SetLength(2);
    texts[0] = MemoryManager_LibStrdup("a");
    texts[1] = MemoryManager_LibStrdup("b");
    texts.Clear();
    EXPECT_EQ(texts.Length(), 0);
    cArray<int> plain;
    plain.SetLength(4);
    EXPECT_EQ(plain[3], 0) << "new elements are zero";
}

TEST(SLinkedList, AppendsAndDisposesByFreeMode) {
    {
        SLinkedList<Counted> list(kSLinkedListDelete);
        for (int i = 0; i < 3; ++i) list.Add(new Counted);
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.First()->next->next, list.Last());
        EXPECT_EQ(list.Last()->prev->prev, list.First());
    }
    EXPECT_EQ(Counted::alive, 0);
    SLinkedList<char> texts(kSLinkedListFree);
    texts.Add(MemoryManager_LibStrdup("x"));
    texts.Destroy();
    EXPECT_EQ(texts.Count(), 0);
    EXPECT_EQ(texts.First(), nullptr);
    int keep = 1;
    SLinkedList<int> borrowed;
    borrowed.Add(&keep);
    EXPECT_EQ(*borrowed.First()->element, 1);
}

}  // namespace
