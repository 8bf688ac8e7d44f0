// The entry grid's part for its large entries (a level's walls, floors and regions): grouped
// near ones together under covers, so that a question passes over a group at once, and the
// groups kept from a build that finds them as the last one grouped them.
#pragma once

#include "CollisionEntryGrid.h"

inline uint64_t CollisionIndex::EntryGrid::Spread(uint32_t v) {
    uint64_t x = v & 0xFFFFu;
    x = (x | x << 8) & 0x00FF00FFu;
    x = (x | x << 4) & 0x0F0F0F0Fu;
    x = (x | x << 2) & 0x33333333u;
    x = (x | x << 1) & 0x55555555u;
    return x;
}

inline void CollisionIndex::EntryGrid::GroupLarge() {
    using namespace GridLanes;
    if (large.size() > kLargeGroup) {
        const bool same = SameAsGrouped();
        if (!same) {
            auto key = [&](size_t i) {
                const float* c = large[i].corners;
                // A centre that is not a number (both ends infinite) takes the first cell.
                uint32_t x = uint32_t(ax.Cell((c[0] - c[2]) * 0.5f)), y = uint32_t(ay.Cell((c[1] - c[3]) * 0.5f));
                return (Spread(x) | Spread(y) << 1) << 32 | i;
            };
            // The keys are all different, so any first order sorts to the same one: as many
            // entries as the last time start in that time's order (mostly a mover or two
            // among walls that stand), and are sorted from there.
            if (largeOrder.size() == large.size()) {
                for (uint64_t& k : largeOrder) k = key(size_t(uint32_t(k)));
                SortNearlySorted(largeOrder);
            } else {
                largeOrder.resize(large.size());
                for (size_t i = 0; i < large.size(); ++i) largeOrder[i] = key(i);
                std::sort(largeOrder.begin(), largeOrder.end());
            }
            NoteGrouped();
        }
        largeSorted.resize(large.size());
        for (size_t i = 0; i < large.size(); ++i) largeSorted[i] = large[size_t(uint32_t(largeOrder[i]))];
        large.swap(largeSorted);
        if (same) return;
    } else {
        groupedCorners.clear();
    }
    largeCovers.clear();
    largeOuterCovers.clear();
    CoverGroups(large, largeCovers);
    CoverGroups(largeCovers, largeOuterCovers);
}

inline void CollisionIndex::EntryGrid::SortNearlySorted(std::vector<uint64_t>& keys) {
    size_t budget = 4 * keys.size();
    for (size_t a = 1; a < keys.size(); ++a) {
        const uint64_t v = keys[a];
        size_t b = a;
        for (; b > 0 && keys[b - 1] > v && budget > 0; --b, --budget) keys[b] = keys[b - 1];
        keys[b] = v;
        if (budget == 0) {
            std::sort(keys.begin(), keys.end());
            return;
        }
    }
}

inline void CollisionIndex::EntryGrid::AxesOf(float* out) const {
    const float axes[6] = {ax.lo, ax.perCell, ax.last, ay.lo, ay.perCell, ay.last};
    std::memcpy(out, axes, sizeof axes);
}

inline bool CollisionIndex::EntryGrid::SameAsGrouped() const {
    if (groupedCorners.size() != large.size()) return false;
    float axes[6];
    AxesOf(axes);
    if (std::memcmp(axes, groupedAxes, sizeof axes) != 0) return false;
    for (size_t i = 0; i < large.size(); ++i)
        if (std::memcmp(groupedCorners[i].corners, large[i].corners, sizeof groupedCorners[i].corners) != 0)
            return false;
    return true;
}

inline void CollisionIndex::EntryGrid::NoteGrouped() {
    groupedCorners.resize(large.size());
    for (size_t i = 0; i < large.size(); ++i)
        std::memcpy(groupedCorners[i].corners, large[i].corners, sizeof groupedCorners[i].corners);
    AxesOf(groupedAxes);
}

template <class Covered>
inline void CollisionIndex::EntryGrid::CoverGroups(const std::vector<Covered>& of, std::vector<Cover>& covers) {
    using namespace GridLanes;
    for (size_t at = 0; at < of.size(); at += kLargeGroup) {
        Floats least = Load(of[at].corners);
        for (size_t i = at + 1, end = std::min(of.size(), at + kLargeGroup); i < end; ++i)
            least = Least(least, Load(of[i].corners));
        Cover cover;
        Store(cover.corners, least);
        covers.push_back(cover);
    }
}
