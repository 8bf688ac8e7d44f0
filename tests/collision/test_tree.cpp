#include "CollisionTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

struct Entry {
    RTreeRect rect;
    bool stored;
};

std::set<void*> Found(const RTree& tree, const RTreeRect& query) {
    std::set<void*> out;
    tree.Search(
        query,
        [](void* item, void* ctx) {
            static_cast<std::set<void*>*>(ctx)->insert(item);
            return true;
        },
        &out);
    return out;
}

RTreeRect RandomRect(std::mt19937& rng, float world, float maxSize) {
    std::uniform_real_distribution<float> pos(0, world), size(0, maxSize);
    float x = pos(rng), y = pos(rng);
    return {x, y, x + size(rng), y + size(rng)};
}

}  // namespace

TEST(RTree, MatchesBruteForceThroughInsertsMovesAndRemovals) {
    std::mt19937 rng(1234);
    RTree tree;
    std::vector<Entry> entries(600);
    for (Entry& e : entries) {
        e.rect = RandomRect(rng, 1000, 40);
        e.stored = true;
        tree.Insert(e.rect, &e);
    }
    ASSERT_TRUE(tree.Validate());
    EXPECT_GT(tree.Height(), 2);
    std::uniform_int_distribution<size_t> pick(0, entries.size() - 1);
    for (int step = 0; step < 3000; ++step) {
        Entry& e = entries[pick(rng)];
        if (e.stored && step % 3 == 0) {
            ASSERT_FALSE(tree.Remove(e.rect, &e));
            e.stored = false;
        } else if (e.stored) {
            RTreeRect moved = RandomRect(rng, 1000, 40);
            ASSERT_FALSE(tree.Remove(e.rect, &e));
            tree.Insert(moved, &e);
            e.rect = moved;
        } else {
            tree.Insert(e.rect, &e);
            e.stored = true;
        }
        if (step % 250 == 0) {
            ASSERT_TRUE(tree.Validate()) << "step " << step;
            RTreeRect q = RandomRect(rng, 1000, 200);
            std::set<void*> want;
            for (Entry& x : entries)
                if (x.stored && RTreeRect_Overlaps(x.rect, q)) want.insert(&x);
            ASSERT_EQ(Found(tree, q), want) << "step " << step;
        }
    }
    ASSERT_TRUE(tree.Validate());
    for (Entry& e : entries)
        if (e.stored) {
            ASSERT_FALSE(tree.Remove(e.rect, &e));
        }
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.Height(), 0);
    EXPECT_TRUE(tree.Validate());
}

TEST(RTree, TouchingCountsAndSearchStops) {
    RTree tree;
    int a, b, c;
    tree.Insert({0, 0, 10, 10}, &a);
    tree.Insert({10, 0, 20, 10}, &b);
    tree.Insert({30, 0, 40, 10}, &c);
    EXPECT_EQ(Found(tree, {10, 10, 10, 10}), (std::set<void*>{&a, &b}));
    EXPECT_TRUE(Found(tree, {21, 0, 29, 10}).empty());
    int seen = 0;
    int hits = tree.Search(
        {0, 0, 100, 100},
        [](void*, void* ctx) {
            ++*static_cast<int*>(ctx);
            return false;
        },
        &seen);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(hits, 1);
}

TEST(RTree, RemovalUnderAStaleRectangleRetriesTheWholeTree) {
    RTree tree;
    std::vector<int> items(50);
    for (int i = 0; i < 50; ++i) tree.Insert({float(i * 20), 0, float(i * 20 + 10), 10}, &items[i]);
    RTreeRect stale{5000, 5000, 5010, 5010};
    EXPECT_TRUE(tree.Remove(stale, &items[7]));  // not found there
    EXPECT_TRUE(tree.RemoveAnywhere(stale, &items[7]));
    EXPECT_EQ(tree.Count(), 49);
    EXPECT_FALSE(tree.RemoveAnywhere(stale, &items[7]));  // gone now
    EXPECT_TRUE(Found(tree, {140, 0, 150, 10}).empty());
    EXPECT_TRUE(tree.Validate());
}

