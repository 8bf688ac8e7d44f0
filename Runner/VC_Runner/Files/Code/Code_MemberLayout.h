// The member order that structs made alike share. The k-th member a struct adds sits at place k
// of the struct's own block of cells, and the layout of that order (one per sequence of ids
// added, shared by every struct that added the same ids in the same order) says which place an
// id holds: a member read is one probe of a table every such struct shares, then the cell in the
// struct's block, with no pointer to chase and no table of its own to search.
//
// Layouts are made on the main thread only and live for the process: their number and their
// length are bounded, so a struct used as a dictionary of many keys, or of keys added in ever new
// orders, leaves the layouts once a bound is reached and keeps its members in its table alone.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class MemberLayout {
public:
    static constexpr uint32_t kMaxMembers = 32;

    // The layout of a struct after it adds id as its first member; null once the bound of
    // layouts is reached.
    static MemberLayout* First(int32_t id);
    // The layout after this one with id added next; null past kMaxMembers members, past the
    // bound of layouts, or when this layout has already taken its share of different next ids.
    MemberLayout* Next(int32_t id);

    // The place of id, or -1 when no member of this layout has it.
    int32_t Place(int32_t id) const {
        for (uint32_t i = Probe(id);; i = (i + 1) & kMask) {
            if (m_ids[i] == id) return m_places[i];
            if (m_ids[i] == kNoId) return -1;
        }
    }
    uint32_t Count() const { return m_count; }
    // How many members structs that began as this one's first did reach: the size of a new
    // block, so that structs made alike hold all their members there.
    uint32_t Reach() const { return m_origin->m_reach; }

private:
    static constexpr uint32_t kSlots = 2 * kMaxMembers;  // half full at most: short probes
    static constexpr uint32_t kMask = kSlots - 1;
    static constexpr int32_t kNoId = INT32_MIN;

    MemberLayout(const MemberLayout* previous, int32_t id);
    static uint32_t Probe(int32_t id) { return (uint32_t(id) * 0x9E3779B1u) >> 26; }
    void Insert(int32_t id, uint8_t place);

    int32_t m_ids[kSlots];
    uint8_t m_places[kSlots];
    uint32_t m_count = 0;
    uint32_t m_reach = 0;  // kept on the first layout of a chain
    MemberLayout* m_origin;
    std::vector<std::pair<int32_t, MemberLayout*>> m_next;
};
