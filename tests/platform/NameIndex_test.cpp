// The name index answers what the scan it replaces answers, whatever its owner did to the table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NameIndex.h"

namespace {

struct Table {
    std::vector<const char*> names;
    int32_t Scan(const char* name, NameIndex::Keep keep) const {
        int32_t found = -1;
        for (int32_t i = 0; i < int32_t(names.size()); ++i)
            if (names[size_t(i)] && std::strcmp(names[size_t(i)], name) == 0) {
                found = i;
                if (keep == NameIndex::Keep::First) break;
            }
        return found;
    }
    template <typename Index>
    int32_t Find(Index& index, const char* name) const {
        return index.Find(names.data(), int32_t(names.size()), name, [this](int32_t i) { return names[size_t(i)]; });
    }
};

// Both kinds of index: one that copies its names, one that views static texts.
template <typename Index>
void AnswersAsTheScan() {
    for (NameIndex::Keep keep : {NameIndex::Keep::First, NameIndex::Keep::Last}) {
        SCOPED_TRACE(keep == NameIndex::Keep::First ? "first" : "last");
        Index index(keep);
        Table t{{"a", "b", nullptr, "a", "c"}};
        const char* queries[] = {"a", "b", "c", "d", ""};
        auto same = [&](const char* step) {
            for (const char* q : queries) EXPECT_EQ(t.Find(index, q), t.Scan(q, keep)) << step << " " << q;
        };
        same("built");
        // Grown at its end, the index kept live.
        const void* before = t.names.data();
        t.names.reserve(64);
        t.names.push_back("d");
        index.Added(before, 5, t.names.data(), 6, "d");
        same("added");
        // Rearranged in place behind the index's back (same storage and length): a name's own
        // position is checked, so a moved name is found where it went.
        std::swap(t.names[1], t.names[4]);
        same("swapped");
        // Equal names moved in place: the owner says so.
        std::swap(t.names[0], t.names[4]);
        index.Forget();
        same("forgotten");
        // Shortened, then moved to other storage.
        t.names.resize(3);
        same("shortened");
        std::vector<const char*> moved = t.names;
        t.names.swap(moved);
        same("moved");
        EXPECT_EQ(t.Find(index, nullptr), -1);
    }
}

TEST(NameIndex, AnswersAsTheScanDoesThroughGrowthChangesInPlaceAndMoves) {
    {
        SCOPED_TRACE("copied names");
        AnswersAsTheScan<NameIndex>();
    }
    {
        SCOPED_TRACE("viewed names");
        AnswersAsTheScan<StaticNameIndex>();
    }
}

}  // namespace