// Boxes that are not numbers, or reach to infinity, still split their nodes and stay in the
// tree: each one is counted, and each can be taken out again.
TEST(RTree, BoxesThatAreNotNumbersOrInfiniteSplitNodesAndLeaveAgain) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const RTreeRect kinds[] = {{nan, 0, nan, 10}, {nan, nan, nan, nan}, {-inf, 0, inf, 10}, {0, -inf, 10, inf}};
    for (const RTreeRect& kind : kinds) {
        RTree tree;
        std::vector<int> items(40);
        for (int i = 0; i < 40; ++i) {
            // Every other one an ordinary box, so that both sorts share the splits.
            RTreeRect r = i % 2 ? kind : RTreeRect{float(i * 20), 0, float(i * 20 + 10), 10};
            tree.Insert(r, &items[size_t(i)]);
        }
        EXPECT_EQ(tree.Count(), 40) << kind.minX << ", " << kind.minY;
        for (int i = 0; i < 40; ++i) EXPECT_TRUE(tree.RemoveAnywhere(kind, &items[size_t(i)])) << i;
        EXPECT_EQ(tree.Count(), 0);
    }
}

TEST(RTree, SplitSeparatesTwoClusters) {
    RTree tree;
    int items[7];
    // Alternate the clusters so the split, not the insertion order, has to sort them out.
    for (int i = 0; i < 7; ++i) {
        float base = (i % 2) ? 1000.0f : 0.0f;
        tree.Insert({base + i, base, base + i + 5, base + 5}, &items[i]);
    }
    ASSERT_EQ(tree.Height(), 1);
    EXPECT_EQ(Found(tree, {-1, -1, 100, 100}).size(), 4u);
    EXPECT_EQ(Found(tree, {900, 900, 1100, 1100}).size(), 3u);
    // The two cluster nodes do not overlap, so a query in the gap visits no leaf.
    EXPECT_EQ(Found(tree, {200, 200, 800, 800}).size(), 0u);
    RTreeRect bounds = tree.Bounds();
    EXPECT_FLOAT_EQ(bounds.minX, 0);
    EXPECT_FLOAT_EQ(bounds.maxX, 1010);
}

// An entry goes to the branch whose cover it grows least; when two grow alike (or when its box
// is not a number, which grows none by a number), to the first of them in slot order.
TEST(RTree, AnEntryGoesWhereItGrowsACoverLeastTiesToTheFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        RTreeRect cluster0, cluster1, entered;
        int leaf;  // in slot order, as the leaf walk meets them
    };
    const Case cases[] = {
        {{0, 0, 5, 5}, {1000, 1000, 1005, 1005}, {990, 990, 995, 995}, -1},  // nearer the far cluster
        {{0, 0, 5, 5}, {1000, 1000, 1005, 1005}, {2, 2, 3, 3}, -1},          // inside the near one
        // Leaves of the same cover: every box grows both alike.
        {{0, 0, 5, 5}, {0, 0, 5, 5}, {50, 50, 60, 60}, 0},
        {{0, 0, 5, 5}, {0, 0, 5, 5}, {-0.0f, -0.0f, 0.0f, 0.0f}, 0},
        {{0, 0, 5, 5}, {0, 0, 5, 5}, {nan, nan, nan, nan}, 0},
        {{0, 0, 5, 5}, {1000, 1000, 1005, 1005}, {nan, 0, 4, 4}, 0},
    };
    for (const Case& c : cases) {
        RTree tree;
        int items[8];
        // Alternating, so that the split sorts them into one leaf each.
        for (int i = 0; i < 7; ++i) tree.Insert(i % 2 ? c.cluster1 : c.cluster0, &items[i]);
        ASSERT_EQ(tree.Height(), 1);
        std::vector<const RTreeBranch*> leaves;
        tree.ForEachLeaf([&](const RTreeBranch* branches, int) { leaves.push_back(branches); });
        ASSERT_EQ(leaves.size(), 2u);
        tree.Insert(c.entered, &items[7]);
        ASSERT_TRUE(tree.Validate());
        int expected = c.leaf;
        if (expected < 0) {
            // The leaf of the cluster the box is nearer: the one holding the first item of it.
            const bool far = c.entered.minX > 500;
            expected = tree.LeafHolding(&items[far ? 1 : 0])->branch == leaves[0] ? 0 : 1;
        }
        EXPECT_EQ(tree.LeafHolding(&items[7])->branch, leaves[size_t(expected)])
            << c.entered.minX << ", " << c.entered.minY;
    }
}

// A cover takes each entry's edge only where it lies strictly outside: between equal zeros and
// beside a side that is not a number, the first entry's stays.
TEST(RTree, CoversKeepTheFirstEdgeUnlessAnotherLiesOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        RTreeRect first, second, bounds;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {-5, 2, 20, 8}, {-5, 0, 20, 10}},
        {{0.0f, 0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.0f, -0.0f}},
        {{-0.0f, -0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, 0.0f, 0.0f}},
        {{nan, 0, nan, 10}, {-5, -5, 20, 20}, {nan, -5, nan, 20}},
        {{-5, -5, 20, 20}, {nan, 0, nan, 10}, {-5, -5, 20, 20}},
    };
    auto bits = [](const RTreeRect& r) {
        uint32_t out[4];
        std::memcpy(out, &r, sizeof out);
        return std::vector<uint32_t>(out, out + 4);
    };
    for (const Case& c : cases) {
        RTree tree;
        int items[2];
        tree.Insert(c.first, &items[0]);
        tree.Insert(c.second, &items[1]);
        EXPECT_EQ(bits(tree.Bounds()), bits(c.bounds)) << c.second.minX << ", " << c.second.maxX;
    }
}

TEST(RTree, LineSearchMatchesTheNodeTest) {
    std::mt19937 rng(99);
    RTree tree;
    std::vector<RTreeRect> rects(300);
    for (RTreeRect& r : rects) {
        r = RandomRect(rng, 500, 20);
        tree.Insert(r, &r);
    }
    struct Line {
        float x1, y1, x2, y2;
    } lines[] = {{0, 0, 500, 500}, {500, 0, 0, 500}, {250, -10, 250, 600}, {-10, 100, 600, 100}, {40, 40, 41, 41}};
    for (const Line& l : lines) {
        std::set<void*> want, got;
        for (RTreeRect& r : rects)
            if (RTreeRect_TouchesLine(r, l.x1, l.y1, l.x2, l.y2)) want.insert(&r);
        tree.SearchLine(
            l.x1, l.y1, l.x2, l.y2,
            [](void* item, void* ctx) {
                static_cast<std::set<void*>*>(ctx)->insert(item);
                return true;
            },
            &got);
        EXPECT_EQ(got, want);
    }
    // The node test: the segment passing beside a box misses, through it reaches.
    RTreeRect box{10, 10, 20, 20};
    EXPECT_TRUE(RTreeRect_TouchesLine(box, 0, 0, 30, 30));
    EXPECT_FALSE(RTreeRect_TouchesLine(box, 0, 15, 15, 40));
    EXPECT_FALSE(RTreeRect_TouchesLine(box, 21, 0, 40, 40));  // starts right of right + 1
    EXPECT_TRUE(RTreeRect_TouchesLine(box, 20.5f, 15, 40, 15));
    // Level and upright segments by their ranges, the pixel of slack past the right and bottom
    // edges included; one not a number meets nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Line l;
        bool touches;
    } axis[] = {
        {{21, 15, 40, 15}, false},       {{40, 15, 20.99f, 15}, true},  {{0, 15, 9.99f, 15}, false},
        {{0, 15, 10, 15}, true},         {{0, 21, 40, 21}, false},      {{0, 20.99f, 40, 20.99f}, true},
        {{15, 0, 15, 9.99f}, false},     {{15, 40, 15, 10}, true},      {{20.99f, 0, 20.99f, 40}, true},
        {{21, 0, 21, 40}, false},        {{15, 21, 15, 30}, false},     {{9.99f, 0, 9.99f, 40}, false},
        {{15, 15, 15, 15}, true},        {{nan, 15, 15, 15}, false},    {{15, nan, 15, 15}, false},
        {{-std::numeric_limits<float>::infinity(), 15, 15, 15}, true},
    };
    RTree one;
    one.Insert(box, &box);
    for (const auto& [l, touches] : axis) {
        SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2);
        EXPECT_EQ(RTreeRect_TouchesLine(box, l.x1, l.y1, l.x2, l.y2), touches);
        int found = 0;
        one.SearchLine(
            l.x1, l.y1, l.x2, l.y2,
            [](void*, void* c) {
                ++*static_cast<int*>(c);
                return true;
            },
            &found);
        EXPECT_EQ(found, int(touches));
    }
}

// Removal starting from the item's leaf must leave the very tree a removal by search leaves:
// the same entries, under the same rectangles, in the same order.
TEST(RTree, RemovalFromTheLeafLeavesTheTreeASearchLeaves) {
    std::mt19937 rng(77);
    RTree bySearch, byLeaf;
    std::vector<Entry> entries(500);
    for (Entry& e : entries) {
        e.rect = RandomRect(rng, 800, 30);
        e.stored = true;
        bySearch.Insert(e.rect, &e);
        byLeaf.Insert(e.rect, &e);
    }
    auto order = [](const RTree& tree) {
        std::vector<std::pair<void*, std::vector<float>>> out;
        tree.ForEachEntry([&](const RTreeRect& r, void* item) {
            out.push_back({item, {r.minX, r.minY, r.maxX, r.maxY}});
        });
        return out;
    };
    std::uniform_int_distribution<size_t> pick(0, entries.size() - 1);
    for (int step = 0; step < 2000; ++step) {
        Entry& e = entries[pick(rng)];
        if (e.stored) {
            ASSERT_FALSE(bySearch.Remove(e.rect, &e));
            // A stale rectangle does not matter when the leaf is known.
            ASSERT_TRUE(byLeaf.RemoveAnywhere({-9, -9, -8, -8}, &e));
            e.stored = false;
            if (step % 2) {
                e.rect = RandomRect(rng, 800, 30);
                bySearch.Insert(e.rect, &e);
                byLeaf.Insert(e.rect, &e);
                e.stored = true;
            }
        } else {
            EXPECT_FALSE(byLeaf.RemoveAnywhere(e.rect, &e));
            bySearch.Insert(e.rect, &e);
            byLeaf.Insert(e.rect, &e);
            e.stored = true;
        }
        if (step % 100 == 0) {
            ASSERT_TRUE(byLeaf.Validate()) << "step " << step;
            ASSERT_EQ(order(byLeaf), order(bySearch)) << "step " << step;
        }
    }
    ASSERT_EQ(order(byLeaf), order(bySearch));
    for (Entry& e : entries)
        if (e.stored) {
            ASSERT_TRUE(byLeaf.RemoveAnywhere(e.rect, &e));
        }
    EXPECT_EQ(byLeaf.Count(), 0);
    EXPECT_TRUE(byLeaf.Validate());
}

// The walk a leaf at a time: each group is one leaf (two to six entries below a root, the root
// leaf alone holding fewer), and the groups in turn are the order a search of everything meets.
TEST(RTree, LeafWalkGivesWholeLeavesInTheSearchOrder) {
    struct Case {
        int inserted, removed;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{6, 0}, Case{7, 0}, Case{60, 0}, Case{600, 0}, Case{600, 450}}) {
        std::mt19937 rng(unsigned(c.inserted * 31 + c.removed));
        RTree tree;
        std::vector<Entry> entries(size_t(c.inserted));
        for (Entry& e : entries) {
            e.rect = RandomRect(rng, 1000, 40);
            tree.Insert(e.rect, &e);
        }
        for (int i = 0; i < c.removed; ++i) ASSERT_FALSE(tree.Remove(entries[size_t(i)].rect, &entries[size_t(i)]));
        ASSERT_TRUE(tree.Validate());
        std::vector<void*> walked;
        int leaves = 0;
        tree.ForEachLeaf([&](const RTreeBranch* branches, int count) {
            ++leaves;
            if (tree.Height() > 0) {
                EXPECT_GE(count, RTreeNode::kMinBranches) << c.inserted << "/" << c.removed;
                EXPECT_LE(count, RTreeNode::kMaxBranches) << c.inserted << "/" << c.removed;
            }
            for (int i = 0; i < count; ++i) walked.push_back(branches[i].ref);
        });
        if (tree.Height() == 0) EXPECT_EQ(leaves, 1);
        std::vector<void*> searched;
        tree.Search(
            {-1e9f, -1e9f, 1e9f, 1e9f},
            [](void* item, void* ctx) {
                static_cast<std::vector<void*>*>(ctx)->push_back(item);
                return true;
            },
            &searched);
        EXPECT_EQ(walked, searched) << c.inserted << "/" << c.removed;
        EXPECT_EQ(int(walked.size()), c.inserted - c.removed);
    }
}

namespace {

struct SlottedEntry {
    RTreeRect rect;
    bool stored = false;
    RTreeLeafSlot slot;
    static RTreeLeafSlot* SlotOf(void* item) { return &static_cast<SlottedEntry*>(item)->slot; }
};

std::vector<std::pair<void*, std::vector<float>>> WalkOf(const RTree& tree) {
    std::vector<std::pair<void*, std::vector<float>>> out;
    tree.ForEachEntry([&](const RTreeRect& r, void* item) { out.push_back({item, {r.minX, r.minY, r.maxX, r.maxY}}); });
    return out;
}

}  // namespace

// A tree that keeps each item's leaf in the slot the item lends changes exactly as one that keeps
// them in its own table: the same answers to every change, the same entries in the same order.
TEST(RTree, LentLeafSlotsLeaveEveryChangeAsItWas) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        RTree byTable, bySlots;
        bySlots.UseLeafSlots(SlottedEntry::SlotOf);
        std::vector<SlottedEntry> entries(400);
        std::uniform_int_distribution<size_t> pick(0, entries.size() - 1);
        std::uniform_real_distribution<float> nudge(-6, 6);
        for (int step = 0; step < 4000; ++step) {
            SlottedEntry& e = entries[pick(rng)];
            if (!e.stored) {
                e.rect = RandomRect(rng, 800, 30);
                byTable.Insert(e.rect, &e);
                bySlots.Insert(e.rect, &e);
                e.stored = true;
            } else if (step % 4 == 0) {
                ASSERT_EQ(byTable.RemoveAnywhere(e.rect, &e), bySlots.RemoveAnywhere(e.rect, &e)) << step;
                e.stored = false;
            } else if (step % 4 == 1) {
                ASSERT_FALSE(byTable.Remove(e.rect, &e)) << step;
                ASSERT_FALSE(bySlots.Remove(e.rect, &e)) << step;
                e.stored = false;
            } else {
                float dx = nudge(rng), dy = nudge(rng);
                RTreeRect moved{e.rect.minX + dx, e.rect.minY + dy, e.rect.maxX + dx, e.rect.maxY + dy};
                bool inPlace = byTable.ReplaceInPlace(&e, moved);
                ASSERT_EQ(bySlots.ReplaceInPlace(&e, moved), inPlace) << step;
                if (!inPlace) {
                    ASSERT_TRUE(byTable.RemoveAnywhere(e.rect, &e));
                    ASSERT_TRUE(bySlots.RemoveAnywhere(e.rect, &e));
                    byTable.Insert(moved, &e);
                    bySlots.Insert(moved, &e);
                }
                e.rect = moved;
            }
            if (step % 200 == 0) {
                ASSERT_TRUE(bySlots.Validate()) << "seed " << seed << " step " << step;
                ASSERT_EQ(WalkOf(bySlots), WalkOf(byTable)) << "seed " << seed << " step " << step;
            }
        }
        ASSERT_EQ(WalkOf(bySlots), WalkOf(byTable)) << "seed " << seed;
    }
}

// A slot names the tree that wrote it: one written before the tree was emptied, or by another tree
// lent the same slots, gives no leaf, and the item is then looked for by its rectangle.
TEST(RTree, ALeafSlotCountsOnlyForTheTreeThatWroteIt) {
    struct Case {
        const char* name;
        bool emptied;  // else a second tree takes the items too
    };
    for (const Case c : {Case{"emptied", true}, Case{"another tree", false}}) {
        std::mt19937 rng(5);
        RTree tree, other;
        tree.UseLeafSlots(SlottedEntry::SlotOf);
        other.UseLeafSlots(SlottedEntry::SlotOf);
        std::vector<SlottedEntry> entries(50);
        for (SlottedEntry& e : entries) {
            e.rect = RandomRect(rng, 300, 20);
            tree.Insert(e.rect, &e);
        }
        if (c.emptied) {
            tree.RemoveAll();
            for (SlottedEntry& e : entries) {
                EXPECT_FALSE(tree.ReplaceInPlace(&e, e.rect)) << c.name;
                EXPECT_FALSE(tree.RemoveAnywhere(e.rect, &e)) << c.name;
            }
            EXPECT_EQ(tree.Count(), 0) << c.name;
            continue;
        }
        for (SlottedEntry& e : entries) other.Insert(e.rect, &e);
        // The slots now hold the other tree's leaves: this tree finds its entries by searching
        // (and its removals' reentries take some slots back, which the other tree then searches for).
        for (SlottedEntry& e : entries) EXPECT_FALSE(tree.ReplaceInPlace(&e, e.rect)) << c.name;
        for (SlottedEntry& e : entries) EXPECT_TRUE(tree.RemoveAnywhere(e.rect, &e)) << c.name;
        EXPECT_EQ(tree.Count(), 0) << c.name;
        EXPECT_TRUE(other.Validate()) << c.name;
        EXPECT_EQ(other.Count(), int(entries.size())) << c.name;
        for (SlottedEntry& e : entries) EXPECT_TRUE(other.RemoveAnywhere({-9, -9, -8, -8}, &e)) << c.name;
    }
}

// Movers a few pixels a step, as the index moves them: in place where the tree allows, else out
// and in again. The tree stays valid and every search finds exactly the entries stored under
// rectangles that meet it; most steps past a leaf's cover are still taken in place, and a jump
// across the world never is (nothing changes then).
TEST(RTree, MoversStayInPlaceNearTheirLeavesAndSearchesStayExact) {
    std::mt19937 rng(77);
    RTree tree;
    tree.UseLeafSlots(SlottedEntry::SlotOf);
    std::vector<SlottedEntry> entries(500);
    for (SlottedEntry& e : entries) {
        e.rect = RandomRect(rng, 1200, 16);
        e.stored = true;
        tree.Insert(e.rect, &e);
    }
    ASSERT_GE(tree.Height(), 2);
    std::uniform_int_distribution<size_t> pick(0, entries.size() - 1);
    std::uniform_real_distribution<float> nudge(-5, 5);
    int inPlace = 0, moves = 4000;
    for (int step = 0; step < moves; ++step) {
        SlottedEntry& e = entries[pick(rng)];
        float dx = nudge(rng), dy = nudge(rng);
        RTreeRect moved{e.rect.minX + dx, e.rect.minY + dy, e.rect.maxX + dx, e.rect.maxY + dy};
        if (tree.ReplaceInPlace(&e, moved)) {
            ++inPlace;
        } else {
            ASSERT_TRUE(tree.RemoveAnywhere(e.rect, &e)) << step;
            tree.Insert(moved, &e);
        }
        e.rect = moved;
        if (step % 250 == 0) {
            ASSERT_TRUE(tree.Validate()) << step;
            for (int q = 0; q < 20; ++q) {
                RTreeRect query = RandomRect(rng, 1200, 120);
                std::set<void*> want;
                for (SlottedEntry& other : entries)
                    if (RTreeRect_Overlaps(other.rect, query)) want.insert(&other);
                ASSERT_EQ(Found(tree, query), want) << step;
            }
        }
    }
    EXPECT_GT(inPlace, moves * 4 / 5);

    SlottedEntry& far = entries[3];
    uint64_t version = tree.Version();
    RTreeRect away{5000, 5000, 5016, 5016};
    EXPECT_FALSE(tree.ReplaceInPlace(&far, away));
    EXPECT_EQ(tree.Version(), version);
    EXPECT_EQ(Found(tree, away).count(&far), 0u);
    EXPECT_EQ(Found(tree, far.rect).count(&far), 1u);
    EXPECT_TRUE(tree.Validate());
}

// The box search against the plain descent (the filtered search with the same overlap test), the
// order of the visits included: boxes that are not numbers, and visits that change the tree under
// the search (a candidate's stale box refreshed into it, entries coming and going).
TEST(RTree, BoxSearchVisitsAsThePlainDescentEvenWhenAVisitChangesTheTree) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Run {
        RTree tree;
        std::vector<Entry> entries = std::vector<Entry>(300);
        std::vector<Entry> spare = std::vector<Entry>(40);
        std::vector<void*> visits;
        int changesLeft = 0;
    };
    struct Case {
        RTreeRect query;
        int changes;  // the first visits that each grow their entry and enter a new one
    };
    const Case cases[] = {
        {{100, 100, 400, 400}, 0}, {{100, 100, 400, 400}, 6}, {{0, 0, 1000, 1000}, 40},
        {{nan, 0, nan, 10}, 3},    {{-inf, 200, inf, 260}, 10}, {{500, 500, 500, 500}, 1},
    };
    for (const Case& c : cases) {
        auto fill = [](Run& run) {
            std::mt19937 rng(77);
            for (Entry& e : run.entries) {
                e.rect = RandomRect(rng, 1000, 60);
                e.stored = true;
                run.tree.Insert(e.rect, &e);
            }
            // A few that are not numbers sit among them.
            run.entries[5].rect = {std::numeric_limits<float>::quiet_NaN(), 0, 10, 10};
            run.tree.RemoveAnywhere(run.entries[5].rect, &run.entries[5]);
            run.tree.Insert(run.entries[5].rect, &run.entries[5]);
        };
        auto visit = [](void* item, void* ctx) {
            auto* run = static_cast<Run*>(ctx);
            run->visits.push_back(item);
            if (run->changesLeft > 0) {
                // The same changes in both runs, taken from what was visited: its entry grown where
                // it is when the tree allows, and a new one entered near it (splits on the way).
                auto* e = static_cast<Entry*>(item);
                const RTreeRect grown{e->rect.minX - 2, e->rect.minY - 2, e->rect.maxX + 2, e->rect.maxY + 2};
                if (run->tree.ReplaceInPlace(e, grown)) e->rect = grown;
                Entry& added = run->spare[size_t(--run->changesLeft)];
                added.rect = {e->rect.minX + 30, e->rect.minY + 5, e->rect.minX + 50, e->rect.minY + 25};
                run->tree.Insert(added.rect, &added);
            }
            return true;
        };
        Run box, plain;
        fill(box);
        fill(plain);
        box.changesLeft = plain.changesLeft = c.changes;
        const int boxHits = box.tree.Search(c.query, visit, &box);
        const int plainHits = plain.tree.SearchFiltered(
            [](const RTreeRect& r, const void* q) { return RTreeRect_Overlaps(r, *static_cast<const RTreeRect*>(q)); },
            &c.query, visit, &plain);
        EXPECT_EQ(boxHits, plainHits);
        ASSERT_EQ(box.visits.size(), plain.visits.size()) << c.changes;
        // Where each visited entry sits in its run: the spares after the entries.
        auto place = [](const Run& run, void* item) {
            auto* e = static_cast<const Entry*>(item);
            const bool spare = e >= run.spare.data() && e < run.spare.data() + run.spare.size();
            return spare ? 1000 + (e - run.spare.data()) : e - run.entries.data();
        };
        for (size_t i = 0; i < box.visits.size(); ++i)
            EXPECT_EQ(place(box, box.visits[i]), place(plain, plain.visits[i]))
                << "visit " << i << " with " << c.changes << " changes";
    }
}

// Questions asked one after another near one another, answered from what the first kept while
// the tree stays as it is, against the plain descent on a twin tree: the same visits in the same
// order, through visits that change the tree, stop the search or ask questions of their own, and
// questions that are not numbers or lie elsewhere.
TEST(RTree, NearbySearchesVisitAsThePlainDescent) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Question {
        RTreeRect rect;
        int changes = 0;     // the first visits that each grow their entry and enter a new one
        int stopAfter = -1;  // the visit that ends the search
        bool nested = false; // each visit asks a question a few pixels to its right
    };
    struct Run {
        RTree tree;
        std::vector<Entry> entries = std::vector<Entry>(400);
        std::vector<Entry> spare = std::vector<Entry>(60);
        size_t spareUsed = 0;
        std::vector<void*> visits;
        const Question* question = nullptr;
        int changesLeft = 0, visitsSoFar = 0;
        bool byNearby = false;
        bool inNested = false;

        int Ask(const RTreeRect& rect, RTree::SearchCallback visit) {
            if (byNearby) return tree.SearchNearby(rect, visit, this);
            return tree.SearchFiltered(
                [](const RTreeRect& r, const void* q) { return RTreeRect_Overlaps(r, *static_cast<const RTreeRect*>(q)); },
                &rect, visit, this);
        }
    };
    auto fill = [nan](Run& run, bool withNaN) {
        // Crowded: a question's area holds a dozen or so entries, the whole room hundreds.
        std::mt19937 rng(91);
        for (Entry& e : run.entries) {
            e.rect = RandomRect(rng, 400, 30);
            e.stored = true;
            run.tree.Insert(e.rect, &e);
        }
        if (withNaN) {
            run.entries[7].rect = {nan, 100, 110, 110};
            run.tree.RemoveAnywhere(run.entries[7].rect, &run.entries[7]);
            run.tree.Insert(run.entries[7].rect, &run.entries[7]);
        }
    };
    RTree::SearchCallback visit = [](void* item, void* ctx) {
        auto* run = static_cast<Run*>(ctx);
        run->visits.push_back(item);
        if (run->inNested) return true;
        const Question& q = *run->question;
        auto* e = static_cast<Entry*>(item);
        if (run->changesLeft > 0) {
            --run->changesLeft;
            const RTreeRect grown{e->rect.minX - 2, e->rect.minY - 2, e->rect.maxX + 2, e->rect.maxY + 2};
            if (run->tree.ReplaceInPlace(e, grown)) e->rect = grown;
            Entry& added = run->spare[run->spareUsed++];
            added.rect = {e->rect.minX + 3, e->rect.minY + 1, e->rect.minX + 20, e->rect.minY + 17};
            run->tree.Insert(added.rect, &added);
        }
        if (q.nested) {
            run->inNested = true;
            run->visits.push_back(nullptr);  // where the nested visits start
            const RTreeRect beside{e->rect.maxX, e->rect.minY, e->rect.maxX + 4, e->rect.minY + 4};
            run->Ask(beside, [](void* i, void* c) {
                static_cast<Run*>(c)->visits.push_back(i);
                return true;
            });
            run->visits.push_back(nullptr);
            run->inNested = false;
        }
        return ++run->visitsSoFar != q.stopAfter;
    };
    auto place = [](const Run& run, void* item) -> long {
        if (!item) return -1;
        auto* e = static_cast<const Entry*>(item);
        const bool spare = e >= run.spare.data() && e < run.spare.data() + run.spare.size();
        return spare ? 1000 + (e - run.spare.data()) : e - run.entries.data();
    };
    // An actor's contacts: below, beside, above; then the same spot again after a change, a
    // question elsewhere, and the ones that are not numbers.
    const RTreeRect below{300, 316, 315, 317}, left{299, 301, 300, 316}, right{315, 301, 316, 316},
        above{300, 285, 315, 286}, far{100, 180, 116, 196}, whole{0, 0, 1000, 1000};
    const std::vector<std::vector<Question>> cases = {
        {{below}, {left}, {right}, {above}, {below}, {left}},
        {{below}, {left, 2}, {right}, {above, 1}, {right}, {left}},
        {{below}, {left, 0, 1}, {right, 0, 1}, {above}, {far}, {below}},
        {{below}, {left, 0, -1, true}, {right, 1, -1, true}, {above, 0, -1, true}, {below}},
        {{below}, {{nan, 300, 310, 310}}, {left}, {{-inf, 301, inf, 302}}, {right}, {whole}, {below}},
        {{{100, 100, 105, 105}}, {{101, 101, 104, 104}}, {{99, 90, 106, 106}}},
        {{whole}, {below}, {whole, 3}, {below}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        for (bool withNaN : {false, true}) {
            Run nearby, plain;
            nearby.byNearby = true;
            fill(nearby, withNaN);
            fill(plain, withNaN);
            for (size_t n = 0; n < cases[c].size(); ++n) {
                const Question& q = cases[c][n];
                for (Run* run : {&nearby, &plain}) {
                    run->visits.clear();
                    run->question = &q;
                    run->changesLeft = q.changes;
                    run->visitsSoFar = 0;
                }
                const int nearbyHits = nearby.Ask(q.rect, visit);
                const int plainHits = plain.Ask(q.rect, visit);
                EXPECT_EQ(nearbyHits, plainHits) << "case " << c << " question " << n;
                ASSERT_EQ(nearby.visits.size(), plain.visits.size()) << "case " << c << " question " << n;
                for (size_t i = 0; i < nearby.visits.size(); ++i)
                    ASSERT_EQ(place(nearby, nearby.visits[i]), place(plain, plain.visits[i]))
                        << "case " << c << " question " << n << " visit " << i;
            }
            if (!withNaN) EXPECT_TRUE(nearby.tree.Validate()) << "case " << c;
        }
    }
}


// An entry that is not a number can meet questions that its leaf's cover keeps out (the cover
// made anew, after a neighbour left, passes over it): a question just outside the cover, whose
// area around it meets the cover, must still not find the entry, as the descent does not.
TEST(RTree, NearbySearchFindsNoEntryItsLeafCoverKeepsOut) {
    RTree tree;
    std::vector<Entry> entries(40);
    for (size_t k = 0; k < entries.size(); ++k) {
        const float x = float(k % 8) * 40, y = float(k / 8) * 40;
        entries[k].rect = {x, y, x + 10, y + 10};
    }
    Entry& odd = entries[9];
    odd.rect.minY = std::numeric_limits<float>::quiet_NaN();
    for (Entry& e : entries)
        if (&e != &odd) tree.Insert(e.rect, &e);
    tree.Insert(odd.rect, &odd);
    const RTreeNode* leaf = tree.LeafHolding(&odd);
    ASSERT_TRUE(leaf && leaf->parent && leaf->count >= 3);
    // Not the first slot's: the cover is made from the first slot's rectangle on.
    ASSERT_NE(leaf->branch[0].ref, &odd);
    for (int j = 1; j < leaf->count; ++j)
        if (leaf->branch[j].ref != &odd) {
            auto* neighbour = static_cast<Entry*>(leaf->branch[j].ref);
            ASSERT_TRUE(tree.RemoveAnywhere(neighbour->rect, neighbour));
            break;
        }
    ASSERT_EQ(tree.LeafHolding(&odd), leaf);
    RTreeRect cover{};
    for (int j = 0; j < leaf->parent->count; ++j)
        if (leaf->parent->branch[j].ref == leaf) cover = leaf->parent->branch[j].rect;
    // Just above the cover, in the odd entry's columns: the entry meets it, its leaf does not.
    const RTreeRect above{odd.rect.minX, cover.minY - 5, odd.rect.maxX, cover.minY - 4};
    ASSERT_TRUE(RTreeRect_Overlaps(odd.rect, above));
    ASSERT_FALSE(RTreeRect_Overlaps(cover, above));
    std::set<void*> nearby;
    tree.SearchNearby(
        above,
        [](void* item, void* ctx) {
            static_cast<std::set<void*>*>(ctx)->insert(item);
            return true;
        },
        &nearby);
    EXPECT_EQ(nearby, Found(tree, above));
    EXPECT_EQ(nearby.count(&odd), 0u);
}
